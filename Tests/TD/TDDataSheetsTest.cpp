// The sheets turned into the data document: line and field rules, the order of
// rows and tiers, and the level controller's load of every sheet from files.
#include "Source/TD/TDDataSheets.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "Source/TD/TDEpisodeTable.h"
#include "Source/TD/TDProtoLibrary.h"
#include "Tests/Core/File/DataFolderFixture.h"

namespace {

// Each row as "attr=value ..." in attribute order, children in brackets.
std::string Dump(const tinyxml2::XMLElement* sheet) {
    // Attributes come out in the order they were set on the element, so the expected strings pin
    // that order too. An attribute that is there but empty prints as "psd=", while an absent one
    // prints nothing, which is how the tests tell the two apart.
    std::string out;
    for (const tinyxml2::XMLElement* row = sheet->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement()) {
        if (!out.empty()) out += " | ";
        std::string attributes;
        for (const tinyxml2::XMLAttribute* a = row->FirstAttribute(); a != nullptr; a = a->Next()) {
            if (!attributes.empty()) attributes += ' ';
            attributes += std::string(a->Name()) + "=" + a->Value();
        }
        out += attributes;
        if (row->FirstChildElement() != nullptr) out += " [" + Dump(row) + "]";
    }
    return out;
}

// Only the ids, as "B A[C D]".
std::string Ids(const tinyxml2::XMLElement* sheet) {
    std::string out;
    for (const tinyxml2::XMLElement* row = sheet->FirstChildElement(); row != nullptr;
         row = row->NextSiblingElement()) {
        if (!out.empty()) out += ' ';
        // A row with no id attribute prints as "?", so it still shows up in the expected order.
        out += row->Attribute("id") != nullptr ? row->Attribute("id") : "?";
        if (row->FirstChildElement() != nullptr) out += "[" + Ids(row) + "]";
    }
    return out;
}

// Counts direct children; the tiers inside a row belong to that row's own count.
int Children(const tinyxml2::XMLElement* e) {
    int n = 0;
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement())
        ++n;
    return n;
}

// The document lives as long as this call and its elements die with it, so a dump has to return
// its result as a string and keep no pointer into the sheet.
std::string Convert(const std::string& text, std::string (*dump)(const tinyxml2::XMLElement*)) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* sheet = document.NewElement("towers");
    document.InsertEndChild(sheet);
    convertSheetText(sheet, document, text);
    return dump(sheet);
}

TEST(DataSheets, LinesAndFields) {
    struct Case {
        const char* name;
        const char* text;
        const char* rows;
    };
    // The converter adds psd and img as empty attributes when the header or a short row lacks
    // them; other missing fields are left out. So "4" under "id;speed;psd;img" gives id, psd and
    // img but no speed. Decimal commas become points in the fields but not in the header: under
    // "a,b" the field "2,5" gives a,b=2.5. Trimming takes spaces and tabs but not a carriage
    // return; one of those goes at the line end, so "a\r\r" leaves "a\r".
    const Case cases[] = {
        {.name = "decimal comma, empty parent",
         .text = "id;parent;speed\n5;;1,5",
         .rows = "id=5 parent= speed=1.5 psd= img="},
        {.name = "fields beyond the header are dropped",
         .text = "id;psd;img\n1;a;b;c;d",
         .rows = "id=1 psd=a img=b"},
        {.name = "a short row lacks the trailing columns but names its graphic",
         .text = "id;speed;psd;img\n4",
         .rows = "id=4 psd= img="},
        {.name = "header and fields are trimmed; empty names keep the positions",
         .text = " id \t; ;speed \n 1 ; x ;\t2 ",
         .rows = "id=1 =x speed=2 psd= img="},
        {.name = "the later of two same-named columns wins",
         .text = "id;speed;speed\n1;2;3",
         .rows = "id=1 speed=3 psd= img="},
        {.name = "commas in the header stay", .text = "id;a,b\n1;2,5", .rows = "id=1 a,b=2.5 psd= img="},
        {.name = "only a header", .text = "id;speed\n", .rows = ""},
        {.name = "nothing", .text = "", .rows = ""},
        {.name = "blank first lines before the header", .text = "\n \t\n\r\nid\n7", .rows = "id=7 psd= img="},
        {.name = "one carriage return per line goes",
         .text = "id;psd\r\n1;a\r\r\n",
         .rows = "id=1 psd=a\r img="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(c.text, Dump), c.rows) << c.name;
    }
}

TEST(DataSheets, WindowsLineEndsAndBlankLinesGiveTheSameDocument) {
    const std::string unix = "id;parent;psd\n1;;a\n2;1;b\n3;;c\n";
    const std::string windows = "\r\n id;parent;psd\r\n1;;a\r\n\r\n   \r\n2;1;b\r\n\t\n3;;c\r\n\r\n";
    EXPECT_EQ(Convert(windows, Dump), Convert(unix, Dump));
    // Comparing the two texts with each other would also pass if both gave nothing, so the result
    // is spelled out once as well.
    EXPECT_EQ(Convert(unix, Dump),
              "id=3 parent= psd=c img= | id=1 parent= psd=a img= [id=2 parent=1 psd=b img=]");
}

TEST(DataSheets, TopLevelRowsReversedTiersInFileOrder) {
    struct Case {
        const char* name;
        const char* rows;  // below the header "id;parent"
        const char* order;
    };
    // In effect each top-level row goes in front of the earlier ones and each tier goes to the end
    // of its parent, so 1, 2, 10, 11 give "2 1[10 11]". A parent has to be a top-level row that
    // was read before: 10 read ahead of its parent 1, or 20 naming the tier row 10, becomes a
    // top-level row itself. "3,0" finds row 3 because the comma turns into a point and the value
    // is then taken as a whole number.
    const Case cases[] = {
        {.name = "two rows and two tiers", .rows = "1;\n2;\n10;1\n11;1", .order = "2 1[10 11]"},
        {.name = "parent -1 is top level", .rows = "1;-1\n2;-1", .order = "2 1"},
        {.name = "a parent later in the file", .rows = "10;1\n1;", .order = "1 10"},
        {.name = "a parent that is a tier row", .rows = "1;\n10;1\n20;10", .order = "20 1[10]"},
        {.name = "a parent that is no row", .rows = "1;\n10;5", .order = "10 1"},
        {.name = "a parent that is no number", .rows = "1;\n10;x1", .order = "10 1"},
        {.name = "3.0 reads as parent 3", .rows = "3;\n30;3,0", .order = "3[30]"},
        {.name = "two top-level rows of one id: the later takes the tiers",
         .rows = "1;\n2;\n1;\n10;1",
         .order = "1[10] 2 1"},
        {.name = "a row without a readable id counts as id 0", .rows = "x;\n10;0", .order = "x[10]"},
        {.name = "tiers of several rows interleaved",
         .rows = "1;\n2;\n10;1\n20;2\n11;1",
         .order = "2[20] 1[10 11]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert(std::string("id;parent\n") + c.rows, Ids), c.order) << c.name;
    }
}

TEST(DataSheets, FindSheetRowTakesTheFirstChildOfTheId) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* sheet = document.NewElement("units");
    document.InsertEndChild(sheet);
    // The sheet ends up as "abc 4 5 4", the reverse of the text, so the first child with id 4 is
    // the later line, "new".
    convertSheetText(sheet, document, "id;name\n4;old\n5;five\n4;new\nabc;zero");
    ASSERT_NE(findSheetRow(4, sheet), nullptr);
    EXPECT_STREQ(findSheetRow(4, sheet)->Attribute("name"), "new");
    // The id "abc" cannot be read as a number and counts as 0, so a search for 0 finds that row.
    EXPECT_STREQ(findSheetRow(0, sheet)->Attribute("name"), "zero");
    EXPECT_EQ(findSheetRow(6, sheet), nullptr);
    EXPECT_EQ(findSheetRow(4, nullptr), nullptr);

    // A second conversion into the same element still finds the rows already there.
    convertSheetText(sheet, document, "id;parent;name\n40;5;tier");
    // Row 5 came from the first conversion and takes the new tier 40; the order of the older rows
    // is left as it was.
    EXPECT_EQ(Ids(sheet), "abc 4 5[40] 4");
}

TEST(DataSheets, DocumentHoldsTheThreeSheets) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* data = buildDataDocument(document, "id\n1", "id\n2", "id\n3");
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->Name(), "data");
    std::string names;
    for (const tinyxml2::XMLElement* e = data->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        names += std::string(e->Name()) + "=" + Ids(e) + " ";
    }
    EXPECT_EQ(names, "towers=1 units=2 ammo=3 ");
    // The row elements are named "unit", not after the sheet that holds them.
    EXPECT_STREQ(data->FirstChildElement("towers")->FirstChildElement()->Name(), "unit");
}

// A large sheet of tier rows whose parents are missing, and of rows under one
// parent: both load without scanning the sheet for every row.
TEST(DataSheets, ManyRowsLoad) {
    std::string text = "id;parent\n1;\n";
    // The parents 900000 to 919999 match no row, as the ids here run from 100000 to 119999, so
    // each of these rows becomes top level. At this size a scan per row would cost hundreds of
    // millions of steps.
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(100000 + i) + ";" + std::to_string(900000 + i) + "\n";
    for (int i = 0; i < 20000; ++i) text += std::to_string(200000 + i) + ";1\n";
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* sheet = document.NewElement("towers");
    convertSheetText(sheet, document, text);
    // Row 1 and the 20000 rows without a parent make 20001. Row 1 was read first, so it is the
    // last child, and it holds the 20000 tiers.
    EXPECT_EQ(Children(sheet), 20001);
    EXPECT_EQ(Children(sheet->LastChildElement()), 20000);
    // The sheet was not inserted into the document, so it is handed back here to the document that
    // made it.
    document.DeleteNode(sheet);
}

class SheetFiles : public testfile::DataFolder {};

TEST_F(SheetFiles, ASheetTooWideIsNotRead) {
    std::string header = "id";
    // "id" and c1 to c255 make 256 columns, the widest sheet accepted. With one more the sheet
    // gives no rows at all, rather than being cut to fit.
    for (int i = 1; i < 256; ++i) header += ";c" + std::to_string(i);
    EXPECT_EQ(Convert(header + "\n1", Ids), "1");
    // Checked before the wider sheet is converted, since the message logged for that one also
    // contains "columns".
    EXPECT_FALSE(LogMentions("columns"));
    EXPECT_EQ(Convert(header + ";c256\n1", Ids), "");
    EXPECT_TRUE(LogMentions("a data sheet has 257 columns, more than 256"));
}

TEST_F(SheetFiles, LoadSheetsReadsEverySheetAndReloadsTheLibrary) {
    // The three leading bytes are a UTF-8 byte order mark. It has to be skipped, or the first
    // column would not be called id and the rows would lose their ids.
    Put("td/towers_sheet.csv", "\xEF\xBB\xBFid;parent;cost\r\n10000;;75\r\n10001;10000;50\r\n");
    Put("td/units_sheet.csv", "id;health\n1;20\n2;40\n");
    Put("td/ammo_sheet.csv", "id;strength\n2000;3,5\n");
    Put("td/setup_sheet.csv", "episode;levels;hardcore;stars;flag\n0;12;6;0;0\n1;8;4;20;1\n");

    std::unique_ptr<TDProtoLibrary> library;
    TDEpisodeTable episodes;
    const TDSheetSettings settings = loadDataSheets(library, episodes, {});
    ASSERT_NE(library, nullptr);
    // None of the sheets put above has a column for these two, so they are the values left when
    // nothing sets them.
    EXPECT_EQ(settings.sellRatio, 0.5f);
    EXPECT_EQ(settings.startGems, 0);
    std::vector<int> ids;
    for (const auto& p : library->protos()) ids.push_back(p->id);
    // Row 10001 is absent from this list because it is a tier of 10000; it is reached through
    // findProto.
    EXPECT_EQ(ids, (std::vector<int>{2, 1, 10000, 2000}));  // units, towers, ammo; each reversed
    ASSERT_NE(library->findProto(10001), nullptr);
    EXPECT_EQ(library->findProto(10001)->parent, 10000);
    EXPECT_EQ(library->findProto(10000)->parent, -1);
    EXPECT_EQ(library->findProto(2000)->strength, 3.5f);
    EXPECT_EQ(episodes.getLevelCount(1), 8);

    // An edited sheet takes effect on the next load, into the same library; an
    // episode dropped from the sheet stays, a missing sheet leaves no prototypes.
    const TDProtoLibrary* same = library.get();
    Put("td/units_sheet.csv", "id;health\n3;60\n");
    std::remove("td/ammo_sheet.csv");
    // There is no header line this time, yet 10 is read as the level count of episode 0, so this
    // sheet goes by column position where the other three go by column name.
    Put("td/setup_sheet.csv", "0;10;5;0;0\n");
    loadDataSheets(library, episodes, {});
    EXPECT_EQ(library.get(), same);
    // The loop below appends, so the ids of the first load have to go first.
    ids.clear();
    for (const auto& p : library->protos()) ids.push_back(p->id);
    EXPECT_EQ(ids, (std::vector<int>{3, 10000}));
    EXPECT_EQ(episodes.getLevelCount(0), 10);
    EXPECT_EQ(episodes.getLevelCount(1), 8);

    // No sheets at all: an empty library, the table as it was.
    std::remove("td/towers_sheet.csv");
    std::remove("td/units_sheet.csv");
    std::remove("td/setup_sheet.csv");
    loadDataSheets(library, episodes, {});
    EXPECT_TRUE(library->protos().empty());
    // Episodes 0 and 1 are still there from the earlier loads; a load without the setup sheet
    // removes neither.
    EXPECT_EQ(episodes.size(), 2);
}

}  // namespace
