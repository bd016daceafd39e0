#include "Source/TD/HUDServices.h"

math::Point2 HUDServices::viewCentre() const {
    if (gameArea == nullptr) return math::Point2{};
    return math::Point2{gameArea->x + gameArea->width * 0.5f, gameArea->y + gameArea->height * 0.5f};
}

void HUDServices::play(const base::WString& tag) const {
    if (playSound) playSound(tag);
}

void HUDServices::tutorialEvent(const base::WString& event) const {
    if (onTutorialEvent) onTutorialEvent(event);
}

HUDServices& hudServices() {
    // Never destroyed: the root board empties it from the singletons' teardown,
    // which runs after the destructors of function statics.
    static HUDServices* services = new HUDServices;
    return *services;
}
