/*
 * Opens a new FileStream for each call and hands it over through out, which stays untouched when
 * opening fails.
 */
#include "Core/Base/FileStreamCreator.h"

#include "Core/Base/FileStream.h"

namespace base {

ZMResultEnum FileStreamCreator::CreateStream(Stream** out) {
    auto* stream = new FileStream;
    if (stream->Open(mPath, mAccess, mDisposition) != RESULT_OK) {
        delete stream;
        return RESULT_FAIL;
    }
    *out = stream;
    return RESULT_OK;
}

}  // namespace base
