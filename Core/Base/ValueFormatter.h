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

    ValueFormatter() { this->output = &text_; }
    // Copies keep writing to their own string.
    ValueFormatter(const ValueFormatter& other) : FormatSpec<Char>(other), text_(other.text_) {
        this->output = &text_;
    }
    ValueFormatter& operator=(const ValueFormatter& other) {
        FormatSpec<Char>::operator=(other);
        text_ = other.text_;
        this->output = &text_;
        return *this;
    }

    const StringType& GetText() const { return text_; }
    void Clear() { text_.clear(); }

private:
    StringType text_;
};

}  // namespace base
