/*
 * Checks the mapping between Qt key events and integer shortcut codes in both directions. One test
 * walks the base codes 1 to 255, turns each named one into a Qt key combination and feeds that
 * through codeOf(), which must give the same code back. The other is table driven: it starts from
 * key and modifier pairs as Qt reports them and compares the resulting code and its display text.
 */
#include "gui/commands/KeyMapping.h"
#include "core/commands/ShortcutCode.h"

#include <QKeyEvent>
#include <QTest>

using namespace vardel;

namespace {

std::int32_t codeOf(int key, Qt::KeyboardModifiers modifiers) {
    // No text or native key codes are passed, so the mapping has only the Qt key and the modifiers
    // to work from.
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return shortcutCodeForKeyEvent(event);
}

} // namespace

// Between the keys Qt reports and the stored shortcut codes.
class KeyMappingTest final : public QObject {
    Q_OBJECT
private slots:
    void everyNamedKeyRoundTripsWithEveryModifier();
    void keysAsTheKeyboardDeliversThem_data();
    void keysAsTheKeyboardDeliversThem();
};

void KeyMappingTest::everyNamedKeyRoundTripsWithEveryModifier() {
    int named = 0;
    for (int key = 1; key <= 255; ++key) {
        if (ShortcutCode::keyName(key).empty()) {
            // A code without a name must give the default combination, so naming a key and mapping
            // it have to change together.
            QVERIFY2(keyCombinationForCode(key) == QKeyCombination(), qPrintable(QString::number(key)));
            continue;
        }
        ++named;
        // Shift and Alt switch together here, so telling them apart is left to the Alt + Q and
        // Shift + 1 rows of the table below.
        for (const auto& [ctrl, shift, alt] :
             {std::tuple{false, false, false}, std::tuple{true, false, false}, std::tuple{false, true, true},
              std::tuple{true, true, true}}) {
            const std::int32_t code = ShortcutCode::make(key, ctrl, shift, alt);
            const QKeyCombination combination = keyCombinationForCode(code);
            QVERIFY2(combination.key() != Qt::Key_unknown && combination.key() != Qt::Key(0),
                     qPrintable(QString::number(code)));
            QCOMPARE(codeOf(combination.key(), combination.keyboardModifiers()), code);
        }
    }
    // The sum is 70, so at least 71 keys need names; without this check, a keyName() that always
    // returned nothing could let the loop pass.
    QVERIFY(named > 26 + 10 + 24 + 10); // letters, digits, F-keys, keypad digits and more
}

void KeyMappingTest::keysAsTheKeyboardDeliversThem_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    const auto shift = ShortcutCode::kShift;
    // 131137 is 131072 for Ctrl plus 65 for A.
    QTest::newRow("Ctrl + A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier) << 131137
                              << "Ctrl + A";
    QTest::newRow("Alt + Q") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::AltModifier) << 262225
                             << "Alt + Q";
    // Qt reports the shifted character, so '!' has to lead back to the 1 key: 65536 + 49 = 65585.
    QTest::newRow("Shift + 1 as !") << int(Qt::Key_Exclam) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                    << shift + '1' << "Shift + 1";
    QTest::newRow("Shift + = as +") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                    << shift + 187 << "Shift + =";
    QTest::newRow("Shift + Tab as back tab")
        << int(Qt::Key_Backtab) << Qt::KeyboardModifiers(Qt::ShiftModifier) << shift + 9 << "Shift + Tab";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 13
                                  << "Enter";
    QTest::newRow("keypad 5") << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 101
                              << "Num 5";
    QTest::newRow("keypad 7 without Num Lock")
        << int(Qt::Key_Home) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 36 << "Home";
    // The Qt key is the same as for Shift + = above; the keypad modifier is what selects 107
    // instead of 187.
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 107
                              << "Num +";
    QTest::newRow("Ctrl + Shift + Alt + Page Up")
        << int(Qt::Key_PageUp)
        << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
        << 131072 + 65536 + 262144 + 33 << "Ctrl + Shift + Alt + Page Up";
    QTest::newRow("F24") << int(Qt::Key_F24) << Qt::KeyboardModifiers() << 135 << "F24";
    QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << Qt::KeyboardModifiers() << 175 << "Volume Up";
    // A modifier pressed by itself yields 0, not the bare Ctrl bit 131072.
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0
                                << "None";
    QTest::newRow("the Windows key") << int(Qt::Key_Meta) << Qt::KeyboardModifiers(Qt::MetaModifier) << 0
                                     << "None";
    QTest::newRow("a letter of another alphabet")
        << int(Qt::Key_Udiaeresis) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0 << "None";
}

void KeyMappingTest::keysAsTheKeyboardDeliversThem() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);
    QFETCH(QString, text);
    const std::int32_t mapped = codeOf(key, modifiers);
    QCOMPARE(mapped, code);
    QCOMPARE(QString::fromStdString(ShortcutText(mapped)), text);
}

QTEST_MAIN(KeyMappingTest)
#include "KeyMappingTest.moc"
