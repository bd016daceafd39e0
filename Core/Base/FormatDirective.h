#pragma once
// base::FormatSpec: the settings of one formatting directive and the writers that append one value,
// converted and padded, to the output string. Written once for both widths: the
// wide instance serves the text formatter and the log, the narrow one numbered
// attribute names and float attribute values.
#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

template <typename Char>
class FormatSpec {
public:
    using StringType = std::basic_string<Char>;

    enum FloatStyle : std::int32_t { FLOAT_GENERAL = 0, FLOAT_SCIENTIFIC = 1, FLOAT_FIXED = 2 };
    enum Alignment : std::int32_t { ALIGN_RIGHT = 0, ALIGN_LEFT = 1, ALIGN_CENTER = 2 };
    enum Radix : std::int32_t { RADIX_DECIMAL = 0, RADIX_HEX = 1, RADIX_OCTAL = 2, RADIX_BINARY = 3 };

    std::int32_t width = 0;      // minimum length of the written text
    std::int32_t precision = 0;  // float digits: 0 means 6, at most 7
    bool zeroPad = false;        // integers only
    bool plus = false;
    bool space = false;
    bool upper = false;
    bool alternate = false;
    std::int32_t floatStyle = FLOAT_GENERAL;
    std::int32_t alignment = ALIGN_RIGHT;
    std::int32_t radix = RADIX_DECIMAL;
    StringType* output = nullptr;  // not owned; every writer appends to it

    // Every setting back to zero; the output stays.
    void Reset();

    // All writers append to *output (which must be set) and never clear it.
    void WriteText(const Char* chars, std::size_t count);
    void WriteInt(const std::int32_t& value);
    void WriteUnsigned(const std::uint32_t& value);
    // Fixed style above 2^64 writes the float's exact integer digits.
    void WriteFloat(const float& value);

private:
    void WriteNumber(std::uint32_t magnitude, bool isSigned, bool negative);
    void Pad(const StringType& text);
};

extern template class FormatSpec<char>;
extern template class FormatSpec<char16_t>;

}  // namespace base
