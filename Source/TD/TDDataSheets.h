#pragma once
// The data document: the towers, units and ammunition sheets turned into one
// XML tree that the prototype library is read from, then thrown away.
//
// A sheet is ";"-separated UTF-8 text with a header row of column names. Every
// "," of a row becomes "." (decimal commas); fields and lines are trimmed of
// blanks and tabs, a line's "\r" is dropped and empty lines are skipped. Each row
// becomes an element "unit" with one attribute per field that has a column (a
// later column of the same name wins); rows without "psd" or "img" fields get
// them empty, so every row names its graphic, even as nothing. A sheet of more
// than 256 columns is not read (logged).
//
// Nesting: a row whose "parent" reads as an integer hangs, as a tier row, under
// the top-level row of that id standing first in the sheet element (the one
// latest in the file); any other row goes first into the sheet element. So
// top-level rows stand in reverse file order and tier rows in file order, and a
// parent that is missing, later in the file or a tier row itself makes a
// top-level row.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Source/TD/TDProto.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2
class TDEpisodeTable;
class TDProtoLibrary;

// Appends the rows of a sheet's text to `sheet` (an element of `document`).
void convertSheetText(tinyxml2::XMLElement* sheet, tinyxml2::XMLDocument& document, const std::string& text);
// The same for a sheet file (a narrow UTF-8 path); a missing file adds nothing.
void convertSheet(tinyxml2::XMLElement* sheet, tinyxml2::XMLDocument& document, const std::string& path);
// The first child of `sheet` whose "id" reads as `parent` (no readable id counts as 0), or null.
tinyxml2::XMLElement* findSheetRow(int parent, tinyxml2::XMLElement* sheet);

// Makes `document` hold "data" with "towers", "units" and "ammo" from the sheet
// texts; returns the "data" element.
tinyxml2::XMLElement* buildDataDocument(tinyxml2::XMLDocument& document, const std::string& towers,
                                        const std::string& units, const std::string& ammo);

// What the level controller keeps from a load of the sheets.
struct TDSheetSettings {
    float sellRatio = 0.5f;  // share of a tower's cost refunded on sale
    int startGems = 0;       // gems of a profile without a gem record
};

// The graphics cache's answer for a sheet row (TDResources::getGraphic).
TDGraphicLookup graphicsFromCache();

// The level controller's sheet loading: the three sheets ("td/towers_sheet.csv",
// "td/units_sheet.csv", "td/ammo_sheet.csv") into the library (made on first use,
// otherwise emptied and loaded again), the spell prototypes checked, and
// "td/setup_sheet.csv" into the episode table.
TDSheetSettings loadDataSheets(std::unique_ptr<TDProtoLibrary>& library, TDEpisodeTable& episodes,
                               const std::vector<int>& spellAmmoIds, const TDGraphicLookup& graphics = {});
