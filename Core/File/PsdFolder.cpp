/*
 * Turns a folder's XML layer list into a map of image descriptions keyed by layer name, plus a
 * vector of pointers into that map in document order. The constructor fetches the list's text
 * through the owner and passes it to ReadLayers, which fills both. Lookups by name and folder
 * queries then work on the map, while access by index and file listing walk the vector. Pixel data
 * is not loaded here: stream and file queries are forwarded to the owner under the folder's name.
 * Construction without an owner leaves both collections empty, and the queries then answer with
 * null, false or nothing.
 */
#include "Core/File/PsdFolder.h"

#include <tinyxml2.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>

#include "Core/Base/Log.h"
#include "Core/Base/ParseNumber.h"
#include "Core/File/FileContainer.h"
#include "Core/File/FileManager.h"
#include "Core/File/Path.h"

namespace file {

namespace {

// Tells whether a number can be read at the start of the text, so callers can choose their
// fallback instead of getting 0 from a failed parse. " -5" passes either way, "-.5" passes with
// real set, and "." or an empty string fails. Text after the number is not looked at.
bool StartsNumber(const char* text, bool real) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    if (*text == '+' || *text == '-') ++text;
    if (*text >= '0' && *text <= '9') return true;
    // Reading text[1] stays inside the string, because a '.' is followed at least by the
    // terminator.
    return real && *text == '.' && text[1] >= '0' && text[1] <= '9';
}

// A leading decimal integer, as "%d" reads it; the fallback when there is none.
std::int32_t IntAttribute(const tinyxml2::XMLElement* e, const char* name, std::int32_t fallback) {
    const char* text = e->Attribute(name);
    return text != nullptr && StartsNumber(text, false) ? base::ParseInt(std::string_view(text)) : fallback;
}

double RealAttribute(const tinyxml2::XMLElement* e, const char* name, double fallback) {
    const char* text = e->Attribute(name);
    // This check also keeps out "nan" and "inf", which strtod would accept as numbers.
    if (text == nullptr || !StartsNumber(text, true)) return fallback;
    return std::strtod(text, nullptr);
}

// Doubles out of the float range would be undefined to convert.
float ToFloat(double value) {
    // NaN can still arise from the list: "1e999" reads as infinity, and the difference of two such
    // coordinates is NaN.
    if (std::isnan(value)) return 0.0f;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(value);
}

// Multiplies in double and cuts toward zero, so 15 at scale 0.5 gives 7 and -15 gives -7. Results
// outside the 32-bit range are held at its ends.
std::int32_t Scaled(std::int32_t value, float scale) {
    const double scaled = std::trunc(static_cast<double>(value) * static_cast<double>(scale));
    // The test is negated so that NaN, which fails every comparison, also ends here and does not
    // reach the cast.
    if (!(scaled > INT32_MIN)) return INT32_MIN;
    if (scaled > INT32_MAX) return INT32_MAX;
    return static_cast<std::int32_t>(scaled);
}

base::WString Lower(base::WString text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

base::WString Prefix(const base::WString& prefix) { return Lower(NormalizeFolder(prefix)); }

// A name shorter than the prefix compares unequal without reading out of range, and an empty
// prefix matches every name.
bool Begins(const base::WString& name, const base::WString& prefix) {
    return name.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

PsdFolder::PsdFolder(const base::WString& folder, FileContainer* owner)
    : ImageContainer(folder, owner), mFolderOwner(owner) {
    if (owner == nullptr) return;
    const base::WString path = folder + u"/layers.xml";
    std::unique_ptr<FileInfo> info(owner->GetFileInfo(path));
    // The file info names the container and path to read from, so the stream is opened through
    // those and not directly through owner.
    if (info == nullptr || info->GetOwner() == nullptr) {
        ZM_LOG(u"Layer list '%s' not found; the folder has no layers\n", path);
        return;
    }
    std::unique_ptr<base::Stream> stream(info->GetOwner()->OpenStream(info->GetPath()));
    if (stream == nullptr) {
        ZM_LOG(u"Layer list '%s' cannot be opened; the folder has no layers\n", path);
        return;
    }
    const std::uint32_t size = stream->GetSize();
    // The extra byte holds the terminator. Widening before the addition keeps a size of 0xFFFFFFFF
    // from wrapping to 0 where size_t has 64 bits, and nothrow turns a lack of memory into the
    // logged failure below.
    std::unique_ptr<char[]> text(new (std::nothrow) char[std::size_t(size) + 1]);
    // A short read counts as a failure, so a truncated list is not parsed as if it were whole.
    if (text == nullptr || stream->Read(text.get(), size) != size) {
        ZM_LOG(u"Layer list '%s' cannot be read; the folder has no layers\n", path);
        return;
    }
    text[size] = '\0';
    ReadLayers(text.get(), size, path);
}

ImageContainer* PsdFolder::Open(const base::WString& folder, FileContainer* owner) {
    return new (std::nothrow) PsdFolder(folder, owner);
}

// Adds to mLayers and mList without clearing them, so a second call extends what the first one
// read.
void PsdFolder::ReadLayers(const char* text, std::size_t size, const base::WString& path) {
    tinyxml2::XMLDocument document;
    if (document.Parse(text, size) != tinyxml2::XML_SUCCESS) {
        // Nesting deeper than the parser goes is one of its errors too.
        ZM_LOG(u"Layer list '%s' cannot be parsed (%s at line %d); the folder has no layers\n", path,
               base::ToWide(base::ENCODING_UTF8, document.ErrorName()),
               static_cast<std::int32_t>(document.ErrorLineNum()));
        return;
    }
    const tinyxml2::XMLElement* layers = document.FirstChildElement("Layers");
    if (layers == nullptr) {
        ZM_LOG(u"Layer list '%s' has no Layers element; the folder has no layers\n", path);
        return;
    }
    FileManager* manager = FileManager::GetInstance();
    // Two scales are in play: the manager's multiplies the coordinates read from the list, while
    // the folder's own is stored in each ImageInfo without being applied here.
    const float fileScale = manager != nullptr ? manager->GetLayoutScale() : 1.0f;
    const float scale = GetLayoutScale();
    for (const tinyxml2::XMLElement* e = layers->FirstChildElement("Layer"); e != nullptr;
         e = e->NextSiblingElement("Layer")) {
        const char* nameText = e->Attribute("name");
        if (nameText == nullptr) {
            ZM_LOG(u"Layer list '%s': a Layer without a name at line %d ends the list after %d layers\n",
                   path, static_cast<std::int32_t>(e->GetLineNum()), static_cast<std::int32_t>(mList.size()));
            break;
        }
        const base::WString name = base::ToWide(base::ENCODING_UTF8, nameText);
        const std::int32_t x = Scaled(IntAttribute(e, "x", 0), fileScale);
        const std::int32_t y = Scaled(IntAttribute(e, "y", 0), fileScale);
        // The sign test below sees the scaled size: a width of -1 at scale 0.5 is cut to 0 and
        // passes it.
        const std::int32_t width = Scaled(IntAttribute(e, "width", 0), fileScale);
        const std::int32_t height = Scaled(IntAttribute(e, "height", 0), fileScale);
        // No image can be drawn at a negative size: the layer is left out.
        if (width < 0 || height < 0) {
            ZM_LOG(u"Layer list '%s': layer '%s' at line %d has a negative size (%d x %d) and is left out\n",
                   path, name, static_cast<std::int32_t>(e->GetLineNum()), width, height);
            continue;
        }
        const std::int32_t opacity = IntAttribute(e, "opacity", 255);
        const std::int32_t index = IntAttribute(e, "ind", 0);
        auto found = mLayers.find(name);
        if (found == mLayers.end()) {
            found = mLayers
                        .emplace(name, base::ImageInfo(name, x, y, width, height, opacity, index, true, false,
                                                       scale))
                        .first;
        }
        if (const char* atlas = e->Attribute("atlas")) {
            // A missing coordinate leaves the whole atlas on that side.
            const double tu1 = RealAttribute(e, "tu1", 0.0);
            const double tv1 = RealAttribute(e, "tv1", 0.0);
            const double tu2 = RealAttribute(e, "tu2", 1.0);
            const double tv2 = RealAttribute(e, "tv2", 1.0);
            base::ImageInfo& info = found->second;
            info.atlas = true;
            info.atlasPath = GetRealPath() + base::ToWide(base::ENCODING_UTF8, atlas);
            info.u = ToFloat(tu1);
            // With tv1 0.5 and tv2 0.75, the upper edge tv2 becomes v = 0.25 and vHeight is 0.25.
            // The arithmetic is done in double and narrowed last.
            info.v = ToFloat(1.0 - tv2);  // the list counts v from the bottom
            info.uWidth = ToFloat(tu2 - tu1);
            info.vHeight = ToFloat(tv2 - tv1);
        }
        // These pointers stay valid because std::map does not move its nodes on insertion. A
        // container that relocates its elements would leave mList dangling.
        mList.push_back(&found->second);
    }
}

base::Stream* PsdFolder::OpenStream(const base::WString& name) {
    return mOwner != nullptr ? mOwner->OpenStream(mName + u"/" + name) : nullptr;
}

base::StreamCreator* PsdFolder::CreateStreamCreator(const base::WString& name) {
    return mOwner != nullptr ? mOwner->CreateStreamCreator(mName + u"/" + name) : nullptr;
}

// Looks the layer up by its exact name, then for a layer with its own image asks the owner which
// extension exists. outIndex is written just in that case; for atlas layers and calls without
// extensions it keeps the caller's value. Each successful call makes a new object.
ImageFileInfo* PsdFolder::GetImageFileInfo(const base::WString& name, const char16_t* const* extensions,
                                           std::uint32_t count, std::uint32_t* outIndex) {
    auto found = mLayers.find(name);
    if (found == mLayers.end() || mFolderOwner == nullptr) return nullptr;
    base::WString path = name;
    if (!found->second.atlas && extensions != nullptr && count > 0) {
        std::uint32_t index = 0;
        if (!mFolderOwner->Exists(mName + u"/" + name, extensions, count, &index)) return nullptr;
        if (outIndex != nullptr) *outIndex = index;
        path += extensions[index];
    }
    return new (std::nothrow)
        ImageFileInfo(GetNameWithoutExtension(name), path, this, mFolderOwner->GetFlags(), found->second);
}

// Compares the name as given, without lower-casing. The pointer refers into the map and must not
// outlive the folder.
const base::ImageInfo* PsdFolder::FindLayer(const base::WString& name) {
    auto found = mLayers.find(name);
    return found != mLayers.end() ? &found->second : nullptr;
}

// Two indices give the same object when a name is repeated in the list, so a change made through
// one shows through the other.
base::ImageInfo* PsdFolder::GetLayer(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mList.size()) return nullptr;
    return mList[static_cast<std::size_t>(index)];
}

std::int32_t PsdFolder::GetLayerCount() { return static_cast<std::int32_t>(mList.size()); }

// Appends to out without clearing it. With p as "ui/", the name "ui/ok" is listed and "ui/menu/bg"
// only when recursive; relative turns the first into "ok".
ZMResultEnum PsdFolder::ListFiles(const base::WString& prefix, bool recursive,
                                  std::vector<base::WString>* out, bool relative) {
    if (out == nullptr) return RESULT_OK;
    const base::WString p = Prefix(prefix);
    for (const base::ImageInfo* layer : mList) {
        if (!Begins(layer->name, p)) continue;
        if (!recursive && layer->name.find(u'/', p.size()) != base::WString::npos) continue;
        out->push_back(relative ? layer->name.substr(p.size()) : layer->name);
    }
    return RESULT_OK;
}

ZMResultEnum PsdFolder::ListFolders(const base::WString& prefix, std::vector<base::WString>* out, bool) {
    if (out == nullptr) return RESULT_OK;
    const base::WString p = Prefix(prefix);
    std::set<base::WString> seen;
    for (const auto& [name, layer] : mLayers) {
        if (!Begins(name, p)) continue;
        // The search starts after the prefix, so with p as "ui/" the name "ui/menu/bg" yields
        // "menu", while "ui/ok" has no further slash and yields nothing.
        const std::size_t slash = name.find(u'/', p.size());
        if (slash == base::WString::npos) continue;
        base::WString folder = name.substr(p.size(), slash - p.size());
        // insert copies the string, which is why it can still be moved into out afterwards.
        if (seen.insert(folder).second) out->push_back(std::move(folder));
    }
    return RESULT_OK;
}

bool PsdFolder::HasLayer(const base::WString& name) { return mLayers.count(Lower(name)) != 0; }

// Asks the container and not the layer list, so a file that no Layer element mentions is found
// too.
bool PsdFolder::HasFile(const base::WString& name) {
    return mFolderOwner != nullptr && mFolderOwner->Exists(mName + u"/" + name, kImageExtensions, 6, nullptr);
}

// Folders are known here just as parts of layer names; the container is not asked.
bool PsdFolder::HasFolder(const base::WString& prefix) {
    const base::WString p = Prefix(prefix);
    for (const auto& [name, layer] : mLayers) {
        if (Begins(name, p) && name.find(u'/', p.size()) != base::WString::npos) return true;
    }
    return false;
}

}  // namespace file
