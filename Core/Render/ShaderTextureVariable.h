#pragma once
#include "Core/Render/CommandOperands.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderTextureVariableImpl.h"
#include "Core/Render/ShaderVariable.h"

namespace render {

class Texture;

// A sampler of the pixel program; travels as the texture's address, so the
// texture must stay alive until the replay.
template <int N>
class ShaderTextureVariable : public ShaderVariable {
public:
    ShaderTextureVariable(ShaderImpl* owner, ShaderTextureVariableImpl* impl)
        : ShaderVariable(owner), mImpl(impl) {}
    ~ShaderTextureVariable() override { delete mImpl; }

    // Marks the variable and its owner changed only when the texture changes.
    void Set(Texture* texture) {
        if (texture == mValue) {
            return;
        }
        mValue = texture;
        SetChanged(true);
        if (mOwner) {
            mOwner->SetChanged();
        }
    }
    Texture* Get() const { return mValue; }
    void ForgetTexture(const Texture* texture) override {
        if (texture == mValue) {
            mValue = nullptr;
        }
    }

    ZMResultEnum WriteToStream(base::Stream& stream) override {
        return WriteOperand(stream, mValue) ? RESULT_OK : RESULT_FAIL;
    }
    ZMResultEnum ApplyFromStream(base::Stream& stream) override {
        Texture* texture = nullptr;
        if (!ReadOperand(stream, &texture)) {
            return RESULT_FAIL;
        }
        return mImpl->SetTexture(texture);
    }

private:
    ShaderTextureVariableImpl* mImpl;
    Texture* mValue = nullptr;
};

}  // namespace render
