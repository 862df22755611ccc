#include "core/base/Database.h"
#include "core/commands/CommandSlots.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/MainWindow.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

// A click lands on the topmost widget under the pointer, so a frame laid over a control after it
// was built would swallow every click meant for the control.
class ControlsReachableTest final : public QObject {
    Q_OBJECT
private slots:
    void everyControlTakesTheClicksAtItsCentre_data();
    void everyControlTakesTheClicksAtItsCentre();
};

namespace {

bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractScrollArea*>(widget);
}

// The controls of a window whose centre another widget covers.
QStringList coveredControls(QWidget* window) {
    QStringList covered;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!isControl(control) || !control->isVisibleTo(window) || control->parentWidget() == nullptr ||
            qobject_cast<QAbstractScrollArea*>(control->parentWidget()->parentWidget())) {
            continue; // scroll bars and the like belong to their scroll area
        }
        const QPoint centre = control->parentWidget()->mapTo(window, control->geometry().center());
        QWidget* hit = window->childAt(centre);
        if (hit != control && !control->isAncestorOf(hit)) {
            covered << control->objectName() + " under " + (hit ? hit->metaObject()->className() : "nothing");
        }
    }
    return covered;
}

} // namespace

void ControlsReachableTest::everyControlTakesTheClicksAtItsCentre_data() {
    QTest::addColumn<int>("slot");
    QTest::newRow("main window") << -1;
    QTest::newRow("contact form") << static_cast<int>(Slot::AddEntry);
    QTest::newRow("typed lines") << static_cast<int>(Slot::AddManyEntries);
    QTest::newRow("import") << static_cast<int>(Slot::ImportEntries);
    QTest::newRow("quick info") << static_cast<int>(Slot::QuickInfo);
    QTest::newRow("shortcut keys") << static_cast<int>(Slot::Shortcuts);
}

void ControlsReachableTest::everyControlTakesTheClicksAtItsCentre() {
    QFETCH(int, slot);
    AppFixture fixture;
    QVERIFY(fixture.start());
    fixture.app->options().formfade = 0;
    fixture.app->database().execute("INSERT INTO vardel(callsign, date) VALUES('G4ABC', '2012-01-01')");
    fixture.app->dispatcher().run(Slot::ReopenDatabase);
    fixture.app->contactList().selectRow(0);

    QWidget* window = &fixture.app->mainWindow();
    if (slot >= 0) {
        fixture.app->dispatcher().run(static_cast<Slot>(slot));
        window = fixture.app->childWindowHost().openWindow();
        QVERIFY(window != nullptr);
    }
    QCOMPARE(coveredControls(window), QStringList());
    QVERIFY(fixture.quit());
}

QTEST_MAIN(ControlsReachableTest)
#include "ControlsReachableTest.moc"
