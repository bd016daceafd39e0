/*
 * One template trims both string widths in place, while the space remover builds a new string.
 */
#include "Core/Base/Trim.h"

namespace base {
namespace {

template <typename S>
void TrimImpl(S& text) {
    using Char = typename S::value_type;
    const Char blanks[] = {Char(' '), Char('\t'), Char(0)};
    const auto first = text.find_first_not_of(blanks);
    if (first == S::npos) {
        text.clear();
        return;
    }
    // The tail goes first because cutting it leaves first valid; erasing the front would shift
    // every later index.
    text.erase(text.find_last_not_of(blanks) + 1);
    text.erase(0, first);
}

}  // namespace

void Trim(std::string& text) { TrimImpl(text); }

void Trim(std::u16string& text) { TrimImpl(text); }

std::string RemoveSpaces(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ') out.push_back(c);
    }
    return out;
}

}  // namespace base
