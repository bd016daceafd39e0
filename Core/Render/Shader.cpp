/*
 * Loads a shader pair from text, or adopts a compiled one, and binds its projection constant.
 * DoLoad and AdoptBuiltIn both store the implementation before calling the virtual BindVariables,
 * which needs it; the variables belong to the implementation, so DoUnLoad drops both together.
 */
#include "Core/Render/Shader.h"

#include "Core/Base/Log.h"
#include "Core/File/FileFunctions.h"
#include "Core/Render/Render.h"
#include "Core/Render/ShaderImpl.h"
#include "Core/Render/ShaderScalarPointer.h"
#include "Core/Resource/ResourceManager.h"

namespace render {

Shader::~Shader() { delete mImpl; }

ZMResultEnum Shader::Release() { return resource::ResourceManager::GetInstance()->Release<Shader>(this); }

ZMResultEnum Shader::DoLoad() {
    if (mImpl) {
        return RESULT_OK;  // a built-in pair, compiled by the renderer
    }
    if (!mRender) {
        return RESULT_FAIL;
    }
    const base::String pixelText = file::ReadTextFile(GetName() + u"PS.hlsl");
    const base::String vertexText = file::ReadTextFile(GetName() + u"VS.hlsl");
    ShaderImpl* impl = nullptr;
    ZMResultEnum result = mRender->CreateShader(vertexText, pixelText, &impl);
    if (result != RESULT_OK) {
        return result;
    }
    mImpl = impl;
    result = BindVariables();
    if (result != RESULT_OK) {
        // Undoes the half-finished load; being virtual, it also clears the variable pointers of a
        // derived shader.
        DoUnLoad();
    }
    return result;
}

ZMResultEnum Shader::DoUnLoad() {
    delete mImpl;
    mImpl = nullptr;
    mProjection = nullptr;
    return RESULT_OK;
}

ZMResultEnum Shader::BindVariables() {
    if (!mImpl) {
        return RESULT_FAIL;
    }
    return mImpl->BindMatrixVariable(mProjectionName, &mProjection);
}

void Shader::AdoptBuiltIn(Render* render, ShaderImpl* impl) {
    mRender = render;
    mImpl = impl;
    BindVariables();
    // With mImpl already set, DoLoad returns at once and no text file is read.
    Load();
}

void Shader::SetProjection(const math::Matrix4* projection) {
    if (mProjection) {
        mProjection->Set(projection);
    }
}

}  // namespace render
