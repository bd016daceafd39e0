// The demo data lint: every file, font, particle effect, sound tag, string key
// and feature the game asks for exists in Data/, and each file loads through
// the reader the game uses for it without a word in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/MemoryStream.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/FontPageLoader.h"
#include "Core/Render/ImageData.h"
#include "Core/Render/ImageHandle.h"
#include "Core/Render/ImageLoader.h"
#include "Core/Resource/ResourceManager.h"
#include "Platform/MagicParticles/MagicLog.h"
#include "Platform/MagicParticles/MagicParticles.h"
#include "Source/TD/LocalStrings.h"
#include "Source/TD/TDConfig.h"
#include "Tests/Data/DemoDataFixture.h"
#include "Tests/Data/DemoDataInventory.h"

namespace datalint {
namespace {

// Empty fields are kept, so columns stay in place: "a;;b" gives "a", "" and "b". The last field is
// pushed after the loop, so even an empty text yields one empty string. There is no quoting: a
// separator inside a cell splits it.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

// A text of blanks only gives an empty string, checked before substr could be called with npos.
// Stripping '\r' lets sheets with Windows line ends read the same.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    const auto e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A data sheet's rows as column -> cell, with the header's names.
std::vector<std::map<std::string, std::string>> Rows(const std::string& text) {
    // The first line that is not blank becomes the header; each later one becomes a row. With the
    // header "id;name", the line "7;x;y" gives id = 7 and name = x, and the third cell is dropped.
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> header;
    for (std::string line : Split(text, '\n')) {
        line = Trim(line);
        if (line.empty()) continue;
        std::vector<std::string> cells = Split(line, ';');
        if (header.empty()) {
            for (std::string& c : cells) header.push_back(Trim(c));
            continue;
        }
        std::map<std::string, std::string> row;
        // A row shorter than the header lacks the missing columns altogether, which is not the
        // same as an empty cell: find() misses them and at() throws.
        for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i) row[header[i]] = Trim(cells[i]);
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> SheetIds(const std::string& path) {
    std::vector<std::string> ids;
    // Repeated ids are kept, since the uniqueness test has to see them. A row without an id cell
    // contributes an empty string.
    for (auto& row : Rows(file::ReadTextFile(W(path)))) ids.push_back(row["id"]);
    return ids;
}

// Font pages decoded instead of uploaded: a page that does not decode fails the font.
class DecodingPageLoader : public render::FontPageLoader {
public:
    // No render device is touched. DecodedSize gives width 0 both for a missing file and for one
    // no decoder takes, and either makes the font's Load fail; otherwise the font gets an empty
    // handle.
    ZMResultEnum LoadPage(render::Render*, const base::WString& path, render::ImageHandle** out) override {
        if (DecodedSize(path).first == 0) return RESULT_FAIL;
        *out = new render::ImageHandle();
        return RESULT_OK;
    }
};

// Gives these tests a suite name of their own. The base's TearDown adds a check to each of them: a
// recorded log line fails the test even when its own expectations held.
class Lint : public DemoData {};

TEST_F(Lint, EveryFileThePartsNameIsThere) {
    for (const std::string& path : kFiles) EXPECT_TRUE(Exists(path)) << path;
    for (const std::string& path : kPictures) EXPECT_TRUE(PictureExists(path)) << path;
}

TEST_F(Lint, EveryIdIsUniqueAcrossUnitsTowersAndAmmunition) {
    // One map serves all three sheets, so an id is caught whether it repeats within a sheet or
    // across two. emplace leaves the first entry alone on a duplicate, which is why seen[id] in
    // the message names the earlier sheet.
    std::map<std::string, std::string> seen;
    for (const char* sheet : {"td/units_sheet.csv", "td/towers_sheet.csv", "td/ammo_sheet.csv"}) {
        const auto ids = SheetIds(sheet);
        EXPECT_FALSE(ids.empty()) << sheet;
        for (const std::string& id : ids) {
            EXPECT_TRUE(seen.emplace(id, sheet).second)
                << "id " << id << " in " << sheet << " and " << seen[id];
        }
    }
    for (const char* hardWired : {"0", "11", "39", "2003", "3004", "10000", "20000", "30000", "40000"}) {
        EXPECT_TRUE(seen.count(hardWired)) << "prototype " << hardWired << " the game names";
    }
}

TEST_F(Lint, TheFiveFontsParseAndHoldEveryCharacterOfTheTexts) {
    std::set<char16_t> used;
    for (std::string line : Split(Text("td/strings_en.csv"), '\n')) {
        const auto semi = line.find(';');
        if (semi == std::string::npos) continue;
        // Only what follows the first semicolon is collected; the key before it is not drawn, so
        // its characters need no glyphs.
        for (char16_t c : W(line.substr(semi + 1))) used.insert(c);
    }
    // Without this, an unreadable or empty sheet would leave nothing to look up and the glyph
    // checks would pass unnoticed.
    ASSERT_FALSE(used.empty());
    for (const std::string& name : kFonts) {
        SCOPED_TRACE(name);
        // The board's own road: the font cache by path, loaded from "<path>.fnt".
        DecodingPageLoader pages;
        base::SharedRef<render::BMFont> font =
            resource::ResourceManager::GetInstance()->Get<render::BMFont>(W("td/data/fonts/" + name));
        ASSERT_NE(font.Get(), nullptr);
        // The loader has to be in place before Load, which is when the font asks for its pages.
        font->SetPageLoader(&pages);
        ASSERT_EQ(font->Load(), RESULT_OK);
        for (char16_t c : used) EXPECT_TRUE(font->HasGlyph(c)) << "character " << int(c);
        // The font comes from a shared cache, so it is unloaded while this round's page loader
        // still exists; the next font gets a new one.
        font->UnLoad();
    }
}

// The log sink is a lambda without captures, so the lines it gathers need a place it can reach by
// a plain call.
std::vector<std::string>& MagicLines() {
    static std::vector<std::string> lines;
    return lines;
}

TEST_F(Lint, TheParticleFileOpensAndHasEveryEffectTheGameAndTheSheetsName) {
    MagicLines().clear();
    magic::SetLogSink([](const char* line) { MagicLines().push_back(line); });
    const std::string bytes = file::ReadFile(u"td/fx/fx2.ptc");
    const HM_FILE file = Magic_OpenFileInMemory(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // The sink is taken out straight after the opening, so the failure message below holds only
    // what the opening wrote.
    magic::SetLogSink(nullptr);
    ASSERT_GT(file, 0) << Joined(MagicLines());
    std::set<std::string> names;
    // Depth first through the folders, as the particle system gathers its templates.
    std::vector<std::string> folders = {"/"};
    // The vector works as a stack. Subfolders are pushed rather than entered, so the file's
    // current folder does not change while FindFirst and FindNext are still walking it.
    while (!folders.empty()) {
        const std::string folder = folders.back();
        folders.pop_back();
        ASSERT_EQ(Magic_SetCurrentFolder(file, folder.c_str()), MAGIC_SUCCESS) << folder;
        MAGIC_FIND_DATA data{};
        for (const char* n = Magic_FindFirst(file, &data, MAGIC_FOLDER | MAGIC_EMITTER); n;
             n = Magic_FindNext(file, &data)) {
            // The search returns emitters and folders mixed; a set animate field marks an emitter,
            // whose bare name is kept without its folder.
            if (data.animate) {
                names.insert(n);
            } else {
                // The root already ends in a slash: "/" and "a" give "/a", while "/a" and "b" give
                // "/a/b".
                folders.push_back((folder == "/" ? "/" : folder + "/") + n);
            }
        }
    }
    std::vector<std::string> asked = kParticles;
    for (const auto& row : Rows(Text("td/ammo_sheet.csv"))) {
        for (const char* column : {"onFire", "onAmmo", "onHit"}) {
            auto it = row.find(column);
            // An empty cell means the ammunition has no effect at that moment, so nothing is asked
            // for.
            if (it != row.end() && !it->second.empty()) asked.push_back(it->second);
        }
    }
    for (const std::string& name : asked) EXPECT_TRUE(names.count(name)) << "particle effect " << name;
    for (unsigned i = 0; i < 16; ++i) {
        MAGIC_STATIC_ATLAS atlas{};
        // Atlases are numbered from 0, and the first index that fails ends the list; 16 is only an
        // upper bound.
        if (Magic_GetStaticAtlas(file, static_cast<int>(i), &atlas) != MAGIC_SUCCESS) break;
        EXPECT_TRUE(Exists(std::string("td/fx/") + atlas.file)) << atlas.file;
    }
}

TEST_F(Lint, TheConfigurationNamesEveryFeature) {
    TDConfig config;
    config.loadFromText(Text("td/config.xml"));
    ASSERT_TRUE(config.isLoaded());
    for (const std::string& feature : kFeatures)
        EXPECT_NE(config.findFeature(feature.c_str()), nullptr) << feature;
    // The feature has to be present, as it is in kFeatures, and yet switched off.
    EXPECT_FALSE(config.getBool("wide_screen_mode", "is_active")) << "the screens are laid out for 1024";
}

// Every key the code asks for, plus those the content implies.
std::vector<std::string> AskedKeys() {
    std::vector<std::string> keys = kStringKeys;
    for (std::string line : Split(file::ReadTextFile(u"td/setup_sheet.csv"), '\n')) {
        std::vector<std::string> f = Split(line, ';');
        // The emptiness test must come before the look at the first character. A row "1;a;b;c;d"
        // passes and asks for "episode1" and "episodeHardcore1"; comments and rows without exactly
        // five fields are skipped.
        if (f.size() != 5 || Trim(f[0]).empty() || Trim(f[0])[0] == '#') continue;
        keys.push_back("episode" + Trim(f[0]));
        keys.push_back("episodeHardcore" + Trim(f[0]));
    }
    for (std::string line : Split(file::ReadTextFile(u"td/unlocks.csv"), '\n')) {
        std::vector<std::string> f = Split(line, ';');
        if (f.size() < 3) continue;
        // The third field is a comma list in which -1 stands for no unlock: "10000, -1" asks for
        // "unlock_10000" only.
        for (std::string id : Split(f[2], ',')) {
            id = Trim(id);
            if (!id.empty() && id != "-1") keys.push_back("unlock_" + id);
        }
    }
    return keys;
}

TEST_F(Lint, TheStringsSheetHasEveryKeyTheGameAsksFor) {
    LocalStrings strings;
    strings.setAppendPath(u"");  // a lint never writes into the data
    strings.loadText(Text("td/strings_en.csv"));
    for (const std::string& key : AskedKeys()) {
        // A text equal to its own key is taken as missing, so no entry may simply repeat its key.
        EXPECT_NE(N(strings.get(W(key))), key) << "string key " << key;
    }
    for (const std::string& key : kOneIntegerPatterns) {
        const std::string text = N(strings.get(W(key)));
        std::size_t directives = 0;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            // A doubled percent sign is literal text and both characters are stepped over. In
            // "+%d%%" the scan counts %d as one directive and skips the rest, leaving the single
            // integer these texts are formatted with.
            if (text[i] == '%' && text[i + 1] == '%') {
                ++i;
            } else if (text[i] == '%') {
                ++directives;
                EXPECT_EQ(text[i + 1], 'd') << key;
            }
        }
        EXPECT_EQ(directives, 1u) << key << ": " << text;
    }
}

TEST_F(Lint, EverySoundTagTheGamePlaysHasAFile) {
    std::map<std::string, std::string> files;
    for (std::string line : Split(Text("td/sounds_sheet.csv"), '\n')) {
        // Spaces go from the whole line, not just its ends, so tags and file names are compared
        // without them.
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f = Split(line, ';');
        // The first row with a file wins for a tag; later rows for it are ignored.
        if (f.size() >= 2 && !files.count(Trim(f[0])) && !Trim(f[1]).empty()) files[Trim(f[0])] = Trim(f[1]);
    }
    std::vector<std::string> tags = kSoundTags;
    for (const auto& row : Rows(Text("td/units_sheet.csv"))) {
        // Rows with a parent are upgrades of another unit and get no tags of their own; only base
        // units do, for example "enemy11die".
        if (row.at("parent") != "-1" && !row.at("parent").empty()) continue;
        for (const char* what : {"die", "hit", "special"}) tags.push_back("enemy" + row.at("id") + what);
    }
    for (const std::string& id : SheetIds("td/towers_sheet.csv")) tags.push_back("tower" + id + "shot");
    for (const auto& row : Rows(Text("td/ammo_sheet.csv"))) {
        if (!row.at("onHit").empty()) tags.push_back("ammo" + row.at("id") + "hit");
    }
    for (std::string line : Split(Text("td/spells_sheet.csv"), '\n')) {
        std::vector<std::string> f = Split(Trim(line), ';');
        if (f.size() >= 5 && Trim(f[0]) != "#") tags.push_back("spell" + Trim(f[4]));
    }
    // The empty extension comes first, so a sheet may name its file with or without one.
    const char16_t* const sound[] = {u"", u".ogg", u".wav"};
    for (const std::string& tag : tags) {
        auto it = files.find(tag);
        ASSERT_NE(it, files.end()) << "sound tag " << tag;
        EXPECT_TRUE(Files()->Exists(W("td/data/sound/" + it->second), sound, 3, nullptr)) << it->second;
        const std::string head = file::ReadFile(W("td/data/sound/" + it->second)).substr(0, 4);
        // A WAV file starts with "RIFF" and an Ogg file with "OggS", so a file that only carries
        // the right name is caught here.
        EXPECT_TRUE(head == "RIFF" || head == "OggS") << it->second;
    }
}

TEST_F(Lint, TheSidePicturesHaveTheirTwoLayers) {
    auto sides = Open("td/data/sides");
    ASSERT_NE(sides, nullptr);
    for (const char16_t* layer : {u"l", u"r"}) {
        const base::ImageInfo* info = sides->FindLayer(layer);
        ASSERT_NE(info, nullptr) << N(layer);
        // Only the height is fixed; the two layers may differ in width.
        EXPECT_EQ(info->height, 768.0f);
    }
}

TEST_F(Lint, TheSplashListNamesLogosThatExist) {
    int logos = 0;
    for (std::string line : Split(Text("logo/logo.ini"), '\n')) {
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        std::vector<std::string> f = Split(Trim(line), ';');
        if (f.size() < 2) continue;
        for (const std::string& name : Split(f[1], ',')) {
            EXPECT_TRUE(PictureExists("logo/" + Trim(name))) << name;
            ++logos;
        }
    }
    // Lines without a second field are skipped above, so this keeps a list that names nothing from
    // passing.
    EXPECT_GE(logos, 1);
}

}  // namespace
}  // namespace datalint
