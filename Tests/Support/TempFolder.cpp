/*
 * Creates a uniquely named directory with mkdtemp, hands out paths below it and deletes the tree
 * in the destructor; two scope guards do the same kind of undoing for the current folder and for
 * one environment variable. The file methods join their argument to mPath and go through the free
 * read and write helpers or std::filesystem. Filesystem calls take an error_code, so trouble
 * becomes a GoogleTest failure or a line on stderr instead of an exception. Guards restore what
 * they saw at construction, so nested ones must end in reverse order.
 */
#include "Tests/Support/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Permissions are added before the listing, since a folder of mode 0 cannot be opened to reach its
// children. Symbolic links are not followed, which keeps the permission change inside the tree.
void MakeWritable(const fs::path& folder) {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::directory_iterator it(folder, ignored), end; it != end; it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) MakeWritable(it->path());
    }
}

}  // namespace

TempFolder::TempFolder(const std::string& name) {
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / ("zm-" + name + "-XXXXXX")).string();
    // mkdtemp fills in the X characters in place, so it needs a writable buffer, and `pattern`
    // holds the real name afterwards. On failure mPath stays empty, which the destructor takes as
    // nothing to remove.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        return;
    }
    mPath = pattern;
    mOwner = getpid();
}

TempFolder::~TempFolder() {
    // A forked child that exits normally must not take its parent's folder.
    if (mPath.empty() || getpid() != mOwner) return;
    if (std::getenv("ZM_KEEP_TEMP") != nullptr) {
        std::fprintf(stderr, "kept %s\n", mPath.c_str());
        return;
    }
    std::error_code error;
    // remove_all returns the number of entries removed, or the largest uintmax_t on error.
    if (fs::remove_all(mPath, error) != static_cast<std::uintmax_t>(-1) && !error) return;
    // A test made something unreadable or unwritable: give the folders back
    // to their owner, then try again.
    MakeWritable(mPath);
    fs::remove_all(mPath, error);
    if (error) std::fprintf(stderr, "cannot remove %s: %s\n", mPath.c_str(), error.message().c_str());
}

fs::path TempFolder::Put(const fs::path& relative, std::string_view bytes) const {
    const fs::path path = mPath / relative;
    // EXPECT and not ASSERT, because ASSERT can only return from a void function; the path comes
    // back even after a failed write.
    EXPECT_TRUE(WriteFile(path, bytes)) << "cannot write " << path;
    return path;
}

fs::path TempFolder::Put(const fs::path& relative, const std::vector<std::uint8_t>& bytes) const {
    return Put(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

fs::path TempFolder::MakeFolder(const fs::path& relative) const {
    const fs::path path = mPath / relative;
    std::error_code error;
    // The error code is what counts here: create_directories also returns false when the folder
    // already exists.
    fs::create_directories(path, error);
    EXPECT_FALSE(error) << "cannot make " << path << ": " << error.message();
    return path;
}

std::string TempFolder::Read(const fs::path& relative) const { return ReadFile(mPath / relative); }

bool TempFolder::Exists(const fs::path& relative) const {
    std::error_code ignored;
    return fs::exists(mPath / relative, ignored);
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::uint8_t> ReadFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& path, std::string_view bytes) {
    std::error_code ignored;
    // A bare file name has no parent to create. An error here is ignored because opening the file
    // then fails and gives false.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    return WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

ScopedCurrentFolder::ScopedCurrentFolder(const fs::path& folder) {
    std::error_code error;
    // The old folder has to be read before the change, or there would be nothing to return to.
    mOld = fs::current_path(error);
    fs::current_path(folder, error);
    EXPECT_FALSE(error) << "cannot enter " << folder << ": " << error.message();
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
    std::error_code error;
    fs::current_path(mOld, error);
    EXPECT_FALSE(error) << "cannot go back to " << mOld << ": " << error.message();
}

ScopedEnv::ScopedEnv(const std::string& name, const std::optional<std::string>& value) : mName(name) {
    // Copied at once, as setenv may invalidate the pointer from getenv. mOld without a value means
    // the variable was unset, which differs from set but empty.
    if (const char* old = std::getenv(name.c_str())) mOld = old;
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    if (mOld) {
        setenv(mName.c_str(), mOld->c_str(), 1);
    } else {
        unsetenv(mName.c_str());
    }
}

}  // namespace testsupport
