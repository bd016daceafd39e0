#pragma once
// A delegate over a free function (the hit-test handlers of mouse events).
#include "Core/Base/Delegate.h"

namespace base {

template <typename A1, typename A2, typename R>
class StaticDelegate2 : public Delegate2<A1, A2, R> {
public:
    using Function = R (*)(A1, A2);

    explicit StaticDelegate2(Function function) : mFunction(function) {}

    void* GetTarget() const override { return reinterpret_cast<void*>(mFunction); }
    const void* GetMethod() const override { return nullptr; }
    R Invoke(A1 a1, A2 a2) override { return mFunction(a1, a2); }

private:
    Function mFunction;
};

}  // namespace base
