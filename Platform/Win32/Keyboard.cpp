/*
 * Maps SDL keys to virtual keys, tracks which keys are down, and works out the characters a key
 * types. A key state is a 256-byte array indexed by virtual key: bit 0x80 means down, bit 1 means
 * toggled on. NoteKeyState applies one message to whichever array it is given: Enqueue passes
 * asyncKeys as a desktop message arrives, NoteRemoved passes keys as a message leaves the queue.
 * GetKeyState and GetKeyboardState therefore show the keyboard as of the last removed message.
 * NoteRemoved also keeps the text of the last key-down, so ToUnicode gives desktop text only after
 * that message has been removed.
 */
#include "Platform/Win32/Keyboard.h"

#include <SDL.h>

#include "Platform/Win32/Messages.h"
#include "Platform/Win32/WindowSystem.h"

namespace win32 {

namespace {

// Travels in lParam next to the scan code; NoteKey reads it back to tell the right Ctrl and Alt
// from the left ones.
constexpr LPARAM kExtended = KF_EXTENDED_BIT;
// Puts the low byte of the code into bits 16 to 23 of lParam, so 0x36 becomes 0x360000.
LPARAM Scan(int code) { return static_cast<LPARAM>(code & 0xFF) << 16; }

// One key whose virtual key cannot be computed from its scancode. The extended flag separates keys
// that share a virtual key, such as Return and keypad Enter.
struct ScanRow {
    SDL_Scancode scan;
    int vk;
    bool extended;
};

// Letters, digits, F1 to F24, keypad 1 to 9 and both Shift keys have no row, because
// VirtualKeyFromSdl settles them before it searches here.
const ScanRow kRows[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, false},
    {SDL_SCANCODE_TAB, VK_TAB, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, true},
    {SDL_SCANCODE_HOME, VK_HOME, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, true},
    {SDL_SCANCODE_END, VK_END, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, true},
    {SDL_SCANCODE_UP, VK_UP, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, true},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, false},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, false},
    {SDL_SCANCODE_APPLICATION, VK_APPS, true},
    {SDL_SCANCODE_HELP, VK_HELP, false},
    {SDL_SCANCODE_CLEAR, VK_CLEAR, false},
    {SDL_SCANCODE_KP_CLEAR, VK_CLEAR, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, true},
    {SDL_SCANCODE_LALT, VK_MENU, false},
    {SDL_SCANCODE_RALT, VK_MENU, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, true},
};

bool IsToggle(int vk) { return vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL; }

// A Caps Lock byte goes 0x00, 0x81 on press, 0x01 on release, 0x80 on the next press and 0x00 on
// release.
void SetDown(BYTE* k, int vk, bool down) {
    if (down) {
        // The toggle flips only when the key was up, so auto-repeat of a held key does not switch
        // it back and forth.
        if (!(k[vk] & 0x80) && IsToggle(vk)) k[vk] ^= 1;
        k[vk] |= 0x80;
    } else {
        // Clears the down bit alone; the toggle bit has to outlive the release.
        k[vk] &= static_cast<BYTE>(~0x80);
    }
}

// The generic Shift, Ctrl and Alt keys are down while either side is.
void SetModifier(BYTE* k, int generic, int left, int right, bool isRight, bool down) {
    // The side must be stored first, because the generic key is computed from both sides. With
    // both Shifts held, releasing the left one leaves VK_SHIFT down.
    SetDown(k, isRight ? right : left, down);
    SetDown(k, generic, (k[left] & 0x80) || (k[right] & 0x80));
}

void NoteKey(BYTE* k, int vk, LPARAM lParam, bool down) {
    int scan = static_cast<int>((lParam >> 16) & 0xFF);
    bool ext = (lParam & kExtended) != 0;
    switch (vk) {
        case VK_SHIFT:
            // Shift sides differ by scan code, not by the extended flag. Scan code 0x36 is the
            // right one; anything else, including a posted lParam of 0, counts as left.
            SetModifier(k, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, scan == 0x36, down);
            break;
        case VK_CONTROL:
            SetModifier(k, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, ext, down);
            break;
        case VK_MENU:
            SetModifier(k, VK_MENU, VK_LMENU, VK_RMENU, ext, down);
            break;
        case VK_LSHIFT:
        case VK_RSHIFT:
            // A side-specific code names its side itself, so lParam is not consulted.
            SetModifier(k, VK_SHIFT, VK_LSHIFT, VK_RSHIFT, vk == VK_RSHIFT, down);
            break;
        case VK_LCONTROL:
        case VK_RCONTROL:
            SetModifier(k, VK_CONTROL, VK_LCONTROL, VK_RCONTROL, vk == VK_RCONTROL, down);
            break;
        case VK_LMENU:
        case VK_RMENU:
            SetModifier(k, VK_MENU, VK_LMENU, VK_RMENU, vk == VK_RMENU, down);
            break;
        default:
            SetDown(k, vk & 0xFF, down);
            break;
    }
}

// What a US layout types for a key under a state, for keys the program posts itself.
int UsLayoutUnit(UINT vk, const BYTE* k) {
    bool shift = (k[VK_SHIFT] & 0x80) != 0;
    bool ctrl = (k[VK_CONTROL] & 0x80) != 0;
    bool alt = (k[VK_MENU] & 0x80) != 0;
    bool caps = (k[VK_CAPITAL] & 1) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives 1 to 26, so Ctrl+C is 3. With Alt also held the pair acts as
        // AltGr and types normally.
        if (ctrl && !alt) return static_cast<int>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other. The virtual key is the capital's code, and adding
        // 32 makes it lower case: 65 becomes 97.
        return static_cast<int>((shift != caps) ? vk : vk + 32);
    }
    if (ctrl && !alt) return 0;
    // The string is indexed by digit, starting with 0, so Shift+2 picks '@' at index 2.
    if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<int>(vk);
    if (vk >= 0x60 && vk <= 0x69) return static_cast<int>('0' + vk - 0x60);
    switch (vk) {
        case VK_SPACE:
            return ' ';
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        case VK_OEM_1:
            return shift ? ':' : ';';
        case VK_OEM_PLUS:
            return shift ? '+' : '=';
        case VK_OEM_COMMA:
            return shift ? '<' : ',';
        case VK_OEM_MINUS:
            return shift ? '_' : '-';
        case VK_OEM_PERIOD:
            return shift ? '>' : '.';
        case VK_OEM_2:
            return shift ? '?' : '/';
        case VK_OEM_3:
            return shift ? '~' : '`';
        case VK_OEM_4:
            return shift ? '{' : '[';
        case VK_OEM_5:
            return shift ? '|' : '\\';
        case VK_OEM_6:
            return shift ? '}' : ']';
        case VK_OEM_7:
            return shift ? '"' : '\'';
        default:
            return 0;
    }
}

// Characters that SDL's text input does not deliver: Backspace, Tab, Enter, Escape and Ctrl with a
// letter. Returns 0 for the rest, which callers read as "no character".
int ControlUnit(UINT vk, const BYTE* k) {
    switch (vk) {
        case VK_BACK:
            return 8;
        case VK_TAB:
            return 9;
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        default:
            break;
    }
    if (vk >= 'A' && vk <= 'Z' && (k[VK_CONTROL] & 0x80) && !(k[VK_MENU] & 0x80))
        return static_cast<int>(vk - 'A' + 1);
    return 0;
}

}  // namespace

// Returns 0 for a key without a virtual key. The flags are written in every case and are meant to
// be combined into lParam.
int VirtualKeyFromSdl(const SDL_Keysym& key, LPARAM* flags) {
    SDL_Scancode sc = key.scancode;
    *flags = Scan(sc);
    // Letters follow the layout, as Windows' virtual keys do; the rest follow the position.
    if (key.sym >= SDLK_a && key.sym <= SDLK_z) return 'A' + (key.sym - SDLK_a);
    // Reached when the layout gives the key no Latin letter, as a Cyrillic one does; the position
    // then decides, so shortcuts keep working.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    // SDL numbers the digit row 1 to 9 and then 0, so 0 does not fit the range above.
    if (sc == SDL_SCANCODE_0) return '0';
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    // SDL's F13 to F24 do not follow F12 directly, while the virtual keys do; hence the second
    // range with an offset of 12.
    if (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24) return VK_F1 + 12 + (sc - SDL_SCANCODE_F13);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    // Both Shifts return VK_SHIFT and get PC scan codes in place of SDL's. NoteKey looks for 0x36,
    // so with SDL's own number the right Shift would be recorded as the left.
    if (sc == SDL_SCANCODE_LSHIFT) {
        *flags = Scan(0x2A);
        return VK_SHIFT;
    }
    if (sc == SDL_SCANCODE_RSHIFT) {
        *flags = Scan(0x36);
        return VK_SHIFT;
    }
    for (const ScanRow& row : kRows) {
        if (row.scan == sc) {
            if (row.extended) *flags |= kExtended;
            return row.vk;
        }
    }
    return 0;
}

void NoteRemoved(const QueuedMessage& m) {
    WindowSystem& s = System();
    NoteKeyState(s.keys, m.msg);
    if (m.msg.message == WM_KEYDOWN || m.msg.message == WM_SYSKEYDOWN) {
        // Remembered for key-downs only, so the text stays available to ToUnicode until the next
        // key-down is removed.
        s.lastKeyVk = static_cast<UINT>(m.msg.wParam & 0xFF);
        s.lastKeyText = m.text;
        s.lastKeyFromDesktop = m.fromDesktop;
    }
}

void NoteKeyState(BYTE* k, const MSG& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            NoteKey(k, static_cast<int>(msg.wParam & 0xFF), msg.lParam, true);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            NoteKey(k, static_cast<int>(msg.wParam & 0xFF), msg.lParam, false);
            break;
        case WM_LBUTTONDOWN:
        // A double click replaces the second press message, so it must mark the button down as
        // well.
        case WM_LBUTTONDBLCLK:
            SetDown(k, VK_LBUTTON, true);
            break;
        case WM_LBUTTONUP:
            SetDown(k, VK_LBUTTON, false);
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            SetDown(k, VK_RBUTTON, true);
            break;
        case WM_RBUTTONUP:
            SetDown(k, VK_RBUTTON, false);
            break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            SetDown(k, VK_MBUTTON, true);
            break;
        case WM_MBUTTONUP:
            SetDown(k, VK_MBUTTON, false);
            break;
        default:
            break;
    }
}

}  // namespace win32

using namespace win32;

// The caller's buffer must hold 256 bytes.
BOOL GetKeyboardState(BYTE* keyState) {
    if (!keyState) return FALSE;
    const BYTE* k = System().keys;
    for (int i = 0; i < 256; ++i) keyState[i] = k[i];
    return TRUE;
}

SHORT GetKeyState(int virtualKey) {
    BYTE b = System().keys[virtualKey & 0xFF];
    // The down bit moves to the sign bit, so a held key reads as negative: 0x81 becomes 0x8001.
    return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

int ToUnicode(UINT virtualKey, UINT, const BYTE* keyState, LPWSTR buffer, int bufferSize, UINT) {
    if (!keyState) return 0;
    WindowSystem& s = System();
    std::u16string units;
    // The stored text is used only if the last removed key-down came from the desktop and has this
    // virtual key. Other keys, such as posted ones, are typed as on a US layout.
    if (s.lastKeyFromDesktop && s.lastKeyVk == (virtualKey & 0xFF)) {
        units = s.lastKeyText;
        if (units.empty()) {
            if (int c = ControlUnit(virtualKey, keyState)) units.push_back(static_cast<char16_t>(c));
        }
    } else {
        int c = ControlUnit(virtualKey, keyState);
        if (!c) c = UsLayoutUnit(virtualKey, keyState);
        if (c) units.push_back(static_cast<char16_t>(c));
    }
    // Copies what fits but returns the full length, so a result above bufferSize means truncation.
    // A null buffer only counts, and no terminating zero is written.
    for (int i = 0; buffer && i < bufferSize && i < static_cast<int>(units.size()); ++i) buffer[i] = units[i];
    return static_cast<int>(units.size());
}
