/*
 * Shows the start questions filled with proposed answers and reads the widgets back on request.
 * The window stores nothing, and answers gives the present contents whether Save or Cancel was
 * pressed, so a caller has to look at the dialog's result first.
 */
#include "gui/commands/StartQuestionsWindow.h"

#include "gui/contacts/FormControls.h"
#include "gui/shell/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vardel {

namespace {

QLabel* explanation(const std::string_view text, QWidget* parent) {
    auto* label = new QLabel(toQString(text), parent);
    label->setWordWrap(true);
    // Sets the text in by 22 pixels, so that it reads as belonging to the choice above it.
    label->setIndent(22);
    return label;
}

} // namespace

// The dialog owns the five controls from the start; the layouts only place them. Tab follows the
// order of creation, so the order of the members is also the order in which the user passes
// through them.
StartQuestionsWindow::StartQuestionsWindow(QWidget* parent, const StartAnswers& proposed)
    : QDialog(parent), m_callsign(new QLineEdit(this)), m_locator(new QLineEdit(this)),
      m_utc(new QRadioButton(QStringLiteral("Log times in UTC"), this)),
      m_local(new QRadioButton(QStringLiteral("Log times in this computer's local time"), this)),
      m_timeAndDate(new QCheckBox(QStringLiteral("New contacts carry the time and date"), this)) {
    setWindowTitle(toQString(kStartQuestionsTitle));
    setObjectName(QStringLiteral("StartQuestionsWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(toQString(kStartQuestionsIntro), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* identity = new QFormLayout;
    m_callsign->setObjectName(QStringLiteral("StartCallsignField"));
    m_callsign->setText(toQString(proposed.callsign));
    // textEdited reports typing only, not setText, so text set from code does not run this
    // handler.
    connect(m_callsign, &QLineEdit::textEdited, this, [this] { form::upperCaseAsTyped(m_callsign); });
    m_locator->setObjectName(QStringLiteral("StartLocatorField"));
    m_locator->setText(toQString(proposed.locator));
    m_locator->setPlaceholderText(QStringLiteral("Maidenhead locator, for example JO01ab"));
    // The ampersand makes Alt + C jump to the field, since addRow ties its label to it; the next
    // row does the same with Alt + L.
    identity->addRow(QStringLiteral("Your &callsign"), m_callsign);
    identity->addRow(QStringLiteral("Your &locator"), m_locator);
    layout->addLayout(identity);

    // The group lets only one of the two be checked, which is why answers needs to read m_utc
    // alone.
    auto* clocks = new QButtonGroup(this);
    clocks->addButton(m_utc);
    clocks->addButton(m_local);
    m_utc->setObjectName(QStringLiteral("StartUtcChoice"));
    m_local->setObjectName(QStringLiteral("StartLocalChoice"));
    (proposed.utc ? m_utc : m_local)->setChecked(true);
    layout->addWidget(m_utc);
    layout->addWidget(explanation(kUtcReason, this));
    layout->addWidget(m_local);
    m_timeAndDate->setObjectName(QStringLiteral("StartTimeAndDateBox"));
    m_timeAndDate->setChecked(proposed.timeAndDate);
    layout->addWidget(m_timeAndDate);
    layout->addWidget(explanation(kTimeAndDateReason, this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("StartButtons"));
    // Save carries the accept role and Cancel the reject role, so the two signals cover both
    // buttons.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setFixedWidth(440);
}

// The values must stand in the order of StartAnswers' members. Spaces around the texts are
// dropped, and a field left blank gives an empty string, which the caller must be ready for.
StartAnswers StartQuestionsWindow::answers() const {
    return {m_callsign->text().trimmed().toStdString(), m_locator->text().trimmed().toStdString(),
            m_utc->isChecked(), m_timeAndDate->isChecked()};
}

} // namespace vardel
