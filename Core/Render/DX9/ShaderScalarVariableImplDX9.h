#pragma once
#include <string>

#include "Core/Render/ShaderScalarVariableImpl.h"
#include "Platform/D3D9/D3DX9Shader.h"

namespace render {

class ShaderImplDX9;

// Uploads one constant of a program through its constant table. A variable for
// a constant the program lacks has no handle, and each upload fails.
class ShaderScalarVariableImplDX9 : public ShaderScalarVariableImpl {
public:
    ShaderScalarVariableImplDX9(ID3DXConstantTable* table, ShaderImplDX9* owner, std::int32_t stage,
                                const std::string& name);

    ZMResultEnum SetMatrix(const math::Matrix4* matrix) override;
    ZMResultEnum SetVector4(const math::Point4& value) override;
    ZMResultEnum SetVector3(const math::Point3& value) override;
    ZMResultEnum SetVector2(const math::Point2& value) override;
    ZMResultEnum SetFloat(float value) override;

    bool HasConstant() const { return mHandle != nullptr; }

private:
    ZMResultEnum SetFour(float x, float y, float z, float w);

    ID3DXConstantTable* mTable;  // the owner's
    D3DXHANDLE mHandle = nullptr;
    ShaderImplDX9* mOwner;
    std::int32_t mStage;
    std::string mName;
};

}  // namespace render
