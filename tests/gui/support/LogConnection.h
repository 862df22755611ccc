#pragma once

#include "core/storage/sqlite/Database.h"
#include "core/storage/sqlite/SqliteStorage.h"
#include "support/AppFixture.h"

namespace vardel::testing {

// The SQLite connection the running program writes its log through, for a test that inspects the
// file or changes it the way another program or a failing disk would.
inline Database& ConnectionOf(AppFixture& fixture) {
    return dynamic_cast<SqliteStorage&>(fixture.app->logbook().storage()).connection();
}

} // namespace vardel::testing
