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
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One packed character as the description will list it. PackGlyphs fills it, while KerningLines
// and Description only read it.
struct Glyph {
    std::uint32_t id = 0;
    // Pixel position of the bitmap's top left corner on its page, and the bitmap's size. All four
    // stay 0 for a character without pixels, such as a space, which still needs its advance.
    int x = 0, y = 0, width = 0, height = 0;
    // Whole pixels: xOffset runs from the pen to the bitmap's left edge, yOffset from the top of
    // the line down to its first row, and xAdvance moves the pen to the next character.
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// Pixels of one image, four bytes each, rows from the top with no padding between them. The size
// is not stored here, so PackGlyphs and WritePng must be given the same page width and height.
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

// Base 0 lets strtoul choose the base from the prefix: "0x41" and "65" both give 65, while a
// leading 0 means octal. Text left after the digits or a value above 0x10FFFF fails, and *out is
// then untouched.
bool ParseNumber(const std::string& text, std::uint32_t* out) {
    // strtoul would turn an empty string into 0 with nothing left over, so "-90" or "65-" would
    // pass as a range without this test.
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

// Both ends are included. The loop ends only because ParseNumber caps its values at 0x10FFFF: with
// the largest 32-bit value as the upper end, c would wrap to 0 and never pass it.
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
        // The high bits of the lead byte tell how many continuation bytes follow; -1 marks a byte
        // that cannot start a sequence.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is dropped here, which keeps the reads of
        // text[i + k] below in bounds. The added 1 makes the test never true for a plain ASCII
        // byte.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte; each continuation byte then adds six more. For
        // E2 82 AC, E2 leaves 2, then 0x82, then 0x20AC.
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
        // After a broken sequence only the lead byte is passed over, so the byte that broke it is
        // looked at again. In E2 41 42 the E2 is lost but both letters are kept.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
        // Leaves out control characters, so the line breaks and tabs of a text file do not become
        // glyphs.
        if (ok && c >= 32) {
            set->insert(c);
        }
    }
}

// Adds the characters to the set, where overlapping ranges and repeats merge. Names are tried
// first, then "@file", then the list. A false result may leave the set partly filled, and the
// caller stops in that case.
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
        // A single number needs one successful parse, a range needs both. Since the split is at
        // the first dash, "65-70-75" leaves "70-75" for the second number, which ParseNumber
        // rejects.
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
    // An empty list yields no items at all, so it ends here as a failure instead of baking a font
    // with no characters.
    return !set->empty();
}

// Makes text fit for a double-quoted XML attribute. It works on one input character at a time, so
// the ampersands it writes itself are not escaped again.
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
    // The libpng simplified API expects a cleared structure with only the version and the image's
    // properties set; stale bytes in its other fields would be taken as state.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The zeros and the null mean: no conversion to 8 bit, rows packed without gaps, and no colour
    // map. The packed rows match the layout PackGlyphs writes.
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

// Settings of one run. ParseArguments fills them, except that main supplies the face from the font
// when none was given.
struct Options {
    std::string fontPath;
    int pixelSize = 0;
    std::string output;
    // Being an ordered set, it holds each character once and in ascending order, which fixes the
    // packing order and the order of the glyphs in the description.
    std::set<std::uint32_t> charset;
    int pageW = 256;
    int pageH = 256;
    std::string face;
};

// Fills the options; an exit code when the program must stop here.
std::optional<int> ParseArguments(int argc, char** argv, Options* o) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--page" && i + 1 < argc) {
            // Both numbers must be read, as in "512x256", before the limits are tested; each side
            // may be 16 to 8192 pixels.
            if (std::sscanf(argv[++i], "%dx%d", &o->pageW, &o->pageH) != 2 || o->pageW < 16 ||
                o->pageH < 16 || o->pageW > 8192 || o->pageH > 8192) {
                std::fprintf(stderr, "font_baker: bad page size\n");
                return 2;
            }
        } else if (arg == "--face" && i + 1 < argc) {
            o->face = argv[++i];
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
    o->fontPath = positional[0];
    // atoi returns 0 for text that is not a number, and the range check below turns that away.
    o->pixelSize = std::atoi(positional[1].c_str());
    o->output = positional[2];
    if (o->pixelSize < 4 || o->pixelSize > 512) {
        std::fprintf(stderr, "font_baker: pixel size must be 4..512\n");
        return 2;
    }
    if (!ParseCharset(positional.size() == 4 ? positional[3] : "ascii", &o->charset)) {
        return 2;
    }
    return std::nullopt;
}

// Renders the characters and packs them on shelves with one pixel between
// glyphs (the description's spacing), opening pages as they fill; false
// when a glyph is larger than a page.
bool PackGlyphs(FT_Face ft, const Options& o, int base, std::vector<Glyph>* glyphs,
                std::vector<Page>* pages) {
    const int pageW = o.pageW, pageH = o.pageH;
    // The pen is where the next glyph's top left corner goes, and shelf is the height of the
    // tallest glyph in the current row. Starting at 1 leaves a one pixel border at the left and
    // top.
    int penX = 1, penY = 1, shelf = 0;
    auto newPage = [&]() {
        pages->emplace_back();
        pages->back().rgba.assign(static_cast<std::size_t>(pageW) * pageH * 4, 0);
        // White everywhere: the glyph is in the alpha channel only.
        for (std::size_t k = 0; k < pages->back().rgba.size(); k += 4) {
            pages->back().rgba[k] = pages->back().rgba[k + 1] = pages->back().rgba[k + 2] = 255;
        }
        penX = penY = 1;
        shelf = 0;
    };
    newPage();
    for (std::uint32_t c : o.charset) {
        if (c > 0xFFFF) {
            std::fprintf(stderr, "font_baker: U+%X is outside the 16-bit range, skipped\n", c);
            continue;
        }
        // Index 0 is FreeType's answer for a character without a glyph.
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
        // bitmap_top counts upwards from the baseline, while the description counts down from the
        // top of the line. With a base of 26 and a bitmap_top of 20, the glyph starts 6 pixels
        // below the top.
        g.yOffset = base - slot->bitmap_top;
        // The advance is in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel, so
        // 595 (about 9.3) becomes 9.
        g.xAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        // The 2 is the border on both sides. Anything that passes fits on an empty page, so the
        // single newPage call below is always enough.
        if (g.width + 2 > pageW || g.height + 2 > pageH) {
            std::fprintf(stderr, "font_baker: U+%04X does not fit on a page\n", c);
            return false;
        }
        if (g.width > 0 && g.height > 0) {
            // On a page 64 wide, glyphs 20 wide land at x 1, 22 and 43; the third ends at column
            // 62, leaving the last column free. The next one starts a new row, below the tallest
            // glyph of this one.
            if (penX + g.width + 1 > pageW) {
                penX = 1;
                penY += shelf + 1;
                shelf = 0;
            }
            // Must follow the row change, since that moves penY. A new page resets the pen and
            // shelf, and earlier pages are not returned to.
            if (penY + g.height + 1 > pageH) {
                newPage();
            }
            g.x = penX;
            g.y = penY;
            g.page = static_cast<int>(pages->size()) - 1;
            // Taken only after a possible newPage, because adding a page can move the vector's
            // elements. The pixels must be copied now too: the next FT_Load_Glyph reuses the
            // slot's bitmap.
            std::vector<std::uint8_t>& rgba = pages->back().rgba;
            for (int row = 0; row < g.height; ++row) {
                // pitch is the distance in bytes between rows, which can differ from the width.
                const std::uint8_t* src = bitmap.buffer + row * bitmap.pitch;
                for (int col = 0; col < g.width; ++col) {
                    const std::size_t at = (static_cast<std::size_t>(g.y + row) * pageW + g.x + col) * 4;
                    // Only alpha is written. A monochrome bitmap holds eight pixels per byte,
                    // leftmost in the highest bit: column 10 is bit 5 of byte 1, and becomes 0 or
                    // 255. Otherwise the coverage byte is copied as it is.
                    rgba[at + 3] = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                       ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                                       : src[col];
                }
            }
            penX += g.width + 1;
            shelf = std::max(shelf, g.height);
        } else {
            // If either side is 0 there is nothing to draw, so both are cleared and the pen stays
            // put. The glyph is still listed for its advance.
            g.width = g.height = 0;
            g.page = static_cast<int>(pages->size()) - 1;
        }
        glyphs->push_back(g);
    }
    return true;
}

// The description's kerning lines, rounded to whole pixels; none when the
// font has no kerning.
std::vector<std::string> KerningLines(FT_Face ft, const std::vector<Glyph>& glyphs) {
    std::vector<std::string> kernings;
    if (!FT_HAS_KERNING(ft)) return kernings;
    for (const Glyph& first : glyphs) {
        for (const Glyph& second : glyphs) {
            FT_Vector delta;
            if (!FT_Get_Kerning(ft, FT_Get_Char_Index(ft, first.id), FT_Get_Char_Index(ft, second.id),
                                FT_KERNING_DEFAULT, &delta) &&
                delta.x != 0) {
                // Negative values are rounded by magnitude so that both signs behave alike: -32
                // gives -1 just as 32 gives 1, where a plain shift would give 0. Amounts that
                // round to 0 are left out.
                const long amount = delta.x >= 0 ? (delta.x + 32) >> 6 : -((-delta.x + 32) >> 6);
                if (amount != 0) {
                    kernings.push_back("    <kerning first=\"" + std::to_string(first.id) + "\" second=\"" +
                                       std::to_string(second.id) + "\" amount=\"" + std::to_string(amount) +
                                       "\"/>\n");
                }
            }
        }
    }
    return kernings;
}

// Font-wide values in whole pixels, plus the style flags. base is the distance from the top of the
// line to the baseline, and PackGlyphs measures yOffset from it.
struct Metrics {
    int base = 0;
    int lineHeight = 0;
    bool bold = false;
    bool italic = false;
};

// The XML bitmap-font description of the packed glyphs.
std::string Description(const Options& o, const Metrics& m, std::size_t pageCount,
                        const std::vector<Glyph>& glyphs, const std::vector<std::string>& kernings) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\"?>\n<font>\n";
    xml << "  <info face=\"" << Escape(o.face) << "\" size=\"" << o.pixelSize << "\" bold=\""
        << (m.bold ? 1 : 0) << "\" italic=\"" << (m.italic ? 1 : 0)
        << "\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" "
           "spacing=\"1,1\" outline=\"0\"/>\n";
    xml << "  <common lineHeight=\"" << m.lineHeight << "\" base=\"" << m.base << "\" scaleW=\"" << o.pageW
        << "\" scaleH=\"" << o.pageH << "\" pages=\"" << pageCount
        << "\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n";
    xml << "  <pages>\n";
    const std::string stem = BaseName(o.output);
    for (std::size_t p = 0; p < pageCount; ++p) {
        // This name has to match the one main builds for WritePng, with the directory removed.
        xml << "    <page id=\"" << p << "\" file=\"" << Escape(stem) << "_" << p << ".png\"/>\n";
    }
    xml << "  </pages>\n  <chars count=\"" << glyphs.size() << "\">\n";
    for (const Glyph& g : glyphs) {
        xml << "    <char id=\"" << g.id << "\" x=\"" << g.x << "\" y=\"" << g.y << "\" width=\"" << g.width
            << "\" height=\"" << g.height << "\" xoffset=\"" << g.xOffset << "\" yoffset=\"" << g.yOffset
            << "\" xadvance=\"" << g.xAdvance << "\" page=\"" << g.page << "\" chnl=\"15\"/>\n";
    }
    xml << "  </chars>\n";
    if (!kernings.empty()) {
        xml << "  <kernings count=\"" << kernings.size() << "\">\n";
        for (const std::string& k : kernings) {
            xml << k;
        }
        xml << "  </kernings>\n";
    }
    xml << "</font>\n";
    return xml.str();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Tests whether a code is present, not its value, so the 0 returned for help also ends the
    // program.
    if (const std::optional<int> stop = ParseArguments(argc, argv, &o)) {
        return *stop;
    }

    FT_Library library = nullptr;
    FT_Face ft = nullptr;
    // The face is opened only if the library started; index 0 picks the first face in the file.
    if (FT_Init_FreeType(&library) || FT_New_Face(library, o.fontPath.c_str(), 0, &ft)) {
        std::fprintf(stderr, "font_baker: cannot open font %s\n", o.fontPath.c_str());
        return 1;
    }
    if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(o.pixelSize))) {
        std::fprintf(stderr, "font_baker: the font has no size %d\n", o.pixelSize);
        return 1;
    }
    if (o.face.empty()) {
        // FreeType leaves family_name null when the font does not give one.
        o.face = ft->family_name ? ft->family_name : "unknown";
    }
    Metrics m;
    // Adding 63 before the shift rounds up to a whole pixel, so 1610 (about 25.2) becomes 26.
    m.base = static_cast<int>((ft->size->metrics.ascender + 63) >> 6);
    m.lineHeight = static_cast<int>((ft->size->metrics.height + 63) >> 6);
    m.bold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    m.italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

    std::vector<Glyph> glyphs;
    std::vector<Page> pages;
    if (!PackGlyphs(ft, o, m.base, &glyphs, &pages)) {
        return 1;
    }
    const std::vector<std::string> kernings = KerningLines(ft, glyphs);
    const std::string xml = Description(o, m, pages.size(), glyphs, kernings);
    // The face can go now: glyphs, pages and the XML text hold their own copies, and nothing below
    // calls FreeType.
    FT_Done_Face(ft);
    FT_Done_FreeType(library);

    // Images come first, so a failed page ends the run before the description that names it is
    // written.
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (!WritePng(o.output + "_" + std::to_string(p) + ".png", pages[p], o.pageW, o.pageH)) {
            return 1;
        }
    }
    std::ofstream out(o.output + ".fnt", std::ios::binary);
    out << xml;
    // Closing flushes the buffered text, so the check that follows also catches a write that fails
    // only at the end.
    out.close();
    if (!out) {
        std::fprintf(stderr, "font_baker: cannot write %s.fnt\n", o.output.c_str());
        return 1;
    }
    std::printf("%s.fnt: %zu glyphs on %zu page(s), %zu kerning pairs\n", o.output.c_str(), glyphs.size(),
                pages.size(), kernings.size());
    return 0;
}
