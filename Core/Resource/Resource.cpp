/*
 * Wraps the class's own DoLoad and DoUnLoad in a loaded flag, so that once one has succeeded it
 * does not run again until the other has.
 */
#include "Core/Resource/Resource.h"

#include "Core/Base/Log.h"

namespace resource {

ZMResultEnum Resource::Create() { return RESULT_OK; }

ZMResultEnum Resource::Load() {
    if (mLoaded != 0) {
        ZM_LOG_BLOCK(u"Trying to Load already loaded resource '%s'.\n", mName);
        return RESULT_OK;
    }
    const ZMResultEnum result = DoLoad();
    if (result != RESULT_OK) return result;
    mLoaded = 1;
    return RESULT_OK;
}

ZMResultEnum Resource::UnLoad() {
    if (mLoaded == 0) {
        ZM_LOG_BLOCK(u"Trying to UnLoad already unloaded resource '%s'.\n", mName);
        return RESULT_OK;
    }
    const ZMResultEnum result = DoUnLoad();
    // A failed unload keeps the flag set, so a later UnLoad runs DoUnLoad again.
    if (result != RESULT_OK) return result;
    mLoaded = 0;
    return RESULT_OK;
}

}  // namespace resource
