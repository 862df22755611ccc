/*
 * Turns what the user typed for a server log into one libpq connection text, or into a message
 * saying why it cannot be used. A full connection text wins over the separate fields, which are
 * otherwise joined into keyword='value' pairs. Either way libpq parses the result without
 * connecting, and the parsed options decide whether it is accepted.
 */
#include "core/storage/postgres/ServerAddress.h"

#include <libpq-fe.h>

#include <string_view>

namespace vardel {

namespace {

// A value in single quotes, with backslashes and quotes escaped, so spaces and quotes survive.
std::string quoted(std::string_view value) {
    std::string text = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\') {
            text += '\\';
        }
        text += c;
    }
    return text + "'";
}

std::string trimmed(const std::string& text) {
    // A text of only spaces and tabs comes back empty, so such a field counts as not filled in.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

ServerAddress ServerConnectionText(const ServerLogFields& fields) {
    ServerAddress address;
    std::string text = trimmed(fields.connectionText);
    if (text.empty()) {
        const std::pair<const char*, std::string> parts[] = {{"host", trimmed(fields.host)},
                                                             {"port", trimmed(fields.port)},
                                                             {"dbname", trimmed(fields.database)},
                                                             {"user", trimmed(fields.user)}};
        for (const auto& [keyword, value] : parts) {
            // Host db1 and database log give host='db1' dbname='log'; an empty field is left out,
            // so libpq applies its own default.
            if (!value.empty()) {
                text += (text.empty() ? "" : " ") + std::string(keyword) + "=" + quoted(value);
            }
        }
    }
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.c_str(), &error);
    if (options == nullptr) {
        address.error = "The connection text cannot be read: " + std::string(error != nullptr ? error : "");
        while (!address.error.empty() && address.error.back() == '\n') {
            address.error.pop_back();
        }
        PQfreemem(error);
        return address;
    }
    bool namesDatabase = false;
    bool holdsPassword = false;
    // The parser sets only values the text itself names, so a password from PGPASSWORD does not
    // count here. A service counts as naming the database because its entry can supply one.
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        const std::string_view keyword = option->keyword;
        const bool given = option->val != nullptr && *option->val != '\0';
        namesDatabase = namesDatabase || (given && (keyword == "dbname" || keyword == "service"));
        holdsPassword = holdsPassword || (given && keyword == "password");
    }
    PQconninfoFree(options);
    if (holdsPassword) {
        address.error =
            "Leave the password out: put it in ~/.pgpass or PGPASSWORD, where Vardel never keeps it.";
    } else if (!namesDatabase) {
        address.error = "Name the database the log is kept in.";
    } else {
        address.connectionText = text;
    }
    return address;
}

} // namespace vardel
