#include "core/shell/WindowLayout.h"
#include "gui/commands/CommandCenter.h"
#include "gui/commands/ShortcutEditor.h"
#include "gui/commands/ShortcutKeys.h"
#include "gui/shell/MainWindow.h"
#include "support/AppFixture.h"

#include <QScreen>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

ShortcutEditor* openEditor(AppFixture& fixture) {
    fixture.app->dispatcher().run(Slot::Shortcuts);
    ShortcutEditor* editor = fixture.app->commands().shortcutKeys().editor();
    return editor != nullptr && QTest::qWaitForWindowExposed(editor) ? editor : nullptr;
}

} // namespace

// Windows of the program dragged near the screen's edges, with snapping on and off.
class WindowSnapTest final : public QObject {
    Q_OBJECT
private slots:
    void windowsSnapToTheWorkAreaWhileTheOptionIsOn();
    void windowsMoveFreelyWhileItIsOff();
};

void WindowSnapTest::windowsSnapToTheWorkAreaWhileTheOptionIsOn() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    ShortcutEditor* editor = openEditor(fixture);
    QVERIFY(editor);
    const QRect area = editor->screen()->availableGeometry();
    const QSize frame = editor->frameGeometry().size();
    // Half way down the room the window leaves, away from the top and bottom bands.
    const int y = (area.height() - frame.height()) / 2;
    QVERIFY(y > kSnapDistance);
    const struct {
        QPoint movedTo;
        QPoint endsAt;
    } drag[] = {
        {{60, y}, {60, y}}, // in no band
        {{49, y}, {0, y}},  // into the left band: jumps to the edge
        {{30, y}, {30, y}}, // within the band: follows
        {{-40, y}, {0, y}}, // never leaves the work area
        {{area.width() - frame.width() - 40, y}, {area.width() - frame.width(), y}},
        {{60, area.height() - frame.height() - 10}, {60, area.height() - frame.height()}},
    };
    for (const auto& move : drag) {
        editor->move(area.topLeft() + move.movedTo);
        QTRY_COMPARE(editor->frameGeometry().topLeft(), area.topLeft() + move.endsAt);
    }

    // The main window snaps too; here it is wider than the screen, so its right edge goes to the screen's.
    MainWindow& window = fixture.app->mainWindow();
    window.move(area.topLeft() + QPoint(10, 30));
    QTRY_COMPARE(window.frameGeometry().topLeft(),
                 area.topLeft() + QPoint(std::min(0, area.width() - window.frameGeometry().width()), 0));
    QVERIFY(fixture.quit());
}

void WindowSnapTest::windowsMoveFreelyWhileItIsOff() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    fixture.app->dispatcher().run(Slot::ScreenSnap);
    QCOMPARE(fixture.app->options().screensnap, 0);
    ShortcutEditor* editor = openEditor(fixture);
    QVERIFY(editor);
    const QRect area = editor->screen()->availableGeometry();
    editor->move(area.topLeft() + QPoint(30, 20));
    QTest::qWait(20);
    QCOMPARE(editor->frameGeometry().topLeft(), area.topLeft() + QPoint(30, 20));
    editor->move(area.topLeft() + QPoint(-100, area.height() - 50));
    QTest::qWait(20);
    QVERIFY(editor->frameGeometry().left() < area.left());
    QVERIFY(editor->frameGeometry().bottom() > area.bottom());
    QVERIFY(fixture.quit());
}

QTEST_MAIN(WindowSnapTest)
#include "WindowSnapTest.moc"
