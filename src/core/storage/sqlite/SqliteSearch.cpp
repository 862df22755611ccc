#include "core/storage/sqlite/SqliteSearch.h"

#include "core/base/TextHelpers.h"
#include "core/store/ContactRecord.h"

namespace vardel {

namespace {

struct ConditionForm {
    std::string_view before; // fragment before the text
    std::string_view after;  // fragment after the text
    std::string_view bound;  // the same comparison with the text as ?1
};

// In the order of kSearchTypes. "Starts with" puts the wildcard before the text and "Ends with"
// after it; the labels and the matching are the ones users have always had, so both stay as they
// are.
constexpr std::array<ConditionForm, kSearchTypes.size()> kConditions = {{
    {" LIKE '%", "%'", " LIKE '%' || ?1 || '%'"},
    {" = '", "'", " = ?1"},
    {" <> '", "'", " <> ?1"},
    {" > '", "'", " > ?1"},
    {" >= '", "'", " >= ?1"},
    {" < '", "'", " < ?1"},
    {" <= '", "'", " <= ?1"},
    {" LIKE '%", "'", " LIKE '%' || ?1"},
    {" LIKE '", "%'", " LIKE ?1 || '%'"},
}};

const ConditionForm* conditionFor(std::string_view label) {
    const std::optional<std::size_t> type = SearchTypeIndex(label);
    return type ? &kConditions[*type] : nullptr;
}

std::string whereClause(int fieldIndex, std::string_view condition) {
    const std::string c(condition);
    if (fieldIndex <= 0 || fieldIndex >= static_cast<int>(kSearchFields.size())) {
        std::string chain = "(    ";
        for (std::size_t i = 0; i < kAllFieldsColumns.size(); ++i) {
            chain += (i == 0 ? "" : " OR ") + std::string(kAllFieldsColumns[i]) + c;
        }
        return chain + ")";
    }
    const SearchFieldInfo& field = kSearchFields[static_cast<std::size_t>(fieldIndex)];
    if (!field.keptField.empty()) {
        // The kept value, or NULL for a contact without it, as a column would give it.
        return "(SELECT value FROM vardel_fields WHERE vardel_fields.record=vardel.record AND "
               "vardel_fields.name='" +
               std::string(field.keptField) + "')" + c;
    }
    return std::string(field.column) + c;
}

} // namespace

std::string SearchCondition(std::string_view typeLabel, std::string_view quotedText) {
    const ConditionForm* form = conditionFor(typeLabel);
    if (form == nullptr) {
        return {};
    }
    return std::string(form->before) + std::string(quotedText) + std::string(form->after);
}

SearchStatement BuildSearchStatement(int fieldIndex, std::string_view typeLabel,
                                     std::string_view searchText) {
    static constexpr std::string_view kSelect = "SELECT * FROM vardel WHERE ";
    static constexpr std::string_view kOrder = " ORDER BY date, time ASC";
    const ConditionForm* form = conditionFor(typeLabel);
    SearchStatement statement;
    statement.literalText = std::string(kSelect) +
                            whereClause(fieldIndex, SearchCondition(typeLabel, SqlQuote(searchText))) +
                            std::string(kOrder);
    statement.boundText = std::string(kSelect) +
                          whereClause(fieldIndex, form ? form->bound : std::string_view()) +
                          std::string(kOrder);
    if (form != nullptr) {
        statement.values.emplace_back(searchText);
    }
    return statement;
}

} // namespace vardel
