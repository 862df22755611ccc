/*
 * Checks that the list shown after a write matches the log on disk. Each test changes the log in
 * some way (form, typed lines, import, another database), then types a fixed set of searches into
 * the main window. The record numbers listed are compared, in order, with those found by running
 * the search statement on the application's open connection. Before each test a new application is
 * started with three contacts, and it is shut down afterwards.
 */
#include "core/base/Reporter.h"
#include "core/search/SearchQuery.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "core/storage/sqlite/SqliteSearch.h"
#include "core/store/ListColumns.h"
#include "gui/contacts/ContactEditing.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/MultiAddOperations.h"
#include "gui/contacts/MultiAddWindow.h"
#include "gui/interchange/ImportWindow.h"
#include "gui/interchange/InterchangeOperations.h"
#include "gui/shell/MainWindow.h"
#include "gui/store/ContactList.h"
#include "gui/store/ContactListModel.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace vardel;
using namespace vardel::testing;

namespace {

// One search as a user would enter it. Field and type are positions in the two combo boxes, so
// reordering the entries there changes what these searches ask for.
struct Search {
    int field;
    int type;
    const char* text;
};

// Searches that reach every column of a contact and both ways of narrowing as the text grows.
constexpr Search kSearches[] = {
    {0, 0, ""},      // everything
    {0, 0, "g4"},    // all fields, typed key by key
    {1, 1, "G4NEW"}, // one callsign exactly
    {10, 8, "Fr"},   // names beginning with Fr
    {8, 0, "7300"},  // radio, which "All Fields" leaves out
    {14, 3, "2011"}, // dates after a year
};

// Writes straight to the database, past the application's own saving, so an application that has
// the log open does not learn of the contact until it reads the log again. The radio is the same
// for each, which is what the search for 7300 looks for.
void addContact(Database& db, const char* callsign, const char* name, const char* date) {
    db.execute("INSERT INTO vardel(callsign, name, radio, date) VALUES(?, ?, 'IC-7300', ?)",
               {std::string(callsign), std::string(name), std::string(date)});
}

} // namespace

// Every write keeps the contacts in memory as the file holds them: after each one, typed
// searches list exactly the contacts, in exactly the order, that the search's statement finds in
// the file.
class SearchAfterWritesTest final : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test slot, so no test sees the contacts
    // another one wrote.
    void init();
    void cleanup();
    void addEditDuplicateAndDelete();
    void anEditOfAContactNoLongerListed();
    void typedLinesAndImport();
    void anotherDatabaseAndTheDefaultAgain();

private:
    // Chooses the field and type and types the text key by key into an emptied search box.
    void typeSearch(const Search& search);
    // Types each search and compares the list with the statement run on the open file.
    void expectSearchesAsInTheFile();
    QStringList listedRecords() const;
    QStringList fileRecords(int field, const QString& typeLabel, const QString& text);
    // What the search controls show, as the statement finds it in the open file.
    QStringList fileRecordsOfTheControls();
    // Opens the form through the given command and fills in callsign and name, but does not press
    // Save; the caller does that. Null if the command opened no form.
    ContactForm* saveForm(Slot slot, const QString& callsign, const QString& name);

    std::unique_ptr<AppFixture> m_fixture;
};

void SearchAfterWritesTest::init() {
    m_fixture = std::make_unique<AppFixture>();
    QVERIFY(m_fixture->start());
    m_fixture->app->options().formfade = 0;
    m_fixture->app->options().messagesave = 0;
    // The callsigns hold G4 at the start, in the middle and not at all, two names begin with Fr,
    // and two contacts share a date, so equal dates have to come out in the right order too.
    Database& db = ConnectionOf(*m_fixture);
    addContact(db, "G4ABC", "Fred", "2012-03-13");
    addContact(db, "MG4X", "Frank", "2010-01-01");
    addContact(db, "EI2B", "Ann", "2012-03-13");
    // The three contacts went in behind the application's back; reopening makes it read them.
    m_fixture->app->dispatcher().run(Slot::ReopenDatabase);
}

void SearchAfterWritesTest::cleanup() {
    QVERIFY(m_fixture->quit());
    m_fixture.reset();
}

// Reads the record column from the top row down, so comparing two such lists checks their order as
// well as their contents.
QStringList SearchAfterWritesTest::listedRecords() const {
    const ContactListModel& model = m_fixture->app->contactList().model();
    QStringList records;
    for (int row = 0; row < model.rowCount(); ++row) {
        records << model.index(row, static_cast<int>(ListColumn::Record)).data().toString();
    }
    return records;
}

QStringList SearchAfterWritesTest::fileRecords(int field, const QString& typeLabel, const QString& text) {
    // The statement is built from the type's label, not from its position in the combo box, while
    // the field goes in as a position.
    const SearchStatement statement =
        BuildSearchStatement(field, typeLabel.toStdString(), text.toStdString());
    Statement rows =
        ConnectionOf(*m_fixture)
            .query(statement.boundText, SqlValues(statement.values.begin(), statement.values.end()));
    QStringList records;
    while (rows.next()) {
        // Columns count from 0, so this index is the column right after the contact's texts, where
        // the record number stands.
        records << QString::fromStdString(rows.text(kContactTextCount));
    }
    return records;
}

void SearchAfterWritesTest::typeSearch(const Search& search) {
    MainWindow& window = m_fixture->app->mainWindow();
    window.searchFieldCombo()->setCurrentIndex(search.field);
    window.searchTypeCombo()->setCurrentIndex(search.type);
    // Clearing a box that is already empty changes nothing and sends no signal. Putting a letter
    // in first makes the clear a real change, which matters most for the search with no text,
    // where no key follows.
    window.searchText()->setText(QStringLiteral("x"));
    window.searchText()->clear();
    // Key by key, so G4NEW passes through G, G4, G4N and G4NE, and each step can narrow the result
    // of the one before.
    QTest::keyClicks(window.searchText(), QString::fromUtf8(search.text));
}

void SearchAfterWritesTest::expectSearchesAsInTheFile() {
    for (const Search& search : kSearches) {
        typeSearch(search);
        QCOMPARE(listedRecords(), fileRecordsOfTheControls());
    }
}

// Takes the search from the controls instead of from the table above, so it also serves where the
// application has searched on its own.
QStringList SearchAfterWritesTest::fileRecordsOfTheControls() {
    const MainWindow& window = m_fixture->app->mainWindow();
    return fileRecords(window.searchFieldCombo()->currentIndex(), window.searchTypeCombo()->currentText(),
                       window.searchText()->text());
}

ContactForm* SearchAfterWritesTest::saveForm(Slot slot, const QString& callsign, const QString& name) {
    m_fixture->app->dispatcher().run(slot);
    // A QPointer turns null when the form is deleted. Callers keep the result in one as well, to
    // see when saving has closed the form.
    QPointer<ContactForm> form = m_fixture->app->contactEditing().form();
    if (form == nullptr) {
        return nullptr;
    }
    form->callsignField()->setText(callsign);
    form->findChild<QComboBox*>(QStringLiteral("NameCombo"))->setEditText(name);
    return form;
}

// One contact goes through each kind of write in turn, with the full set of searches after each,
// so an error is caught at the write that caused it.
void SearchAfterWritesTest::addEditDuplicateAndDelete() {
    ContactList& list = m_fixture->app->contactList();
    expectSearchesAsInTheFile();

    QPointer<ContactForm> form = saveForm(Slot::AddEntry, QStringLiteral("G4NEW"), QStringLiteral("Fritz"));
    QVERIFY(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    // The three contacts from init have the numbers 1 to 3, so the new one is 4.
    QCOMPARE(listedRecords().last(), QStringLiteral("4")); // appended until the next search
    expectSearchesAsInTheFile();

    // Row 0 belongs to the last search typed, the one for dates after 2011, not to the whole log.
    list.selectRow(0);
    form = saveForm(Slot::EditEntry, QStringLiteral("G4NEW"), QStringLiteral("Frieda"));
    QVERIFY(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    expectSearchesAsInTheFile();

    list.selectRow(0);
    // Callsign and name equal those of a contact from init, so the searches now meet contacts that
    // differ in little more than their number.
    form = saveForm(Slot::DuplicateEntry, QStringLiteral("G4ABC"), QStringLiteral("Fred"));
    QVERIFY(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    expectSearchesAsInTheFile();

    // An empty search lists the whole log: three contacts from init, one added and one duplicated
    // make 5. The edit added none.
    typeSearch({0, 0, ""});
    QCOMPARE(list.rowCount(), 5);
    list.selectRow(1);
    m_fixture->app->dispatcher().run(Slot::DeleteEntry);
    QCOMPARE(list.rowCount(), 4);
    expectSearchesAsInTheFile();
}

void SearchAfterWritesTest::anEditOfAContactNoLongerListed() {
    ContactList& list = m_fixture->app->contactList();
    typeSearch({0, 0, ""});
    list.selectRow(2);
    // The record number is noted before the edit, because it stays the same while the callsign
    // changes to ZZ9Z.
    const QString edited = list.model().index(2, static_cast<int>(ListColumn::Record)).data().toString();
    QPointer<ContactForm> form = saveForm(Slot::EditEntry, QStringLiteral("ZZ9Z"), QStringLiteral("Zed"));
    QVERIFY(form);
    // While the form is open the list is searched to show nothing of that contact.
    typeSearch({0, 0, "MG4X"});
    // An empty list would also lack the edited contact, so the next check means something only if
    // the search found another one.
    QVERIFY(!listedRecords().isEmpty());
    QVERIFY(!listedRecords().contains(edited));
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    QTRY_VERIFY(form.isNull());
    expectSearchesAsInTheFile();
    // The saved contact had no row to update, yet a search for its new callsign must find it, and
    // find nothing else.
    typeSearch({0, 0, "ZZ9"});
    QCOMPARE(listedRecords(), QStringList{edited});
}

void SearchAfterWritesTest::typedLinesAndImport() {
    m_fixture->app->dispatcher().run(Slot::AddManyEntries);
    MultiAddWindow* lines = m_fixture->app->multiAdd().window();
    QVERIFY(lines != nullptr);
    // The first line ends with an empty note. The second has g4 in both its callsign and its note,
    // and both names begin with Fr, so the searches have new contacts to find.
    lines->editor()->setPlainText(QStringLiteral("G4NEW/7.050/CW/Fran/Leeds/United Kingdom/\n"
                                                 "2E0G4/14.2/SSB/Frodo/York/Ireland/g4 note"));
    QTest::mouseClick(lines->runButton(), Qt::LeftButton);
    QTest::keyClick(lines, Qt::Key_Escape);
    QTRY_VERIFY(!m_fixture->app->childWindows().open);
    expectSearchesAsInTheFile();

    // The log exported and read back in doubles every contact.
    typeSearch({0, 0, ""});
    const qsizetype before = listedRecords().size();
    // Three contacts from init and the two typed lines.
    QCOMPARE(before, 5);
    const QString file = m_fixture->path("log");
    // The prompt takes its answer from here, so it must be set before the command runs. The name
    // has no ending; the export writes log.xml, which is read back below.
    m_fixture->prompts.saveAnswers = {{file, 0}};
    m_fixture->app->dispatcher().run(Slot::ExportEntries);
    // The export goes on after the command returns, and the import needs the finished file.
    QTRY_VERIFY(!m_fixture->app->interchange().exportRunning());
    m_fixture->app->dispatcher().run(Slot::ImportEntries);
    ImportWindow* import = m_fixture->app->interchange().importWindow();
    QVERIFY(import != nullptr);
    m_fixture->prompts.fileAnswers = {file + ".xml"};
    QTest::mouseClick(import->importButton(), Qt::LeftButton);
    QTRY_VERIFY(!m_fixture->app->interchange().importRunning());
    QTest::keyClick(import, Qt::Key_Escape);
    QTRY_VERIFY(!m_fixture->app->childWindows().open);
    QCOMPARE(listedRecords(), fileRecordsOfTheControls()); // searched again as the window closed
    typeSearch({0, 0, ""});
    // Contacts already in the log are imported again as new ones, so 5 become 10.
    QCOMPARE(listedRecords().size(), 2 * before);
    expectSearchesAsInTheFile();
}

void SearchAfterWritesTest::anotherDatabaseAndTheDefaultAgain() {
    const QString other = m_fixture->path("other.Zep");
    {
        // The block ends this connection before the application opens the same file. The reporter
        // is declared first and so outlives the database that was opened with it.
        SilentReporter silent;
        Database db = OpenDatabase(other.toStdString(), silent).database;
        addContact(db, "G4NEW", "Fred", "2001-01-01");
        addContact(db, "OTHER", "Frank", "2011-05-05");
    }
    m_fixture->prompts.fileAnswers = {other};
    m_fixture->app->dispatcher().run(Slot::OpenDatabase);
    // Both logs number their contacts from 1, but the default one holds three, so a row left over
    // from it would show up here.
    QCOMPARE(listedRecords(), (QStringList{"1", "2"}));
    expectSearchesAsInTheFile();

    m_fixture->app->dispatcher().run(Slot::ReopenDatabase);
    QCOMPARE(listedRecords(), fileRecordsOfTheControls());
    // Two empty lists would compare equal, so the check above needs at least one contact listed.
    QVERIFY(!listedRecords().isEmpty());
    expectSearchesAsInTheFile();
}

QTEST_MAIN(SearchAfterWritesTest)
#include "SearchAfterWritesTest.moc"
