/*
 * Builds the four-tab contact form and converts between its controls and a FormValues. The
 * constructor lays out the controls; fillBuiltInLists and setStoredValues then supply the lists,
 * and chooseCountry, showContact and showLookup make choices in them afterwards. values reads
 * everything back, leaving time and date out when their boxes are unticked. The record and other
 * fields tabs belong to RecordPage, which the form asks for its part. Nothing is looked up or
 * saved here: the lookup, save and help buttons only emit signals.
 */
#include "gui/contacts/ContactForm.h"

#include "core/contacts/FormLists.h"
#include "core/store/BuiltInLists.h"
#include "core/store/ImageTable.h"
#include "gui/contacts/FormControls.h"
#include "gui/contacts/RecordPage.h"
#include "gui/contacts/TickedDateTimeField.h"
#include "gui/shell/QtText.h"
#include "gui/shell/WindowParts.h"
#include "gui/store/ImageSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include <span>

namespace vardel {

using namespace form;

namespace {

constexpr QSize kInnerSize{506, 551};
constexpr int kMainTabImage = 28;
constexpr int kNotesTabImage = 29;
constexpr int kLookupImage = 30;
constexpr int kSaveImage = 31;
constexpr int kHelpImage = 32;
constexpr int kCloseImage = 33;
constexpr int kFormPictureImage = 34;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Entry k takes image firstImage + k, so the images must lie in the same order as the list: with
// firstImage 10, the third entry (k = 2) gets image 12.
void addEntries(QComboBox* combo, std::span<const std::string_view> entries, const ImageSet& images,
                int firstImage) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        combo->addItem(images.icon(firstImage + static_cast<int>(k)), toQString(entries[k]));
    }
}

} // namespace

ContactForm::ContactForm(QWidget* mainWindow, const ImageSet& images)
    : ChildWindow(WindowId::ContactForm, mainWindow, kInnerSize), m_images(images) {
    setObjectName(QStringLiteral("ContactForm"));
    addFrame(this, {5, 0, 495, 475});
    auto* tabs =
        named(place(new QTabWidget(this), 15, 15, 475, 450), "ContactTabs", QStringLiteral("Contact tabs"));
    m_tabs = tabs;
    auto* mainPage = new QWidget;
    auto* notesPage = new QWidget;
    tabs->addTab(mainPage, images.icon(kMainTabImage), QStringLiteral(" Main information"));
    buildMainTab(mainPage, images);
    tabs->addTab(notesPage, images.icon(kNotesTabImage), QStringLiteral(" Notes"));
    buildNotesTab(notesPage);
    auto* recordPage = named(new QWidget, "RecordFieldsPage", QStringLiteral("Record"));
    auto* otherPage = named(new QWidget, "OtherFieldsPage", QStringLiteral("Other fields"));
    tabs->addTab(recordPage, QStringLiteral(" Record"));
    tabs->addTab(otherPage, QStringLiteral(" Other fields"));
    // Given both pages, RecordPage has fields on more than one tab, which is why focusRecordField
    // has to search for the right one.
    m_record = std::make_unique<RecordPage>(recordPage, otherPage);
    buildButtons(images);
}

// Defined here, where RecordPage is a complete type, as deleting it through the unique_ptr
// requires.
ContactForm::~ContactForm() = default;

void ContactForm::focusRecordField(std::string_view adif) {
    QWidget* control = m_record->controlOf(adif);
    if (control == nullptr) {
        return;
    }
    // The control sits at some depth inside its page, so the tab is found by ancestry. It is
    // brought to the front before the focus is set, since the control could otherwise be on a
    // hidden page.
    for (int tab = 0; tab < m_tabs->count(); ++tab) {
        if (m_tabs->widget(tab)->isAncestorOf(control)) {
            m_tabs->setCurrentIndex(tab);
        }
    }
    control->setFocus(Qt::OtherFocusReason);
}

void ContactForm::buildMainTab(QWidget* page, const ImageSet& images) {
    addFrame(page, {5, 0, 460, 200});
    QLabel* callsignCaption = label(page, QStringLiteral("Callsign"), 15, 20, 120, 20);
    m_callsign =
        named(place(new QLineEdit(page), 135, 15, 290, 25), "CallsignField", QStringLiteral("Callsign"));
    callsignCaption->setBuddy(m_callsign);
    m_callsign->setFont(arial(10));
    // textEdited reports typing only, not setText, so a callsign shown by showContact stays as
    // stored.
    connect(m_callsign, &QLineEdit::textEdited, this, [this] { upperCaseAsTyped(m_callsign); });
    auto* lookup = addImageButton(page, "LookupButton", QStringLiteral("Look up the callsign"),
                                  images.icon(kLookupImage), {428, 15, 25, 25}, QSize(16, 16));
    connect(lookup, &QToolButton::clicked, this, &ContactForm::lookupRequested);

    QLabel* frequencyCaption = label(page, QStringLiteral("Frequency"), 15, 50, 120, 20);
    m_frequency =
        named(place(editableCombo(page), 135, 45, 145, 25), "FrequencyCombo", QStringLiteral("Frequency"));
    frequencyCaption->setBuddy(m_frequency);
    QLabel* modeCaption = label(page, QStringLiteral("Mode"), 285, 50, 50, 20);
    m_mode = named(place(pickOnlyCombo(page), 335, 45, 120, 25), "ModeCombo", QStringLiteral("Mode"));
    modeCaption->setBuddy(m_mode);
    QLabel* readabilityCaption = label(page, QStringLiteral("Readability"), 15, 80, 120, 20);
    m_readability =
        named(place(pickOnlyCombo(page), 135, 75, 80, 25), "ReadabilityCombo", QStringLiteral("Readability"));
    readabilityCaption->setBuddy(m_readability);
    QLabel* strengthCaption = label(page, QStringLiteral("Strength"), 220, 80, 65, 20);
    m_strength =
        named(place(pickOnlyCombo(page), 285, 75, 80, 25), "StrengthCombo", QStringLiteral("Strength"));
    strengthCaption->setBuddy(m_strength);
    QLabel* qslSentCaption = label(page, QStringLiteral("QSL sent"), 370, 80, 65, 20);
    m_qslSent = named(place(new QCheckBox(page), 440, 80, 15, 15), "QslSentBox", QStringLiteral("QSL sent"));
    qslSentCaption->setBuddy(m_qslSent);
    m_qslSent->setFont(arial(14));
    QLabel* bandCaption = label(page, QStringLiteral("Band used"), 10, 110, 125, 20);
    m_band = named(place(pickOnlyCombo(page), 135, 105, 320, 25), "BandCombo", QStringLiteral("Band used"));
    bandCaption->setBuddy(m_band);
    QLabel* radioCaption = label(page, QStringLiteral("Radio used"), 10, 140, 125, 20);
    m_radio =
        named(place(editableCombo(page), 135, 135, 320, 25), "RadioCombo", QStringLiteral("Radio used"));
    radioCaption->setBuddy(m_radio);
    QLabel* antennaCaption = label(page, QStringLiteral("Antenna"), 15, 170, 120, 25);
    m_antenna =
        named(place(editableCombo(page), 135, 165, 320, 25), "AntennaCombo", QStringLiteral("Antenna"));
    antennaCaption->setBuddy(m_antenna);

    addFrame(page, {5, 200, 460, 140});
    QLabel* nameCaption = label(page, QStringLiteral("Name"), 15, 220, 120, 20);
    m_name = named(place(editableCombo(page), 135, 215, 320, 25), "NameCombo", QStringLiteral("Name"));
    nameCaption->setBuddy(m_name);
    QLabel* locationCaption = label(page, QStringLiteral("Location"), 15, 250, 120, 20);
    m_location =
        named(place(editableCombo(page), 135, 245, 320, 25), "LocationCombo", QStringLiteral("Location"));
    locationCaption->setBuddy(m_location);
    // Also on textEdited, so names and locations set by showContact or showLookup keep their
    // capitals as given and only typing is changed.
    for (QComboBox* combo : {m_name, m_location}) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] { capitaliseWords(combo); });
    }
    QLabel* countryCaption = label(page, QStringLiteral("Country"), 15, 280, 120, 20);
    m_country =
        named(place(pickOnlyCombo(page), 135, 275, 320, 25), "CountryCombo", QStringLiteral("Country"));
    countryCaption->setBuddy(m_country);
    QLabel* timeCaption = label(page, QStringLiteral("Time"), 15, 310, 120, 20);
    // The tick box says whether a time was given at all, which the editor alone cannot, as it
    // always holds some time; values reads the editor only when the box is ticked.
    m_time = named(place(new TickedDateTimeField(QStringLiteral("HH:mm"), page), 135, 305, 115, 27),
                   "TimeField", QStringLiteral("Time"));
    timeCaption->setBuddy(m_time->edit());
    QLabel* dateCaption = label(page, QStringLiteral("Date"), 255, 310, 85, 20);
    m_date = named(place(new TickedDateTimeField(QStringLiteral("dd/MM/yyyy"), page), 340, 305, 115, 27),
                   "DateField", QStringLiteral("Date"));
    dateCaption->setBuddy(m_date->edit());
    // The two parts are named separately for screen readers: for "Time", the box is "Time given"
    // and the editor "Time".
    for (TickedDateTimeField* field : {m_time, m_date}) {
        field->tickBox()->setAccessibleName(field->accessibleName() + QStringLiteral(" given"));
        field->edit()->setAccessibleName(field->accessibleName());
    }

    addFrame(page, {5, 340, 285, 80});
    QLabel* contactTypeCaption = label(page, QStringLiteral(" Contact type"), 10, 360, 120, 20);
    m_contactType = named(place(pickOnlyCombo(page), 130, 355, 150, 25), "ContactTypeCombo",
                          QStringLiteral("Contact type"));
    contactTypeCaption->setBuddy(m_contactType);
    QLabel* categoryCaption = label(page, QStringLiteral("Category"), 10, 385, 120, 20);
    m_category =
        named(place(pickOnlyCombo(page), 130, 385, 150, 25), "CategoryCombo", QStringLiteral("Category"));
    categoryCaption->setBuddy(m_category);
    addFrame(page, {295, 340, 170, 80});
    auto* picture =
        named(place(new QLabel(page), 305, 355, 147, 57), "FormPicture", QStringLiteral("Contact form"));
    // Tab goes from the callsign straight to the frequency, so what is typed after Tab lands there;
    // the look-up button comes after the last field.
    setTabOrder(m_category, lookup);
    picture->setPixmap(
        images.pixmap(kFormPictureImage).scaled(147, 57, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void ContactForm::buildNotesTab(QWidget* page) {
    addFrame(page, {5, 0, 460, 420});
    m_notes =
        named(place(new QPlainTextEdit(page), 15, 15, 440, 395), "NotesEditor", QStringLiteral("Notes"));
    m_notes->setFont(arial(10));
    // Wrapping affects only the display: long words may break at the edge, but no line breaks
    // enter the note that values reads.
    m_notes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_notes->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void ContactForm::buildButtons(const ImageSet& images) {
    auto* save = addFramedButton(this, {5, 475, 65, 70}, "SaveButton", QStringLiteral("Save"),
                                 images.icon(kSaveImage), {15, 490, 45, 45});
    // The form does not close itself on Save; the receiver closes it once the outcome allows, so
    // refused input stays on screen.
    connect(save, &QToolButton::clicked, this, &ContactForm::saveRequested);
    auto* help = addFramedButton(this, {75, 475, 65, 70}, "HelpButton", QStringLiteral("Help"),
                                 images.icon(kHelpImage), {85, 490, 45, 45});
    connect(help, &QToolButton::clicked, this, &ContactForm::helpRequested);
    addFrame(this, {145, 475, 285, 70});
    QLabel* caption = label(this, QStringLiteral("Record number"), 315, 490, 105, 20);
    m_recordNumber = named(place(new QLineEdit(this), 315, 510, 105, 25), "RecordNumberField",
                           QStringLiteral("Record number"));
    m_recordNumber->setFont(arial(10));
    // Read-only rather than disabled, so the number can be selected and copied. It is not part of
    // values, as the caller sets it through setRecordNumber.
    m_recordNumber->setReadOnly(true);
    m_recordNumber->setFrame(false);
    m_recordNumber->setStyleSheet(QStringLiteral("background: white;"));
    caption->setBuddy(m_recordNumber);
    auto* close = addFramedButton(this, {435, 475, 65, 70}, "CloseButton", QStringLiteral("Close"),
                                  images.icon(kCloseImage), {445, 490, 45, 45});
    connect(close, &QToolButton::clicked, this, &QWidget::close);
}

void ContactForm::fillBuiltInLists() {
    // Entries are appended without clearing first, so a second call would list everything twice;
    // ContactEditing calls this once for each new form.
    addEntries(m_readability, ReadabilityList, m_images, kFirstReadabilityImage);
    m_readability->setCurrentIndex(0);
    addEntries(m_strength, StrengthList, m_images, kFirstStrengthImage);
    m_strength->setCurrentIndex(0);
    for (const std::string_view mode : ModeList) {
        m_mode->addItem(toQString(mode));
    }
    // Qt makes the first item added to an empty combo current; -1 undoes that, so mode, band and
    // country start with no choice.
    m_mode->setCurrentIndex(-1);
    for (const std::string_view band : BandList) {
        m_band->addItem(toQString(band));
    }
    m_band->setCurrentIndex(-1);
    for (std::size_t entry = 0; entry < CountryList.size(); ++entry) {
        // Flags are looked up entry by entry through CountryEntryFlagImage instead of being
        // counted on from a first image as in addEntries.
        m_country->addItem(m_images.icon(CountryEntryFlagImage(entry)), toQString(CountryList[entry]));
    }
    m_country->setCurrentIndex(-1);
    addEntries(m_contactType, ContactTypeList, m_images, kFirstContactTypeImage);
    // Starts on the last entry: a list of 4 gives index 3. The other lists filled by addEntries
    // start on their first.
    m_contactType->setCurrentIndex(static_cast<int>(ContactTypeList.size()) - 1);
    addEntries(m_category, CategoryList, m_images, kFirstCategoryImage);
    m_category->setCurrentIndex(0);
}

QComboBox* ContactForm::storedValuesCombo(ContactField field) const {
    // Only the combos that accept free typing are listed. setStoredValues treats null as a field
    // to skip.
    switch (field) {
    case ContactField::Frequency:
        return m_frequency;
    case ContactField::Radio:
        return m_radio;
    case ContactField::Antenna:
        return m_antenna;
    case ContactField::Name:
        return m_name;
    case ContactField::Location:
        return m_location;
    default:
        return nullptr;
    }
}

QComboBox* ContactForm::choiceField(ContactField field) const {
    // Frequency is answered here as well as by storedValuesCombo, while Mode, Band and Country are
    // answered only here. Other fields give null, so a caller has to check.
    switch (field) {
    case ContactField::Frequency:
        return m_frequency;
    case ContactField::Mode:
        return m_mode;
    case ContactField::Band:
        return m_band;
    case ContactField::Country:
        return m_country;
    default:
        return nullptr;
    }
}

void ContactForm::setStoredValues(ContactField field, const std::vector<std::string>& values) {
    QComboBox* combo = storedValuesCombo(field);
    if (combo == nullptr) {
        return;
    }
    // clear empties the edit text and the first added item would replace it, so the text is saved
    // and put back. With "14.200" typed and "7.100" first in the list, the loop leaves "7.100"
    // showing, -1 clears it, and setEditText restores "14.200".
    const QString typed = combo->currentText();
    combo->clear();
    for (const std::string& value : values) {
        combo->addItem(toQString(value));
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(typed);
}

void ContactForm::chooseCountry(std::string_view country) {
    choosePick(m_country, std::string(country));
}

void ContactForm::presetTimeAndDate(const LocalDateTime& now) {
    // Only the hour and minute are passed on, so 14:05:37 becomes 14:05. Both fields end up
    // ticked, so clearTimeAndDateTicks has to come after this call.
    m_time->edit()->setTime(QTime(now.hour, now.minute));
    m_date->edit()->setDate(QDate(now.year, now.month, now.day));
    m_time->setTicked(true);
    m_date->setTicked(true);
}

void ContactForm::clearTimeAndDateTicks() {
    // Only the ticks go; the preset time and date are not reset here, and values leaves them out
    // while unticked.
    m_time->setTicked(false);
    m_date->setTicked(false);
}

void ContactForm::setRecordNumber(const QString& number) {
    m_recordNumber->setText(number);
}

QString ContactForm::recordNumber() const {
    return m_recordNumber->text();
}

void ContactForm::showContact(const FormValues& values) {
    m_callsign->setText(toQString(values.callsign));
    m_frequency->setEditText(toQString(values.frequency));
    choosePick(m_mode, values.mode);
    choosePick(m_readability, values.readability);
    choosePick(m_strength, values.strength);
    m_qslSent->setChecked(values.qslSent);
    choosePick(m_band, values.band);
    m_radio->setEditText(toQString(values.radio));
    m_antenna->setEditText(toQString(values.antenna));
    m_name->setEditText(toQString(values.name));
    m_location->setEditText(toQString(values.location));
    choosePick(m_country, values.country);
    // Without a stored time the editor keeps whatever it held, and only the tick shows that none
    // was given.
    if (values.time) {
        m_time->edit()->setTime(QTime(values.time->hour, values.time->minute));
    }
    m_time->setTicked(values.time.has_value());
    // A missing date becomes a null QDate, which is invalid, and an impossible one such as 31
    // February is invalid as well.
    const QDate date = values.date ? QDate(values.date->year, values.date->month, values.date->day) : QDate();
    // The editor cannot hold a date before its minimum, so such a date is left unticked rather
    // than shown as another day. values then reports no date, both when the form opens and at
    // saving, unless the box is ticked meanwhile.
    const bool dateShown = date.isValid() && date >= m_date->edit()->minimumDate();
    if (dateShown) {
        m_date->edit()->setDate(date);
    }
    m_date->setTicked(dateShown);
    m_notes->setPlainText(toQString(values.note));
    choosePick(m_contactType, values.contactType);
    choosePick(m_category, values.category);
    m_record->show(values.kept);
}

void ContactForm::showLookup(const LookupResult& found) {
    // Name and location are overwritten even when the result holds empty text; the callsign and
    // the controls not set here are untouched.
    m_name->setEditText(toQString(found.name));
    m_location->setEditText(toQString(found.location));
    choosePick(m_country, found.country);
    choosePick(m_category, found.category);
}

FormValues ContactForm::values() const {
    FormValues values;
    values.callsign = utf8(m_callsign->text());
    values.frequency = utf8(m_frequency->currentText());
    // Pick-only combos are read through chosenText, the counterpart of choosePick, while editable
    // ones give their current text, listed or not.
    values.mode = chosenText(m_mode);
    values.readability = chosenText(m_readability);
    values.strength = chosenText(m_strength);
    values.qslSent = m_qslSent->isChecked();
    values.band = chosenText(m_band);
    values.radio = utf8(m_radio->currentText());
    values.antenna = utf8(m_antenna->currentText());
    values.name = utf8(m_name->currentText());
    values.location = utf8(m_location->currentText());
    values.country = chosenText(m_country);
    // An unticked box leaves the optional empty, so "no time given" stays distinct from 00:00.
    if (m_time->isTicked()) {
        const QTime time = m_time->edit()->time();
        values.time = TimeOfDay{time.hour(), time.minute()};
    }
    if (m_date->isTicked()) {
        const QDate date = m_date->edit()->date();
        values.date = CalendarDate{date.year(), date.month(), date.day()};
    }
    // The raw text keeps characters such as non-breaking spaces that toPlainText would replace,
    // and marks paragraph ends with U+2029 instead of a newline; ReadEditorText makes the note
    // from it.
    values.note = ReadEditorText(utf8(m_notes->document()->toRawText()));
    values.contactType = chosenText(m_contactType);
    values.category = chosenText(m_category);
    values.kept = m_record->values();
    return values;
}

} // namespace vardel
