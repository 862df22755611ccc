/*
 * Turns stored shortcut codes into display text. ShortcutText first passes the code through
 * usable, which asks keyName whether the key can be shown at all, so an unnamed key and a damaged
 * code both end as 0. The names are views into static tables, so they stay valid for the whole
 * run.
 */
#include "core/commands/ShortcutCode.h"

#include <array>

namespace vardel {

namespace {

struct NamedKey {
    int key;
    std::string_view name;
};

// Keys whose name is not their own character.
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {8, "Backspace"},
    {9, "Tab"},
    {12, "Clear"},
    {13, "Enter"},
    {19, "Pause"},
    {20, "Caps Lock"},
    {27, "Esc"},
    {32, "Space"},
    {33, "Page Up"},
    {34, "Page Down"},
    {35, "End"},
    {36, "Home"},
    {37, "Left"},
    {38, "Up"},
    {39, "Right"},
    {40, "Down"},
    {41, "Select"},
    {42, "Print"},
    {43, "Execute"},
    {44, "Print Screen"},
    {45, "Insert"},
    {46, "Delete"},
    {47, "Help"},
    {93, "Application"},
    {95, "Sleep"},
    {106, "Num *"},
    {107, "Num +"},
    {108, "Num ,"},
    {109, "Num -"},
    {110, "Num Del"},
    {111, "Num /"},
    {144, "Num Lock"},
    {145, "Scroll Lock"},
    {166, "Browser Back"},
    {167, "Browser Forward"},
    {168, "Browser Refresh"},
    {169, "Browser Stop"},
    {170, "Browser Search"},
    {171, "Browser Favorites"},
    {172, "Browser Home"},
    {173, "Volume Mute"},
    {174, "Volume Down"},
    {175, "Volume Up"},
    {176, "Next Track"},
    {177, "Previous Track"},
    {178, "Stop Media"},
    {179, "Play/Pause Media"},
    {180, "Start Mail"},
    {181, "Select Media"},
    {182, "Start Application 1"},
    {183, "Start Application 2"},
    {186, ";"},
    {187, "="},
    {188, ","},
    {189, "-"},
    {190, "."},
    {191, "/"},
    {192, "`"},
    {219, "["},
    {220, "\\"},
    {221, "]"},
    {222, "'"},
    {250, "Play"},
    {251, "Zoom"},
});

// Indexed by key number minus 112, so the order and the count of 24 must match the range 112 to
// 135 in keyName.
constexpr std::array<std::string_view, 24> kFunctionKeys = {
    "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12",
    "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
constexpr std::array<std::string_view, 10> kKeypadDigits = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                                            "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
// Digits sit at 0 to 9 and letters from 10, so 'C' (67) is found at 10 + 67 - 65 = 12.
constexpr std::string_view kLettersAndDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

std::string_view ShortcutCode::keyName(int key) {
    if (key >= '0' && key <= '9') {
        return kLettersAndDigits.substr(static_cast<std::size_t>(key - '0'), 1);
    }
    if (key >= 'A' && key <= 'Z') {
        return kLettersAndDigits.substr(static_cast<std::size_t>(10 + key - 'A'), 1);
    }
    if (key >= 96 && key <= 105) {
        return kKeypadDigits[static_cast<std::size_t>(key - 96)];
    }
    if (key >= 112 && key <= 135) {
        return kFunctionKeys[static_cast<std::size_t>(key - 112)];
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) {
            return named.name;
        }
    }
    // An empty name is also the signal by which usable rejects a key, so adding a key to the
    // tables makes its codes usable too.
    return {};
}

// Zero, negative codes, unknown bits and unnamed keys are refused. 131138 is kCtrl + 66, so it
// passes as Ctrl with "B"; kCtrl alone has key 0, which has no name, and gives 0.
std::int32_t ShortcutCode::usable(std::int32_t code) {
    constexpr std::int32_t kKnownBits = kKeyMask | kShift | kCtrl | kAlt;
    if (code <= 0 || (code & ~kKnownBits) != 0 || keyName(keyOf(code)).empty()) {
        return 0;
    }
    return code;
}

std::string ShortcutText(std::int32_t code) {
    code = ShortcutCode::usable(code);
    std::string text;
    if (code & ShortcutCode::kCtrl) {
        text += "Ctrl + ";
    }
    if (code & ShortcutCode::kShift) {
        text += "Shift + ";
    }
    if (code & ShortcutCode::kAlt) {
        text += "Alt + ";
    }
    text += ShortcutCode::keyName(ShortcutCode::keyOf(code));
    // The text is empty only when the code became 0, because a usable code has a key name.
    return text.empty() ? "None" : text;
}

} // namespace vardel
