/*
 * Turns sheet text into a temporary XML tree and feeds that tree to the prototype library.
 * loadDataSheets reads the files, buildDataDocument makes one element per sheet, and
 * convertSheetText fills it with rows, using an index by id to place tier rows. The document owns
 * each element made here, so element pointers are good only until it is cleared or destroyed. The
 * spell check needs the loaded library and so comes after it.
 */
#include "Source/TD/TDDataSheets.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "Core/Base/Log.h"
#include "Core/Base/StringTokenizer.h"
#include "Core/Base/Trim.h"
#include "Core/File/FileFunctions.h"
#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Source/TD/TDResources.h"
#include "Source/TD/TDSheetValues.h"

namespace {

// Far more columns than a prototype reads. Each field of a row is set on an
// element whose attributes are searched by name, so a row costs the square of
// its width: a wider sheet is a broken one.
constexpr std::size_t kMaxColumns = 256;

// Fields are matched to columns by position alone, so the header and the rows must both be split
// here.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields;
    base::StringTokenizer<char> tokens(line, ';', false);
    std::string field;
    while (tokens.GetNext(&field)) fields.push_back(field);
    return fields;
}

}  // namespace

void convertSheetText(tinyxml2::XMLElement* sheet, tinyxml2::XMLDocument& document, const std::string& text) {
    if (sheet == nullptr) return;
    // The top-level row a parent number finds: the first child of that id. Rows
    // go in at the front, so a new row of an id becomes the one found; an index
    // keeps a sheet of many tier rows from scanning every row for each.
    std::unordered_map<int, tinyxml2::XMLElement*> firstById;
    for (tinyxml2::XMLElement* e = sheet->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        // emplace leaves an existing entry alone, so of several rows with one id the first child
        // stays indexed, the same one findSheetRow would return.
        firstById.emplace(td::SheetInt(e->Attribute("id")), e);
    }

    std::vector<std::string> columns;
    bool haveHeader = false;
    base::StringTokenizer<char> lines(text, '\n', true);
    std::string line;
    while (lines.GetNext(&line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        base::Trim(line);
        if (line.empty()) continue;
        // The first line that is not blank is the header. It is split before the comma replacement
        // below, so a comma in a column name stays a comma.
        if (!haveHeader) {
            columns = SplitFields(line);
            haveHeader = true;
            if (columns.size() > kMaxColumns) {
                ZM_LOG(u"a data sheet has %d columns, more than %d; it is not read\n",
                       static_cast<std::int32_t>(std::min<std::size_t>(columns.size(), INT32_MAX)),
                       static_cast<std::int32_t>(kMaxColumns));
                // No row has been added at this point, so the sheet element keeps just what it
                // held before the call.
                return;
            }
            continue;
        }
        // This covers text fields as well as numbers: "a,b;1,5" is stored as "a.b" and "1.5".
        for (char& c : line) {
            if (c == ',') c = '.';
        }
        const std::vector<std::string> fields = SplitFields(line);
        tinyxml2::XMLElement* row = document.NewElement("unit");
        // The shorter list ends the loop: with 5 columns, a row of 3 fields gets 3 attributes and
        // a row of 7 gets 5.
        for (std::size_t i = 0; i < fields.size() && i < columns.size(); ++i) {
            row->SetAttribute(columns[i].c_str(), fields[i].c_str());
        }
        if (row->Attribute("psd") == nullptr) row->SetAttribute("psd", "");
        if (row->Attribute("img") == nullptr) row->SetAttribute("img", "");

        const int parent = td::SheetParent(row->Attribute("parent"));
        // -1 stands for no parent, so a row cannot be hung under a row whose id is -1.
        if (parent != -1) {
            const auto found = firstById.find(parent);
            if (found != firstById.end()) {
                // Tier rows are not entered in the index, which keeps nesting to one level. Given
                // id 1, then id 2 with parent 1, then id 3 with parent 2, the third finds no
                // top-level 2 and goes in at the top.
                found->second->InsertEndChild(row);
                continue;
            }
        }
        sheet->InsertFirstChild(row);
        // Assignment replaces the older entry, which must happen with each insertion at the front
        // or the index would no longer name the first child of the id.
        firstById[td::SheetInt(row->Attribute("id"))] = row;
    }
}

void convertSheet(tinyxml2::XMLElement* sheet, tinyxml2::XMLDocument& document, const std::string& path) {
    convertSheetText(sheet, document, file::ReadTextFile(base::ToWide(base::ENCODING_UTF8, path)));
}

tinyxml2::XMLElement* findSheetRow(int parent, tinyxml2::XMLElement* sheet) {
    if (sheet == nullptr) return nullptr;
    for (tinyxml2::XMLElement* e = sheet->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        if (td::SheetInt(e->Attribute("id")) == parent) return e;
    }
    return nullptr;
}

tinyxml2::XMLElement* buildDataDocument(tinyxml2::XMLDocument& document, const std::string& towers,
                                        const std::string& units, const std::string& ammo) {
    // Clearing destroys the former tree, so elements got from an earlier call on this document
    // must not be used afterwards.
    document.Clear();
    tinyxml2::XMLElement* data = document.NewElement("data");
    tinyxml2::XMLElement* sheets[3] = {document.NewElement("towers"), document.NewElement("units"),
                                       document.NewElement("ammo")};
    const std::string* texts[3] = {&towers, &units, &ammo};
    // The sheet elements are filled before they are linked into the tree; the document already
    // owns them, and the next loop fixes their order.
    for (int i = 0; i < 3; ++i) convertSheetText(sheets[i], document, *texts[i]);
    for (tinyxml2::XMLElement* sheet : sheets) data->InsertEndChild(sheet);
    document.InsertEndChild(data);
    return data;
}

TDGraphicLookup graphicsFromCache() {
    // The cache is asked for at each lookup, so the returned function holds no pointer to it.
    return [](const tinyxml2::XMLElement& row) { return TDResources::GetInstance()->getGraphic(&row); };
}

TDSheetSettings loadDataSheets(std::unique_ptr<TDProtoLibrary>& library, TDEpisodeTable& episodes,
                               const std::vector<int>& spellAmmoIds, const TDGraphicLookup& graphics) {
    {
        // The block limits the life of the tree: data points into this document and ends with it.
        tinyxml2::XMLDocument document;
        const tinyxml2::XMLElement* data = buildDataDocument(
            document, file::ReadTextFile(u"td/towers_sheet.csv"), file::ReadTextFile(u"td/units_sheet.csv"),
            file::ReadTextFile(u"td/ammo_sheet.csv"));
        if (library == nullptr) {
            library = std::make_unique<TDProtoLibrary>();
        } else {
            // The library object is emptied in place, so its address stays the same across a
            // reload.
            library->clear();
        }
        library->load(data, graphics);
    }
    library->checkSpells(spellAmmoIds);
    episodes.load(u"td/setup_sheet.csv");
    return TDSheetSettings{};
}
