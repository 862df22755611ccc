#pragma once

#include <QKeyCombination>

#include <cstdint>

class QKeyEvent;

namespace vardel {

// Between Qt's keys and the stored shortcut codes. A key the codes cannot name gives 0.
int keyNumberForQtKey(int qtKey, bool keypad);
std::int32_t shortcutCodeForKeyEvent(const QKeyEvent& event);
// The Qt key combination a stored code stands for; an empty combination for 0 or an unknown key.
QKeyCombination keyCombinationForCode(std::int32_t code);

} // namespace vardel
