/*
 * Reads and writes the callsign and location held in the userdata table. Both save functions share
 * one helper, which runs the update and reports its outcome. The read gives an empty optional both
 * for a failed query and for a table without the row; only the first is reported.
 */
#include "core/prefs/OperatorIdentity.h"
#include "core/base/ProgramName.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/store/Schema.h"

namespace vardel {

namespace {

bool saveUserData(Database& db, std::string_view column, std::string_view text, std::string_view saved,
                  Reporter& reporter) {
    if (!db.execute(RecordOneUpdate("userdata", {column}), {std::string(text)})) {
        reporter.error("CheckEnterKey", db.lastError());
        return false;
    }
    reporter.info("CheckEnterKey", saved);
    return true;
}

} // namespace

std::optional<OperatorIdentity> FetchInfobar(Database& db, Reporter& reporter) {
    Statement row = db.query("SELECT callsign, location FROM userdata WHERE record='1'");
    if (!row.ok()) {
        reporter.error("FetchInfobar",
                       "Could not retrieve " VARDEL_TITLE " callsign and location info from the database.");
        return std::nullopt;
    }
    std::optional<OperatorIdentity> identity;
    // If several rows match, the last one wins; with none, the optional stays empty. SqlUnquote is
    // applied here, so callers get the plain text.
    while (row.next()) {
        identity = OperatorIdentity{SqlUnquote(row.textView(0)), SqlUnquote(row.textView(1))};
    }
    return identity;
}

bool SaveOperatorCallsign(Database& db, std::string_view callsign, Reporter& reporter) {
    return saveUserData(db, "callsign", callsign, "User callsign has been updated in the database.",
                        reporter);
}

bool SaveOperatorLocation(Database& db, std::string_view location, Reporter& reporter) {
    return saveUserData(db, "location", location, "User location has been updated in the database.",
                        reporter);
}

} // namespace vardel
