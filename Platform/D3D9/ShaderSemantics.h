#pragma once
// Vertex inputs and varyings are matched by semantic, as Direct3D matches
// them: the compiler gives each vertex input the attribute location of its
// semantic and names each varying after its semantic, and the device feeds
// the attribute locations from the FVF.
#include <string>

namespace d3d9gl {
enum AttributeLocation : int {
    kAttribPosition = 0,
    kAttribBlendWeight = 1,
    kAttribNormal = 2,
    kAttribColor0 = 3,
    kAttribColor1 = 4,
    kAttribTexCoord0 = 5,  // to 12
    kAttribPointSize = 13,
    kAttribBlendIndices = 14,
    kAttribCount = 16,
};

// Upper case with the index spelled out: "color" -> "COLOR0".
std::string NormalizeSemantic(const std::string& semantic);
// -1 for a semantic without a vertex attribute.
int AttributeLocationForSemantic(const std::string& normalized);
}  // namespace d3d9gl
