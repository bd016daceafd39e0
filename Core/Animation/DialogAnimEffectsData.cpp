/*
 * Reads the names of a show and a hide animation from an XML element and turns them into loaded
 * animations through the resource manager. The names must be parsed before either load function is
 * of use, since both look their animation up by the stored name. Every load passes on one renderer
 * shared by the whole class, so that renderer has to be set before the first load.
 */
#include "Core/Animation/DialogAnimEffectsData.h"

#include <tinyxml2.h>

#include <new>

#include "Core/Animation/DialogAnimEffects.h"
#include "Core/Resource/ResourceManager.h"

namespace widget {

ZMResultEnum DialogAnimEffectsData::ParseXML(const tinyxml2::XMLElement* element) {
    if (element == nullptr) return RESULT_FAIL;
    const char* show = element->Attribute("show_anim_data");
    if (show == nullptr) return RESULT_FAIL;
    const char* hide = element->Attribute("hide_anim_data");
    if (hide == nullptr) return RESULT_FAIL;
    if (base::ToWide(base::ENCODING_UTF8, show, mShowAnim) != RESULT_OK ||
        base::ToWide(base::ENCODING_UTF8, hide, mHideAnim) != RESULT_OK) {
        return RESULT_FAIL;
    }
    if (element->Attribute("preload") == nullptr) {
        mPreload = 0;
        return RESULT_OK;
    }
    // The flag is set before the loads, so it stays 1 even when one of them fails.
    mPreload = 1;
    const ZMResultEnum result = LoadShowAnim(&mShowHandle);
    if (result != RESULT_OK) return result;
    return LoadHideAnim(&mHideHandle);
}

ZMResultEnum DialogAnimEffectsData::CreateEffect(Dialog* dialog, DialogEffects** out) {
    *out = nullptr;
    auto* effect = new (std::nothrow) DialogAnimEffects();
    if (effect == nullptr) return RESULT_FAIL;
    const ZMResultEnum result = effect->Init(dialog, this);
    if (result != RESULT_OK) {
        // Init failed, so the effect still belongs to this function; the caller's pointer is
        // already null.
        delete effect;
        return result;
    }
    *out = effect;
    return RESULT_OK;
}

ZMResultEnum DialogAnimEffectsData::LoadShowAnim(AnimRef* handle) const {
    return LoadAnim(mShowAnim, handle);
}

ZMResultEnum DialogAnimEffectsData::LoadHideAnim(AnimRef* handle) const {
    return LoadAnim(mHideAnim, handle);
}

ZMResultEnum DialogAnimEffectsData::LoadAnim(const base::WString& name, AnimRef* handle) {
    resource::ResourceManager* manager = resource::ResourceManager::GetInstance();
    if (manager == nullptr) return RESULT_FAIL;
    *handle = manager->Get<animation::AnimData>(name);
    // The handle was overwritten above, so a failed lookup leaves it empty instead of holding its
    // earlier animation.
    if (handle->Get() == nullptr) return RESULT_FAIL;
    (*handle)->SetRender(sRender);
    // The renderer is set before Load so that loading can use it.
    if (!(*handle)->IsLoaded()) return (*handle)->Load();
    return RESULT_OK;
}

}  // namespace widget
