/*
 * Reads a sound file whole into memory, has the audio library make a sample of it, and frees that
 * sample on unload. Resource::Load and UnLoad drive DoLoad and DoUnLoad and keep the loaded flag.
 * Release passes the object to the manager, which may delete it before the call returns.
 */
#include "Core/Resource/ResourceSound.h"

#include <memory>
#include <new>

#include "Core/Base/Log.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Resource/ResourceManager.h"

namespace resource {

const char16_t* const kSoundExtensions[3] = {u"", u".ogg", u".wav"};

ZMResultEnum ResourceSound::Release() { return ResourceManager::GetInstance()->Release<ResourceSound>(this); }

ZMResultEnum ResourceSound::DoLoad() {
    file::FileManager* manager = file::FileManager::GetInstance();
    if (manager == nullptr) return RESULT_FAIL;
    std::uint32_t index = 0;
    std::unique_ptr<file::FileInfo> info(manager->GetFileInfo(GetName(), kSoundExtensions, 3, &index));
    if (info == nullptr || info->GetOwner() == nullptr) return RESULT_FAIL;
    std::unique_ptr<base::Stream> stream(info->GetOwner()->OpenStream(info->GetPath()));
    if (stream == nullptr) return RESULT_FAIL;
    const std::uint32_t size = stream->GetSize();
    // The extra byte keeps the allocation non-empty for a file of size 0. Widening before the
    // addition matters with a 64-bit size_t: 0xFFFFFFFF + 1 then does not wrap to 0.
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[std::size_t(size) + 1]);
    if (buffer == nullptr) {
        ZM_LOG(u"Not enough memory for the sound '%s'.\n", info->GetPath());
        return RESULT_FAIL;
    }
    if (stream->Read(buffer.get(), size) != size) {
        ZM_LOG(u"The sound '%s' could not be read whole.\n", info->GetPath());
        return RESULT_FAIL;
    }
    const HSAMPLE sample = BASS_SampleLoad(TRUE, buffer.get(), 0, size, 0xFFFF, 0);
    if (sample == 0) {
        ZM_LOG(u"The sound '%s' cannot be decoded (error %d).\n", info->GetPath(),
               static_cast<std::int32_t>(BASS_ErrorGetCode()));
        return RESULT_FAIL;
    }
    // Set only after every check has passed, so a failed load leaves the old value.
    mSample = sample;
    return RESULT_OK;
}

ZMResultEnum ResourceSound::DoUnLoad() {
    BASS_SampleFree(mSample);
    // Cleared so that GetSample does not hand out a freed handle.
    mSample = 0;
    return RESULT_OK;
}

}  // namespace resource
