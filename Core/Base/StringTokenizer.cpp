/*
 * Walks a private, trimmed copy of the text with one cursor, mPosition, which GetNext moves past a
 * delimiter at a time. The number operators read through GetNext, and GetCount borrows the same
 * cursor when empty tokens are skipped. Reading and counting therefore share state, and one
 * tokenizer should not be used from two threads at once.
 */
#include "Core/Base/StringTokenizer.h"

#include <algorithm>

#include "Core/Base/ParseNumber.h"
#include "Core/Base/Trim.h"

namespace base {

template <typename Char>
StringTokenizer<Char>::StringTokenizer(const StringType& text, Char delimiter, bool skipEmpty)
    : mText(text), mDelimiter(delimiter), mSkipEmpty(skipEmpty) {
    Trim(mText);
}

template <typename Char>
bool StringTokenizer<Char>::GetNext(StringType* token) {
    while (mPosition >= 0) {
        const std::size_t start = static_cast<std::size_t>(mPosition);
        const std::size_t found = mText.find(mDelimiter, start);
        const std::size_t stop = found == StringType::npos ? mText.size() : found;
        bool skipped;
        if (token != nullptr) {
            token->assign(mText, start, stop - start);
            Trim(*token);
            skipped = mSkipEmpty && token->empty();
        } else {
            // Without a token to fill, blankness is tested in place, by the same blanks and tabs
            // that Trim removes, so counting and reading agree.
            skipped = mSkipEmpty && std::all_of(mText.begin() + start, mText.begin() + stop,
                                                [](Char c) { return c == Char(' ') || c == Char('\t'); });
        }
        // A delimiter at the very end leaves the cursor at the text's size, which still yields one
        // last empty token: "a," has two.
        mPosition = found == StringType::npos ? -1 : static_cast<std::int64_t>(found) + 1;
        if (!skipped) return true;
    }
    return false;
}

template <typename Char>
std::int32_t StringTokenizer<Char>::GetCount() {
    if (mCount >= 0) return mCount;
    std::int64_t count = 0;
    if (mSkipEmpty) {
        // Counting runs the real cursor from the start, so the reader's place is put back
        // afterwards.
        const std::int64_t saved = mPosition;
        mPosition = 0;
        while (GetNext(nullptr)) ++count;
        mPosition = saved;
    } else {
        // Each delimiter separates two tokens: "a,,b" counts 3 here, but 2 when empty tokens are
        // skipped.
        count = std::count(mText.begin(), mText.end(), mDelimiter) + 1;
    }
    mCount = static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX));
    return mCount;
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
