#include "core/contacts/ContactSave.h"
#include "core/base/ProgramName.h"

#include "core/base/Reporter.h"
#include "core/base/TextHelpers.h"

namespace vardel {

namespace {

std::string textColumnList() {
    std::string columns;
    for (int i = 0; i < kContactTextCount; ++i) {
        columns += (i == 0 ? "" : ", ") + std::string(kContactColumns[static_cast<std::size_t>(i)]);
    }
    return columns;
}

// The values as the table keeps them: texts as typed, the date turned round to yyyy-mm-dd.
SqlValues storedValues(const ContactRecord& typed) {
    SqlValues values;
    values.reserve(kContactTextCount + 1);
    for (int i = 0; i < kContactTextCount; ++i) {
        const auto field = static_cast<ContactField>(i);
        values.emplace_back(field == ContactField::Date ? ToStoredDate(typed[field]) : typed[field]);
    }
    return values;
}

const std::string& textOf(const SqlValue& value) {
    return std::get<std::string>(value);
}

} // namespace

SaveStatement BuildInsertStatement(const ContactRecord& typed) {
    SaveStatement statement;
    statement.values = storedValues(typed);
    const std::string head = "INSERT INTO vardel(" + textColumnList() + ")VALUES(";
    statement.literalText = head;
    statement.boundText = head;
    for (std::size_t i = 0; i < statement.values.size(); ++i) {
        statement.literalText += (i == 0 ? "'" : "','") + SqlQuote(textOf(statement.values[i]));
        statement.boundText += i == 0 ? "?" : ", ?";
    }
    statement.literalText += "')";
    statement.boundText += ")";
    return statement;
}

SaveStatement BuildUpdateStatement(const ContactRecord& typed, std::string_view editedRecord,
                                   const ChangedFields& changed) {
    SaveStatement statement;
    const SqlValues values = storedValues(typed);
    statement.literalText = "UPDATE vardel SET";
    statement.boundText = "UPDATE vardel SET";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!changed[i]) {
            continue;
        }
        const std::string column = (statement.values.empty() ? " " : ", ") + std::string(kContactColumns[i]);
        statement.literalText += column + "='" + SqlQuote(textOf(values[i])) + "'";
        statement.boundText += column + "=?";
        statement.values.push_back(values[i]);
    }
    if (statement.values.empty()) {
        // Nothing changed: the statement still tells whether the contact is there.
        statement.literalText += " record=record";
        statement.boundText += " record=record";
    }
    statement.literalText += " Where record='" + SqlQuote(editedRecord) + "'";
    statement.boundText += " Where record=?";
    statement.values.emplace_back(std::string(editedRecord));
    return statement;
}

std::string LastRecord(Database& db, std::string_view table, Reporter& reporter) {
    // Callers name one of the program's own tables; no typed text reaches this statement.
    std::optional<std::string> last =
        db.lastRowText("SELECT MAX(record) AS LASTREC FROM '" + std::string(table) + "'");
    if (!last) {
        reporter.error("LastRecord",
                       "No last record number detected in the database, maybe no records exist?.");
        return {};
    }
    return *last;
}

std::string DatabaseLastInsertRowId(Database& db, Reporter& reporter) {
    if (!db.isOpen()) {
        reporter.error("DatabaseLastInsertRowId",
                       "Could not get the last record number inserted into the database.");
        return {};
    }
    return std::to_string(db.lastInsertRowId());
}

std::string NextRecordNumber(Database& db, Reporter& reporter) {
    return std::to_string(static_cast<long long>(LeadingNumber(LastRecord(db, "vardel", reporter))) + 1);
}

std::optional<ContactRecord> LoadStoredContact(Database& db, std::string_view record, std::string_view module,
                                               Reporter& reporter) {
    Statement query = db.query("SELECT * FROM vardel WHERE record=?", {std::string(record)});
    std::optional<ContactRecord> found;
    if (query.next() && query.columnCount() >= kContactColumnCount) {
        found.emplace();
        for (int i = 0; i < kContactTextCount; ++i) {
            found->texts[static_cast<std::size_t>(i)] = query.text(i);
        }
        found->record = query.text(kContactTextCount);
    }
    if (!query.ok() || query.failed()) {
        reporter.error(module, db.lastError());
        return std::nullopt;
    }
    return found;
}

Requester BadEntryRequester(std::string_view operatorCallsign) {
    return {"This is a bad log entry.",
            "Nothing to save " + std::string(operatorCallsign) +
                "\r\n\r\nThere is no point saving this record as the callsign area is empty.\r\n\r\n Either "
                "enter a callsign in the callsign field or exit this form."};
}

SaveResult SaveLogEntry(Database& db, FormMode mode, const ContactRecord& typed,
                        std::string_view editedRecord, Reporter& reporter, const ChangedFields& changed) {
    SaveResult result;
    result.contact = typed;
    const std::string& callsign = typed[ContactField::Callsign];
    if (callsign.empty()) {
        result.outcome = SaveResult::Outcome::EmptyCallsign;
        return result;
    }
    const std::string_view module = formMode(mode).module;

    if (mode == FormMode::Edit) {
        const SaveStatement update = BuildUpdateStatement(typed, editedRecord, changed);
        if (!db.execute(update.boundText, update.values)) {
            reporter.error(module, db.lastError());
            result.outcome = SaveResult::Outcome::Failed;
            return result;
        }
        if (db.changes() == 0) {
            reporter.error(module, "The edited " VARDEL_TITLE " record is no longer in the database.");
            result.outcome = SaveResult::Outcome::EditedRecordGone;
            return result;
        }
        result.outcome = SaveResult::Outcome::Updated;
        result.contact.record = std::string(editedRecord);
        result.confirmation = {
            "Old record: " + std::string(editedRecord),
            callsign + "'s edited details have been saved to the database.\r\n\r\nYou can now find "
                       "this record using the search function to list it, edit it again or delete it."};
        return result;
    }

    const SaveStatement insert = BuildInsertStatement(typed);
    if (!db.execute(insert.boundText, insert.values)) {
        reporter.error(module, db.lastError());
        result.outcome = SaveResult::Outcome::Failed;
        return result;
    }
    result.contact.record = DatabaseLastInsertRowId(db, reporter);
    if (result.contact.record.empty()) {
        result.outcome = SaveResult::Outcome::NoRecordNumber;
        return result;
    }
    result.outcome = SaveResult::Outcome::Inserted;
    result.confirmation = NewRecordConfirmation(result.contact.record, callsign);
    return result;
}

Requester NewRecordConfirmation(std::string_view record, std::string_view callsign) {
    return {"New record: " + std::string(record),
            "Added " + std::string(callsign) +
                " to the database.\r\n\r\nYou can now find this record using the search function "
                "to list it, edit it or delete it."};
}

} // namespace vardel
