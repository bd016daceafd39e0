#pragma once
// A FormatSpec with default settings and an output string of its own, for
// turning single numbers into text:
//   base::ValueFormatter<char16_t> f; f.WriteInt(n); use f.GetText();
#include "Core/Base/FormatDirective.h"

namespace base {

template <typename Char>
class ValueFormatter : public FormatSpec<Char> {
public:
    using typename FormatSpec<Char>::StringType;

    ValueFormatter() { this->output = &mText; }
    // Copies keep writing to their own string.
    ValueFormatter(const ValueFormatter& other) : FormatSpec<Char>(other), mText(other.mText) {
        this->output = &mText;
    }
    ValueFormatter& operator=(const ValueFormatter& other) {
        FormatSpec<Char>::operator=(other);
        mText = other.mText;
        this->output = &mText;
        return *this;
    }

    const StringType& GetText() const { return mText; }
    void Clear() { mText.clear(); }

private:
    StringType mText;
};

}  // namespace base
