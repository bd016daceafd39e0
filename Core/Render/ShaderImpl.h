#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Base/Result.h"
#include "Core/Render/Matrix4.h"
#include "Core/Render/Point4.h"

namespace base {
class Stream;
}

namespace render {

class Render;
class ShaderScalarVariableImpl;
class ShaderTextureVariableImpl;
class ShaderVariable;
class Texture;
template <class T, int N>
class ShaderScalarPointer;
template <class T, int N>
class ShaderScalarVariable;
template <int N>
class ShaderTextureVariable;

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

    enum Stage : std::int32_t { STAGE_VERTEX = 0, STAGE_PIXEL = 1 };

    // A new backend upload for the named constant of the vertex (0) or pixel (1)
    // program, owned by the caller. It may stand for a constant the program lacks;
    // its uploads then fail. Null when the backend has no variables.
    virtual ShaderScalarVariableImpl* GetScalarVariable(const std::string& name, std::int32_t stage);
    // A new backend binding for the named sampler, owned by the caller; null when
    // the pixel program has no such sampler.
    virtual ShaderTextureVariableImpl* GetTextureVariable(const std::string& name);

    // Each makes the wrapper over a new backend variable and appends it to the
    // list (the list owns it); 1 when the backend variable cannot be had.
    ZMResultEnum BindMatrixVariable(const std::string& name, ShaderScalarPointer<math::Matrix4, 1>** out);
    ZMResultEnum BindVector4Variable(const std::string& name, ShaderScalarVariable<math::Point4, 1>** out);
    ZMResultEnum BindTextureVariable(const std::string& name, ShaderTextureVariable<1>** out);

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
