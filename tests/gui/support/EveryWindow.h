#pragma once

#include "core/commands/CommandSlots.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ChildWindowHost.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/store/ContactList.h"
#include "support/AppFixture.h"
#include "support/LogConnection.h"

#include <QApplication>
#include <QTest>

namespace vardel::testing {

// One test row for each of the program's windows: the main window (-1) and every child window,
// by the command that opens it.
inline void addEveryWindowRows() {
    QTest::addColumn<int>("slot");
    QTest::newRow("main window") << -1;
    QTest::newRow("contact form") << static_cast<int>(Slot::AddEntry);
    QTest::newRow("typed lines") << static_cast<int>(Slot::AddManyEntries);
    QTest::newRow("import") << static_cast<int>(Slot::ImportEntries);
    QTest::newRow("print") << static_cast<int>(Slot::PrintEntries);
    QTest::newRow("quick info") << static_cast<int>(Slot::QuickInfo);
    QTest::newRow("shortcut keys") << static_cast<int>(Slot::Shortcuts);
    QTest::newRow("about") << static_cast<int>(Slot::AboutVardel);
    QTest::newRow("radio") << static_cast<int>(Slot::RadioWindow);
    QTest::newRow("FT8 programs") << static_cast<int>(Slot::ListenerWindow);
}

// Opens the window of a row in a started program whose log holds one selected contact, without
// fading; null when it did not open.
inline QWidget* openWindowOfRow(AppFixture& fixture, int slot) {
    fixture.app->options().formfade = 0;
    ConnectionOf(fixture).execute(
        "INSERT INTO vardel(callsign, strength, qslsent, name, country, contacttype, category, date) "
        "VALUES('XX1AB', '9', '1', 'Fred', 'Netherlands', 'Competition', 'Police', '2012-03-13')");
    fixture.app->dispatcher().run(Slot::ReopenDatabase);
    fixture.app->contactList().selectRow(0);
    if (slot < 0) {
        return &fixture.app->mainWindow();
    }
    fixture.app->dispatcher().run(static_cast<Slot>(slot));
    if (QWidget* adopted = fixture.app->childWindowHost().openWindow()) {
        return adopted;
    }
    // Windows that stay open beside the log (awards, statistics, map, the export for LoTW) are
    // not the host's: the one shown is the program's other visible window.
    for (QWidget* shown : QApplication::topLevelWidgets()) {
        if (shown != &fixture.app->mainWindow() && shown->isVisible() && qobject_cast<ChildWindow*>(shown)) {
            return shown;
        }
    }
    return nullptr;
}

// Rows for the windows that stay open beside the log.
inline void addSideWindowRows() {
    QTest::addColumn<int>("slot");
    QTest::newRow("awards") << static_cast<int>(Slot::AwardsWindow);
    QTest::newRow("statistics") << static_cast<int>(Slot::StatisticsWindow);
    QTest::newRow("world map") << static_cast<int>(Slot::MapWindow);
    QTest::newRow("export for LoTW") << static_cast<int>(Slot::ExportForLotw);
}

} // namespace vardel::testing
