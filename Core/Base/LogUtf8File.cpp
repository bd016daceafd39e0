/*
 * Turns each text into UTF-8 bytes with Windows line ends and writes them to a file opened under a
 * temporary name. The first Write on the open file also moves it to its final name. mPublished
 * records that the move was tried, so later writes skip it.
 */
#include "Core/Base/LogUtf8File.h"

namespace base {

LogUtf8File::LogUtf8File(const WString& path) : mPath(path), mTempPath(path + u".tmp") {
    mFile.Open(mTempPath, file::FileHandleWin32::ACCESS_WRITE, file::FileHandleWin32::CREATE_ALWAYS_CODE);
}

LogUtf8File::~LogUtf8File() {
    if (mFile.IsOpen() && !mPublished) {
        // Nothing was ever written: the old log keeps its place.
        mFile.Close();
        file::DeleteFilePath(mTempPath);
    }
    mFile.Close();
}

void LogUtf8File::Write(const WString& text) {
    if (!mFile.IsOpen()) return;
    String bytes;
    const String utf8 = ToNarrow(ENCODING_UTF8, text);
    bytes.reserve(utf8.size() + utf8.size() / 16);
    for (const char c : utf8) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(c);
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint32_t n =
            mFile.Write(bytes.data() + done, static_cast<std::uint32_t>(bytes.size() - done));
        // Zero bytes taken means no progress, and trying again could loop forever.
        if (n == 0) break;
        done += n;
    }
    if (!mPublished) {
        mPublished = true;
        if (mFile.Flush() != RESULT_OK || file::ReplaceFileWith(mTempPath, mPath) != RESULT_OK) {
            // With the handle closed, later writes return at once and IsOpen tells the caller.
            mFile.Close();
            file::DeleteFilePath(mTempPath);
        }
    }
}

}  // namespace base
