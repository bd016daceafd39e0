/*
 * Hands a web link to xdg-open after checking the verb, the parameters and the link itself. The
 * argument list goes either to a replacement spawner, if one is set, or to a real process start.
 * Both report 0 for success, which becomes an answer above 32.
 */
#include "Platform/Win32/Shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

std::mutex gSpawnerMutex;
std::function<int(const std::vector<std::string>&)> gSpawner;

// The prefix must be in lower case, as only the text is folded. A shorter text fails at its
// terminator.
bool StartsWithNoCase(const char* text, const char* prefix) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        char c = *text;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *prefix) return false;
    }
    return true;
}

bool IsWebLink(const char* file) {
    std::size_t scheme = 0;
    if (StartsWithNoCase(file, "http://")) scheme = 7;
    if (StartsWithNoCase(file, "https://")) scheme = 8;
    if (scheme == 0 || std::strlen(file) <= scheme) return false;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(file); *c != 0; ++c)
        if (*c <= 0x20 || *c == 0x7F) return false;
    return true;
}

HINSTANCE Answer(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

int Spawn(const std::vector<std::string>& argv) {
    // posix_spawnp takes non-const argument pointers, so they point into this copy, which has to
    // outlive the call.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    // The error number is the return value; 0 means the process was started, not that the link was
    // opened.
    const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) return rc;
    // Reaped beside the caller, which does not wait for the browser.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return 0;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR, INT) {
    if (operation != nullptr && std::strcmp(operation, "open") != 0) return Answer(SE_ERR_NOASSOC);
    if (parameters != nullptr && parameters[0] != '\0') return Answer(SE_ERR_NOASSOC);
    if (file == nullptr || !IsWebLink(file)) return Answer(SE_ERR_NOASSOC);
    const std::vector<std::string> argv = {"xdg-open", file};
    // Copied under the lock and called outside it, so a spawner may itself call SetProcessSpawner
    // without deadlocking.
    std::function<int(const std::vector<std::string>&)> spawner;
    {
        std::lock_guard<std::mutex> lock(gSpawnerMutex);
        spawner = gSpawner;
    }
    const int rc = spawner ? spawner(argv) : Spawn(argv);
    return Answer(rc == 0 ? 42 : SE_ERR_FNF);
}

namespace win32::testing {

void SetProcessSpawner(std::function<int(const std::vector<std::string>& argv)> spawner) {
    std::lock_guard<std::mutex> lock(gSpawnerMutex);
    gSpawner = std::move(spawner);
}

}  // namespace win32::testing
