/*
 * Passes log text to OutputDebugStringW as a terminated string, so an embedded NUL ends it early.
 */
#include "Core/Base/LogDebugOutput.h"

#include "Platform/Win32/Debug.h"

namespace base {

void LogDebugOutput::Write(const WString& text) { OutputDebugStringW(text.c_str()); }

}  // namespace base
