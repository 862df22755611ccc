#pragma once

#include "core/base/Reporter.h"
#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/Schema.h"
#include "support/AppFixture.h"

#include <QDir>

namespace vardel::testing {

// Opens the fixture's log file, creating it with its seed rows when missing, so a test can change
// rows before the program starts. Close it before starting the program.
inline Database openLogBeforeStart(AppFixture& fixture) {
    SilentReporter silent;
    QDir().mkpath(fixture.path("Database"));
    return OpenDatabase(fixture.path("Database/Vardel(c)_v5.00.Zep").toStdString(), silent).database;
}

} // namespace vardel::testing
