/*
 * Translates between Qt's keys and the key numbers kept in shortcut codes. A key event is reduced
 * to a number and packed with its Ctrl, Shift and Alt states; the opposite direction unpacks a
 * code into a Qt key combination. Letters, digits and function keys are computed, and the rest go
 * through one table that both directions share. Several Qt keys may share a number, so going there
 * and back can end at a different Qt key.
 */
#include "gui/commands/KeyMapping.h"

#include "core/commands/ShortcutCode.h"

#include <QKeyEvent>

#include <array>

namespace vardel {

namespace {

// One row links a key number to a Qt key, with keypad telling whether the row stands for the key
// on the numeric keypad. Where a number occurs more than once, the first row is the one
// keyCombinationForCode() returns, so the order of such rows matters: 13 gives Return and 187
// gives Equal.
struct KeyPair {
    int number;
    Qt::Key qtKey;
    bool keypad;
};

// Keys whose number is not simply their character; letters, digits and F-keys are computed.
constexpr auto kKeyPairs = std::to_array<KeyPair>({
    {8, Qt::Key_Backspace, false},     {9, Qt::Key_Tab, false},
    {9, Qt::Key_Backtab, false}, // Shift + Tab arrives as its own key
    {12, Qt::Key_Clear, false},        {13, Qt::Key_Return, false},
    {13, Qt::Key_Enter, false},        {19, Qt::Key_Pause, false},
    {20, Qt::Key_CapsLock, false},     {27, Qt::Key_Escape, false},
    {32, Qt::Key_Space, false},        {33, Qt::Key_PageUp, false},
    {34, Qt::Key_PageDown, false},     {35, Qt::Key_End, false},
    {36, Qt::Key_Home, false},         {37, Qt::Key_Left, false},
    {38, Qt::Key_Up, false},           {39, Qt::Key_Right, false},
    {40, Qt::Key_Down, false},         {41, Qt::Key_Select, false},
    {42, Qt::Key_Printer, false},      {43, Qt::Key_Execute, false},
    {44, Qt::Key_Print, false},        {45, Qt::Key_Insert, false},
    {46, Qt::Key_Delete, false},       {47, Qt::Key_Help, false},
    {93, Qt::Key_Menu, false},         {95, Qt::Key_Sleep, false},
    {106, Qt::Key_Asterisk, true},     {107, Qt::Key_Plus, true},
    {108, Qt::Key_Comma, true},        {109, Qt::Key_Minus, true},
    {110, Qt::Key_Period, true},       {111, Qt::Key_Slash, true},
    {144, Qt::Key_NumLock, false},     {145, Qt::Key_ScrollLock, false},
    {166, Qt::Key_Back, false},        {167, Qt::Key_Forward, false},
    {168, Qt::Key_Refresh, false},     {169, Qt::Key_Stop, false},
    {170, Qt::Key_Search, false},      {171, Qt::Key_Favorites, false},
    {172, Qt::Key_HomePage, false},    {173, Qt::Key_VolumeMute, false},
    {174, Qt::Key_VolumeDown, false},  {175, Qt::Key_VolumeUp, false},
    {176, Qt::Key_MediaNext, false},   {177, Qt::Key_MediaPrevious, false},
    {178, Qt::Key_MediaStop, false},   {179, Qt::Key_MediaTogglePlayPause, false},
    {179, Qt::Key_MediaPlay, false},   {180, Qt::Key_LaunchMail, false},
    {181, Qt::Key_LaunchMedia, false}, {182, Qt::Key_Launch0, false},
    {183, Qt::Key_Launch1, false},     {186, Qt::Key_Semicolon, false},
    {186, Qt::Key_Colon, false},       {187, Qt::Key_Equal, false},
    {187, Qt::Key_Plus, false},        {188, Qt::Key_Comma, false},
    {188, Qt::Key_Less, false},        {189, Qt::Key_Minus, false},
    {189, Qt::Key_Underscore, false},  {190, Qt::Key_Period, false},
    {190, Qt::Key_Greater, false},     {191, Qt::Key_Slash, false},
    {191, Qt::Key_Question, false},    {192, Qt::Key_QuoteLeft, false},
    {192, Qt::Key_AsciiTilde, false},  {219, Qt::Key_BracketLeft, false},
    {219, Qt::Key_BraceLeft, false},   {220, Qt::Key_Backslash, false},
    {220, Qt::Key_Bar, false},         {221, Qt::Key_BracketRight, false},
    {221, Qt::Key_BraceRight, false},  {222, Qt::Key_Apostrophe, false},
    {222, Qt::Key_QuoteDbl, false},    {250, Qt::Key_Play, false},
    {251, Qt::Key_Zoom, false},
});

// Shifted digits arrive as their symbols on a US layout; they are still the digit keys.
constexpr std::array<Qt::Key, 10> kShiftedDigits = {
    Qt::Key_ParenRight, Qt::Key_Exclam,      Qt::Key_At,        Qt::Key_NumberSign, Qt::Key_Dollar,
    Qt::Key_Percent,    Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,   Qt::Key_ParenLeft};

} // namespace

// The steps run from the specific to the general: computed ranges, an exact table match, the table
// without the keypad distinction, and last the shifted digits. Returns 0 when none of them knows
// the key.
int keyNumberForQtKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        // Qt numbers its digit keys by their characters, so 7 in the main row gives 55, while 7 on
        // the keypad gives 96 + 7 = 103.
        return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return qtKey;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        // F1 gives 112, F5 gives 116 and F24 gives 135.
        return 112 + (qtKey - Qt::Key_F1);
    }
    for (const KeyPair& pair : kKeyPairs) {
        // The keypad flag must match too, because the same Qt key can mean two numbers: Plus is
        // 107 on the keypad and 187 elsewhere.
        if (pair.qtKey == qtKey && pair.keypad == keypad) {
            return pair.number;
        }
    }
    // Keypad Enter is such a key: it carries the keypad modifier, but its row does not, so it is
    // found here as 13.
    for (const KeyPair& pair : kKeyPairs) { // a keypad key with no keypad number of its own
        if (pair.qtKey == qtKey && !pair.keypad) {
            return pair.number;
        }
    }
    // The position in the array is the digit: Exclam stands at 1 and gives '1', which is 49. An
    // asterisk off the keypad has no table row and ends here as '8', while the keypad's was
    // already found as 106.
    if (!keypad) {
        for (std::size_t digit = 0; digit < kShiftedDigits.size(); ++digit) {
            if (kShiftedDigits[digit] == qtKey) {
                return '0' + static_cast<int>(digit);
            }
        }
    }
    return 0;
}

// Shift is stored as a flag beside the unshifted digit, so Shift + 1 arriving as Exclam becomes
// the number of '1' plus Shift. Other modifiers, such as Meta, are left out. A key without a
// number, such as Ctrl pressed alone, passes 0 as its key.
std::int32_t shortcutCodeForKeyEvent(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const int key = keyNumberForQtKey(event.key(), modifiers.testFlag(Qt::KeypadModifier));
    return ShortcutCode::make(key, modifiers.testFlag(Qt::ControlModifier),
                              modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::AltModifier));
}

// The reverse of the mapping above, with the flags of the code turned back into Qt modifiers
// before the key is looked up.
QKeyCombination keyCombinationForCode(std::int32_t code) {
    const int key = ShortcutCode::keyOf(code);
    Qt::KeyboardModifiers modifiers;
    if (code & ShortcutCode::kCtrl) {
        modifiers |= Qt::ControlModifier;
    }
    if (code & ShortcutCode::kShift) {
        modifiers |= Qt::ShiftModifier;
    }
    if (code & ShortcutCode::kAlt) {
        modifiers |= Qt::AltModifier;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
        return QKeyCombination(modifiers, static_cast<Qt::Key>(key));
    }
    if (key >= 96 && key <= 105) {
        // Number 101 becomes Key_5, and the keypad modifier keeps it apart from the 5 of the main
        // row.
        return QKeyCombination(modifiers | Qt::KeypadModifier, static_cast<Qt::Key>(Qt::Key_0 + key - 96));
    }
    if (key >= 112 && key <= 135) {
        // These bounds mirror F1 to F24 in keyNumberForQtKey(), so the two must be changed
        // together.
        return QKeyCombination(modifiers, static_cast<Qt::Key>(Qt::Key_F1 + key - 112));
    }
    for (const KeyPair& pair : kKeyPairs) {
        if (pair.number == key) {
            // A keypad row adds its modifier again, so 106 comes back as the keypad's asterisk.
            return QKeyCombination(pair.keypad ? modifiers | Qt::KeypadModifier : modifiers, pair.qtKey);
        }
    }
    // An unknown number gives Qt's unknown key, and the modifiers collected above are dropped.
    return QKeyCombination();
}

} // namespace vardel
