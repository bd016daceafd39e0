/*
 * Receives a button's clicks; what OnClick returns becomes the result of Click.
 */
#pragma once
#include "Core/Base/Result.h"

namespace widget {

class Button;

class ButtonListener {
public:
    virtual ~ButtonListener() = default;
    virtual ZMResultEnum OnClick(Button*) { return RESULT_OK; }
};

}  // namespace widget
