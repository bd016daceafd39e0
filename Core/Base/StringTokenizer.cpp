#include "Core/Base/StringTokenizer.h"

#include <algorithm>

#include "Core/Base/ParseNumber.h"
#include "Core/Base/Trim.h"

namespace base {

template <typename Char>
StringTokenizer<Char>::StringTokenizer(const StringType& text, Char delimiter, bool skipEmpty)
    : text_(text), delimiter_(delimiter), skipEmpty_(skipEmpty) {
    Trim(text_);
}

template <typename Char>
bool StringTokenizer<Char>::GetNext(StringType* token) {
    while (position_ >= 0) {
        const std::size_t start = static_cast<std::size_t>(position_);
        const std::size_t found = text_.find(delimiter_, start);
        const std::size_t stop = found == StringType::npos ? text_.size() : found;
        bool skipped;
        if (token != nullptr) {
            token->assign(text_, start, stop - start);
            Trim(*token);
            skipped = skipEmpty_ && token->empty();
        } else {
            skipped = skipEmpty_ && std::all_of(text_.begin() + start, text_.begin() + stop,
                                                [](Char c) { return c == Char(' ') || c == Char('\t'); });
        }
        position_ = found == StringType::npos ? -1 : static_cast<std::int64_t>(found) + 1;
        if (!skipped) return true;
    }
    return false;
}

template <typename Char>
std::int32_t StringTokenizer<Char>::GetCount() {
    if (count_ >= 0) return count_;
    std::int64_t count = 0;
    if (skipEmpty_) {
        const std::int64_t saved = position_;
        position_ = 0;
        while (GetNext(nullptr)) ++count;
        position_ = saved;
    } else {
        count = std::count(text_.begin(), text_.end(), delimiter_) + 1;
    }
    count_ = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
    return count_;
}

template <typename Char>
StringTokenizer<Char>& StringTokenizer<Char>::operator>>(std::int32_t& value) {
    StringType token;
    if (GetNext(&token)) value = ParseInt(token);
    return *this;
}

template <typename Char>
StringTokenizer<Char>& StringTokenizer<Char>::operator>>(float& value) {
    StringType token;
    if (GetNext(&token)) value = ParseFloat(token);
    return *this;
}

template class StringTokenizer<char>;
template class StringTokenizer<char16_t>;

}  // namespace base
