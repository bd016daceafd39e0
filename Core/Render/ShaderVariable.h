#pragma once
#include <cstdint>

#include "Core/Base/Result.h"

namespace base {
class Stream;
}

namespace render {

class ShaderImpl;
class Texture;

// One named program constant of a shader implementation. Setting a value only marks
// the variable changed; the value travels through the command stream and reaches the
// device in replay order.
class ShaderVariable {
public:
    explicit ShaderVariable(ShaderImpl* owner) : mOwner(owner) {}
    virtual ~ShaderVariable() = default;

    ShaderVariable(const ShaderVariable&) = delete;
    ShaderVariable& operator=(const ShaderVariable&) = delete;

    // Writes the value into the command stream; 1 on a short write.
    virtual ZMResultEnum WriteToStream(base::Stream& stream) = 0;
    // Reads a value back and uploads it; 1 on a short read, else the upload's result.
    virtual ZMResultEnum ApplyFromStream(base::Stream& stream) = 0;
    // The texture is being deleted: a variable that holds it lets go of it, so a new
    // texture at the same address is not taken for the one already set.
    virtual void ForgetTexture(const Texture* /*texture*/) {}

    ShaderImpl* GetOwner() const { return mOwner; }
    bool IsChanged() const { return mChanged != 0; }
    void SetChanged(bool changed) { mChanged = changed ? 1 : 0; }

protected:
    ShaderImpl* mOwner;
    std::uint8_t mChanged = 1;  // a new variable is sent with the first frame that uses it
};

}  // namespace render
