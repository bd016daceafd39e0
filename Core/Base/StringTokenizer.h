#pragma once
// Splits a text at one delimiter character into tokens, each trimmed of blanks
// and tabs (base::Trim); optionally tokens that are empty after trimming are
// passed over. The whole text is trimmed first, so an empty text is one empty
// token (or none when empty tokens are skipped).
#include <cstdint>
#include <string>

namespace base {

template <typename Char>
class StringTokenizer {
public:
    using StringType = std::basic_string<Char>;

    StringTokenizer(const StringType& text, Char delimiter, bool skipEmpty);

    // The next token into *token (which may be null); false when none is left.
    // When the last token is skipped the result is false and *token holds it.
    bool GetNext(StringType* token);
    // Number of tokens of the whole text, counted once; reading is not disturbed.
    std::int32_t GetCount();

    // The next token's number as atoi / atof read it (see ParseNumber.h for the
    // out-of-range results); without a token the value is left unchanged.
    StringTokenizer& operator>>(std::int32_t& value);
    StringTokenizer& operator>>(float& value);

private:
    StringType mText;
    Char mDelimiter;
    std::int64_t mPosition = 0;  // -1 once every token has been read
    bool mSkipEmpty;
    std::int32_t mCount = -1;
};

extern template class StringTokenizer<char>;
extern template class StringTokenizer<char16_t>;

}  // namespace base
