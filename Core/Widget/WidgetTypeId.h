#pragma once
// The class identity of widget classes: each derived class's id keeps its
// base's bytes and puts its own number (the base's count of derived classes
// so far) in the byte of its level. Ids depend on the order in which classes
// first ask for them; classes below level 4 get id 0.
#include <cstdint>

namespace widget {

class WidgetTypeId {
public:
    // The root id: id 0, level 0.
    WidgetTypeId() = default;
    // Counts one more class derived from base (the counter wraps at 8 bits).
    explicit WidgetTypeId(WidgetTypeId& base);

    std::uint32_t GetId() const { return mId; }
    std::uint32_t GetLevel() const { return mLevel; }
    bool operator==(const WidgetTypeId& other) const { return mId == other.mId && mLevel == other.mLevel; }
    // True when this id is other's or one derived from it.
    bool IsA(const WidgetTypeId& other) const;

private:
    std::uint32_t mId = 0;
    std::uint32_t mLevel = 0;
    std::uint8_t mDerivedCount = 0;
};

}  // namespace widget
