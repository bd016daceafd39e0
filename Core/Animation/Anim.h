#pragma once
#include "Core/Base/Result.h"

namespace animation {

// A player: puts whatever it animates into its state at a time.
class Anim {
public:
    Anim() = default;
    Anim(const Anim&) = delete;
    Anim& operator=(const Anim&) = delete;
    virtual ~Anim() = default;

    virtual ZMResultEnum Apply(float time) = 0;
};

}  // namespace animation
