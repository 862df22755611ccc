#pragma once

#include <QString>

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "core/contacts/RecordFields.h"

class QLineEdit;
class QTableWidget;
class QWidget;

namespace vardel {

// The contact form's pages of the whole ADIF record: a control for each entry of kRecordFields,
// and a table of name and value for every other field the contact keeps, with buttons to add and
// remove a row. It shows and reads texts; what they mean is decided in RecordFields.
class RecordPage final {
public:
    RecordPage(QWidget* fieldsPage, QWidget* otherPage);

    // The fields a contact keeps, as PageFieldsOf gives them.
    void show(std::span<const KeptField> page);
    // What the pages hold, as KeptFromPage gives it.
    std::vector<KeptField> values() const;
    // The control of a field, or the table for a field it holds; null for any other name.
    QWidget* controlOf(std::string_view adif) const;
    // Shows the entity name the DXCC number stands for.
    void setDxccName(const QString& name);
    QLineEdit* dxccNumber() const;
    QTableWidget* otherFields() const { return m_others; }

private:
    void buildFields(QWidget* page);
    void buildOthers(QWidget* page);

    std::array<QWidget*, kRecordFieldCount> m_controls{};
    QLineEdit* m_dxccName = nullptr;
    QTableWidget* m_others = nullptr;
};

} // namespace vardel
