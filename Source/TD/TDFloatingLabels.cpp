#include "Source/TD/TDFloatingLabels.h"

#include <algorithm>

TDFloatingLabels::TDFloatingLabels(render::ImageHandle* immuneIcon, render::ImageHandle* moneyIcon)
    : mImmuneIcon(immuneIcon), mMoneyIcon(moneyIcon) {}

TDFloatingLabel& TDFloatingLabels::add(int kind, float x, float y) {
    auto label = std::make_unique<TDFloatingLabel>();
    label->mKind = kind;
    label->mX = x;
    label->mY = y;
    if (kind == TDFloatingLabel::IMMUNE) label->mIcon = mImmuneIcon;
    if (kind == TDFloatingLabel::MONEY) label->mIcon = mMoneyIcon;
    mLabels.push_back(std::move(label));
    return *mLabels.back();
}

void TDFloatingLabels::update(float dt) {
    for (const std::unique_ptr<TDFloatingLabel>& label : mLabels) {
        if (!label->mAlive) continue;
        label->mAge += dt;
        label->mX += label->mVelocityX * 10.0f * dt;
        label->mY += label->mVelocityY * 10.0f * dt;
        label->mAlive = label->mAge < label->mLife;
    }
    std::erase_if(mLabels, [](const std::unique_ptr<TDFloatingLabel>& l) { return !l->mAlive; });
}
