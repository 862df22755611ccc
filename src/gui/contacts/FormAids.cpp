/*
 * Keeps the strip under the contact form, the list of matching callsigns and the country and band
 * picks in step with what is typed. The constructor grows the form, builds the widgets and
 * connects the form's fields. From then on, edits to the callsign, band or mode lead to refresh(),
 * which works out both text lines and the duplicate mark afresh from the fields' current contents.
 * A frequency edit reaches it through the band it selects. Two flags record that country or band
 * was picked by hand or loaded, and stop the automatic choice for that field.
 */
#include "gui/contacts/FormAids.h"

#include "core/base/Clock.h"
#include "core/contacts/LoggingAids.h"
#include "gui/contacts/ContactForm.h"
#include "gui/contacts/FormControls.h"
#include "gui/shell/QtText.h"
#include "gui/shell/StatusLineAccessible.h"
#include "gui/shell/WindowParts.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace vardel {

namespace {

// Pixels allowed for one match when the list's height is set.
constexpr int kPartialRowHeight = 18;

} // namespace

// The aids are a child of the form and are destroyed with it. The form must already hold its
// contact or presets here, because the current indexes decide the flags and the preset country is
// read once.
FormAids::FormAids(ContactForm& form, FormMode mode, Needs needs)
    : QObject(&form), m_form(form), m_needs(needs), m_callsign(form.callsignField()),
      m_frequency(form.choiceField(ContactField::Frequency)), m_mode(form.choiceField(ContactField::Mode)),
      m_band(form.choiceField(ContactField::Band)), m_country(form.choiceField(ContactField::Country)) {
    m_countryChosen = mode != FormMode::Add && m_country->currentIndex() >= 0;
    m_bandChosen = mode != FormMode::Add && m_band->currentIndex() >= 0;
    m_checkDuplicates = mode != FormMode::Edit;
    // Taken before the refresh() at the end, which may already replace the country to suit a
    // callsign in the form.
    m_presetCountry = form::chosenText(m_country);

    // The old height is kept because setFixedSize changes what height() returns, and the strip is
    // laid out downwards from the old bottom edge.
    const int top = form.height();
    form.setFixedSize(form.width(), top + kStripHeight);
    addFrame(&form, {5, top - 4, form.width() - 10, kStripHeight});
    // Read by their texts, so marked before anything asks a screen reader's view of them.
    m_entityLine = new QLabel(&form);
    ReadAsItsText(m_entityLine, QStringLiteral("Country of the callsign"));
    m_entityLine->setObjectName(QStringLiteral("EntityLine"));
    form::place(m_entityLine, 12, top + 2, form.width() - 24, 17);
    m_workedLine = new QLabel(&form);
    ReadAsItsText(m_workedLine, QStringLiteral("Worked before"));
    m_workedLine->setObjectName(QStringLiteral("WorkedLine"));
    form::place(m_workedLine, 12, top + 20, form.width() - 104, 17);
    m_duplicate = form::named(
        form::place(new QLabel(QStringLiteral("Duplicate"), &form), form.width() - 92, top + 20, 80, 17),
        "DuplicateLabel", QStringLiteral("Duplicate"));
    m_duplicate->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    m_duplicate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_duplicate->hide();

    // Under the callsign field, over the rows below it while there is something to pick; it takes
    // no focus, so a click on it leaves the typing where it was.
    QWidget* page = m_callsign->parentWidget();
    m_partial = form::named(new QListWidget(page), "PartialMatches", QStringLiteral("Known callsigns"));
    m_partial->setFocusPolicy(Qt::NoFocus);
    m_partial->setGeometry(m_callsign->x(), m_callsign->y() + m_callsign->height(), m_callsign->width(), 0);
    m_partial->hide();

    // textEdited reports the user's typing only, not setText, so code that fills the field has to
    // call refresh() itself.
    connect(m_callsign, &QLineEdit::textEdited, this, &FormAids::callsignEdited);
    connect(m_callsign, &QLineEdit::editingFinished, m_partial, &QWidget::hide);
    connect(m_partial, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { takePartialMatch(item->text()); });
    // Typing and picking from the list arrive as separate signals, and both must move the band.
    connect(m_frequency->lineEdit(), &QLineEdit::textEdited, this, &FormAids::frequencyEdited);
    connect(m_frequency, &QComboBox::textActivated, this, &FormAids::frequencyEdited);
    // activated comes only from a choice made by the user, so the country that refresh() sets does
    // not count as chosen.
    connect(m_country, &QComboBox::activated, this, [this] { m_countryChosen = true; });
    connect(m_band, &QComboBox::activated, this, [this] {
        m_bandChosen = true;
        refresh();
    });
    // This one also fires when code changes the band, which is how a typed frequency updates the
    // worked-before line. refresh() itself changes only the country, whose index signal is not
    // connected, so it does not call itself again.
    connect(m_band, &QComboBox::currentIndexChanged, this, &FormAids::refresh);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &FormAids::refresh);
    refresh();
}

void FormAids::callsignEdited() {
    refresh();
    showPartialMatches(m_callsign->text());
}

void FormAids::frequencyEdited() {
    if (m_bandChosen) {
        return;
    }
    // The band follows the frequency as it is now: one that is in no band (yet) clears it.
    const Band* band = BandForTypedFrequency(m_frequency->currentText().toStdString());
    form::choosePick(m_band, band != nullptr ? std::string(band->pickName) : std::string());
}

// Without the country data the entity line stays blank and the country is left alone, but the
// worked-before lookup still runs.
void FormAids::refresh() {
    const std::string callsign = m_callsign->text().trimmed().toStdString();
    QString entity;
    const CountryIndex* countries =
        m_needs.shared.data != nullptr ? m_needs.shared.data->countries.get() : nullptr;
    if (!callsign.empty() && countries != nullptr) {
        if (const auto found = countries->resolve(callsign)) {
            entity = toQString(EntityLine(*found, m_needs.operatorLocation->text().toStdString()));
        }
    }
    // The country follows the callsign as it is now, so nothing an earlier keystroke chose is saved;
    // with the callsign emptied the form's own preset returns.
    if (countries != nullptr && !m_countryChosen) {
        form::choosePick(m_country, callsign.empty() ? m_presetCountry : AidedCountry(*countries, callsign));
    }
    m_entityLine->setText(entity);

    QString worked;
    bool duplicate = false;
    if (!callsign.empty()) {
        // The index is shared between forms, so it is brought up to date with the store before
        // each lookup.
        m_needs.shared.worked.update(m_needs.store);
        const WorkedSummary summary =
            m_needs.shared.worked.lookup(m_needs.store, callsign, form::chosenText(m_band),
                                         form::chosenText(m_mode), StoredDate(m_needs.logClock.now()));
        worked = toQString(WorkedLine(summary));
        duplicate = summary.duplicate && m_checkDuplicates;
    }
    m_workedLine->setText(worked);
    m_duplicate->setVisible(duplicate);
}

void FormAids::showPartialMatches(const QString& callsign) {
    m_partial->clear();
    static const std::vector<std::string> kNoCalls;
    // Both arms are const vectors that outlive the call, so the reference binds to one of them
    // without copying the list of calls.
    const std::vector<std::string>& known =
        m_needs.shared.data != nullptr ? m_needs.shared.data->knownCalls : kNoCalls;
    for (const std::string& match :
         m_needs.shared.worked.partialMatches(callsign.trimmed().toStdString(), known)) {
        // A call that is already typed in full is not offered: with "k1ab" typed, K1AB is left out
        // while K1ABC may be listed.
        if (toQString(match) != callsign.trimmed().toUpper()) {
            m_partial->addItem(toQString(match));
        }
    }
    // Two matches give 2 * 18 + 4 = 40 pixels; with none the list is hidden.
    m_partial->setFixedHeight(m_partial->count() * kPartialRowHeight + 4);
    m_partial->setVisible(m_partial->count() > 0);
    m_partial->raise();
}

// setText sends no textEdited, so the strip and the country would still show the partly typed call
// without the refresh() here.
void FormAids::takePartialMatch(const QString& callsign) {
    m_callsign->setText(callsign);
    m_partial->hide();
    refresh();
    m_callsign->setFocus(Qt::OtherFocusReason);
}

} // namespace vardel
