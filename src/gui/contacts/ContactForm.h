#pragma once

#include "gui/shell/ChildWindow.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Clock.h"
#include "core/contacts/ContactLookup.h"
#include "core/contacts/FormValues.h"
#include "core/store/ContactRecord.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace vardel {

class ImageSet;
class RecordPage;
class TickedDateTimeField;

// The window in which one contact is typed in or changed. It builds its controls, takes and gives
// their values as FormValues, and sends its buttons out as signals; the saving, loading and lookup
// happen in ContactEditing. Every control is named as Vardel's help and tooltips know it.
class ContactForm final : public ChildWindow {
    Q_OBJECT
public:
    ContactForm(QWidget* mainWindow, const ImageSet& images);
    ~ContactForm() override;

    // The built-in pick lists, readability and strength on "1", contact type on "Unknown other",
    // category on "Amateur", mode, band and country on nothing.
    void fillBuiltInLists();
    // The list of an editable combo box (frequency, radio, antenna, name, location); what is typed
    // into it stays.
    void setStoredValues(ContactField field, const std::vector<std::string>& values);
    void chooseCountry(std::string_view country);
    // Both fields ticked and showing now.
    void presetTimeAndDate(const LocalDateTime& now);
    void clearTimeAndDateTicks();
    void setRecordNumber(const QString& number);

    // A stored contact: pick lists choose the entry with exactly the text, keep their choice for a
    // text they do not hold and choose nothing for an empty one.
    void showContact(const FormValues& values);
    void showLookup(const LookupResult& found);
    FormValues values() const;

    QLineEdit* callsignField() const { return m_callsign; }
    QComboBox* frequencyCombo() const { return m_frequency; }
    QComboBox* modeCombo() const { return m_mode; }
    QComboBox* bandCombo() const { return m_band; }
    // The pick list or editable combo of frequency, mode, band or country; null for other fields.
    QComboBox* choiceField(ContactField field) const;
    QString recordNumber() const;
    // The pages of the whole ADIF record.
    RecordPage& recordPage() const { return *m_record; }
    // Shows the page that holds the field's control and puts the focus there.
    void focusRecordField(std::string_view adif);

signals:
    void saveRequested();
    void lookupRequested();
    void helpRequested();

private:
    void buildMainTab(QWidget* page, const ImageSet& images);
    void buildNotesTab(QWidget* page);
    void buildButtons(const ImageSet& images);
    QComboBox* storedValuesCombo(ContactField field) const;

    QLineEdit* m_callsign = nullptr;
    QComboBox* m_frequency = nullptr;
    QComboBox* m_mode = nullptr;
    QComboBox* m_readability = nullptr;
    QComboBox* m_strength = nullptr;
    QCheckBox* m_qslSent = nullptr;
    QComboBox* m_band = nullptr;
    QComboBox* m_radio = nullptr;
    QComboBox* m_antenna = nullptr;
    QComboBox* m_name = nullptr;
    QComboBox* m_location = nullptr;
    QComboBox* m_country = nullptr;
    TickedDateTimeField* m_time = nullptr;
    TickedDateTimeField* m_date = nullptr;
    QComboBox* m_contactType = nullptr;
    QComboBox* m_category = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QLineEdit* m_recordNumber = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::unique_ptr<RecordPage> m_record;
    const ImageSet& m_images;
};

} // namespace vardel
