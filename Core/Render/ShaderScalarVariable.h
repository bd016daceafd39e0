/*
 * Holds one constant's value until it is recorded into the command stream, then uploads the copy
 * read back at replay. Because the value itself travels, later Set calls do not alter what was
 * already recorded.
 */
#pragma once
#include <cstring>

#include "Core/Render/CommandOperands.h"
#include "Core/Render/Point4.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderScalarVariableImpl.h"
#include "Core/Render/ShaderVariable.h"

namespace render {

// A four-float constant of the pixel program, sent by value.
template <class T, int N>
class ShaderScalarVariable : public ShaderVariable {
public:
    ShaderScalarVariable(ShaderImpl* owner, ShaderScalarVariableImpl* impl)
        : ShaderVariable(owner), mImpl(impl) {}
    ~ShaderScalarVariable() override { delete mImpl; }

    // Marks the variable and its owner changed when the value differs.
    void Set(const T& value) {
        // The comparison is by bytes: 0.0f and -0.0f count as different and are sent again, while
        // an identical NaN is not.
        if (std::memcmp(&value, &mValue, sizeof(T)) == 0) {
            return;
        }
        mValue = value;
        SetChanged(true);
        if (mOwner) {
            mOwner->SetChanged();
        }
    }
    const T& Get() const { return mValue; }

    ZMResultEnum WriteToStream(base::Stream& stream) override {
        return WriteOperand(stream, mValue) ? RESULT_OK : RESULT_FAIL;
    }
    ZMResultEnum ApplyFromStream(base::Stream& stream) override {
        T value;
        if (!ReadOperand(stream, &value)) {
            return RESULT_FAIL;
        }
        return mImpl->SetVector4(value);
    }

private:
    ShaderScalarVariableImpl* mImpl;
    // Setting this initial value again changes nothing, yet it is still sent once because new
    // variables start changed.
    T mValue{};
};

}  // namespace render
