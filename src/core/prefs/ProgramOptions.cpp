#include "core/prefs/ProgramOptions.h"

#include "core/shell/Reporter.h"
#include "core/store/Database.h"
#include "core/store/TextHelpers.h"

namespace vardel {

void ReadProgramOptions(Database& db, ProgramOptions& options, Reporter& reporter) {
    Statement row = db.query("SELECT * FROM settings WHERE record='1'");
    if (!row.ok()) {
        reporter.error("ReadProgramOptions", "Could not read the program options from the database.");
        return;
    }
    while (row.next()) {
        options.formfade = LeadingNumber(row.textView(0));
        options.messagesave = LeadingNumber(row.textView(1));
        options.screensnap = LeadingNumber(row.textView(2));
        options.titletime = LeadingNumber(row.textView(3));
        options.tooltips = LeadingNumber(row.textView(4));
        options.lastfield = LeadingNumber(row.textView(5));
        options.lasttype = LeadingNumber(row.textView(6));
        options.lastsearch = SqlUnquote(row.textView(7));
    }
}

} // namespace vardel
