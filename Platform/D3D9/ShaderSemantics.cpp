/*
 * Brings semantic names into one spelling and maps them to attribute locations. The lookup
 * compares exact text, so names must go through NormalizeSemantic first.
 */
#include "Platform/D3D9/ShaderSemantics.h"

#include <cctype>

namespace d3d9gl {
std::string NormalizeSemantic(const std::string& semantic) {
    std::string out;
    out.reserve(semantic.size() + 1);
    for (char c : semantic) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // "TEXCOORD3" keeps its digit, "normal" becomes "NORMAL0", and an empty name becomes "0",
    // which matches no location.
    if (out.empty() || !std::isdigit(static_cast<unsigned char>(out.back()))) out.push_back('0');
    return out;
}

int AttributeLocationForSemantic(const std::string& normalized) {
    struct Entry {
        const char* name;
        int location;
    };
    static const Entry kTable[] = {
        {"POSITION0", kAttribPosition},
        {"BLENDWEIGHT0", kAttribBlendWeight},
        {"NORMAL0", kAttribNormal},
        {"COLOR0", kAttribColor0},
        {"COLOR1", kAttribColor1},
        {"PSIZE0", kAttribPointSize},
        {"BLENDINDICES0", kAttribBlendIndices},
    };
    for (const Entry& e : kTable)
        if (normalized == e.name) return e.location;
    // Nine characters means a single digit: TEXCOORD2 gives 5 + 2 = 7, while TEXCOORD8 and
    // TEXCOORD10 give -1.
    if (normalized.size() == 9 && normalized.compare(0, 8, "TEXCOORD") == 0) {
        int index = normalized[8] - '0';
        if (index >= 0 && index < 8) return kAttribTexCoord0 + index;
    }
    return -1;
}
}  // namespace d3d9gl
