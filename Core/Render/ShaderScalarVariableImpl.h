#pragma once
#include "Core/Base/Result.h"

namespace math {
struct Matrix4;
struct Point2;
struct Point3;
struct Point4;
}  // namespace math

namespace render {

// The backend's upload of one program constant. Vectors shorter than four floats
// are widened with 0 and 1 (x, y, 0, 1 and x, y, z, 1).
class ShaderScalarVariableImpl {
public:
    virtual ~ShaderScalarVariableImpl() = default;
    virtual ZMResultEnum SetMatrix(const math::Matrix4* matrix) = 0;
    virtual ZMResultEnum SetVector4(const math::Point4& value) = 0;
    virtual ZMResultEnum SetVector3(const math::Point3& value) = 0;
    virtual ZMResultEnum SetVector2(const math::Point2& value) = 0;
    virtual ZMResultEnum SetFloat(float value) = 0;
};

}  // namespace render
