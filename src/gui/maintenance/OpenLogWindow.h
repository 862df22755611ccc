#pragma once

#include "gui/shell/Prompts.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace vardel {

// Asks which log "Open another database" opens: a log file on this computer (the file requester
// follows) or a log several stations share on a PostgreSQL server, named by its host, port,
// database and user or by one connection text.
class OpenLogWindow final : public QDialog {
    Q_OBJECT
public:
    OpenLogWindow(QWidget* parent, LogChoice::Purpose purpose, const ServerLogFields& proposed);

    // What was chosen; Cancelled unless the window was accepted.
    LogChoice choice() const;

private:
    void showServerFields();

    QRadioButton* m_file;
    QRadioButton* m_server;
    QWidget* m_serverFields;
    QLineEdit* m_host;
    QLineEdit* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_connectionText;
};

} // namespace vardel
