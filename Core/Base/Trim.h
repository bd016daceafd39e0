#pragma once
// Removes blanks and tabs, and nothing else (a carriage return stays), from both
// ends of a string, in place.
#include <string>

namespace base {

void Trim(std::string& text);
void Trim(std::u16string& text);

}  // namespace base
