#include "core/prefs/ProgramOptions.h"

#include "core/base/Database.h"
#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"
#include "core/store/Schema.h"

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

const OptionToggle* findOptionToggle(Slot slot) {
    for (const OptionToggle& toggle : kOptionToggles) {
        if (toggle.slot == slot) {
            return &toggle;
        }
    }
    return nullptr;
}

std::string OptionUpdateStatement(const OptionToggle& toggle) {
    return RecordOneUpdate("settings", {toggle.column});
}

std::string OptionUpdateStatementText(const OptionToggle& toggle, int value) {
    return "UPDATE settings SET " + std::string(toggle.column) + "='" + std::to_string(value) +
           "' WHERE record='1'";
}

ToggleOutcome ToggleOption(Database& db, ProgramOptions& options, const OptionToggle& toggle,
                           Reporter& reporter) {
    int& value = options.*toggle.value;
    ToggleOutcome outcome = ToggleOutcome::Unchanged;
    std::string_view message;
    if (value == 1) {
        value = 0;
        outcome = ToggleOutcome::SwitchedOff;
        message = toggle.switchedOff;
    } else if (value == 0) {
        value = 1;
        outcome = ToggleOutcome::SwitchedOn;
        message = toggle.switchedOn;
    }
    if (db.execute(OptionUpdateStatement(toggle), {std::to_string(value)})) {
        reporter.info(toggle.name, message);
    } else {
        reporter.error(toggle.name, toggle.failure);
    }
    return outcome;
}

} // namespace vardel
