// A program that owns a top-level window holds an flock on a file named after
// the window's class and caption in its per-user folder (never in a folder
// other programs share), and listens on a local datagram socket of the same
// name. A later start finds the lock held, asks over the socket for the
// window to be restored and raised, and ends. The lock goes with the process,
// so a crashed instance leaves nothing to clean up.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Win32/PathText.h"
#include "Platform/Win32/WindowSystem.h"
#include "Platform/Win32/Windows.h"

namespace win32 {

namespace {

std::uint64_t NameHash(const std::u16string& className, const std::u16string& title) {
    std::string a, b;
    WideToUtf8(className.c_str(), &a);
    WideToUtf8(title.c_str(), &b);
    std::string key = a + '\0' + b;
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string& LockFolder() {
    static std::string folder;
    return folder;
}

std::string Key(const std::u16string& className, const std::u16string& title) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(NameHash(className, title)));
    std::string cls;
    WideToUtf8(className.c_str(), &cls);
    std::string safe;
    for (char c : cls) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') safe += c;
    }
    return safe.substr(0, 40) + "-" + hex;
}

std::string LockPath(const std::u16string& className, const std::u16string& title) {
    const std::string& folder = LockFolder();
    if (folder.empty()) return {};
    return folder + "." + Key(className, title) + ".lock";
}

// Abstract socket names vanish with their process. The name follows the lock
// file's path, so programs with different per-user folders never meet; the
// uid keeps users apart and the peer's credentials are checked on every request.
socklen_t SocketAddress(const std::string& lockPath, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : lockPath) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    std::string name = "zm-window-" + std::to_string(getuid()) + "-" + hex;
    if (name.size() > sizeof(addr->sun_path) - 2) name.resize(sizeof(addr->sun_path) - 2);
    std::memcpy(addr->sun_path + 1, name.data(), name.size());
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

}  // namespace

void SetInstanceLockFolder(const std::u16string& folder) {
    std::string utf8;
    if (folder.empty() || !WideToUtf8(folder.c_str(), &utf8) || utf8.empty()) {
        LockFolder().clear();
        return;
    }
    if (utf8.back() != '/') utf8 += '/';
    LockFolder() = utf8;
}

void AcquireInstanceLock(WindowData& w) {
    std::string path = LockPath(w.className, w.title);
    if (path.empty()) return;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);  // another program started at the same moment owns it
        return;
    }
    w.lockFd = fd;
    int sock = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (sock < 0) return;
    int on = 1;
    setsockopt(sock, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
    sockaddr_un addr;
    socklen_t len = SocketAddress(path, &addr);
    if (bind(sock, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        close(sock);
        return;
    }
    w.socketFd = sock;
}

void ReleaseInstanceLock(WindowData& w) {
    if (w.socketFd >= 0) close(w.socketFd);
    if (w.lockFd >= 0) close(w.lockFd);  // closing releases the flock
    w.socketFd = -1;
    w.lockFd = -1;
}

bool IsHeldByAnotherProcess(const std::u16string& className, const std::u16string& title) {
    std::string path = LockPath(className, title);
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

bool SendShowRequest(const std::u16string& className, const std::u16string& title, int command) {
    std::string path = LockPath(className, title);
    if (path.empty()) return false;
    int sock = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return false;
    sockaddr_un addr;
    socklen_t len = SocketAddress(path, &addr);
    std::int32_t payload = command;
    bool sent = sendto(sock, &payload, sizeof payload, 0, reinterpret_cast<sockaddr*>(&addr), len) ==
                static_cast<ssize_t>(sizeof payload);
    close(sock);
    return sent;
}

void PollInstanceRequests() {
    WindowSystem& s = System();
    std::uint64_t now = NowMs();
    if (now - s.lastInstancePoll < 10) return;
    s.lastInstancePoll = now;
    for (auto& [id, w] : s.windows) {
        if (w->socketFd < 0) continue;
        for (;;) {
            std::int32_t payload = 0;
            iovec io{&payload, sizeof payload};
            alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
            msghdr msg{};
            msg.msg_iov = &io;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            ssize_t n = recvmsg(w->socketFd, &msg, MSG_DONTWAIT);
            if (n < 0) break;
            bool sameUser = false;
            for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
                    c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                    ucred cred;
                    std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
                    sameUser = cred.uid == getuid();
                }
            }
            // Only this user's programs may ask, and only to bring the window back.
            if (!sameUser || n != static_cast<ssize_t>(sizeof payload)) continue;
            if (payload == SW_RESTORE || payload == SW_SHOW || payload == SW_SHOWNORMAL)
                ApplyRemoteShow(*w, payload);
        }
    }
}

}  // namespace win32
