/*
 * Turns HLSL text into GLSL 330 and a table of its constants and samplers. CompileHlsl has glslang
 * produce SPIR-V in an isolated run and loads that into SPIRV-Cross. FixInterface and
 * ReflectConstants then rename and rebind the resources, compile writes the GLSL, and
 * RewriteVaryings edits the resulting text. The order matters: names set after compile would not
 * reach the output, and RewriteVaryings searches for the names that FixInterface gave. A failing
 * step puts its reason in messages and ends the translation.
 */
#include "Platform/D3D9/HlslCompiler.h"

#include <glslang/MachineIndependent/localintermediate.h>
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <spirv_cross/spirv_glsl.hpp>

#include "Platform/D3D9/IsolatedRun.h"
#include "Platform/D3D9/ShaderSemantics.h"

namespace d3d9gl {
namespace {
// glslang needs its process-wide set-up before shaders are parsed. With call_once, concurrent
// callers wait until the first has finished it.
void InitGlslangOnce() {
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// The semantic is present in the SPIR-V only because HlslToSpirv turns on
// setEnvTargetHlslFunctionality1.
std::string SemanticOf(spirv_cross::CompilerGLSL& c, spirv_cross::ID id) {
    return NormalizeSemantic(c.get_decoration_string(id, spv::DecorationHlslSemanticGOOGLE));
}

// A value passed between the vertex and the pixel program. The size is the one this program
// declares and may differ on the other side.
struct Varying {
    std::string semantic;
    uint32_t size;  // floats
};

bool AddVarying(spirv_cross::CompilerGLSL& c, const spirv_cross::Resource& r, const std::string& sem,
                std::vector<Varying>* varyings, std::string* messages) {
    const spirv_cross::SPIRType& t = c.get_type(r.type_id);
    // RewriteVaryings carries each value in a single float vec4, so matrices, arrays and integers
    // have no place there, and kWiden and kNarrow stop at four components.
    if (t.basetype != spirv_cross::SPIRType::Float || t.columns != 1 || !t.array.empty() || t.vecsize > 4) {
        *messages +=
            "'" + r.name + "' (" + sem + "): only float1 to float4 values pass between the programs\n";
        return false;
    }
    // GLSL 330 allows no locations on values between stages. The programs link by name instead, so
    // the name is built from the semantic alone.
    c.unset_decoration(r.id, spv::DecorationLocation);
    c.set_name(r.id, "zm_v_" + sem);
    varyings->push_back({sem, t.vecsize});
    return true;
}

// Binds the inputs and outputs by semantic. Vertex inputs get attribute locations, pixel outputs
// get colour or depth targets, positions and point size become built-ins, and what passes between
// the programs becomes a varying. The first semantic that fits nowhere ends the compile.
bool FixInterface(spirv_cross::CompilerGLSL& c, const spirv_cross::ShaderResources& res, ShaderStage stage,
                  std::vector<Varying>* varyings, std::string* messages) {
    for (const auto& r : res.stage_inputs) {
        std::string sem = SemanticOf(c, r.id);
        if (stage == ShaderStage::Vertex) {
            int location = AttributeLocationForSemantic(sem);
            if (location < 0) {
                *messages += "vertex input '" + r.name + "' has the unsupported semantic '" + sem + "'\n";
                return false;
            }
            // Overrides the location glslang chose by itself, which knows nothing of the attribute
            // numbering used here.
            c.set_decoration(r.id, spv::DecorationLocation, static_cast<uint32_t>(location));
        } else if (sem == "POSITION0") {
            // A built-in cannot carry a location as well, so the automatic one is removed first.
            c.unset_decoration(r.id, spv::DecorationLocation);
            c.set_decoration(r.id, spv::DecorationBuiltIn, spv::BuiltInFragCoord);
        } else if (!AddVarying(c, r, sem, varyings, messages)) {
            return false;
        }
    }
    for (const auto& r : res.stage_outputs) {
        std::string sem = SemanticOf(c, r.id);
        if (stage == ShaderStage::Vertex) {
            c.unset_decoration(r.id, spv::DecorationLocation);
            if (sem == "POSITION0")
                c.set_decoration(r.id, spv::DecorationBuiltIn, spv::BuiltInPosition);
            else if (sem == "PSIZE0")
                c.set_decoration(r.id, spv::DecorationBuiltIn, spv::BuiltInPointSize);
            else if (!AddVarying(c, r, sem, varyings, messages))
                return false;
        } else if (sem.compare(0, 5, "COLOR") == 0 || sem.compare(0, 9, "SV_TARGET") == 0) {
            // The last character is the target index: COLOR1 gives '1' - '0' = 1.
            c.set_decoration(r.id, spv::DecorationLocation, static_cast<uint32_t>(sem.back() - '0'));
        } else if (sem == "DEPTH0") {
            c.unset_decoration(r.id, spv::DecorationLocation);
            c.set_decoration(r.id, spv::DecorationBuiltIn, spv::BuiltInFragDepth);
        } else {
            *messages += "pixel output '" + r.name + "' has the unsupported semantic '" + sem + "'\n";
            return false;
        }
    }
    return true;
}

// Records constants and samplers under their HLSL names with their registers, while the GLSL gets
// fixed names: zm_vc or zm_pc for the block, zm_s plus the register for a sampler. Entries are
// added as they are found, so a failure can leave some in program.
bool ReflectConstants(spirv_cross::CompilerGLSL& c, const spirv_cross::ShaderResources& res,
                      ShaderStage stage, HlslProgram* program, std::string* messages) {
    // glslang gathers loose file-scope constants in one uniform block, so a second block means an
    // explicit cbuffer.
    if (!res.separate_images.empty() || !res.separate_samplers.empty() || !res.storage_buffers.empty() ||
        !res.push_constant_buffers.empty() || res.uniform_buffers.size() > 1) {
        *messages += "only float constants and sampler2D samplers at file scope are supported\n";
        return false;
    }
    for (const auto& r : res.uniform_buffers) {
        const spirv_cross::SPIRType& block = c.get_type(r.base_type_id);
        for (uint32_t i = 0; i < block.member_types.size(); ++i) {
            const spirv_cross::SPIRType& t = c.get_type(block.member_types[i]);
            if (t.basetype == spirv_cross::SPIRType::Struct) continue;  // not addressable by name here
            HlslConstant k;
            k.name = c.get_member_name(r.base_type_id, i);
            uint32_t offset = c.type_struct_member_offset(block, i);
            auto size = static_cast<uint32_t>(c.get_declared_struct_member_size(block, i));
            // A register holds 16 bytes, or four floats. A float2 at offset 20 gets register 1,
            // component 1 and a count of (8 + 4 + 15) / 16 = 1.
            k.registerIndex = offset / 16;
            k.component = (offset % 16) / 4;
            k.registerCount = (size + (offset % 16) + 15) / 16;
            k.bytes = size;
            k.elements = t.array.empty() ? 1 : t.array[0];
            k.type = t.basetype == spirv_cross::SPIRType::Boolean ? D3DXPT_BOOL
                     : (t.basetype == spirv_cross::SPIRType::Int || t.basetype == spirv_cross::SPIRType::UInt)
                         ? D3DXPT_INT
                         : D3DXPT_FLOAT;
            if (t.columns > 1) {
                // glslang marks HLSL's column_major (the default) as RowMajor:
                // each register then holds one column, as Direct3D uploads it.
                bool columns = c.has_member_decoration(r.base_type_id, i, spv::DecorationRowMajor);
                k.parameterClass = columns ? D3DXPC_MATRIX_COLUMNS : D3DXPC_MATRIX_ROWS;
                // The SPIR-V matrix swaps the roles of rows and columns: a float4x3 arrives as 4
                // columns of 3 floats, so t.columns is the number of HLSL rows.
                k.rows = t.columns;
                k.columns = t.vecsize;
            } else {
                k.parameterClass = t.vecsize > 1 ? D3DXPC_VECTOR : D3DXPC_SCALAR;
                k.rows = 1;
                k.columns = t.vecsize;
            }
            program->constants.push_back(k);
        }
        auto blockSize = static_cast<uint32_t>(c.get_declared_struct_size(block));
        // Rounded up to whole registers: a 68-byte block takes (68 + 15) / 16 = 5.
        program->constRegisters = (blockSize + 15) / 16;
        const char* name = stage == ShaderStage::Vertex ? "zm_vc" : "zm_pc";
        c.set_name(r.id, name);
        c.set_name(r.base_type_id, name);  // a flattened block is named after its type
        // Flattening turns the block into a plain array of four-component vectors, one per
        // register, so registerIndex is also the array index.
        c.flatten_buffer_block(r.id);
    }
    // A sampler keeps the register its declaration binds ("register(s1)");
    // the others take the free registers in declaration order, as D3DX does.
    std::vector<bool> taken(kMaxSamplerRegisters, false);
    std::vector<std::pair<const spirv_cross::Resource*, int>> samplers;
    for (const auto& r : res.sampled_images) {
        const spirv_cross::SPIRType& t = c.get_type(r.type_id);
        if (!t.array.empty() || t.image.dim != spv::Dim2D) {
            *messages += "sampler '" + r.name + "': only single sampler2D samplers are supported\n";
            return false;
        }
        int reg = -1;
        if (c.has_decoration(r.id, spv::DecorationBinding)) {
            reg = static_cast<int>(c.get_decoration(r.id, spv::DecorationBinding));
            if (reg >= static_cast<int>(kMaxSamplerRegisters) || taken[reg]) {
                *messages +=
                    "sampler '" + r.name + "': register s" + std::to_string(reg) + " is not available\n";
                return false;
            }
            taken[reg] = true;
        }
        // Samplers without a register keep -1 until all declared ones are marked in taken. If the
        // first sampler names none and the second binds s0, handing out registers here would give
        // s0 to the first; the later loop gives it 1.
        samplers.push_back({&r, reg});
    }
    for (auto& [r, reg] : samplers) {
        if (reg < 0) {
            reg = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
            if (reg >= static_cast<int>(kMaxSamplerRegisters)) {
                *messages += "too many samplers\n";
                return false;
            }
            taken[reg] = true;
        }
        HlslConstant k;
        // The resource list still holds the HLSL name; set_name below changes only what the GLSL
        // will use.
        k.name = r->name;
        k.registerSet = D3DXRS_SAMPLER;
        k.registerIndex = static_cast<UINT>(reg);
        k.registerCount = 1;
        k.parameterClass = D3DXPC_OBJECT;
        k.type = D3DXPT_SAMPLER2D;
        program->constants.push_back(k);
        // GLSL 330 has no binding or set qualifiers, so the register survives only in the name and
        // in the constant table.
        c.unset_decoration(r->id, spv::DecorationBinding);
        c.unset_decoration(r->id, spv::DecorationDescriptorSet);
        c.set_name(r->id, "zm_s" + std::to_string(reg));
    }
    return true;
}

// Direct3D 9 samples pixel centres at integer coordinates, GL at half
// integers, and its clip depth runs 0..1 instead of -1..1. The device sets
// zm_posfix to (1/viewport width, -1/viewport height, 1, 0) for the back
// buffer, and flips y for render targets, which are kept top row first.
const char kVertexEpilogue[] =
    "uniform vec4 zm_posfix;\n"
    "void main()\n"
    "{\n"
    "    zm_main();\n"
    "    gl_Position.y *= zm_posfix.z;\n"
    "    gl_Position.xy += zm_posfix.xy * gl_Position.w;\n"
    "    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n";

// Indexed by the varying's size. Missing y and z become 0 and a missing w becomes 1, so a float2
// goes out as vec4(name, 0.0, 1.0).
const char* const kWiden[] = {"", "vec4(%s, 0.0, 0.0, 1.0)", "vec4(%s, 0.0, 1.0)", "vec4(%s, 1.0)", "%s"};
// The pixel program's counterpart: a float3 reads .xyz of the vec4, and a float4 takes it whole.
const char* const kNarrow[] = {"", ".x", ".xy", ".xyz", ""};

// Varyings travel as vec4 ("zm_v4_<semantic>"), as Direct3D's registers do,
// so that programs agreeing only on the semantic link: a float2 written and a
// float4 read, or the reverse. The program keeps its own typed variable.
bool RewriteVaryings(std::string& glsl, ShaderStage stage, const std::vector<Varying>& varyings,
                     std::string* messages) {
    const bool vertex = stage == ShaderStage::Vertex;
    const std::string keyword = vertex ? "out " : "in ";
    std::string declarations, copies, list;
    for (const Varying& v : varyings) {
        const std::string name = "zm_v_" + v.semantic;
        // The first match is the declaration, as GLSL declares before use. Including the semicolon
        // keeps TEXCOORD1 from matching TEXCOORD10.
        const std::size_t at = glsl.find(" " + name + ";\n");
        const std::size_t lineStart = at == std::string::npos ? at : glsl.rfind('\n', at) + 1;
        const std::size_t kw = at == std::string::npos ? at : glsl.find(keyword, lineStart);
        // A keyword found beyond the name belongs to some later declaration, so it counts as
        // missing.
        if (at == std::string::npos || kw == std::string::npos || kw > at) {
            *messages += "internal: no declaration of " + name + " in the translated program\n";
            return false;
        }
        // Interpolation words such as centroid move to the vec4 declaration, since the variable
        // left behind becomes an ordinary global and cannot carry them.
        const std::string qualifiers = glsl.substr(lineStart, kw - lineStart);
        const std::string type = glsl.substr(kw + keyword.size(), at - kw - keyword.size());
        // In a vertex program "out vec2 zm_v_TEXCOORD0;" becomes "vec2 zm_v_TEXCOORD0;", and "out
        // vec4 zm_v4_TEXCOORD0;" is added later. The translated body stays untouched and works on
        // the typed variable.
        glsl.replace(lineStart, at + name.size() + 2 - lineStart, type + " " + name + ";\n");
        declarations += qualifiers + keyword + "vec4 zm_v4_" + v.semantic + ";\n";
        char expr[128];
        if (vertex) {
            std::snprintf(expr, sizeof expr, kWiden[v.size], name.c_str());
            copies += "    zm_v4_" + v.semantic + " = " + expr + ";\n";
        } else {
            copies += "    " + name + " = zm_v4_" + v.semantic + kNarrow[v.size] + ";\n";
        }
        list += " " + v.semantic;
    }
    const std::size_t at = glsl.find("void main()");
    if (at == std::string::npos) {
        *messages += "internal: no entry point in the translated program\n";
        return false;
    }
    // The 11 characters are "void main()". The old entry point becomes a function for the new main
    // to call: a vertex program copies its varyings after the call, a pixel program before it.
    glsl.replace(at, 11, "void zm_main()");
    // Appended after zm_main, which does not use the vec4 names, and ahead of the new main, which
    // does.
    glsl += declarations;
    if (vertex)
        glsl += std::string(kVertexEpilogue) + copies + "    " + kExtraOutputsMarker + "\n}\n";
    else
        glsl += "void main()\n{\n" + copies + "    zm_main();\n}\n";
    // Which semantics pass, for the device to match the two programs of a pair.
    const std::size_t firstLine = glsl.find('\n') + 1;
    // The #version directive has to stay in front, so the tag goes on the line below it.
    glsl.insert(firstLine, std::string(kVaryingsTag) + list + "\n");
    return true;
}

// glslang's front end: HLSL text to SPIR-V, with the message text.
bool HlslToSpirv(const std::string& source, const std::string& preamble, const std::string& entry,
                 EShLanguage language, std::vector<uint32_t>* spirv, std::string* messages) {
    InitGlslangOnce();
    glslang::TShader shader(language);
    // TShader keeps pointers to the text, its length and the preamble, not copies, so these must
    // live until parse has run.
    const char* text = source.c_str();
    const int length = static_cast<int>(source.size());
    shader.setStringsWithLengths(&text, &length, 1);
    shader.setPreamble(preamble.c_str());
    shader.setEntryPoint(entry.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();  // keeps the semantics in the SPIR-V
    // SPIR-V needs locations on the inputs and outputs, but HLSL gives only semantics.
    // FixInterface later replaces or drops these automatic numbers.
    shader.setAutoMapLocations(true);
    // EShMsgHlslOffsets lays out the uniform block by HLSL packing rules, on which the register
    // arithmetic in ReflectConstants depends.
    const auto rules = static_cast<EShMessages>(EShMsgReadHlsl | EShMsgHlslDX9Compatible | EShMsgHlslOffsets);
    if (!shader.parse(GetDefaultResources(), 100, false, rules)) {
        *messages = shader.getInfoLog();
        return false;
    }
    // Parsing can succeed without the named function, so this case gets its own check and message.
    if (shader.getIntermediate()->getNumEntryPoints() == 0) {
        *messages = "ERROR: entry point '" + entry + "' not found\n";
        return false;
    }
    // Declared after shader and so destroyed before it, because the program keeps a pointer to the
    // shader added to it.
    glslang::TProgram linked;
    linked.addShader(&shader);
    if (!linked.link(rules)) {
        *messages = linked.getInfoLog();
        return false;
    }
    *messages = shader.getInfoLog();  // warnings
    glslang::SpvOptions options;
    options.disableOptimizer = true;
    glslang::GlslangToSpv(*linked.getIntermediate(language), *spirv, &options);
    return true;
}

}  // namespace

// Returns true only when program->glsl has been set, which is the last step. On success messages
// can still hold warnings, so text in it does not mean failure.
bool CompileHlsl(const std::string& source, const std::vector<HlslDefine>& defines, const std::string& entry,
                 ShaderStage stage, HlslProgram* program, std::string* messages) {
    const EShLanguage language = stage == ShaderStage::Vertex ? EShLangVertex : EShLangFragment;
    std::string preamble;
    // The preamble is read ahead of the source, so a define named N with value 4 acts like a first
    // line "#define N 4".
    for (const HlslDefine& d : defines) preamble += "#define " + d.name + " " + d.value + "\n";

    // Shader texts come from the data folder, and glslang crashes on some
    // malformed ones: its front end runs in a child process of its own.
    std::vector<uint32_t> spirv;
    // Results come back only through the two output parameters, since a captured variable changed
    // in a child process would keep its old value here.
    const bool parsed = RunIsolated(
        [&](std::vector<uint32_t>* words, std::string* text) {
            return HlslToSpirv(source, preamble, entry, language, words, text);
        },
        &spirv, messages);
    if (!parsed) return false;

    // SPIRV-Cross reports failures by exception; none leaves this function.
    try {
        spirv_cross::CompilerGLSL cross(std::move(spirv));
        spirv_cross::ShaderResources res = cross.get_shader_resources();
        std::vector<Varying> varyings;
        if (!FixInterface(cross, res, stage, &varyings, messages) ||
            !ReflectConstants(cross, res, stage, program, messages))
            return false;
        spirv_cross::CompilerGLSL::Options glslOptions;
        glslOptions.version = 330;
        glslOptions.es = false;
        glslOptions.enable_420pack_extension = false;
        cross.set_common_options(glslOptions);
        std::string glsl = cross.compile();
        if (!RewriteVaryings(glsl, stage, varyings, messages)) return false;
        program->glsl = std::move(glsl);
    } catch (const std::exception& e) {
        *messages += std::string("translation to GLSL failed: ") + e.what() + "\n";
        return false;
    }
    return true;
}
}  // namespace d3d9gl
