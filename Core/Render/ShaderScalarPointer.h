#pragma once
#include "Core/Render/CommandOperands.h"
#include "Core/Render/Matrix4.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderScalarVariableImpl.h"
#include "Core/Render/ShaderVariable.h"

namespace render {

// A matrix constant that travels as the address of its matrix: the matrix itself
// is read at replay, so it must stay alive and unchanged until then.
template <class T, int N>
class ShaderScalarPointer : public ShaderVariable {
public:
    ShaderScalarPointer(ShaderImpl* owner, ShaderScalarVariableImpl* impl)
        : ShaderVariable(owner), mImpl(impl) {}
    ~ShaderScalarPointer() override { delete mImpl; }

    // Marks the variable and its owner changed only when the address changes.
    void Set(const T* value) {
        if (value == mValue) {
            return;
        }
        mValue = value;
        SetChanged(true);
        if (mOwner) {
            mOwner->SetChanged();
        }
    }
    const T* Get() const { return mValue; }

    ZMResultEnum WriteToStream(base::Stream& stream) override {
        return WriteOperand(stream, mValue) ? RESULT_OK : RESULT_FAIL;
    }
    ZMResultEnum ApplyFromStream(base::Stream& stream) override {
        const T* value = nullptr;
        if (!ReadOperand(stream, &value)) {
            return RESULT_FAIL;
        }
        return value ? mImpl->SetMatrix(value) : RESULT_FAIL;
    }

private:
    ShaderScalarVariableImpl* mImpl;
    const T* mValue = nullptr;
};

}  // namespace render
