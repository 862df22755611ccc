/*
 * Builds the SQL text that saves contacts, shortcut codes and options, reads the version row, and
 * copies a whole log. A contact save is built in two parallel forms from the same stored values:
 * literalText for reading, and boundText, whose question marks take the values in order, so text
 * and values have to grow together. The built statements are returned, not run. CopyDatabase works
 * on connections of its own: it fills a temporary file, checks it, and only then puts it in the
 * target's place.
 */
#include "core/storage/sqlite/SqliteStatements.h"

#include "core/base/OutputFile.h"
#include "core/base/TextHelpers.h"
#include "core/storage/sqlite/Schema.h"

#include <sqlite3.h>

#include <unistd.h>

namespace vardel {

namespace {

// The keyboard table's columns in slot order, as the codes are bound.
constexpr std::array<std::string_view, kKeyboardSlotCount> kKeyboardColumns = [] {
    // Each name is placed by its slot number, so the order of kCommandSlots does not matter here.
    // A keyboard slot numbered past the array would stop the build, since this runs at compile
    // time.
    std::array<std::string_view, kKeyboardSlotCount> columns{};
    for (const CommandSlot& slot : kCommandSlots) {
        if (slot.inKeyboardTable()) {
            columns[static_cast<std::size_t>(slot.slot)] = slot.keyboardColumn;
        }
    }
    return columns;
}();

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
        // The separator closes the previous quote and opens the next: the values A and B give
        // 'A','B, and the tail added after the loop closes the last one.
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
        // The comma depends on whether a value was already taken, not on i, because unchanged
        // columns are skipped: with only indexes 2 and 5 changed, index 2 gets a space and index 5
        // a comma.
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
    // Bound last because its question mark stands last, after those of the SET list.
    statement.values.emplace_back(std::string(editedRecord));
    return statement;
}

std::string KeysListStatement() {
    return RecordOneUpdate("keyboard", kKeyboardColumns);
}

std::string KeysListStatementText(const ShortcutTable& table) {
    // Keeps its own spacing and capitals: this text is compared byte for byte.
    std::string sql = "UPDATE keyboard SET   ";
    for (const CommandSlot& slot : kCommandSlots) {
        if (!slot.inKeyboardTable()) {
            continue;
        }
        // This slot alone gets no comma before it, so the text is valid SQL only while it is the
        // first keyboard slot in kCommandSlots.
        if (slot.slot != Slot::BackupDatabase) {
            sql += ", ";
        }
        sql += std::string(slot.keyboardColumn) + "='" +
               std::to_string(table[static_cast<std::size_t>(slot.slot)]) + "'";
    }
    return sql + " Where record='1'";
}

// The source is opened for reading only, so a default file that was moved or deleted is a
// failed backup rather than a new empty database copied over last week's good one. An empty
// file or one without the contacts table is no log to back up either.
bool CopyDatabase(const std::string& from, const std::string& to) {
    if (!IsFileOrMissing(to)) {
        return false;
    }
    Database source = Database::openReadOnly(from);
    if (!source.isOpen() ||
        source.lastRowText("SELECT name FROM sqlite_master WHERE type='table' AND name='vardel'")
                .value_or("") != "vardel") {
        return false;
    }
    // A file left at this path by an interrupted copy is removed first, so the backup starts from
    // an empty database.
    const std::string partial = TemporaryPathFor(to);
    ::unlink(partial.c_str());
    bool copied = false;
    {
        // The inner block closes the target connection before the copy is opened again for
        // checking and moved into place.
        Database target = Database::open(partial);
        sqlite3_backup* backup =
            target.isOpen() ? sqlite3_backup_init(target.handle(), "main", source.handle(), "main") : nullptr;
        if (backup != nullptr) {
            // -1 copies all remaining pages in one step. Both results count: a step stopped by a
            // busy or locked database is not reported by finish, which has to run in either case
            // to release the backup.
            const int stepped = sqlite3_backup_step(backup, -1);
            copied = sqlite3_backup_finish(backup) == SQLITE_OK && stepped == SQLITE_DONE;
        }
    }
    if (copied) {
        Database check = Database::openReadOnly(partial);
        Statement integrity = check.query("PRAGMA quick_check");
        // quick_check answers with the single row "ok" when it finds nothing wrong, and with
        // descriptions of the problems otherwise.
        copied = integrity.next() && integrity.text(0) == "ok";
    }
    if (!copied) {
        ::unlink(partial.c_str());
        return false;
    }
    return ReplaceWithTemporary(partial, to);
}

std::string OptionUpdateStatement(const OptionToggle& toggle) {
    return RecordOneUpdate("settings", {toggle.column});
}

std::string OptionUpdateStatementText(const OptionToggle& toggle, int value) {
    return "UPDATE settings SET " + std::string(toggle.column) + "='" + std::to_string(value) +
           "' WHERE record='1'";
}

std::optional<std::string> ReadDatabaseVersion(Database& db) {
    Statement row = db.query("SELECT * FROM version WHERE record='1'");
    if (!row.ok()) {
        return std::nullopt;
    }
    std::string version;
    while (row.next()) {
        version = row.text(0);
    }
    if (row.failed()) {
        return std::nullopt;
    }
    return version;
}

} // namespace vardel
