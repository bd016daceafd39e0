#pragma once
// Removes blanks and tabs, and nothing else (a carriage return stays), from both
// ends of a string, in place.
#include <string>

namespace base {

void Trim(std::string& text);
void Trim(std::u16string& text);

// A copy without any space character; tabs and everything else stay.
std::string RemoveSpaces(const std::string& text);

}  // namespace base
