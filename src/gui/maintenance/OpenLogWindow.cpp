/*
 * Builds a dialog that asks for a log file or a server log and turns the answer into a LogChoice.
 * The constructor fills the server fields from the proposed values and picks the starting radio
 * button; from then on the server button's state enables or disables those fields. The caller
 * reads the answer with choice() once the dialog has ended, so the window must still exist then,
 * because the values live only in its widgets.
 */
#include "gui/maintenance/OpenLogWindow.h"

#include "core/maintenance/DatabaseMaintenance.h"
#include "gui/shell/QtText.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vardel {

OpenLogWindow::OpenLogWindow(QWidget* parent, LogChoice::Purpose purpose, const ServerLogFields& proposed)
    : QDialog(parent), m_file(new QRadioButton(QStringLiteral("A log &file on this computer"), this)),
      m_server(new QRadioButton(QStringLiteral("A log &shared on a PostgreSQL server"), this)),
      m_serverFields(new QWidget(this)), m_host(new QLineEdit(m_serverFields)),
      m_port(new QLineEdit(m_serverFields)), m_database(new QLineEdit(m_serverFields)),
      m_user(new QLineEdit(m_serverFields)), m_connectionText(new QLineEdit(m_serverFields)) {
    const bool copying = purpose == LogChoice::Purpose::CopyTo;
    setWindowTitle(toQString(copying ? kCopyLogTitle : kOpenLogTitle));
    setObjectName(QStringLiteral("OpenLogWindow"));
    auto* layout = new QVBoxLayout(this);
    // The group is exclusive, so checking one button unchecks the other; choice() relies on this
    // when it takes an unchecked file button to mean the server.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_file);
    kinds->addButton(m_server);
    m_file->setObjectName(QStringLiteral("OpenLogFileChoice"));
    m_server->setObjectName(QStringLiteral("OpenLogServerChoice"));
    layout->addWidget(m_file);
    layout->addWidget(m_server);

    auto* fields = new QFormLayout(m_serverFields);
    const auto addField = [&](QLineEdit* field, const char* name, const QString& label,
                              const std::string& text) {
        field->setObjectName(QString::fromLatin1(name));
        field->setText(toQString(text));
        fields->addRow(label, field);
    };
    addField(m_host, "ServerHostField", QStringLiteral("&Host"), proposed.host);
    addField(m_port, "ServerPortField", QStringLiteral("&Port"), proposed.port);
    addField(m_database, "ServerDatabaseField", QStringLiteral("&Database"), proposed.database);
    addField(m_user, "ServerUserField", QStringLiteral("&User"), proposed.user);
    addField(m_connectionText, "ServerConnectionField", QStringLiteral("Or a &connection text"),
             proposed.connectionText);
    m_port->setPlaceholderText(QStringLiteral("5432"));
    m_connectionText->setPlaceholderText(QStringLiteral("host=club.example dbname=log sslmode=require"));
    auto* passwords = new QLabel(toQString(kServerPasswordHint), m_serverFields);
    passwords->setWordWrap(true);
    fields->addRow(passwords);
    layout->addWidget(m_serverFields);

    // A proposed host, port or user alone does not count: host club.example with an empty database
    // and connection text starts on the file choice, though the host still stands in its field.
    const bool serverProposed = !proposed.connectionText.empty() || !proposed.database.empty();
    (serverProposed ? m_server : m_file)->setChecked(true);
    // Needed for the starting state: the toggled signal is connected only afterwards, and a server
    // button that starts unchecked would not emit it anyway.
    showServerFields();
    connect(m_server, &QRadioButton::toggled, this, &OpenLogWindow::showServerFields);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    if (copying) {
        // Only the label changes; the button keeps its accepting role, so accepted still fires for
        // a copy.
        buttons->button(QDialogButtonBox::Open)->setText(QStringLiteral("&Copy"));
    }
    buttons->setObjectName(QStringLiteral("OpenLogButtons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(440);
}

void OpenLogWindow::showServerFields() {
    m_serverFields->setEnabled(m_server->isChecked());
}

LogChoice OpenLogWindow::choice() const {
    if (result() != QDialog::Accepted) {
        return {};
    }
    if (m_file->isChecked()) {
        return {LogChoice::Kind::File, {}};
    }
    // Placeholders are not text: a port left blank comes back as an empty string, not as 5432.
    const auto text = [](const QLineEdit* field) { return field->text().trimmed().toStdString(); };
    return {LogChoice::Kind::Server,
            {text(m_host), text(m_port), text(m_database), text(m_user), text(m_connectionText)}};
}

} // namespace vardel
