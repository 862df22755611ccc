#pragma once

#include "core/search/SearchQuery.h"

#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// The SQL fragment after a column name for a type label, with the quoted search text spliced in
// as a literal; empty for a label that is none of the nine.
std::string SearchCondition(std::string_view typeLabel, std::string_view quotedText);

// A search as SQLite runs it: the same statement with the text bound as parameter ?1 instead of
// a literal, so "%" and "_" still act as wildcards and a quote never breaks anything.
struct SearchStatement {
    std::string literalText; // the statement with the text between quotes, for tests and logs
    std::string boundText;   // what runs
    std::vector<std::string> values;
};

SearchStatement BuildSearchStatement(int fieldIndex, std::string_view typeLabel, std::string_view searchText);

} // namespace vardel
