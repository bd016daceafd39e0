/*
 * Replaces, reads and moves whole files through POSIX calls. A write goes to a temporary file
 * beside the target, is flushed and then renamed over it, so a reader that opens the target finds
 * the old content or the new, not a mixture. An interrupted write can leave its temporary behind,
 * and the cleanup finds it by the name pattern that the write uses. Failures are told through
 * return values, in places with errno or an error code.
 */
#include "Platform/Win32/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace win32 {
namespace {

// mkstemp replaces these with letters and digits.
constexpr const char* kTemporarySuffix = ".XXXXXX";
// Must match the X's in the suffix above, or the cleanup no longer recognises the names.
constexpr std::size_t kTemporaryLetters = 6;
constexpr int kMaxAsideCopies = 10000;

// "a/b.ptc" gives "a", "/b.ptc" gives "/" and "b.ptc" gives ".", so the result is never empty.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// write may take only part of the data or be interrupted by a signal, so the loop goes on from
// where it stopped.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The size of `content` sets how much is read; bytes added to the file since it was measured are
// left out.
bool ReadAll(int fd, std::string* content) {
    std::size_t done = 0;
    while (done < content->size()) {
        const ssize_t n = ::read(fd, content->data() + done, content->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            content->resize(done);  // shrank while being read: what is there
            return true;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Moves without ever replacing an existing target. EEXIST when the target exists.
bool RenameNoReplace(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a hard link fails on an existing target too.
    if (::link(from, to) == 0) {
        // If the old name cannot be removed, the new link is taken back so that the file does not
        // keep both. errno is saved because that unlink may change it.
        if (::unlink(from) == 0) return true;
        const int saved = errno;
        ::unlink(to);
        errno = saved;
        return false;
    }
    if (errno == EEXIST) return false;
    // Neither (no hard links, or a folder): look first, then rename.
    struct stat st {};
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

// For the base "a.ptc", "a.ptc.x7Yz01" matches: 5 + 1 + 6 = 12 characters. Testing the length
// first keeps the indexing in range.
bool IsTemporaryName(const std::string& entry, const std::string& base) {
    if (entry.size() != base.size() + 1 + kTemporaryLetters || entry.compare(0, base.size(), base) != 0 ||
        entry[base.size()] != '.')
        return false;
    for (std::size_t i = base.size() + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

bool WriteFileAtomicUtf8(const char* path, const void* data, std::size_t size, int* folderSyncError) {
    if (path == nullptr || *path == '\0') return false;
    const std::string target(path);
    std::string temp = target + kTemporarySuffix;
    // The temporary is the target's path plus a suffix, so both are in one folder, as a rename
    // cannot cross file systems.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // mkstemp creates 0600; keep what an ordinary file of the user would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);

    // The data must be on disk before the rename, or a crash could leave the target's name on a
    // partial file.
    bool ok = WriteAll(fd, static_cast<const char*>(data), size) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        return false;
    }
    // The rename itself must reach the disk too.
    int syncError = 0;
    // The new content is in place by now, so a failed folder sync is reported apart and the result
    // stays true.
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        syncError = errno;
    } else {
        if (::fsync(dir) != 0) syncError = errno;
        ::close(dir);
    }
    if (folderSyncError != nullptr) *folderSyncError = syncError;
    return true;
}

bool ReadWritableFileUtf8(const char* path, std::string* out, std::size_t maxSize) {
    if (path == nullptr || out == nullptr) return false;
    if (!CanReplaceFileUtf8(path)) return false;
    return ReadWholeFileUtf8(path, out, maxSize, nullptr) == FileReadResult::kRead;
}

// `*out` is assigned only for kRead. kMissing and kTooLarge leave `*error` at 0; kUnreadable puts
// an errno code there.
FileReadResult ReadWholeFileUtf8(const char* path, std::string* out, std::size_t maxSize, int* error) {
    if (error != nullptr) *error = 0;
    if (path == nullptr || out == nullptr || *path == '\0') return FileReadResult::kMissing;
    // Non-blocking, so that a FIFO in the file's place is refused instead of waited on.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        if (why == ENOENT || why == ENOTDIR) return FileReadResult::kMissing;
        if (error != nullptr) *error = why;
        return FileReadResult::kUnreadable;
    }
    struct stat st {};
    FileReadResult result = FileReadResult::kRead;
    int why = 0;
    // Asks the open descriptor, not the path, so the checks and the read concern the same file.
    if (::fstat(fd, &st) != 0) {
        why = errno;
        result = FileReadResult::kUnreadable;
    } else if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        result = FileReadResult::kUnreadable;
    } else if (static_cast<unsigned long long>(st.st_size) > maxSize) {
        result = FileReadResult::kTooLarge;
    } else {
        std::string content(static_cast<std::size_t>(st.st_size), '\0');
        if (ReadAll(fd, &content)) {
            *out = std::move(content);
        } else {
            why = errno;
            result = FileReadResult::kUnreadable;
        }
    }
    ::close(fd);
    if (error != nullptr) *error = why;
    return result;
}

bool CanReplaceFileUtf8(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    const std::string target(path);
    if (::access(FolderOf(target).c_str(), W_OK | X_OK) != 0) return false;
    struct stat st {};
    // A target that does not exist yet counts as replaceable. An existing one must itself be
    // writable, though a rename would not require that.
    if (::lstat(path, &st) != 0) return errno == ENOENT;
    return ::access(path, W_OK) == 0;
}

bool MoveAsideUtf8(const char* path, const char* suffix, std::string* aside) {
    if (path == nullptr || *path == '\0' || suffix == nullptr) {
        errno = EINVAL;
        return false;
    }
    const std::string from(path);
    // With the suffix ".bad" it tries "a.ptc.bad", "a.ptc.bad.2", "a.ptc.bad.3" and so on. Only a
    // taken name leads to the next try; another error ends the search with its errno.
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        std::string to = from + suffix;
        if (copy > 1) {
            to += '.';
            to += std::to_string(copy);
        }
        if (RenameNoReplace(from.c_str(), to.c_str())) {
            if (aside != nullptr) *aside = to;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    errno = EEXIST;
    return false;
}

int RemoveStaleTemporariesUtf8(const char* path, int minAgeSeconds) {
    if (path == nullptr || *path == '\0') return 0;
    const std::string target(path);
    const std::string folder = FolderOf(target);
    const std::string base = NameOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    const int dirFd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, base)) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Links are not followed above, so a symbolic link is skipped here as not a regular file.
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // A young file may belong to a write still in progress.
        if (now - st.st_mtime < minAgeSeconds) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace win32
