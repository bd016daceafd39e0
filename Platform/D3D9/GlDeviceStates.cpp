// Render, sampler and texture-stage states.
#include <cstring>

#include "Platform/D3D9/D3D9Log.h"
#include "Platform/D3D9/GlDevice.h"
#include "Platform/D3D9/GlSurface.h"
#include "Platform/D3D9/GlTexture.h"

namespace d3d9gl {
namespace {
// How SetRenderState treats a state. Unknown is refused, Applied is stored and marks GL state
// dirty, Ignored is merely stored, and DefaultOnly is stored after ValidValue has admitted its
// single value.
enum class StateKind { Unknown, Applied, Ignored, DefaultOnly };

// A state listed as Applied also needs code that reads it when a draw is prepared; this list by
// itself only sets the dirty flags.
StateKind KindOf(D3DRENDERSTATETYPE s) {
    switch (s) {
        case D3DRS_ZENABLE:
        case D3DRS_ZWRITEENABLE:
        case D3DRS_ZFUNC:
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_CULLMODE:
        case D3DRS_ALPHABLENDENABLE:
        case D3DRS_COLORWRITEENABLE:
        case D3DRS_BLENDOP:
        case D3DRS_SCISSORTESTENABLE:
        case D3DRS_SEPARATEALPHABLENDENABLE:
        case D3DRS_SRCBLENDALPHA:
        case D3DRS_DESTBLENDALPHA:
        case D3DRS_BLENDOPALPHA:
            return StateKind::Applied;
        // Fixed-function states: they have no effect while shaders are bound.
        case D3DRS_LASTPIXEL:
        case D3DRS_ALPHAREF:
        case D3DRS_ALPHAFUNC:
        case D3DRS_DITHERENABLE:
        case D3DRS_SPECULARENABLE:
        case D3DRS_TEXTUREFACTOR:
        case D3DRS_CLIPPING:
        case D3DRS_LIGHTING:
        case D3DRS_AMBIENT:
        case D3DRS_COLORVERTEX:
        case D3DRS_LOCALVIEWER:
        case D3DRS_NORMALIZENORMALS:
        case D3DRS_DIFFUSEMATERIALSOURCE:
        case D3DRS_SPECULARMATERIALSOURCE:
        case D3DRS_AMBIENTMATERIALSOURCE:
        case D3DRS_EMISSIVEMATERIALSOURCE:
        case D3DRS_MULTISAMPLEANTIALIAS:
            return StateKind::Ignored;
        // Accepted at their defaults only: the layer does not implement them.
        case D3DRS_FILLMODE:
        case D3DRS_SHADEMODE:
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_FOGENABLE:
        case D3DRS_STENCILENABLE:
            return StateKind::DefaultOnly;
        // Anything not listed makes SetRenderState fail with a log entry, so an unsupported state
        // shows up at the call that sets it.
        default:
            return StateKind::Unknown;
    }
}

// Besides refusing what the layer cannot do, these ranges protect the table lookups in GlBlend,
// GlBlendOp and GlCompare, which index without a check. Widening a range here means extending the
// matching table.
bool ValidValue(D3DRENDERSTATETYPE s, DWORD v) {
    switch (s) {
        case D3DRS_ZENABLE:
            // Admits off and on, but not the w-buffer mode, which is the next value.
            return v <= D3DZB_TRUE;
        case D3DRS_ZFUNC:
            return v >= D3DCMP_NEVER && v <= D3DCMP_ALWAYS;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_SRCBLENDALPHA:
        case D3DRS_DESTBLENDALPHA:
            // The upper end is the last entry of the table in GlBlend. Later Direct3D factors,
            // such as the constant blend factor, are refused.
            return v >= D3DBLEND_ZERO && v <= D3DBLEND_SRCALPHASAT;
        case D3DRS_BLENDOP:
        case D3DRS_BLENDOPALPHA:
            return v >= D3DBLENDOP_ADD && v <= D3DBLENDOP_MAX;
        case D3DRS_CULLMODE:
            return v >= D3DCULL_NONE && v <= D3DCULL_CCW;
        case D3DRS_COLORWRITEENABLE:
            return v <= 0xF;
        case D3DRS_FILLMODE:
            return v == D3DFILL_SOLID;
        case D3DRS_SHADEMODE:
            return v == D3DSHADE_GOURAUD;
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_FOGENABLE:
        case D3DRS_STENCILENABLE:
            return v == FALSE;
        // On/off states and the ignored ones take any value; the code that applies on/off states
        // compares them with FALSE, so any nonzero value means on.
        default:
            return true;
    }
}

// Indexed directly by the D3DBLEND value, which starts at 1; entry 0 is there to keep the
// numbering aligned. D3DBLEND_SRCALPHA is 5 and picks GL_SRC_ALPHA.
GLenum GlBlend(DWORD b) {
    static const GLenum kMap[] = {GL_ZERO,
                                  GL_ZERO,
                                  GL_ONE,
                                  GL_SRC_COLOR,
                                  GL_ONE_MINUS_SRC_COLOR,
                                  GL_SRC_ALPHA,
                                  GL_ONE_MINUS_SRC_ALPHA,
                                  GL_DST_ALPHA,
                                  GL_ONE_MINUS_DST_ALPHA,
                                  GL_DST_COLOR,
                                  GL_ONE_MINUS_DST_COLOR,
                                  GL_SRC_ALPHA_SATURATE};
    return kMap[b];
}

// D3DBLENDOP values also start at 1, so entry 0 repeats the add operation as filler.
GLenum GlBlendOp(DWORD op) {
    static const GLenum kMap[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
                                  GL_MIN,      GL_MAX};
    return kMap[op];
}

// D3DCMP values run from 1 to 8, with entry 0 as filler: D3DCMP_LESSEQUAL is 4 and picks
// GL_LEQUAL.
GLenum GlCompare(DWORD f) {
    static const GLenum kMap[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return kMap[f];
}

// Wrap takes the default branch. SetSamplerState admits nothing beyond the border mode, so no
// other mode ends up there through it.
GLint GlAddress(DWORD a) {
    switch (a) {
        case D3DTADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_REPEAT;
    }
}

// Reinterprets the bits instead of converting the number, because Direct3D passes float states
// inside a DWORD. 0x3F800000 becomes 1.0, where a cast would give 1065353216.
float AsFloat(DWORD v) {
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}
}  // namespace

// Fills the stored states without calling GL and marks them dirty, so the next draw brings GL in
// line. mParams must be set beforehand, as the depth default depends on it.
void GlDevice::SetDefaultStates() {
    // Zero is the starting value of the states not named below, which leaves blending, the scissor
    // test and separate alpha blending off.
    mRenderStates.fill(0);
    auto& rs = mRenderStates;
    rs[D3DRS_ZENABLE] = mParams.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
    for (auto& s : mSamplerStates) {
        s.fill(0);
        // Zero is not a valid address mode or min/mag filter, so these need explicit values after
        // the fill.
        s[D3DSAMP_ADDRESSU] = s[D3DSAMP_ADDRESSV] = s[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        s[D3DSAMP_MAGFILTER] = s[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        s[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        s[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (UINT i = 0; i < kTextureStageCount; ++i) {
        auto& t = mStageStates[i];
        t.fill(0);
        // The first stage starts out active and the others disabled. These values are there to be
        // read back by GetTextureStageState.
        t[D3DTSS_COLOROP] = i == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        t[D3DTSS_ALPHAOP] = i == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        t[D3DTSS_TEXCOORDINDEX] = i;
    }
    // The flags correspond to the steps PrepareDraw runs. Textures and shaders are not among the
    // states reset here, so their flags are left alone.
    mRasterDirty = mViewportDirty = mDepthDirty = true;
    // Sets a bit for each possible sampler; ApplySamplers masks off those beyond kMaxSamplers.
    mSamplerDirty = 0xFFFFFFFFu;
}

HRESULT GlDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    // The range test comes first because the state later indexes mRenderStates.
    const StateKind kind = state < kRenderStateCount ? KindOf(state) : StateKind::Unknown;
    if (kind == StateKind::Unknown) {
        LogError("SetRenderState: unsupported state %u", static_cast<unsigned>(state));
        return D3DERR_INVALIDCALL;
    }
    if (!ValidValue(state, value)) {
        LogError("SetRenderState: state %u does not support the value %u", static_cast<unsigned>(state),
                 static_cast<unsigned>(value));
        return D3DERR_INVALIDCALL;
    }
    // Setting the same value again leaves the flags alone, so redundant calls cause no work at the
    // next draw.
    if (mRenderStates[state] == value) return D3D_OK;
    mRenderStates[state] = value;
    // Ignored and default-only states are stored for GetRenderState and cause no GL work.
    if (kind == StateKind::Applied) {
        mRasterDirty = true;
        // The scissor test is handled along with the viewport, and depth enabling is also an
        // argument of PrepareDepth, so these two states need a second flag besides mRasterDirty.
        if (state == D3DRS_SCISSORTESTENABLE) mViewportDirty = true;
        if (state == D3DRS_ZENABLE) mDepthDirty = true;
    }
    return D3D_OK;
}

// Any state within the array can be read, including ones SetRenderState refuses.
HRESULT GlDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (!value || state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    *value = mRenderStates[state];
    return D3D_OK;
}

HRESULT GlDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    // Stage state numbers start at 1, so 0 is refused along with numbers past the end.
    if (stage >= kTextureStageCount || type == 0 || type >= kTextureStageStateCount) {
        LogError("SetTextureStageState: unsupported stage %u or state %u", static_cast<unsigned>(stage),
                 static_cast<unsigned>(type));
        return D3DERR_INVALIDCALL;
    }
    mStageStates[stage][type] = value;  // kept for Get; shaders do the stage's work
    return D3D_OK;
}

HRESULT GlDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (!value || stage >= kTextureStageCount || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    *value = mStageStates[stage][type];
    return D3D_OK;
}

HRESULT GlDevice::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    // The sampler and type are checked before the switch, and the array is touched only if
    // everything passed. The value checks keep out what ApplySamplers has no translation for.
    bool ok = sampler < kMaxSamplers && type >= D3DSAMP_ADDRESSU && type < kSamplerStateCount;
    if (ok) {
        switch (type) {
            case D3DSAMP_ADDRESSU:
            case D3DSAMP_ADDRESSV:
            case D3DSAMP_ADDRESSW:
                ok = value >= D3DTADDRESS_WRAP && value <= D3DTADDRESS_BORDER;
                break;
            case D3DSAMP_MAGFILTER:
            case D3DSAMP_MINFILTER:
                ok = value >= D3DTEXF_POINT && value <= D3DTEXF_ANISOTROPIC;
                break;
            case D3DSAMP_MIPFILTER:
                // Mip filtering may be none, and none is zero, so there is no lower bound here,
                // unlike for the min and mag filters.
                ok = value <= D3DTEXF_LINEAR;
                break;
            case D3DSAMP_SRGBTEXTURE:
                ok = value == FALSE;
                break;
            // Border color, LOD bias, top mip level and maximum anisotropy are stored as given.
            default:
                break;
        }
    }
    if (!ok) {
        LogError("SetSamplerState: unsupported sampler %u, state %u or value %u",
                 static_cast<unsigned>(sampler), static_cast<unsigned>(type), static_cast<unsigned>(value));
        return D3DERR_INVALIDCALL;
    }
    if (mSamplerStates[sampler][type] != value) {
        mSamplerStates[sampler][type] = value;
        // One bit per sampler, so that a change to one does not resend the parameters of the
        // others.
        mSamplerDirty |= 1u << sampler;
    }
    return D3D_OK;
}

HRESULT GlDevice::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (!value || sampler >= kMaxSamplers || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    *value = mSamplerStates[sampler][type];
    return D3D_OK;
}

// A null texture is valid and makes ApplySamplers bind name 0 to the unit. Sampler states are kept
// apart from the texture, so changing it does not mark them dirty.
HRESULT GlDevice::SetTexture(DWORD sampler, IDirect3DTexture9* texture) {
    if (sampler >= kMaxSamplers) {
        LogError("SetTexture: unsupported sampler %u", static_cast<unsigned>(sampler));
        return D3DERR_INVALIDCALL;
    }
    auto* t = static_cast<GlTexture*>(texture);
    if (mTextures[sampler] != t) {
        mTextures[sampler] = t;
        mTextureDirty |= 1u << sampler;
    }
    return D3D_OK;
}

// Compares the wanted state with mGl, the record of what GL was last told, and issues calls for
// the differences. The record must be updated with each call, or later draws would skip changes
// they need.
void GlDevice::ApplyRasterState() {
    mRasterDirty = false;
    const auto& rs = mRenderStates;
    const bool blend = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
    if (blend != mGl.blend) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        mGl.blend = blend;
    }
    // Factors and equations do not matter while blending is off and are left as they are. Turning
    // it on sets mRasterDirty, so values changed in the meantime are picked up then.
    if (blend) {
        const bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE;
        GLenum f[4] = {GlBlend(rs[D3DRS_SRCBLEND]), GlBlend(rs[D3DRS_DESTBLEND]), 0, 0};
        // Without separate alpha blending the color factors also serve alpha. Source alpha with
        // inverse source alpha then applies to the four channels alike.
        f[2] = separate ? GlBlend(rs[D3DRS_SRCBLENDALPHA]) : f[0];
        f[3] = separate ? GlBlend(rs[D3DRS_DESTBLENDALPHA]) : f[1];
        if (!std::equal(f, f + 4, mGl.blendFunc)) {
            glBlendFuncSeparate(f[0], f[1], f[2], f[3]);
            std::copy(f, f + 4, mGl.blendFunc);
        }
        GLenum e[2] = {GlBlendOp(rs[D3DRS_BLENDOP]), separate ? GlBlendOp(rs[D3DRS_BLENDOPALPHA]) : 0};
        if (!separate) e[1] = e[0];
        if (e[0] != mGl.blendEquation[0] || e[1] != mGl.blendEquation[1]) {
            glBlendEquationSeparate(e[0], e[1]);
            mGl.blendEquation[0] = e[0];
            mGl.blendEquation[1] = e[1];
        }
    }
    const bool depth = rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    if (depth != mGl.depthTest) {
        depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        mGl.depthTest = depth;
    }
    // GL neither tests nor writes depth while the depth test is off, so the mask and the function
    // can wait until it is on.
    if (depth) {
        const bool write = rs[D3DRS_ZWRITEENABLE] != FALSE;
        if (write != mGl.depthMask) {
            glDepthMask(write ? GL_TRUE : GL_FALSE);
            mGl.depthMask = write;
        }
        const GLenum func = GlCompare(rs[D3DRS_ZFUNC]);
        if (func != mGl.depthFunc) {
            glDepthFunc(func);
            mGl.depthFunc = func;
        }
    }
    // Direct3D names the winding as seen on screen, where front faces run
    // clockwise; render targets are drawn upside down, which reverses it.
    const bool cull = rs[D3DRS_CULLMODE] != D3DCULL_NONE;
    if (cull != mGl.cull) {
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        mGl.cull = cull;
    }
    if (cull) {
        // With front faces clockwise, culling the counterclockwise ones means culling the back.
        const GLenum face = rs[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_BACK : GL_FRONT;
        if (face != mGl.cullFace) {
            glCullFace(face);
            mGl.cullFace = face;
        }
        // The winding depends on the bound target as well as on the states, so this has to run
        // after BindTarget, the order PrepareDraw keeps. For a texture target the flip is absorbed
        // here, and the choice of face above stays the same.
        const GLenum front = TargetIsTexture() ? GL_CCW : GL_CW;
        if (front != mGl.frontFace) {
            glFrontFace(front);
            mGl.frontFace = front;
        }
    }
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    if (mask != mGl.colorMask) {
        // Bits 0 to 3 stand for red, green, blue and alpha: a mask of 0x7 writes the color and
        // preserves the alpha in the target.
        glColorMask(mask & 1 ? GL_TRUE : GL_FALSE, mask & 2 ? GL_TRUE : GL_FALSE,
                    mask & 4 ? GL_TRUE : GL_FALSE, mask & 8 ? GL_TRUE : GL_FALSE);
        mGl.colorMask = mask;
    }
}

void GlDevice::ApplySamplers() {
    // Visits the set bits from the lowest up: ctz yields the unit, and dirty &= dirty - 1 clears
    // that bit. A mask of binary 1010 visits unit 1, then unit 3. A mask of zero skips the loop,
    // which also keeps ctz from seeing zero, where its result is undefined.
    for (std::uint32_t dirty = mTextureDirty & ((1u << kMaxSamplers) - 1); dirty; dirty &= dirty - 1) {
        const auto unit = static_cast<UINT>(__builtin_ctz(dirty));
        const GLuint id = mTextures[unit] ? mTextures[unit]->Id() : 0;
        if (mBoundTextures[unit] != id) {
            // glBindTexture acts on the active unit, so the unit has to be selected first. The
            // switch is made only when a bind follows.
            if (mGl.activeUnit != unit) {
                glActiveTexture(GL_TEXTURE0 + unit);
                mGl.activeUnit = unit;
            }
            glBindTexture(GL_TEXTURE_2D, id);
            mBoundTextures[unit] = id;
        }
    }
    mTextureDirty = 0;
    for (std::uint32_t dirty = mSamplerDirty & ((1u << kMaxSamplers) - 1); dirty; dirty &= dirty - 1) {
        const auto unit = static_cast<UINT>(__builtin_ctz(dirty));
        const auto& s = mSamplerStates[unit];
        // Sampler parameters are set on the object by name, so the active texture unit does not
        // matter here.
        const GLuint sampler = mSamplers[unit];
        // Anisotropic counts as linear; the degree of anisotropy is set separately below.
        const bool minLinear = s[D3DSAMP_MINFILTER] != D3DTEXF_POINT;
        GLint minFilter;
        // GL packs the min and mip filters into one value, so both states are combined. Linear min
        // with point mip gives GL_LINEAR_MIPMAP_NEAREST.
        switch (s[D3DSAMP_MIPFILTER]) {
            case D3DTEXF_POINT:
                minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
                break;
            case D3DTEXF_LINEAR:
                minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
                break;
            default:
                // Without a mip filter GL samples the base level alone, so the texture needs no
                // further levels.
                minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
                break;
        }
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            s[D3DSAMP_MAGFILTER] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(s[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(s[D3DSAMP_ADDRESSV]));
        const D3DCOLOR b = s[D3DSAMP_BORDERCOLOR];
        // D3DCOLOR holds alpha in the top byte and blue in the lowest, while GL wants red, green,
        // blue, alpha. 0x80FF0000 becomes (1, 0, 0, 0.502).
        const float border[4] = {static_cast<float>((b >> 16) & 0xFF) / 255.0f,
                                 static_cast<float>((b >> 8) & 0xFF) / 255.0f,
                                 static_cast<float>(b & 0xFF) / 255.0f, static_cast<float>(b >> 24) / 255.0f};
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, AsFloat(s[D3DSAMP_MIPMAPLODBIAS]));
        // Despite its name the Direct3D state gives the most detailed level allowed, which is GL's
        // minimum LOD. A value of 2 keeps levels 0 and 1 from being used.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(s[D3DSAMP_MAXMIPLEVEL]));
        // The parameter comes from an extension, and GL raises an error for it where the extension
        // is absent.
        if (mHasAnisotropy) {
            const bool aniso =
                s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC || s[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC;
            // GL refuses a value below 1, while a stored 0 is possible, hence the lower bound.
            // Writing 1.0 when neither filter is anisotropic clears what an earlier setting left
            // in the sampler object.
            glSamplerParameterf(
                sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                aniso ? static_cast<float>(std::max<DWORD>(1, s[D3DSAMP_MAXANISOTROPY])) : 1.0f);
        }
    }
    mSamplerDirty = 0;
}
}  // namespace d3d9gl
