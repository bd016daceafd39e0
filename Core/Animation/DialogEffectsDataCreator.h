#pragma once
// Makes empty effect descriptions of one type, registered by type name.
#include <new>

#include "Core/Animation/DialogEffectsData.h"

namespace widget {

class DialogEffectsDataCreatorBase {
public:
    DialogEffectsDataCreatorBase() = default;
    DialogEffectsDataCreatorBase(const DialogEffectsDataCreatorBase&) = delete;
    DialogEffectsDataCreatorBase& operator=(const DialogEffectsDataCreatorBase&) = delete;
    virtual ~DialogEffectsDataCreatorBase() = default;

    // Null when there is no memory for it.
    virtual DialogEffectsData* Create() = 0;
};

template <class T>
class DialogEffectsDataCreator : public DialogEffectsDataCreatorBase {
public:
    DialogEffectsData* Create() override { return new (std::nothrow) T(); }
};

}  // namespace widget
