#include "core/commands/CommandSlots.h"
#include "core/storage/sqlite/Database.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/MainWindow.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/EveryWindow.h"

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
    addEveryWindowRows();
}

void ControlsReachableTest::everyControlTakesTheClicksAtItsCentre() {
    QFETCH(int, slot);
    AppFixture fixture;
    QVERIFY(fixture.start());
    QWidget* window = openWindowOfRow(fixture, slot);
    QVERIFY(window != nullptr);
    QCOMPARE(coveredControls(window), QStringList());
    QVERIFY(fixture.quit());
}

QTEST_MAIN(ControlsReachableTest)
#include "ControlsReachableTest.moc"
