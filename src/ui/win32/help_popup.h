// The help popup of the title bar's help button: a small borderless window with the text in black
// on the popup colour, 5-unit margins and the window's font, placed at a screen point (kept on the
// work area), closed by a click, a key or losing the focus. One popup at a time: a new one
// replaces the last. Its window text is the popup's text.
#pragma once

#include <windows.h>

#include <string>

namespace win32ui {

inline constexpr const wchar_t *kHelpPopupClass = L"KestrelHelpPopup";
// The popups' background, also given to HTML Help for a help file's topics.
inline constexpr COLORREF kPopupBackground = 0xEEFFFF;

// Shows Text at At (screen coordinates) over Owner, with Font at the owner's DPI.
void ShowHelpPopup(HWND Owner, const std::wstring &Text, POINT At, HFONT Font, int Dpi);

}  // namespace win32ui
