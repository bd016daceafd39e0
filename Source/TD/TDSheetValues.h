#pragma once
// How the data sheets' texts become numbers and flags. Every reader of a sheet
// cell or of a "name"/"value" parameter goes through these, so one cell reads
// the same wherever it is used. A null text is an absent cell.
#include <cstdint>

namespace td {

// A leading decimal number ("1.5", "1e3", "-2"); 0 for no number. Text that
// spells infinity or not-a-number also gives 0: no game quantity means that,
// and such a value would stall timers and comparisons.
float SheetFloat(const char* text);
// A leading integer: "3.0" gives 3, "abc" 0.
std::int32_t SheetInt(const char* text);
// True for a leading integer other than 0 or exactly "true".
bool SheetFlag(const char* text);
// The row a tier row hangs under: -1 (none) when the cell is absent, empty or
// does not begin with an integer.
std::int32_t SheetParent(const char* text);
// Eight hexadecimal digits, alpha first (0xAARRGGBB); a non-digit still shifts.
// Absent: opaque white; empty: 0.
std::uint32_t SheetColor(const char* text);

}  // namespace td
