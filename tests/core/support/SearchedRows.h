#pragma once

#include "core/search/ContactSearch.h"
#include "core/storage/sqlite/Database.h"
#include "core/store/ContactRows.h"
#include "core/store/ContactStore.h"
#include "support/StorageAccess.h"

#include <string>
#include <string_view>
#include <vector>

namespace vardel::testing {

// A log's contacts in memory and the list's rows after a search, as the main window holds them.
class SearchedRows {
public:
    explicit SearchedRows(Database& db) : m_db(db) { LoadStore(store, db); }

    // Runs a search into the rows; false when it failed.
    bool search(int field, std::string_view type, std::string_view text) {
        SearchResult result = RunSearch(m_search, store, m_db, field, type, text);
        rows.assign(std::move(result.found));
        return result.ok;
    }

    std::vector<std::string> column(ListColumn column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < rows.rowCount(); ++row) {
            texts.push_back(rows.text(row, column));
        }
        return texts;
    }

    ContactStore store;
    ContactRows rows{store};

private:
    Database& m_db;
    ContactSearch m_search;
};

} // namespace vardel::testing
