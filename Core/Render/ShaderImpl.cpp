/*
 * Keeps the constants and samplers of a program pair and moves their changed values through a
 * command stream. Binding appends wrapped variables to mVariables; WriteDirtyVariables records the
 * changed ones by list position, and ReadVariables later uploads them by the same position. The
 * list must therefore keep its order between recording and replay.
 */
#include "Core/Render/ShaderImpl.h"

#include "Core/Base/Stream.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderScalarPointer.h"
#include "Core/Render/ShaderScalarVariable.h"
#include "Core/Render/ShaderTextureVariable.h"
#include "Core/Render/ShaderVariable.h"

namespace render {

ShaderImpl::ShaderImpl(Render* render) : mRender(render) {
    if (mRender) {
        mRender->RegisterShaderImpl(this);
    }
}

ShaderImpl::~ShaderImpl() {
    // The wrappers delete their backend variables in turn, so shaders holding pointers into this
    // list must drop them.
    for (ShaderVariable* variable : mVariables) {
        delete variable;
    }
    mVariables.clear();
    if (mRender) {
        mRender->UnregisterShaderImpl(this);
    }
}

ShaderScalarVariableImpl* ShaderImpl::GetScalarVariable(const std::string&, std::int32_t) { return nullptr; }

ShaderTextureVariableImpl* ShaderImpl::GetTextureVariable(const std::string&) { return nullptr; }

namespace {

// Wraps a new backend variable and hands it to the shader's list. The wrapper owns the backend,
// and AddVariable deletes the wrapper when the list is full, so nothing is freed here; out is left
// untouched on failure.
template <class Wrapper, class Backend>
ZMResultEnum AddWrapped(ShaderImpl* shader, Backend* backend, Wrapper** out) {
    if (!backend) {
        return RESULT_FAIL;
    }
    auto* variable = new Wrapper(shader, backend);
    if (shader->AddVariable(variable) != RESULT_OK) {
        return RESULT_FAIL;
    }
    if (out) {
        *out = variable;
    }
    return RESULT_OK;
}

}  // namespace

ZMResultEnum ShaderImpl::BindMatrixVariable(const std::string& name,
                                            ShaderScalarPointer<math::Matrix4, 1>** out) {
    return AddWrapped(this, GetScalarVariable(name, STAGE_VERTEX), out);
}

ZMResultEnum ShaderImpl::BindVector4Variable(const std::string& name,
                                             ShaderScalarVariable<math::Point4, 1>** out) {
    return AddWrapped(this, GetScalarVariable(name, STAGE_PIXEL), out);
}

ZMResultEnum ShaderImpl::BindTextureVariable(const std::string& name, ShaderTextureVariable<1>** out) {
    return AddWrapped(this, GetTextureVariable(name), out);
}

ZMResultEnum ShaderImpl::AddVariable(ShaderVariable* variable) {
    if (mVariables.size() >= kMaxVariables) {
        delete variable;
        return RESULT_FAIL;
    }
    mVariables.push_back(variable);
    // A new variable starts changed, so the implementation's flag must say so too.
    mChanged = 1;
    return RESULT_OK;
}

void ShaderImpl::MarkAllChanged() {
    for (ShaderVariable* variable : mVariables) {
        variable->SetChanged(true);
    }
    mChanged = 1;
}

ZMResultEnum ShaderImpl::WriteDirtyVariables(base::Stream& stream) {
    // One byte is enough because kMaxVariables caps the list at 255. With three variables of which
    // 0 and 2 changed, the stream gets 2, 0, value 0, 2, value 2.
    std::uint8_t count = 0;
    for (const ShaderVariable* variable : mVariables) {
        if (variable->IsChanged()) {
            ++count;
        }
    }
    if (stream.Write(&count, 1) != 1) {
        return RESULT_FAIL;
    }
    for (std::size_t i = 0; i < mVariables.size(); ++i) {
        ShaderVariable* variable = mVariables[i];
        if (!variable->IsChanged()) {
            continue;
        }
        const auto index = static_cast<std::uint8_t>(i);
        if (stream.Write(&index, 1) != 1 || variable->WriteToStream(stream) != RESULT_OK) {
            return RESULT_FAIL;
        }
        variable->SetChanged(false);
    }
    mChanged = 0;
    return RESULT_OK;
}

ZMResultEnum ShaderImpl::ReadVariables(base::Stream& stream) {
    std::uint8_t count = 0;
    if (stream.Read(&count, 1) != 1) {
        return RESULT_FAIL;
    }
    for (std::uint8_t n = 0; n < count; ++n) {
        std::uint8_t index = 0;
        if (stream.Read(&index, 1) != 1 || index >= mVariables.size()) {
            return RESULT_FAIL;
        }
        const ZMResultEnum result = mVariables[index]->ApplyFromStream(stream);
        // A failing upload ends the replay and leaves the rest of the block unread.
        if (result != RESULT_OK) {
            return result;
        }
    }
    return RESULT_OK;
}

}  // namespace render
