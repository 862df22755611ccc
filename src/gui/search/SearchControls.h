#pragma once

#include <QObject>

class QComboBox;
class QLineEdit;

namespace vardel {

class ContactList;
class Logbook;
struct ProgramOptions;

// The three search controls under the list: every change of the search text refills the list
// with the contacts that match the chosen field and comparison.
class SearchControls final : public QObject {
    Q_OBJECT
public:
    SearchControls(QComboBox* field, QComboBox* type, QLineEdit* text, ContactList& list, Logbook& logbook,
                   QObject* parent = nullptr);

    // Fills both boxes, selects the remembered field and type and shows the remembered text.
    void fill(const ProgramOptions& options);
    // Runs the search the three controls describe.
    void searchContacts();
    void saveRememberedSearch();

private:
    QComboBox* m_field;
    QComboBox* m_type;
    QLineEdit* m_text;
    ContactList& m_list;
    Logbook& m_logbook;
};

} // namespace vardel
