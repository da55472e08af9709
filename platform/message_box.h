#pragma once

#include <string_view>

namespace quor::platform {

// Message-box flags and answers, numbered as the old window system numbered them so that
// the tables of messages read the same in every layer.
enum MessageBoxFlags : unsigned {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_YESNOCANCEL = 0x0003,
    MB_YESNO = 0x0004,
    MB_ICONHAND = 0x0010,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
};

inline constexpr unsigned kMessageBoxButtonMask = 0x000F;
inline constexpr unsigned kMessageBoxIconMask = 0x00F0;
inline constexpr unsigned kMessageBoxDefaultMask = 0x0F00;

enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDYES = 6,
    IDNO = 7,
};

// Shows a modal message box owned by the window the logic speaks for. Text and caption are
// Windows-1252 bytes; the realisation converts them for display.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual int messageBox(std::string_view text, std::string_view caption, unsigned flags) = 0;
};

} // namespace quor::platform
