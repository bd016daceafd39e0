#pragma once
// Builds a text from a pattern with printf-like "%" directives, fed one argument
// at a time:
//   base::TextFormat<char16_t> f(u"b_%02d_in"); f % 5; f.GetText() == u"b_05_in"
// The argument's type chooses the writer (an integer is always a number, a text
// always a text); the directive only sets width, flags, radix and float style.
// Unknown or malformed directives are dropped and their last character kept;
// missing arguments leave the rest of the pattern as written.
#include <cstdint>
#include <string>

#include "Core/Base/FormatDirective.h"

namespace base {

template <typename Char>
class TextFormat {
public:
    using StringType = std::basic_string<Char>;

    explicit TextFormat(const Char* pattern);
    explicit TextFormat(const StringType& pattern);
    TextFormat(const TextFormat& other);
    TextFormat& operator=(const TextFormat& other);

    // Ignored once the pattern is used up.
    TextFormat& operator%(std::int32_t value);
    TextFormat& operator%(std::uint32_t value);
    TextFormat& operator%(const Char* text);  // up to its terminating zero
    TextFormat& operator%(const StringType& text);

    // Appends the unread rest of the pattern; a second call appends nothing.
    void FlushTail();
    // FlushTail, then the finished text.
    const StringType& GetText();
    // The text built so far, without flushing.
    const StringType& GetOutput() const { return mOutput; }
    bool IsDone() const { return mDone; }

    // Reads literal text up to the next complete directive: true when the
    // pattern is used up with no directive waiting for an argument.
    bool ParseNext();

private:
    void Start();

    FormatSpec<Char> mSpec;
    StringType mPattern;
    std::uint32_t mPosition = 0;
    bool mDone = false;
    StringType mOutput;
};

extern template class TextFormat<char>;
extern template class TextFormat<char16_t>;

}  // namespace base
