#pragma once
// Opens a file for reading (existing file only) each time a stream is asked for.
#include "Core/Base/StreamCreator.h"
#include "Core/Base/String.h"

namespace base {

class FileStreamCreator : public StreamCreator {
public:
    explicit FileStreamCreator(const WString& path) : mPath(path) {}
    ZMResultEnum CreateStream(Stream** out) override;

private:
    WString mPath;
    int mAccess = 0;
    int mDisposition = 2;
};

}  // namespace base
