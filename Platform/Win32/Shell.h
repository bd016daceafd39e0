#pragma once
// Opening a document through the shell, as far as the game uses it: a web
// link (http or https) with the verb "open" goes to the user's browser
// through xdg-open, started directly (never through a shell) and not waited
// for. Anything else is refused.
#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Types.h"

// Success is a value above 32, as the shell answers; refusals answer
// SE_ERR_NOASSOC (an operation other than "open", parameters, or a file that
// is not an http or https link without blanks or control characters) or
// SE_ERR_FNF (xdg-open could not be started).
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                        INT show);

namespace win32::testing {

// While set, ShellExecuteA hands the argument list it would start to the
// spawner instead of starting it (0 for success); an empty function puts the
// real start back.
void SetProcessSpawner(std::function<int(const std::vector<std::string>& argv)> spawner);

}  // namespace win32::testing
