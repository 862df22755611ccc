/*
 * Turns the table kRecordFields into a scrolling form, with a date field, a pick list or a text
 * field for each entry, and keeps the remaining fields in a two-column table. show() spreads a
 * contact's fields over these controls, and values() collects their texts again for KeptFromPage.
 * Both walk m_controls by the index of kRecordFields, so position alone ties a control to its
 * field. The constructor builds both pages, and the later methods use the controls and the table
 * without testing for null.
 */
#include "gui/contacts/RecordPage.h"

#include "gui/contacts/FormControls.h"
#include "gui/contacts/TickedDateTimeField.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>

#include <string>

namespace vardel {

using form::named;

namespace {

// addItem(text, data) stores its data under Qt::UserRole, so looking up and reading entries by
// this role finds what makeControl stored.
constexpr int kValueRole = Qt::UserRole;
// Marks the entry that shows a stored value the list does not offer.
constexpr int kExtraEntryRole = Qt::UserRole + 1;

// The choices decide, not a list of kinds: a kind that gains choices in ChoicesOf becomes a pick
// list without a change here.
bool isPickList(RecordFieldKind kind) {
    return !ChoicesOf(kind).empty();
}

QWidget* makeControl(const RecordField& field, QWidget* parent) {
    QWidget* control = nullptr;
    if (field.kind == RecordFieldKind::Date) {
        auto* date = new TickedDateTimeField(QStringLiteral("dd/MM/yyyy"), parent);
        date->edit()->setDate(QDate::currentDate()); // what ticking the box offers first
        date->setTicked(false);
        date->setMinimumHeight(25);
        date->tickBox()->setAccessibleName(toQString(field.label) + QStringLiteral(" given"));
        date->edit()->setAccessibleName(toQString(field.label));
        control = date;
    } else if (isPickList(field.kind)) {
        auto* combo = form::pickOnlyCombo(parent);
        combo->addItem(QString(), QString()); // nothing chosen: the field is left out
        for (const FieldChoice& choice : ChoicesOf(field.kind)) {
            // The entry reads "value - shown" but carries the bare value as its data, and that
            // data is what textOf() returns.
            combo->addItem(toQString(choice.value) + QStringLiteral(" - ") + toQString(choice.shown),
                           toQString(choice.value));
        }
        control = combo;
    } else {
        auto* edit = new QLineEdit(parent);
        edit->setFont(arial(10));
        control = edit;
    }
    control->setObjectName(toQString(field.objectName));
    control->setAccessibleName(toQString(field.label));
    return control;
}

// Selects the entry that carries the value, adding one if the list does not offer it, so that an
// unusual stored value is read back unchanged. At most one such extra entry exists and it is the
// last: showing "XX" and then "YY", both unlisted, removes "XX" before "YY" is added. The combo
// must hold at least one entry, which the blank one from makeControl ensures.
void choose(QComboBox* combo, const QString& value) {
    const int last = combo->count() - 1;
    if (combo->itemData(last, kExtraEntryRole).toBool()) {
        combo->removeItem(last);
    }
    // The match is exact and minds case: where the list offers "SSB", a stored "ssb" becomes an
    // extra entry and keeps its spelling. An empty value finds the blank first entry.
    int index = combo->findData(value, kValueRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(value, value);
        index = combo->count() - 1;
        combo->setItemData(index, true, kExtraEntryRole);
    }
    combo->setCurrentIndex(index);
}

// Reads a control back as the text of its field, empty when the date is not ticked or the blank
// entry is chosen. The last cast is not tested, so a new type of control in makeControl needs its
// own branch here.
std::string textOf(const QWidget* control) {
    if (const auto* date = qobject_cast<const TickedDateTimeField*>(control)) {
        if (!date->isTicked()) {
            return {};
        }
        const QDate chosen = date->edit()->date();
        return AdifDate(CalendarDate{chosen.year(), chosen.month(), chosen.day()});
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->currentData(kValueRole).toString().toStdString();
    }
    return qobject_cast<const QLineEdit*>(control)->text().toStdString();
}

QTableWidgetItem* cell(const std::string& text) {
    return new QTableWidgetItem(toQString(text));
}

} // namespace

RecordPage::RecordPage(QWidget* fieldsPage, QWidget* otherPage) {
    buildFields(fieldsPage);
    buildOthers(otherPage);
}

void RecordPage::buildFields(QWidget* page) {
    auto* scroll = named(new QScrollArea(page), "RecordFieldsArea", QStringLiteral("Record fields"));
    scroll->setGeometry(5, 5, 460, 410);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; setWidget() at the end hands it to the scroll area, after its
    // layout is in place.
    auto* inner = new QWidget;
    auto* layout = new QFormLayout(inner);
    layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        const RecordField& field = kRecordFields[i];
        auto* caption = new QLabel(toQString(field.label), inner);
        caption->setFont(arial(10));
        if (field.adif != "DXCC") {
            // Slot i must belong to entry i of kRecordFields; show(), values() and controlOf()
            // rely on it.
            m_controls[i] = makeControl(field, inner);
            caption->setBuddy(m_controls[i]);
            layout->addRow(caption, m_controls[i]);
            continue;
        }
        // The number is what the contact keeps; the name beside it is read from the country file.
        auto* row = new QWidget(inner);
        auto* both = new QHBoxLayout(row);
        both->setContentsMargins(0, 0, 0, 0);
        m_controls[i] = makeControl(field, row);
        caption->setBuddy(m_controls[i]);
        m_dxccName = named(new QLineEdit(row), "DxccNameField", QStringLiteral("DXCC entity name"));
        m_dxccName->setReadOnly(true);
        m_dxccName->setFont(arial(10));
        // The stretch factors 1 and 3 share out the width: of 400 pixels, about 100 go to the
        // number and 300 to the name.
        both->addWidget(m_controls[i], 1);
        both->addWidget(m_dxccName, 3);
        layout->addRow(caption, row);
    }
    scroll->setWidget(inner);
}

void RecordPage::buildOthers(QWidget* page) {
    addFrame(page, {5, 0, 460, 420});
    m_others = named(new QTableWidget(0, 2, page), "OtherFieldsTable", QStringLiteral("Other fields"));
    m_others->setGeometry(15, 15, 440, 350);
    m_others->setFont(arial(10));
    m_others->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_others->horizontalHeader()->setStretchLastSection(true);
    m_others->setColumnWidth(0, 170);
    m_others->verticalHeader()->hide();
    m_others->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_others->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* add = named(new QToolButton(page), "AddFieldButton", QStringLiteral("Add field"));
    add->setText(QStringLiteral("Add field"));
    add->setGeometry(15, 375, 120, 30);
    auto* remove = named(new QToolButton(page), "RemoveFieldButton", QStringLiteral("Remove field"));
    remove->setText(QStringLiteral("Remove field"));
    remove->setGeometry(145, 375, 120, 30);
    // The handlers capture the table rather than this object, which is no QObject. With the table
    // as their context, the connections end when it is destroyed.
    QTableWidget* table = m_others;
    QObject::connect(add, &QToolButton::clicked, table, [table] {
        const int row = table->rowCount();
        table->insertRow(row);
        // A new row has no items, and item(row, 0) would be null for editItem() below, so both
        // cells are filled first.
        table->setItem(row, 0, cell({}));
        table->setItem(row, 1, cell({}));
        table->setCurrentCell(row, 0);
        table->editItem(table->item(row, 0));
    });
    QObject::connect(remove, &QToolButton::clicked, table, [table] {
        // currentRow() is -1 while no cell is current, as in an empty table.
        if (table->currentRow() >= 0) {
            table->removeRow(table->currentRow());
        }
    });
}

void RecordPage::show(std::span<const KeptField> page) {
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        const std::string_view value = PageValue(page, kRecordFields[i].adif);
        QWidget* control = m_controls[i];
        if (auto* date = qobject_cast<TickedDateTimeField*>(control)) {
            // Without a date the edit keeps the one it had and only the tick is cleared, which is
            // enough for textOf() to give an empty text.
            const std::optional<CalendarDate> parsed = ParseAdifDate(value);
            if (parsed) {
                date->edit()->setDate(QDate(parsed->year, parsed->month, parsed->day));
            }
            date->setTicked(parsed.has_value());
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            choose(combo, toQString(value));
        } else {
            qobject_cast<QLineEdit*>(control)->setText(toQString(value));
        }
    }
    const std::vector<OtherFieldRow> rows = OtherFieldRows(page);
    // Drops the rows of the contact shown before, along with their items, so they cannot mix with
    // the new ones.
    m_others->setRowCount(0);
    for (const OtherFieldRow& row : rows) {
        const int at = m_others->rowCount();
        m_others->insertRow(at);
        m_others->setItem(at, 0, cell(row.name));
        m_others->setItem(at, 1, cell(row.value));
    }
}

// The texts go to KeptFromPage in the order of kRecordFields, empty ones included, because leaving
// one out would shift the later texts to the wrong fields.
std::vector<KeptField> RecordPage::values() const {
    std::vector<std::string> texts;
    texts.reserve(m_controls.size());
    for (const QWidget* control : m_controls) {
        texts.push_back(textOf(control));
    }
    std::vector<OtherFieldRow> rows;
    for (int row = 0; row < m_others->rowCount(); ++row) {
        const QTableWidgetItem* name = m_others->item(row, 0);
        const QTableWidgetItem* value = m_others->item(row, 1);
        rows.push_back({name != nullptr ? name->text().toStdString() : std::string(),
                        value != nullptr ? value->text().toStdString() : std::string()});
    }
    return KeptFromPage(texts, rows);
}

// The name must be given in capitals: names typed in the table are trimmed and raised to upper
// case before comparing, so " my_rig " answers to "MY_RIG". Although const, a match in the table
// also moves its current cell to that row, so the caller can focus the table at the right place.
QWidget* RecordPage::controlOf(std::string_view adif) const {
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        if (kRecordFields[i].adif == adif) {
            return m_controls[i];
        }
    }
    for (int row = 0; row < m_others->rowCount(); ++row) {
        const QTableWidgetItem* name = m_others->item(row, 0);
        if (name != nullptr && name->text().trimmed().toUpper().toStdString() == adif) {
            m_others->setCurrentCell(row, 0);
            return m_others;
        }
    }
    return nullptr;
}

// The name field is created only beside the DXCC entry, so this relies on kRecordFields having
// one.
void RecordPage::setDxccName(const QString& name) {
    m_dxccName->setText(name);
}

// Null if the DXCC entry ever became a date or a pick list, since the cast accepts a text field
// alone.
QLineEdit* RecordPage::dxccNumber() const {
    return qobject_cast<QLineEdit*>(controlOf("DXCC"));
}

} // namespace vardel
