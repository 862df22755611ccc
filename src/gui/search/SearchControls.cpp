#include "gui/search/SearchControls.h"

#include "core//prefs/ColumnWidths.h"
#include "core/logbook/Logbook.h"
#include "core/prefs/ProgramOptions.h"
#include "core/search/SearchQuery.h"
#include "gui/shell/QtText.h"
#include "gui/store/ContactList.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vardel {

SearchControls::SearchControls(QComboBox* field, QComboBox* type, QLineEdit* text, ContactList& list,
                               Logbook& logbook, QObject* parent)
    : QObject(parent), m_field(field), m_type(type), m_text(text), m_list(list), m_logbook(logbook) {
    // A new choice of field or type takes effect at the next change of the text.
    connect(m_text, &QLineEdit::textChanged, this, &SearchControls::searchContacts);
}

void SearchControls::fill(const ProgramOptions& options) {
    const QSignalBlocker blockText(m_text);
    m_field->clear();
    for (const SearchFieldInfo& field : kSearchFields) {
        m_field->addItem(toQString(field.label));
    }
    m_field->setCurrentIndex(
        options.lastfield >= 0 && options.lastfield < m_field->count() ? options.lastfield : 0);
    m_type->clear();
    for (const std::string_view type : kSearchTypes) {
        m_type->addItem(toQString(type));
    }
    m_type->setCurrentIndex(options.lasttype >= 0 && options.lasttype < m_type->count() ? options.lasttype
                                                                                        : 0);
    m_text->setText(QString::fromStdString(options.lastsearch));
}

void SearchControls::searchContacts() {
    m_list.search(m_field->currentIndex(), m_type->currentText().toStdString(), m_text->text().toStdString());
}

void SearchControls::saveRememberedSearch() {
    m_logbook.saveRememberedSearch(m_field->currentIndex(), m_type->currentIndex(),
                                   m_text->text().toStdString());
}

} // namespace vardel
