#include "core/contacts/MultiAddJob.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/contacts/ContactSave.h"
#include "core/contacts/MultiAdd.h"

namespace vardel {

namespace {
constexpr const char* kModule = "RunMultiAddJob";
}

void RunMultiAddJob(Database& db, const std::vector<std::string>& lines, Reporter& reporter,
                    const std::function<void(const ContactRecord&)>& contactAdded) {
    // One transaction for the whole job, a savepoint for each line: a failing line undoes only
    // itself, and a job of many lines does not wait for the disk once per line.
    Transaction job(db);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->empty()) {
            continue;
        }
        const std::optional<ContactRecord> contact = ParseMultiAddLine(*line);
        if (!contact) {
            reporter.error(kModule, "Incorrect number of items on this line, need 6. Skipping line.");
            continue;
        }
        db.execute("SAVEPOINT multiadd");
        const SaveStatement insert = BuildInsertStatement(*contact);
        if (!db.execute(insert.boundText, insert.values)) {
            reporter.error(kModule, db.lastError());
            db.execute("ROLLBACK TO multiadd");
            db.execute("RELEASE multiadd");
            continue;
        }
        db.execute("RELEASE multiadd");
        ContactRecord added = *contact;
        added.record = DatabaseLastInsertRowId(db, reporter);
        if (!added.record.empty()) {
            contactAdded(added);
        }
    }
    if (job.active() && !job.commit()) {
        reporter.error(kModule, db.lastError());
    }
}

} // namespace vardel
