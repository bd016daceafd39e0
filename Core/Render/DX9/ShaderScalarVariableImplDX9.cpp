/*
 * Looks up one shader constant by name when built and writes values to it through the D3DX
 * constant table. The handle found by the constructor gates each setter: while it is null they
 * return RESULT_FAIL before touching the table or the owner, which covers a null table as well.
 * Vectors of two to four components share one four-float upload, while matrices and single floats
 * have their own calls.
 */
#include "Core/Render/DX9/ShaderScalarVariableImplDX9.h"

#include <cstring>

#include "Core/Render/DX9/RenderDX9.h"
#include "Core/Render/DX9/ShaderImplDX9.h"
#include "Core/Render/Matrix4.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Point3.h"
#include "Core/Render/Point4.h"

namespace render {

ShaderScalarVariableImplDX9::ShaderScalarVariableImplDX9(ID3DXConstantTable* table, ShaderImplDX9* owner,
                                                         std::int32_t stage, const std::string& name)
    : mTable(table), mOwner(owner), mStage(stage), mName(name) {
    if (mTable) {
        mHandle = mTable->GetConstantByName(nullptr, mName.c_str());
    }
}

ZMResultEnum ShaderScalarVariableImplDX9::SetMatrix(const math::Matrix4* matrix) {
    if (!mHandle || !matrix) {
        return RESULT_FAIL;
    }
    // The copy is raw bytes, so Matrix4 must keep its elements in the order D3DXMATRIX does; the
    // assert compares the sizes only, not the layout.
    D3DXMATRIX m;
    static_assert(sizeof(m.m) == sizeof(matrix->m));
    std::memcpy(m.m, matrix->m, sizeof(m.m));
    return SUCCEEDED(mTable->SetMatrix(mOwner->GetRenderDX9()->GetDevice(), mHandle, &m)) ? RESULT_OK
                                                                                          : RESULT_FAIL;
}

ZMResultEnum ShaderScalarVariableImplDX9::SetFour(float x, float y, float z, float w) {
    if (!mHandle) {
        return RESULT_FAIL;
    }
    const D3DXVECTOR4 v{x, y, z, w};
    return SUCCEEDED(mTable->SetVector(mOwner->GetRenderDX9()->GetDevice(), mHandle, &v)) ? RESULT_OK
                                                                                          : RESULT_FAIL;
}

ZMResultEnum ShaderScalarVariableImplDX9::SetVector4(const math::Point4& value) {
    return SetFour(value.x, value.y, value.z, value.w);
}

ZMResultEnum ShaderScalarVariableImplDX9::SetVector3(const math::Point3& value) {
    // The fourth component is padded with 1, so (2, 3, 4) goes up as (2, 3, 4, 1).
    return SetFour(value.x, value.y, value.z, 1.0f);
}

ZMResultEnum ShaderScalarVariableImplDX9::SetVector2(const math::Point2& value) {
    // Here z is padded with 0 and w with 1, so (5, 6) goes up as (5, 6, 0, 1).
    return SetFour(value.x, value.y, 0.0f, 1.0f);
}

ZMResultEnum ShaderScalarVariableImplDX9::SetFloat(float value) {
    if (!mHandle) {
        return RESULT_FAIL;
    }
    return SUCCEEDED(mTable->SetFloat(mOwner->GetRenderDX9()->GetDevice(), mHandle, value)) ? RESULT_OK
                                                                                            : RESULT_FAIL;
}

}  // namespace render
