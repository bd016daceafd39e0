#pragma once
// The description of an animated dialog effect: the resource names of its
// show and hide animations, loaded when the description is read ("preload")
// or by each effect made from it.
#include <cstdint>

#include "Core/Animation/AnimData.h"
#include "Core/Animation/DialogEffectsData.h"
#include "Core/Base/SharedRef.h"
#include "Core/Base/String.h"

namespace render {
class Render;
}

namespace widget {

class DialogAnimEffectsData : public DialogEffectsData {
public:
    using AnimRef = base::SharedRef<animation::AnimData>;

    // "show_anim_data" and "hide_anim_data" are required; with "preload"
    // present (whatever its value) both animations are loaded now.
    ZMResultEnum ParseXML(const tinyxml2::XMLElement* element) override;
    // A new animated effect initialised from this description.
    ZMResultEnum CreateEffect(Dialog* dialog, DialogEffects** out) override;

    // The animation from the resource manager into the handle (what it held is
    // released), loaded with the animations' renderer when it is not.
    ZMResultEnum LoadShowAnim(AnimRef* handle) const;
    ZMResultEnum LoadHideAnim(AnimRef* handle) const;

    // The renderer the animations (and so their mesh libraries) load with.
    // The scene library sits below the application that owns the renderer, so
    // the application hands it down once it has one.
    static void SetRender(render::Render* render) { sRender = render; }
    static render::Render* GetRender() { return sRender; }

    const base::WString& GetShowAnimName() const { return mShowAnim; }
    const base::WString& GetHideAnimName() const { return mHideAnim; }
    const AnimRef& GetShowHandle() const { return mShowHandle; }
    const AnimRef& GetHideHandle() const { return mHideHandle; }
    bool GetPreload() const { return mPreload != 0; }

private:
    static ZMResultEnum LoadAnim(const base::WString& name, AnimRef* handle);

    static inline render::Render* sRender = nullptr;

    base::WString mShowAnim;
    base::WString mHideAnim;
    AnimRef mShowHandle;
    AnimRef mHideHandle;
    std::uint8_t mPreload = 0;
};

}  // namespace widget
