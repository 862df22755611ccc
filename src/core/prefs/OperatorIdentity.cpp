#include "core/prefs/OperatorIdentity.h"

#include "core/shell/Reporter.h"
#include "core/store/Database.h"
#include "core/store/TextHelpers.h"

namespace vardel {

std::optional<OperatorIdentity> FetchInfobar(Database& db, Reporter& reporter) {
    Statement row = db.query("SELECT callsign, location FROM userdata WHERE record='1'");
    if (!row.ok()) {
        reporter.error("FetchInfobar",
                       "Could not retrieve Vardel(c) v5.00 callsign and location info from the database.");
        return std::nullopt;
    }
    std::optional<OperatorIdentity> identity;
    while (row.next()) {
        identity = OperatorIdentity{SqlUnquote(row.textView(0)), SqlUnquote(row.textView(1))};
    }
    return identity;
}

} // namespace vardel
