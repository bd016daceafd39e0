/*
 * Sends debug text to standard error. The wide form first swaps unpaired surrogates for U+FFFD and
 * converts to UTF-8; both forms then end in the same write loop.
 */
#include "Platform/Win32/Debug.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "Platform/Win32/PathText.h"

namespace {

void WriteAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
        // A signal before any byte went out only means trying again; other failures drop the rest
        // silently.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

void OutputDebugStringW(LPCWSTR text) {
    if (text == nullptr) return;
    std::u16string clean;
    for (std::size_t i = 0; text[i] != 0; ++i) {
        const char16_t c = text[i];
        // Looking one unit ahead stays in bounds: at worst it reads the terminator, which is no
        // low surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            clean.push_back(c);
            clean.push_back(text[++i]);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            clean.push_back(u'\uFFFD');
        } else {
            clean.push_back(c);
        }
    }
    std::string bytes;
    win32::WideToUtf8(clean.c_str(), &bytes);
    WriteAll(bytes);
}

void OutputDebugStringA(LPCSTR text) {
    if (text != nullptr) WriteAll(text);
}
