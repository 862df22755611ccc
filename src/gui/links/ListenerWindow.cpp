/*
 * Lays out the listener's settings form at fixed positions and moves values between its controls
 * and a ListenerSettings. showSettings fills the controls and settings() reads them back, tidying
 * the text but judging nothing, while showPrograms and showProblem rewrite the output below. The
 * constructor connects Close and the colour samples and leaves Save and Help unconnected. A
 * colour's place in m_colours is also its place in ListenerSettings::colours, so both must keep
 * one order.
 */
#include "gui/links/ListenerWindow.h"

#include "gui/shell/QtText.h"
#include "gui/shell/WindowParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

namespace vardel {

namespace {

constexpr QSize kInnerSize{460, 520};

} // namespace

ListenerWindow::ListenerWindow(QWidget* mainWindow)
    : ChildWindow(WindowId::Listener, mainWindow, kInnerSize) {
    setObjectName(QStringLiteral("ListenerWindow"));
    setWindowTitle(QStringLiteral("Listener for FT8 programs"));
    addFrame(this, {5, 0, 450, 460});

    m_enabled = placeControl(
        new QCheckBox(QStringLiteral("Log contacts from FT8 programs (WSJT-X, JTDX...)"), this),
        QStringLiteral("ListenerEnabledBox"), QStringLiteral("Listen for FT8 programs"), {15, 12, 430, 22});
    m_address = placeControl(new QLineEdit(this), QStringLiteral("ListenerAddressField"),
                             QStringLiteral("Address"), {135, 40, 180, 25});
    addCaption(this, QStringLiteral("Address"), {15, 43, 115, 20}, m_address);
    m_port = placeControl(new QSpinBox(this), QStringLiteral("ListenerPortField"), QStringLiteral("Port"),
                          {370, 40, 75, 25});
    // A spin box starts with the range 0 to 99 and clamps what it is given, so the range must be
    // set before showSettings puts a port in. Within 1 to 65535 the port also fits the quint16
    // that WsjtxListener::open casts it to.
    m_port->setRange(1, 65535);
    addCaption(this, QStringLiteral("Port"), {325, 43, 40, 20}, m_port);
    m_group = placeControl(new QLineEdit(this), QStringLiteral("ListenerGroupField"),
                           QStringLiteral("Multicast group"), {135, 72, 180, 25});
    m_group->setPlaceholderText(QStringLiteral("none, or 224.0.0.1"));
    addCaption(this, QStringLiteral("Multicast group"), {15, 75, 115, 20}, m_group);
    m_interface = placeControl(new QLineEdit(this), QStringLiteral("ListenerInterfaceField"),
                               QStringLiteral("Network interface"), {135, 104, 180, 25});
    m_interface->setPlaceholderText(QStringLiteral("the system's choice"));
    addCaption(this, QStringLiteral("Interface"), {15, 107, 115, 20}, m_interface);

    m_highlight =
        placeControl(new QCheckBox(QStringLiteral("Colour stations calling CQ in the program"), this),
                     QStringLiteral("ListenerHighlightBox"), QStringLiteral("Colour stations calling CQ"),
                     {15, 138, 430, 22});
    // Label i names settings.colours[i]. Rows are 30 apart, so the last field begins at 165 + 30 *
    // 3 = 255 and ends at 280, above the list's caption at 292; a fifth row would run into it.
    static constexpr std::array<const char*, 4> kColourLabels = {"New DXCC entity", "New on this band",
                                                                 "Worked on band+mode", "Duplicate today"};
    for (int i = 0; i < 4; ++i) {
        const QString label = QString::fromLatin1(kColourLabels[static_cast<std::size_t>(i)]);
        auto* field = placeControl(new QLineEdit(this), QStringLiteral("ListenerColourField%1").arg(i),
                                   label + QStringLiteral(" colour"), {175, 165 + 30 * i, 90, 25});
        // In a mask # is itself a special character, so the backslash makes it a literal; each H
        // takes one hexadecimal digit. The mask does not force completion: a field left blank
        // still reads as "#".
        field->setInputMask(QStringLiteral("\\#HHHHHH"));
        addCaption(this, label, {15, 168 + 30 * i, 155, 20}, field);
        m_colours[static_cast<std::size_t>(i)] = field;
        auto* sample = new QLabel(this);
        sample->setGeometry(275, 167 + 30 * i, 60, 21);
        sample->setAccessibleName(label + QStringLiteral(" sample"));
        // Connected before showSettings can run, so that filling a field from the settings paints
        // its sample just as typing does.
        connect(field, &QLineEdit::textChanged, sample, [sample](const QString& text) {
            sample->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(text));
        });
    }

    m_programs = placeControl(new QListWidget(this), QStringLiteral("ListenerProgramList"),
                              QStringLiteral("Programs heard"), {15, 315, 430, 80});
    addCaption(this, QStringLiteral("Programs heard"), {15, 292, 200, 20}, m_programs);
    m_dropped = placeControl(new QLabel(QStringLiteral("Datagrams refused: 0"), this),
                             QStringLiteral("ListenerDropped"), QStringLiteral("Datagrams refused"),
                             {15, 398, 430, 20});
    m_problem = placeControl(new QLabel(this), QStringLiteral("ListenerProblem"), QStringLiteral("Problem"),
                             {15, 420, 430, 36});
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));

    m_save = placeControl(new QPushButton(QStringLiteral("Save"), this), QStringLiteral("ListenerSaveButton"),
                          QStringLiteral("Save"), {15, 475, 100, 32});
    m_help = placeControl(new QPushButton(QStringLiteral("Help"), this), QStringLiteral("ListenerHelpButton"),
                          QStringLiteral("Help"), {180, 475, 100, 32});
    m_close =
        placeControl(new QPushButton(QStringLiteral("Close"), this), QStringLiteral("ListenerCloseButton"),
                     QStringLiteral("Close"), {345, 475, 100, 32});
    connect(m_close, &QPushButton::clicked, this, [this] { emit closeRequested(id()); });
}

// The controls apply their own limits: a stored port of 70000 would show as 65535, and settings()
// would then return 65535.
void ListenerWindow::showSettings(const ListenerSettings& settings) {
    m_enabled->setChecked(settings.enabled);
    m_address->setText(toQString(settings.address));
    m_port->setValue(settings.port);
    m_group->setText(toQString(settings.group));
    m_interface->setText(toQString(settings.interface));
    m_highlight->setChecked(settings.highlight);
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        m_colours[i]->setText(toQString(settings.colours[i]));
    }
}

// Trimming turns a group of blanks into an empty one, which WsjtxListener::open takes as no
// multicast.
ListenerSettings ListenerWindow::settings() const {
    ListenerSettings settings;
    settings.enabled = m_enabled->isChecked();
    settings.address = m_address->text().trimmed().toStdString();
    settings.port = m_port->value();
    settings.group = m_group->text().trimmed().toStdString();
    settings.interface = m_interface->text().trimmed().toStdString();
    settings.highlight = m_highlight->isChecked();
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        // Gives each colour one spelling: #FF00AA and #ff00aa both come out as #ff00aa.
        settings.colours[i] = m_colours[i]->text().toLower().toStdString();
    }
    return settings;
}

void ListenerWindow::showProblem(const QString& text) {
    m_problem->setText(text);
}

void ListenerWindow::showPrograms(const QStringList& lines, qint64 dropped, const QString& lastProblem) {
    // With the same number of lines the items are rewritten in place, which keeps the selection
    // and scroll position that clear() would lose. Rows go by position, not by program: if one
    // program replaces another, row i simply takes the new line i.
    if (m_programs->count() != lines.size()) {
        m_programs->clear();
        m_programs->addItems(lines);
    } else {
        for (int i = 0; i < lines.size(); ++i) {
            m_programs->item(i)->setText(lines[i]);
        }
    }
    QString text = QStringLiteral("Datagrams refused: %1").arg(dropped);
    if (dropped > 0 && !lastProblem.isEmpty()) {
        text += QStringLiteral(" (last: %1)").arg(lastProblem);
    }
    m_dropped->setText(text);
}

} // namespace vardel
