#pragma once
#include <cstdint>
#include <vector>

#include "Core/Base/Result.h"

namespace base {
class Stream;
}

namespace render {

class Render;
class ShaderVariable;

// A compiled vertex and pixel program pair with its variables. A variable's position
// in the list is its index in the command stream, one byte, so an implementation
// holds at most 255 variables. Lives in the renderer's shader registry from
// construction to destruction when it has a renderer.
class ShaderImpl {
public:
    static constexpr std::size_t kMaxVariables = 255;

    explicit ShaderImpl(Render* render);
    // Deletes every variable.
    virtual ~ShaderImpl();

    ShaderImpl(const ShaderImpl&) = delete;
    ShaderImpl& operator=(const ShaderImpl&) = delete;

    virtual ZMResultEnum OnResetDevice() = 0;
    virtual ZMResultEnum OnLostDevice() = 0;
    // The renderer switches to this implementation, or away from it.
    virtual ZMResultEnum OnBind() = 0;
    virtual ZMResultEnum OnUnbind() = 0;

    // Takes ownership; 1 (and the variable deleted) when the list is full.
    ZMResultEnum AddVariable(ShaderVariable* variable);
    const std::vector<ShaderVariable*>& GetVariables() const { return mVariables; }

    // Some variable has a change not yet recorded.
    bool HasChangedVariables() const { return mChanged != 0; }
    void SetChanged() { mChanged = 1; }
    // Every variable and the implementation: all values are sent again.
    void MarkAllChanged();

    // A count byte, then index byte and value of each changed variable; clears the
    // changed flags. 1 on a short write.
    ZMResultEnum WriteDirtyVariables(base::Stream& stream);
    // The replay of WriteDirtyVariables: uploads each value. 1 on a short read or an
    // index that names no variable; otherwise the first failing upload's result.
    ZMResultEnum ReadVariables(base::Stream& stream);

    Render* GetRender() const { return mRender; }

protected:
    std::vector<ShaderVariable*> mVariables;
    Render* mRender;
    std::uint8_t mChanged = 1;
};

}  // namespace render
