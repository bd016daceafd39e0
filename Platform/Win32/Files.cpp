/*
 * Implements Win32 file, folder and search calls on POSIX descriptors and directory streams. Path
 * arguments pass through ToSystemPath first, which gives UTF-8 with forward slashes. An opened
 * file or a started search becomes a heap object derived from HandleObject; the caller holds it as
 * a HANDLE and must close it once. Later calls cast the handle back to the kind they need, so a
 * handle of the other kind is refused. Failures are reported through the thread's last-error code.
 */
#include "Platform/Win32/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Win32/PathText.h"

namespace {

// Owns the descriptor: deleting the object closes it. A value of -1 means there is none to close.
struct FileObject : win32::HandleObject {
    int fd = -1;
    ~FileObject() override {
        if (fd >= 0) ::close(fd);
    }
};

// A snapshot of all matches, gathered by FindFirstFileW. Files created or removed later don't
// change what FindNextFileW returns; next is the index of the entry it hands out next.
struct SearchObject : win32::HandleObject {
    std::vector<WIN32_FIND_DATAW> entries;
    std::size_t next = 0;
};

// The dynamic cast gives null for a search handle as well as for a null or invalid one, so callers
// need one test. It reads the object, so a handle that was already closed must not get here.
FileObject* AsFile(HANDLE handle) { return dynamic_cast<FileObject*>(win32::FromHandle(handle)); }

// Converts a Win32 path to a system path: "\" becomes "/". False (with the
// last error set) when the path is empty or not representable.
bool ToSystemPath(LPCWSTR path, std::string* out) {
    if (path == nullptr || path[0] == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (!win32::WideToUtf8(path, out)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // Replacing byte by byte can't damage other characters, because every byte of a multi-byte
    // UTF-8 sequence is 0x80 or above.
    for (char& c : *out) {
        if (c == '\\') c = '/';
    }
    return true;
}

bool HasWildcards(const std::u16string& s) {
    return s.find(u'*') != std::u16string::npos || s.find(u'?') != std::u16string::npos;
}

// "*" any run of units, "?" one unit; everything else exact.
bool MatchPattern(const char16_t* pattern, const char16_t* name) {
    // Remembers only the latest star: starP is its place in the pattern, starN the first name unit
    // it doesn't cover. On a mismatch the star takes one more unit and matching resumes after it.
    // For "*ab" against "aab", "a" matches, "b" fails on the second "a", the star takes the first
    // "a", and "ab" then matches the rest.
    const char16_t* starP = nullptr;
    const char16_t* starN = nullptr;
    while (*name != 0) {
        if (*pattern == u'*') {
            starP = pattern++;
            starN = name;
        } else if (*pattern == u'?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (starP != nullptr) {
            pattern = starP + 1;
            name = ++starN;
        } else {
            return false;
        }
    }
    while (*pattern == u'*') ++pattern;
    // The name is used up, so the pattern matches only if nothing but stars was left in it.
    return *pattern == 0;
}

bool FillFindData(const std::string& fullPath, const std::u16string& name, WIN32_FIND_DATAW* data) {
    // Leaves room for the terminator: 259 units is the longest name that fits. A longer one is
    // left out of the search results.
    if (name.size() >= MAX_PATH) return false;
    struct stat st;
    // Follows a symbolic link to describe its target; for a dangling link the second call
    // describes the link itself, so it is still listed.
    if (::stat(fullPath.c_str(), &st) != 0 && ::lstat(fullPath.c_str(), &st) != 0) return false;
    // Clears the fields not filled below, so the file times, the reserved fields and the alternate
    // name read as zero.
    std::memset(data, 0, sizeof(*data));
    if (S_ISDIR(st.st_mode)) {
        data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        data->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        // Splits the 64-bit size in two halves: 0x100000005 bytes gives low 5 and high 1.
        const auto size = static_cast<std::uint64_t>(st.st_size);
        data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    std::memcpy(data->cFileName, name.data(), name.size() * sizeof(char16_t));
    data->cFileName[name.size()] = 0;
    return true;
}

}  // namespace

BOOL CloseHandle(HANDLE handle) {
    win32::HandleObject* object = win32::FromHandle(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The virtual destructor releases what the object owns. The handle value dangles from here on
    // and must not be used again.
    delete object;
    return TRUE;
}

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*security*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/) {
    std::string path;
    if (!ToSystemPath(fileName, &path)) return INVALID_HANDLE_VALUE;

    int flags = O_CLOEXEC;
    const bool read = (desiredAccess & GENERIC_READ) != 0;
    const bool write = (desiredAccess & GENERIC_WRITE) != 0;
    if (read && write) {
        flags |= O_RDWR;
    } else if (write) {
        flags |= O_WRONLY;
    } else if (read) {
        flags |= O_RDONLY;
    } else {
        // A handle without access can only be queried, as on Windows.
        flags |= O_PATH;
    }
    switch (creationDisposition) {
        case CREATE_NEW:
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            // Truncating changes the file, so it is refused unless write access was asked for.
            if (!write) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            flags |= O_TRUNC;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }
    // Linux ignores O_CREAT when O_PATH is set, so a request without access that may create the
    // file is opened for reading instead.
    if ((flags & O_CREAT) != 0 && (flags & O_PATH) != 0) {
        flags &= ~O_PATH;
        flags |= O_RDONLY;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // The shared mapping turns EEXIST into ERROR_ALREADY_EXISTS, which suits CreateDirectoryW;
        // a file open reports ERROR_FILE_EXISTS, so the code is replaced afterwards.
        const int error = errno;
        win32::SetLastErrorFromErrno(error);
        if (error == EEXIST) SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    struct stat st;
    // Opening a folder for reading or with O_PATH succeeds on Linux, so folders are turned away
    // here. With write access open itself fails with EISDIR, which maps to the same code.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto* object = new FileObject;
    object->fd = fd;
    SetLastError(ERROR_SUCCESS);
    // The handle must carry the base pointer, because FromHandle casts it straight back to
    // HandleObject.
    return static_cast<win32::HandleObject*>(object);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
    // Set before any check, so the caller never sees a stale count after a failure.
    if (bytesRead != nullptr) *bytesRead = 0;
    FileObject* object = AsFile(file);
    if (object == nullptr || overlapped != nullptr) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bytesToRead > 0 && buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    while (done < bytesToRead) {
        const ssize_t n = ::read(object->fd, out + done, bytesToRead - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            win32::SetLastErrorFromErrno(errno);
            // Bytes read before the error are in the buffer and the file position has moved past
            // them, so their count is still reported.
            if (bytesRead != nullptr) *bytesRead = done;
            return FALSE;
        }
        // End of file is a success with a short count; a read that starts at the end returns TRUE
        // and 0 bytes.
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (bytesRead != nullptr) *bytesRead = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    FileObject* object = AsFile(file);
    if (object == nullptr || overlapped != nullptr) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bytesToWrite > 0 && buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto* in = static_cast<const unsigned char*>(buffer);
    DWORD done = 0;
    while (done < bytesToWrite) {
        const ssize_t n = ::write(object->fd, in + done, bytesToWrite - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            win32::SetLastErrorFromErrno(errno);
            if (bytesWritten != nullptr) *bytesWritten = done;
            return FALSE;
        }
        // No progress without an error would repeat forever, so it ends as a write fault, with the
        // count so far.
        if (n == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            if (bytesWritten != nullptr) *bytesWritten = done;
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (bytesWritten != nullptr) *bytesWritten = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distanceToMove, PLONG distanceToMoveHigh, DWORD moveMethod) {
    FileObject* object = AsFile(file);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    std::int64_t distance;
    if (distanceToMoveHigh != nullptr) {
        // Joins the halves as unsigned values, so a negative low part can't spread its sign over
        // the high one. High -1 and low -10 become 0xFFFFFFFF and 0xFFFFFFF6, together -10.
        distance = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(static_cast<DWORD>(*distanceToMoveHigh)) << 32) |
            static_cast<DWORD>(distanceToMove));
    } else {
        distance = distanceToMove;
    }
    // The current position serves as the origin for FILE_CURRENT and as the place to return to if
    // the final seek fails. Descriptors that can't seek, such as pipes, fail here.
    const off_t current = ::lseek(object->fd, 0, SEEK_CUR);
    struct stat st;
    if (current < 0 || ::fstat(object->fd, &st) != 0) {
        win32::SetLastErrorFromErrno(errno);
        return INVALID_SET_FILE_POINTER;
    }
    const std::int64_t end = st.st_size;
    std::int64_t origin;
    switch (moveMethod) {
        case FILE_BEGIN:
            origin = 0;
            break;
        case FILE_CURRENT:
            origin = current;
            break;
        case FILE_END:
            origin = end;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
    }
    const std::int64_t target = origin + distance;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part the result must fit in 32 bits and differ from INVALID_SET_FILE_POINTER,
    // so 0xFFFFFFFE is the last position accepted. The pointer hasn't moved yet.
    if (distanceToMoveHigh == nullptr && target > 0xFFFFFFFELL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(object->fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        win32::SetLastErrorFromErrno(errno);
        ::lseek(object->fd, current, SEEK_SET);
        return INVALID_SET_FILE_POINTER;
    }
    const auto position = static_cast<std::uint64_t>(target);
    if (distanceToMoveHigh != nullptr) {
        *distanceToMoveHigh = static_cast<LONG>(position >> 32);
    }
    // A low part of 0xFFFFFFFF is a valid position only with a high part;
    // callers then tell it apart through the last error, which stays clear.
    return static_cast<DWORD>(position & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    FileObject* object = AsFile(file);
    struct stat st;
    if (object == nullptr || ::fstat(object->fd, &st) != 0) {
        SetLastError(object == nullptr ? ERROR_INVALID_HANDLE : ERROR_READ_FAULT);
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (fileSizeHigh != nullptr) *fileSizeHigh = static_cast<DWORD>(size >> 32);
    // A size such as 0x1FFFFFFFF has a low half equal to INVALID_FILE_SIZE. The cleared error lets
    // the caller tell it from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file) {
    FileObject* object = AsFile(file);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // WriteFile only hands bytes to the system; this waits until they are passed on to the storage
    // device.
    if (::fsync(object->fd) != 0) {
        win32::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName) {
    std::string path;
    if (!ToSystemPath(fileName, &path)) return FALSE;
    struct stat st;
    // Looks at the name itself, not a link's target, so a symbolic link to a folder is removed
    // like a file while a real folder is refused.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(path.c_str()) != 0) {
        win32::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES /*security*/) {
    std::string path;
    if (!ToSystemPath(pathName, &path)) return FALSE;
    if (::mkdir(path.c_str(), 0755) != 0) {
        const int error = errno;
        win32::SetLastErrorFromErrno(error);
        // For mkdir, ENOENT means that a parent folder is missing, so the path is reported rather
        // than a file.
        if (error == ENOENT) SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
    std::string from;
    std::string to;
    if (!ToSystemPath(existingFileName, &from) || !ToSystemPath(newFileName, &to)) return FALSE;
    // POSIX rename replaces an existing file without asking, so the target is looked up first.
    // Using lstat makes a dangling link count as existing too.
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        win32::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    if ((flags & MOVEFILE_WRITE_THROUGH) != 0) {
        // Make the new name itself durable: sync the folder that holds it.
        const std::size_t slash = to.rfind('/');
        // "a.sav" gives ".", "/a.sav" gives "/" and "/x/a.sav" gives "/x".
        const std::string folder =
            slash == std::string::npos ? "." : (slash == 0 ? "/" : to.substr(0, slash));
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // The rename is already done, so the outcome of this step doesn't alter the result.
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return TRUE;
}

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
    std::string path;
    if (findData == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!ToSystemPath(fileName, &path)) return INVALID_HANDLE_VALUE;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::u16string pattern;
    if (!win32::Utf8ToWide(slash == std::string::npos ? path : path.substr(slash + 1), &pattern) ||
        pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }

    auto* search = new SearchObject;
    // A plain name needs one lookup of the full path, not a listing.
    if (!HasWildcards(pattern)) {
        WIN32_FIND_DATAW data;
        if (FillFindData(path, pattern, &data)) search->entries.push_back(data);
    } else {
        DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
        if (dir != nullptr) {
            while (const dirent* entry = ::readdir(dir)) {
                std::u16string name;
                // Names that can't be converted to UTF-16 are passed over, and the listing goes
                // on.
                if (!win32::Utf8ToWide(entry->d_name, &name) || name.empty()) continue;
                if (!MatchPattern(pattern.c_str(), name.c_str())) continue;
                WIN32_FIND_DATAW data;
                if (FillFindData(folder + entry->d_name, name, &data)) search->entries.push_back(data);
            }
            ::closedir(dir);
        }
    }
    // A folder that can't be opened and one without matches end alike. The object is deleted here
    // because no handle goes out.
    if (search->entries.empty()) {
        delete search;
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *findData = search->entries[0];
    // Entry 0 has just been delivered, so FindNextFileW continues with entry 1.
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return static_cast<win32::HandleObject*>(search);
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
    auto* search = dynamic_cast<SearchObject*>(win32::FromHandle(findFile));
    if (search == nullptr || findData == nullptr) {
        SetLastError(search == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The normal end of a listing: callers tell it from a real failure by ERROR_NO_MORE_FILES. The
    // handle stays open until FindClose.
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *findData = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE findFile) {
    // Accepts searches only; a file handle is refused and stays open.
    auto* search = dynamic_cast<SearchObject*>(win32::FromHandle(findFile));
    if (search == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete search;
    return TRUE;
}
