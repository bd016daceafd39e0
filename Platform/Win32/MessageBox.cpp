/*
 * Converts the texts to UTF-8 and shows them through SDL, unless a hook is set, which then
 * receives the original arguments.
 */
#include "Platform/Win32/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "Platform/Win32/PathText.h"
#include "Platform/Win32/SdlWindow.h"
#include "Platform/Win32/WindowSystem.h"

namespace {
win32::MessageBoxHook hook = nullptr;
}

void win32::SetMessageBoxHook(MessageBoxHook h) { hook = h; }

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (hook) return hook(owner, text, caption, type);
    std::string body, title;
    win32::WideToUtf8(text ? text : u"", &body);
    win32::WideToUtf8(caption ? caption : u"Error", &title);
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // Bits 4 to 7 select the icon; values other than error and warning show as information.
    if ((type & 0xF0) == MB_ICONERROR)
        flags = SDL_MESSAGEBOX_ERROR;
    else if ((type & 0xF0) == MB_ICONWARNING)
        flags = SDL_MESSAGEBOX_WARNING;
    // EnsureVideo is tested first, so SDL is not asked for a box without video.
    if (win32::EnsureVideo() &&
        SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), win32::GetSdlWindow(owner)) == 0) {
        return IDOK;
    }
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    return IDOK;
}
