// font_baker: renders the characters of a set from a TrueType font at one pixel size
// onto page images and writes the XML description the game's bitmap font reads.
//
//   font_baker <font.ttf> <pixel size> <output name> [character set] [options]
//
// The character set is a comma-separated list of code points and ranges
// ("32-126,160-255,0x400-0x45F"), a name ("ascii", "latin1", "cyrillic": ASCII,
// Latin-1 and basic Cyrillic) or "@file" (every character of a UTF-8 text file, plus
// the space). Default: ascii. Options: --page WxH (default 256x256), --face NAME (the
// face written into the description; default the font's family name).
//
// Writes <output name>.fnt and <output name>_<page>.png; the description names the
// pages by file name only, so they are found beside it. Output is deterministic.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Glyph {
    std::uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

struct Page {
    std::vector<std::uint8_t> rgba;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: font_baker <font.ttf> <pixel size> <output name> [character set] [--page WxH] "
                 "[--face NAME]\n"
                 "  character set: ascii | latin1 | cyrillic | @file | list of code points and ranges,\n"
                 "                 e.g. 32-126,0x400-0x45F (default ascii)\n");
}

bool ParseNumber(const std::string& text, std::uint32_t* out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || value > 0x10FFFF) {
        return false;
    }
    *out = static_cast<std::uint32_t>(value);
    return true;
}

void AddRange(std::set<std::uint32_t>* set, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t c = from; c <= to; ++c) {
        set->insert(c);
    }
}

// Decodes UTF-8; malformed bytes are skipped.
void AddUtf8(std::set<std::uint32_t>* set, const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        std::uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
        if (ok && c >= 32) {
            set->insert(c);
        }
    }
}

bool ParseCharset(const std::string& spec, std::set<std::uint32_t>* set) {
    if (spec == "ascii" || spec == "latin1" || spec == "cyrillic") {
        AddRange(set, 32, 126);
        if (spec != "ascii") {
            AddRange(set, 160, 255);
        }
        if (spec == "cyrillic") {
            AddRange(set, 0x400, 0x45F);
        }
        return true;
    }
    if (!spec.empty() && spec[0] == '@') {
        std::ifstream in(spec.substr(1), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "font_baker: cannot read %s\n", spec.c_str() + 1);
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        set->insert(32);
        AddUtf8(set, text.str());
        return true;
    }
    std::stringstream items(spec);
    std::string item;
    while (std::getline(items, item, ',')) {
        const std::size_t dash = item.find('-');
        std::uint32_t from = 0, to = 0;
        if (dash == std::string::npos
                ? !ParseNumber(item, &from)
                : !ParseNumber(item.substr(0, dash), &from) || !ParseNumber(item.substr(dash + 1), &to)) {
            std::fprintf(stderr, "font_baker: bad character set item '%s'\n", item.c_str());
            return false;
        }
        if (dash == std::string::npos) {
            to = from;
        }
        if (to < from) {
            std::fprintf(stderr, "font_baker: empty range '%s'\n", item.c_str());
            return false;
        }
        AddRange(set, from, to);
    }
    return !set->empty();
}

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

bool WritePng(const std::string& path, const Page& page, int width, int height) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, page.rgba.data(), 0, nullptr)) {
        std::fprintf(stderr, "font_baker: cannot write %s: %s\n", path.c_str(), image.message);
        return false;
    }
    return true;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    int pageW = 256, pageH = 256;
    std::string face;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--page" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &pageW, &pageH) != 2 || pageW < 16 || pageH < 16 ||
                pageW > 8192 || pageH > 8192) {
                std::fprintf(stderr, "font_baker: bad page size\n");
                return 2;
            }
        } else if (arg == "--face" && i + 1 < argc) {
            face = argv[++i];
        } else if (arg == "-h" || arg == "--help") {
            Usage();
            return 0;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 3 || positional.size() > 4) {
        Usage();
        return 2;
    }
    const std::string fontPath = positional[0];
    const int pixelSize = std::atoi(positional[1].c_str());
    const std::string output = positional[2];
    std::set<std::uint32_t> charset;
    if (pixelSize < 4 || pixelSize > 512) {
        std::fprintf(stderr, "font_baker: pixel size must be 4..512\n");
        return 2;
    }
    if (!ParseCharset(positional.size() == 4 ? positional[3] : "ascii", &charset)) {
        return 2;
    }

    FT_Library library = nullptr;
    FT_Face ft = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath.c_str(), 0, &ft)) {
        std::fprintf(stderr, "font_baker: cannot open font %s\n", fontPath.c_str());
        return 1;
    }
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize))) {
        std::fprintf(stderr, "font_baker: the font has no size %d\n", pixelSize);
        return 1;
    }
    if (face.empty()) {
        face = ft->family_name ? ft->family_name : "unknown";
    }
    const int base = static_cast<int>((ft->size->metrics.ascender + 63) >> 6);
    const int lineHeight = static_cast<int>((ft->size->metrics.height + 63) >> 6);
    const bool bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

    // Shelf packing with one pixel between glyphs (the description's spacing).
    std::vector<Glyph> glyphs;
    std::vector<Page> pages;
    int penX = 1, penY = 1, shelf = 0;
    auto newPage = [&]() {
        pages.emplace_back();
        pages.back().rgba.assign(static_cast<std::size_t>(pageW) * pageH * 4, 0);
        // White everywhere: the glyph is in the alpha channel only.
        for (std::size_t k = 0; k < pages.back().rgba.size(); k += 4) {
            pages.back().rgba[k] = pages.back().rgba[k + 1] = pages.back().rgba[k + 2] = 255;
        }
        penX = penY = 1;
        shelf = 0;
    };
    newPage();
    for (std::uint32_t c : charset) {
        if (c > 0xFFFF) {
            std::fprintf(stderr, "font_baker: U+%X is outside the 16-bit range, skipped\n", c);
            continue;
        }
        const FT_UInt index = FT_Get_Char_Index(ft, c);
        if (index == 0 && c != 32) {
            continue;  // the font lacks it: the game treats it as missing
        }
        if (FT_Load_Glyph(ft, index, FT_LOAD_RENDER)) {
            std::fprintf(stderr, "font_baker: U+%04X cannot be rendered, skipped\n", c);
            continue;
        }
        const FT_GlyphSlot slot = ft->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        Glyph g;
        g.id = c;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.xOffset = slot->bitmap_left;
        g.yOffset = base - slot->bitmap_top;
        g.xAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (g.width + 2 > pageW || g.height + 2 > pageH) {
            std::fprintf(stderr, "font_baker: U+%04X does not fit on a page\n", c);
            return 1;
        }
        if (g.width > 0 && g.height > 0) {
            if (penX + g.width + 1 > pageW) {
                penX = 1;
                penY += shelf + 1;
                shelf = 0;
            }
            if (penY + g.height + 1 > pageH) {
                newPage();
            }
            g.x = penX;
            g.y = penY;
            g.page = static_cast<int>(pages.size()) - 1;
            std::vector<std::uint8_t>& rgba = pages.back().rgba;
            for (int row = 0; row < g.height; ++row) {
                const std::uint8_t* src = bitmap.buffer + row * bitmap.pitch;
                for (int col = 0; col < g.width; ++col) {
                    const std::size_t at = (static_cast<std::size_t>(g.y + row) * pageW + g.x + col) * 4;
                    rgba[at + 3] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                       ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                                       : src[col];
                }
            }
            penX += g.width + 1;
            shelf = std::max(shelf, g.height);
        } else {
            g.width = g.height = 0;
            g.page = static_cast<int>(pages.size()) - 1;
        }
        glyphs.push_back(g);
    }

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n<font>\n";
    xml << "  <info face=\"" << Escape(face) << "\" size=\"" << pixelSize << "\" bold=\"" << (bold ? 1 : 0)
        << "\" italic=\"" << (italic ? 1 : 0)
        << "\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" "
           "spacing=\"1,1\" outline=\"0\"/>\n";
    xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << pageW
        << "\" scaleH=\"" << pageH << "\" pages=\"" << pages.size()
        << "\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n";
    xml << "  <pages>\n";
    const std::string stem = BaseName(output);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        xml << "    <page id=\"" << p << "\" file=\"" << Escape(stem) << "_" << p << ".png\"/>\n";
    }
    xml << "  </pages>\n  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& g : glyphs) {
        xml << "    <char id=\"" << g.id << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.width
            << "\" height=\"" << g.height << "\" xoffset=\"" << g.xOffset << "\" yoffset=\"" << g.yOffset
            << "\" xadvance=\"" << g.xAdvance << "\" page=\"" << g.page << "\" chnl=\"15\"/>\n";
    }
    xml << "  </chars>\n";
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(ft)) {
        for (const Glyph& first : glyphs) {
            for (const Glyph& second : glyphs) {
                FT_Vector delta;
                if (!FT_Get_Kerning(ft, FT_Get_Char_Index(ft, first.id), FT_Get_Char_Index(ft, second.id),
                                    FT_KERNING_DEFAULT, &delta) &&
                    delta.x != 0) {
                    const long amount = delta.x >= 0 ? (delta.x + 32) >> 6 : -((-delta.x + 32) >> 6);
                    if (amount != 0) {
                        kernings.push_back("    <kerning first=\"" + std::to_string(first.id) +
                                           "\" second=\"" + std::to_string(second.id) + "\" amount=\"" +
                                           std::to_string(amount) + "\"/>\n");
                    }
                }
            }
        }
    }
    if (!kernings.empty()) {
        xml << "  <kernings count=\"" << kernings.size() << "\">\n";
        for (const std::string& k : kernings) {
            xml << k;
        }
        xml << "  </kernings>\n";
    }
    xml << "</font>\n";
    FT_Done_Face(ft);
    FT_Done_FreeType(library);

    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (!WritePng(output + "_" + std::to_string(p) + ".png", pages[p], pageW, pageH)) {
            return 1;
        }
    }
    std::ofstream out(output + ".fnt", std::ios::binary);
    out << xml.str();
    out.close();
    if (!out) {
        std::fprintf(stderr, "font_baker: cannot write %s.fnt\n", output.c_str());
        return 1;
    }
    std::printf("%s.fnt: %zu glyphs on %zu page(s), %zu kerning pairs\n", output.c_str(), glyphs.size(),
                pages.size(), kernings.size());
    return 0;
}
