/*
 * Stateless readers that turn a cell's text into a number, flag, parent id or colour. Apart from
 * the flag reader, which hands its text straight on, they answer a null text before any parsing.
 */
#include "Source/TD/TDSheetValues.h"

#include <cmath>

#include "Core/Base/ParseNumber.h"
#include "Source/TD/TDConfig.h"

namespace td {

float SheetFloat(const char* text) {
    if (text == nullptr) return 0.0f;
    const float value = base::ParseFloat(text);
    return std::isfinite(value) ? value : 0.0f;
}

std::int32_t SheetInt(const char* text) { return text == nullptr ? 0 : base::ParseInt(text); }

bool SheetFlag(const char* text) { return ParseXmlBool(text); }

std::int32_t SheetParent(const char* text) {
    if (text == nullptr) return -1;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    // A sign alone is no number: "-" and "+x" fail the digit test and give -1, while " +7" passes.
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return -1;
    return base::ParseInt(text);
}

std::uint32_t SheetColor(const char* text) {
    if (text == nullptr) return 0xFFFFFFFFu;
    std::uint32_t value = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        // The shift comes before the digit tests, so "1g2" gives 0x102; beyond eight characters
        // the first ones drop out of the 32 bits.
        value <<= 4;
        const char c = *p;
        if (c >= '0' && c <= '9') {
            value += static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value += static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value += static_cast<std::uint32_t>(c - 'A' + 10);
        }
    }
    return value;
}

}  // namespace td
