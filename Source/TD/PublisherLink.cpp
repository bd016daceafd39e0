/*
 * Reads the web address out of the shortcut file and hands it to the browser. open() drives the
 * whole path: the existence check, ReadShortcut for the text, readUrl for the address, then
 * app::OpenWebLink. Each stage reports failure as an empty string, so open() needs a single test
 * before it launches anything.
 */
#include "Source/TD/PublisherLink.h"

#include <memory>

#include "Core/App/Win32/ApplicationWin32.h"
#include "Core/Base/Log.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/FileManager.h"

namespace {

// Only the text is folded to lower case, and only its ASCII letters, so the prefix must be passed
// in lower case.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size()) return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool IsWebLink(const std::string& url) {
    const bool http = StartsWithNoCase(url, "http://");
    const bool https = StartsWithNoCase(url, "https://");
    const std::size_t scheme = https ? 8 : 7;
    if ((!http && !https) || url.size() <= scheme) return false;
    // Reading the bytes as unsigned keeps those of 0x80 and above out of the blank test; as
    // negative chars they would fall below 0x20 and be refused.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

// The file's text, or empty when it is missing, unreadable or too big.
std::string ReadShortcut() {
    std::unique_ptr<base::Stream> stream = file::OpenFileStream(PublisherLink::kFileName);
    if (stream == nullptr) return std::string();
    const std::uint32_t size = stream->GetSize();
    if (size > PublisherLink::kMaxFileBytes) {
        ZM_LOG(u"'play.url' is too big for a link file (%d bytes)\n", static_cast<std::int32_t>(size));
        return std::string();
    }
    std::string text(size, '\0');
    // A short read counts as a failure, so a partly filled text is never parsed.
    if (stream->Read(text.data(), size) != size) return std::string();
    return text;
}

}  // namespace

std::string PublisherLink::readUrl(const std::string& text) {
    base::StringTokenizer<char> lines(text, '\n', true);
    std::string line;
    while (lines.GetNext(&line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        base::Trim(line);
        if (!StartsWithNoCase(line, "url=")) continue;
        std::string url = line.substr(4);
        base::Trim(url);
        // The first "url=" line decides: when its value is refused, later ones are not tried.
        return IsWebLink(url) ? url : std::string();
    }
    return std::string();
}

void PublisherLink::open() {
    file::FileManager* files = file::FileManager::GetInstance();
    if (files == nullptr || !files->Exists(kFileName)) return;
    const std::string url = readUrl(ReadShortcut());
    if (url.empty()) {
        ZM_LOG(u"'play.url' holds no http or https link: nothing is opened\n");
        return;
    }
    if (app::OpenWebLink(url) != RESULT_OK) ZM_LOG(u"The publisher link could not be opened\n");
}
