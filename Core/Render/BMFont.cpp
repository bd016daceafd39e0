/*
 * Turns an XML font description into scaled glyph measures, kerning pairs and page images. DoLoad
 * opens the description and passes it to Parse, which reads the sections in a fixed order because
 * later ones depend on earlier ones: the common element sizes the page list, glyphs are checked
 * against that list, and kernings attach to glyphs already read. The font scale is taken once per
 * Parse and multiplied into the stored measures, so they follow a later change of scale only after
 * a new Parse. The font owns its page images and frees them on unload, on destruction and before a
 * new page list is made.
 */
#include "Core/Render/BMFont.h"

#include <tinyxml2.h>

#include <cstdio>
#include <memory>

#include "Core/App/Application.h"
#include "Core/Base/Log.h"
#include "Core/File/FileFunctions.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"
#include "Core/Render/FontPageLoader.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ResourcePageLoader.h"
#include "Core/Resource/ResourceManager.h"

namespace render {

namespace {

// Shared by all fonts; while set, it takes precedence over the application's setting.
float (*gFontScaleSource)() = nullptr;

using tinyxml2::XMLElement;

bool ReadText(const XMLElement* e, const char* name, std::string* out) {
    const char* value = e->Attribute(name);
    if (!value) {
        return false;
    }
    *out = value;
    return true;
}

bool ReadFloat(const XMLElement* e, const char* name, float* out) {
    return e->QueryFloatAttribute(name, out) == tinyxml2::XML_SUCCESS;
}

bool ReadUnsigned(const XMLElement* e, const char* name, std::uint32_t* out) {
    unsigned value = 0;
    if (e->QueryUnsignedAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    *out = value;
    return true;
}

bool ReadBool(const XMLElement* e, const char* name, std::uint8_t* out) {
    bool value = false;
    if (e->QueryBoolAttribute(name, &value) != tinyxml2::XML_SUCCESS) {
        return false;
    }
    *out = value ? 1 : 0;
    return true;
}

std::size_t CountChildren(const XMLElement* parent, const char* name) {
    std::size_t n = 0;
    for (const XMLElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
        ++n;
    }
    return n;
}

}  // namespace

BMFont::~BMFont() { FreePages(); }

void BMFont::SetFontScaleSource(float (*source)()) { gFontScaleSource = source; }

float BMFont::GetFontScale() {
    if (gFontScaleSource) {
        return gFontScaleSource();
    }
    // Peeked, not made: the application exists before any font loads, and a tool
    // or test without one reads fonts at their own size.
    const app::Application* application = base::Singletone<app::Application>::PeekInstance();
    return application ? application->GetFontScale() : 1.0f;
}

ZMResultEnum BMFont::Release() { return resource::ResourceManager::GetInstance()->Release<BMFont>(this); }

// Logs and returns RESULT_FAIL in one go, so a parser can refuse with a single return statement.
ZMResultEnum BMFont::Fail(const char16_t* reason) const {
    ZM_LOG(u"Font '%s' refused: %s\n", GetName(), reason);
    return RESULT_FAIL;
}

// Entries can be null when ParsePages stopped before filling the list ParseCommon made. Clearing
// the list lets the destructor follow DoUnLoad without freeing a page twice.
void BMFont::FreePages() {
    for (ImageHandle* page : mPages) {
        if (page) {
            page->Reset();
            delete page;
        }
    }
    mPages.clear();
}

ZMResultEnum BMFont::DoLoad() {
    file::OpenResult opened;
    std::unique_ptr<base::Stream> stream = file::OpenFileStream(GetName() + u".fnt", &opened);
    if (opened == file::OPEN_NO_MANAGER) {
        return RESULT_FAIL;
    }
    if (opened == file::OPEN_NOT_FOUND) {
        return Fail(u"no description file");
    }
    if (!stream) {
        return Fail(u"the description cannot be opened");
    }
    return Parse(stream.get());
}

ZMResultEnum BMFont::DoUnLoad() {
    FreePages();
    return RESULT_OK;
}

ZMResultEnum BMFont::Parse(base::Stream* stream) {
    // Set before the glyphs are read, since ParseChars multiplies it in; 1 stands when there is no
    // file manager.
    mTextureScale = 1.0f;
    if (file::FileManager* files = file::FileManager::GetInstance()) {
        mTextureScale = files->GetTextureScale();
    }
    const float fontScale = GetFontScale();

    const std::uint32_t length = stream->GetRemaining();
    // One byte more than the text, so the buffer ends in a zero and data() is a valid pointer even
    // for an empty stream, which then fails as malformed XML.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    if (length != 0 && stream->Read(text.data(), length) != length) {
        return Fail(u"short read");
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), length) != tinyxml2::XML_SUCCESS) {
        return Fail(u"malformed XML");
    }
    const XMLElement* root = document.FirstChildElement("font");
    const XMLElement* info = root ? root->FirstChildElement("info") : nullptr;
    if (!info) {
        return Fail(u"no font or info element");
    }
    // In the file's order; the first refusal stops the reading.
    ZMResultEnum result = ParseInfo(info, fontScale);
    if (result == RESULT_OK) {
        result = ParseCommon(root, fontScale);
    }
    if (result == RESULT_OK) {
        result = ParsePages(root->FirstChildElement("pages"));
    }
    if (result == RESULT_OK) {
        result = ParseChars(root->FirstChildElement("chars"), fontScale);
    }
    if (result == RESULT_OK) {
        result = ParseKernings(root->FirstChildElement("kernings"), fontScale);
    }
    return result;
}

ZMResultEnum BMFont::ParseInfo(const XMLElement* info, float fontScale) {
    std::uint8_t unicode = 0;
    std::string padding;
    std::string spacing;
    if (!ReadText(info, "face", &mFace) || !ReadFloat(info, "size", &mSize)) {
        return Fail(u"bad info face or size");
    }
    // A description size of 20 at a font scale of 1.5 is kept as 30; ParseCommon treats the line
    // height and base alike, so GetDescent subtracts values of one scale.
    mSize *= fontScale;
    if (!ReadBool(info, "bold", &mBold) || !ReadBool(info, "italic", &mItalic)) {
        return Fail(u"bad info bold or italic");
    }
    // Some writers misspell the attribute; either spelling is taken.
    if (!ReadText(info, "charset", &mCharset) && !ReadText(info, "chasrset", &mCharset)) {
        return Fail(u"no charset");
    }
    if (!ReadBool(info, "unicode", &unicode) || !unicode) {
        return Fail(u"not a unicode font");
    }
    if (!ReadFloat(info, "stretchH", &mStretch) || !ReadBool(info, "smooth", &mSmooth) ||
        !ReadUnsigned(info, "aa", &mAntiAliasing) || !ReadText(info, "padding", &padding) ||
        !ReadText(info, "spacing", &spacing) || !ReadUnsigned(info, "outline", &mOutline)) {
        return Fail(u"bad info attribute");
    }
    // sscanf stops at the first part it cannot read and leaves the rest, so "2,3" gives 2, 3, 0,
    // 0. The zeros set here and for the spacing below are what a short list falls back to.
    int pad[4] = {0, 0, 0, 0};
    std::sscanf(padding.c_str(), "%d,%d,%d,%d", &pad[0], &pad[1], &pad[2], &pad[3]);
    for (int k = 0; k < 4; ++k) {
        mPadding[k] = pad[k];
    }
    mSpacing[0] = mSpacing[1] = 0.0f;
    std::sscanf(spacing.c_str(), "%f,%f", &mSpacing[0], &mSpacing[1]);
    return RESULT_OK;
}

ZMResultEnum BMFont::ParseCommon(const XMLElement* root, float fontScale) {
    const XMLElement* common = root->FirstChildElement("common");
    if (!common) {
        return Fail(u"no common element");
    }
    std::uint32_t pageCount = 0;
    std::uint32_t packed = 0, alpha = 0, red = 0, green = 0, blue = 0;
    if (!ReadFloat(common, "lineHeight", &mLineHeight) || !ReadFloat(common, "base", &mBase)) {
        return Fail(u"bad common lineHeight or base");
    }
    mLineHeight *= fontScale;
    mBase *= fontScale;
    if (!ReadFloat(common, "scaleW", &mScaleW) || !ReadFloat(common, "scaleH", &mScaleH) ||
        !ReadUnsigned(common, "pages", &pageCount)) {
        return Fail(u"bad common attribute");
    }
    const XMLElement* pages = root->FirstChildElement("pages");
    if (!pages) {
        return Fail(u"no pages element");
    }
    // Every page must be filled by a page element, so the count is bounded by the
    // document before anything is allocated for it.
    if (pageCount > CountChildren(pages, "page")) {
        return Fail(u"more pages than page elements");
    }
    // Parsing again over a loaded font must free the old images before their pointers are
    // overwritten. The new entries start null, which is how ParsePages tells a page that was never
    // filled.
    FreePages();
    mPages.assign(pageCount, nullptr);
    if (!ReadUnsigned(common, "packed", &packed) || !ReadUnsigned(common, "alphaChnl", &alpha) ||
        !ReadUnsigned(common, "redChnl", &red) || !ReadUnsigned(common, "greenChnl", &green) ||
        !ReadUnsigned(common, "blueChnl", &blue)) {
        return Fail(u"bad common channel attribute");
    }
    if (packed != 0 || alpha != 0 || red != 4 || green != 4 || blue != 4) {
        return Fail(u"unsupported channel layout");
    }
    return RESULT_OK;
}

ZMResultEnum BMFont::ParsePages(const XMLElement* pages) {
    const base::WString folder = file::GetFolder(GetName());
    for (const XMLElement* page = pages->FirstChildElement("page"); page;
         page = page->NextSiblingElement("page")) {
        std::uint32_t id = 0;
        std::string fileName;
        // The id is checked against the list before it is used as an index; with two pages, ids 0
        // and 1 pass and 2 is refused.
        if (!ReadUnsigned(page, "id", &id) || id >= mPages.size() || !ReadText(page, "file", &fileName)) {
            return Fail(u"bad page id or file");
        }
        FontPageLoader* loader = mPageLoader ? mPageLoader : ResourcePageLoader::Instance();
        ImageHandle* image = nullptr;
        const ZMResultEnum loaded =
            loader->LoadPage(mOwnerRender, folder + base::ToWide(base::ENCODING_UTF8, fileName), &image);
        // A loader that reports success without an image is a failure too. The loader's own error
        // code is passed on when there is one.
        if (loaded != RESULT_OK || !image) {
            delete image;
            Fail(u"page image not loaded");
            return loaded != RESULT_OK ? loaded : RESULT_FAIL;
        }
        // A repeated id replaces the page it names.
        if (mPages[id]) {
            delete mPages[id];
        }
        mPages[id] = image;
    }
    // Enough page elements do not prove a full list: two pages whose elements both carry id 0
    // leave entry 1 null, and the font is refused here.
    for (const ImageHandle* page : mPages) {
        if (!page) {
            return Fail(u"a page has no page element");
        }
    }
    return RESULT_OK;
}

ZMResultEnum BMFont::ParseChars(const XMLElement* chars, float fontScale) {
    if (!chars) {
        return Fail(u"no chars element");
    }
    // Rectangles are kept in scaled page pixels, offsets and advances in text units. With texture
    // scale 2 and font scale 1.5, a width of 10 is kept as 30 and an advance of 10 as 15;
    // PlaceGlyph divides the width by the texture scale and draws it 15 wide.
    const float glyphScale = mTextureScale * fontScale;
    for (const XMLElement* c = chars->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
        std::uint32_t id = 0;
        if (!ReadUnsigned(c, "id", &id)) {
            return Fail(u"bad char id");
        }
        // A repeated id overwrites the measures of the glyph it names but leaves its kerning map,
        // since the entry is reused.
        Glyph& g = mGlyphs[static_cast<char16_t>(id & 0xFFFFu)];
        if (!ReadFloat(c, "x", &g.x) || !ReadFloat(c, "y", &g.y) || !ReadFloat(c, "width", &g.width) ||
            !ReadFloat(c, "height", &g.height) || !ReadFloat(c, "xoffset", &g.xOffset) ||
            !ReadFloat(c, "yoffset", &g.yOffset) || !ReadFloat(c, "xadvance", &g.xAdvance) ||
            !ReadUnsigned(c, "page", &g.page) || !ReadUnsigned(c, "chnl", &g.channel)) {
            return Fail(u"bad char attribute");
        }
        if (g.page >= mPages.size()) {
            return Fail(u"a glyph names a page the font does not have");
        }
        g.x *= glyphScale;
        g.y *= glyphScale;
        g.width *= glyphScale;
        g.height *= glyphScale;
        g.xOffset *= fontScale;
        g.yOffset *= fontScale;
        g.xAdvance *= fontScale;
    }
    return RESULT_OK;
}

ZMResultEnum BMFont::ParseKernings(const XMLElement* kernings, float fontScale) {
    if (!kernings) {
        // Kerning is optional, unlike the other sections.
        return RESULT_OK;
    }
    for (const XMLElement* k = kernings->FirstChildElement("kerning"); k;
         k = k->NextSiblingElement("kerning")) {
        std::uint32_t first = 0, second = 0;
        float amount = 0.0f;
        if (!ReadUnsigned(k, "first", &first) || !ReadUnsigned(k, "second", &second) ||
            !ReadFloat(k, "amount", &amount)) {
            return Fail(u"bad kerning attribute");
        }
        // A pair is stored with its second character, keyed by the first, which is how GetKerning
        // looks it up. For first A, second V, amount -2 and font scale 1.5, V's map holds -3 under
        // A. The second character needs a glyph; the first does not.
        auto glyph = mGlyphs.find(static_cast<char16_t>(second & 0xFFFFu));
        if (glyph == mGlyphs.end()) {
            return Fail(u"a kerning names a character without glyph");
        }
        glyph->second.kerning[static_cast<char16_t>(first & 0xFFFFu)] = amount * fontScale;
    }
    return RESULT_OK;
}

}  // namespace render
