/*
 * Drives the real main window with simulated mouse and keyboard input and checks what Enter does
 * in different controls. In the callsign and location fields, Enter must write the text to the
 * userdata row and report it in the status line; in the search controls it must change nothing.
 * Each test starts its own AppFixture, waits until the window is active so that focus and keys
 * reach it, and reads results both from the widgets and from the database through ConnectionOf.
 * The data-driven test also restarts the program on the same fixture to show that the text was
 * stored.
 */
#include "gui/search/SearchControls.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/StatusLineWidget.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace vardel;
using namespace vardel::testing;

namespace {

// Activation is asynchronous on the window system, so this polls, processing events, and returns
// false if the window has not become active within the default timeout.
bool becomesActive(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Reads the row directly instead of asking the program, so a stale widget cannot hide a missing
// write. The column is joined into the SQL because a name cannot be bound as a parameter. "(no
// row)" keeps a missing record apart from an empty text.
std::string storedIdentity(AppFixture& fixture, const char* column) {
    Statement row =
        ConnectionOf(fixture).query("SELECT " + std::string(column) + " FROM userdata WHERE record='1'");
    return row.next() ? row.text(0) : "(no row)";
}

// Types into a field the way a user does: focus, replace the text, Enter.
void typeAndEnter(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// The operator's callsign and location in the info bar, and what Enter does in each control.
class OperatorIdentityTest final : public QObject {
    Q_OBJECT
private slots:
    void enterStoresTheTextAsTyped_data();
    void enterStoresTheTextAsTyped();
    void enterElsewhereEditsTheSelectedContactOrDoesNothing();
};

void OperatorIdentityTest::enterStoresTheTextAsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a callsign") << "G4ABC";
    QTest::newRow("quotes") << "O'Hare \"Airport\"";
    QTest::newRow("letters beyond ASCII") << "Zürich – Straße 7, Ærø";
    // 999 letters and one accented letter make 1,000 characters but 1,001 bytes in UTF-8, so a
    // limit counted in bytes would show.
    QTest::newRow("1,000 characters") << QString(999, u'W') + u'é';
    QTest::newRow("empty") << "";
}

void OperatorIdentityTest::enterStoresTheTextAsTyped() {
    QFETCH(QString, text);
    AppFixture fixture;
    QVERIFY(fixture.start());
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(becomesActive(&window));

    typeAndEnter(window.operatorCallsign(), text);
    QCOMPARE(window.statusLine()->message(),
             QStringLiteral("Info: User callsign has been updated in the database."));
    QCOMPARE(storedIdentity(fixture, "callsign"), text.toStdString());
    typeAndEnter(window.operatorLocation(), text + " QTH");
    QCOMPARE(window.statusLine()->message(),
             QStringLiteral("Info: User location has been updated in the database."));
    // Leaving a field without Enter stores nothing.
    QTest::mouseClick(window.operatorCallsign(), Qt::LeftButton);
    window.operatorCallsign()->setText(QStringLiteral("NOT SAVED"));
    QTest::mouseClick(window.searchText(), Qt::LeftButton);

    QVERIFY(fixture.quit());
    // The old program object must go before the second start, so that the fields compared below
    // are filled from storage and not left over.
    fixture.app.reset();
    QVERIFY(fixture.start());
    QCOMPARE(fixture.app->mainWindow().operatorCallsign()->text(), text);
    QCOMPARE(fixture.app->mainWindow().operatorLocation()->text(), text + " QTH");
    QVERIFY(fixture.quit());
}

void OperatorIdentityTest::enterElsewhereEditsTheSelectedContactOrDoesNothing() {
    AppFixture fixture;
    QVERIFY(fixture.start());
    ConnectionOf(fixture).execute("INSERT INTO vardel(callsign, date) VALUES(?, ?)",
                                  {std::string("XX1AB"), std::string("2012-01-01")});
    fixture.app->search().searchContacts();
    MainWindow& window = fixture.app->mainWindow();
    QVERIFY(becomesActive(&window));
    int edits = 0;
    fixture.app->dispatcher().setSlotHandler(Slot::EditEntry, [&edits] { ++edits; });

    const QString status = window.statusLine()->message();
    for (QWidget* control : std::initializer_list<QWidget*>{window.searchText(), window.searchFieldCombo(),
                                                            window.searchTypeCombo()}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        // Return and the keypad's Enter are different key codes in Qt, so both are sent.
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
    }
    QCOMPARE(edits, 0);
    QCOMPARE(window.statusLine()->message(), status);
    QCOMPARE(storedIdentity(fixture, "callsign"), std::string("ENTER CALLSIGN HERE"));

    window.contactList()->setFocus();
    // A row has to be selected first, as Enter in the list acts on the selected contact. The
    // single Return must run the replaced handler once.
    fixture.app->contactList().selectRow(0);
    QTest::keyClick(window.contactList(), Qt::Key_Return);
    QCOMPARE(edits, 1);
    QVERIFY(fixture.quit());
}

QTEST_MAIN(OperatorIdentityTest)
#include "OperatorIdentityTest.moc"
