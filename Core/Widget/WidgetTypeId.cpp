/*
 * Packs a class's ancestry into one integer, so that IsA needs only a mask and a compare.
 */
#include "Core/Widget/WidgetTypeId.h"

namespace widget {

WidgetTypeId::WidgetTypeId(WidgetTypeId& base) : mLevel(base.mLevel + 1) {
    ++base.mDerivedCount;
    if (mLevel <= 4) {
        // The second class derived from a level 1 id 0x03 gets 0x0203.
        mId = base.mId | (static_cast<std::uint32_t>(base.mDerivedCount) << (8 * (mLevel - 1)));
    }
}

bool WidgetTypeId::IsA(const WidgetTypeId& other) const {
    if (other.mLevel > mLevel || other.mLevel > 4 || mLevel > 4) {
        return *this == other;
    }
    // Shifting by 32 bits is undefined, so level 4 has its own mask.
    const std::uint32_t mask = other.mLevel == 4 ? 0xFFFFFFFFu : ((1u << (8 * other.mLevel)) - 1u);
    return (mId & mask) == other.mId;
}

}  // namespace widget
