#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vardel {

// A key combination as stored in the keyboard table: the key in bits 0 to 7, numbered like the
// virtual keys of the format's first home, and three modifier bits. 0 means no shortcut.
// Stored codes keep this format so a database keeps its shortcuts whatever the keyboard.
namespace ShortcutCode {

inline constexpr std::int32_t kShift = 65536;
inline constexpr std::int32_t kCtrl = 131072;
inline constexpr std::int32_t kAlt = 262144;
inline constexpr std::int32_t kKeyMask = 0xFF;

inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;

inline constexpr int keyOf(std::int32_t code) {
    return code & kKeyMask;
}
inline constexpr std::int32_t make(int key, bool ctrl = false, bool shift = false, bool alt = false) {
    return key == 0 ? 0 : (key & kKeyMask) | (ctrl ? kCtrl : 0) | (shift ? kShift : 0) | (alt ? kAlt : 0);
}

// The English name of a key number ("B", "F3", "Page Up", "Num 5"); empty for none.
std::string_view keyName(int key);

// The code itself when it is a key the program can name with at most the three modifiers;
// otherwise 0, so a damaged keyboard row leaves that command without a shortcut.
std::int32_t usable(std::int32_t code);

} // namespace ShortcutCode

// "Ctrl + ", "Shift + ", "Alt + " in that order, then the key's name; "None" for no usable key.
std::string ShortcutText(std::int32_t code);

} // namespace vardel
