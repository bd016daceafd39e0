#pragma once
// A vertex and pixel program pair as a resource. Resource shaders are loaded
// from the two text files "<name>VS.hlsl" and "<name>PS.hlsl" (the name is a
// folder path ending in "/"); the renderer's built-in pairs are handed their
// compiled implementation and are loaded from birth.
#include <string>

#include "Core/Base/Result.h"
#include "Core/Render/Matrix4.h"
#include "Core/Resource/Resource.h"

namespace render {

class Render;
class ShaderImpl;
class ShaderTextured;
template <class T, int N>
class ShaderScalarPointer;

class Shader : public resource::Resource {
public:
    Shader() = default;
    // Deletes the implementation (and with it its variables).
    ~Shader() override;

    // Gives the shader back to the resource manager's shader cache.
    ZMResultEnum Release() override;
    ZMResultEnum Create() override { return RESULT_OK; }
    // Reads both texts, compiles them through the renderer and binds the variables.
    ZMResultEnum DoLoad() override;
    ZMResultEnum DoUnLoad() override;
    // "Proj" on the vertex program; derived shaders bind more.
    virtual ZMResultEnum BindVariables();

    // Takes a compiled built-in pair: binds its variables (a failure is not
    // fatal: the uploads of a missing constant fail later) and marks it loaded.
    void AdoptBuiltIn(Render* render, ShaderImpl* impl);

    // Points "Proj" at the matrix; marks it changed only when the address changes.
    void SetProjection(const math::Matrix4* projection);

    // This shader as one that samples a texture, or null: asked by every image draw.
    virtual ShaderTextured* AsTextured() { return nullptr; }

    void SetRender(Render* render) { mRender = render; }
    Render* GetRender() const { return mRender; }
    ShaderImpl* GetImpl() const { return mImpl; }
    ShaderScalarPointer<math::Matrix4, 1>* GetProjectionVariable() const { return mProjection; }

protected:
    Render* mRender = nullptr;
    ShaderImpl* mImpl = nullptr;
    std::string mProjectionName = "Proj";
    ShaderScalarPointer<math::Matrix4, 1>* mProjection = nullptr;  // owned by mImpl
};

}  // namespace render
