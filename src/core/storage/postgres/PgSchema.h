#pragma once

#include "core/storage/postgres/PgConnection.h"

#include <string>

namespace vardel {

// The tables a shared log keeps on the server: the contacts with their record numbers from a
// server sequence, the fields kept from imported records, the log's identity and the change
// feed (a sequence, a table of changes and a notification on every commit that changed
// contacts). Everything a single station decides for itself (options, shortcut keys, widths, the
// remembered search, the operator, the radio) stays with that station.
inline constexpr int kServerSchemaVersion = 3;
// The notification channel a commit that changed contacts sends on.
inline constexpr const char* kChangeChannel = "vardel_changes";

struct SchemaCheck {
    bool ready = false;
    // Why the log cannot be used; empty when ready.
    std::string failure;
    // The log was made by a newer Vardel (otherwise it is no log, or the link broke).
    bool newer = false;
    // The log's identity: the same text at every station that opens it.
    std::string logIdentity;
};

// Makes an empty database a shared log, brings one made by an older Vardel up to date and refuses
// one made by a newer one.
SchemaCheck PrepareServerSchema(PgConnection& connection);

// The statements that made a shared log of schema version 1 (no journal identity for contacts),
// kept so the upgrade step can be tested against exactly what was once created.
extern const char* const kServerSchemaVersion1;

} // namespace vardel
