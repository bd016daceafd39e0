#pragma once
// UTF-16 paths of the Win32 interface to the UTF-8 paths of the system, and back.
// Only the layer uses these; the engine converts with base::ToWide/ToNarrow.
#include <string>

#include "Platform/Win32/Win32Types.h"

namespace win32 {

// False when the text holds an unpaired surrogate or a zero unit.
bool WideToUtf8(const WCHAR* text, std::string* out);
// False when the bytes are not valid UTF-8.
bool Utf8ToWide(const std::string& text, std::u16string* out);

}  // namespace win32
