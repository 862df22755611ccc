#pragma once

#include "gui/shell/ChildWindow.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vardel {

// "Export for LoTW": the station location tqsl signs with, the button that writes the contacts
// not yet sent and hands them to tqsl, and what tqsl and the log said about it.
class LotwExportWindow final : public ChildWindow {
    Q_OBJECT
public:
    explicit LotwExportWindow(QWidget* mainWindow);

    // While tqsl runs the export cannot be started again.
    void setRunning(bool running);
    void addMessage(const QString& text);

    QLineEdit* location() const { return m_location; }
    QLabel* summary() const { return m_summary; }
    QPlainTextEdit* messages() const { return m_messages; }
    QPushButton* exportButton() const { return m_export; }
    QPushButton* helpButton() const { return m_help; }

private:
    QLineEdit* m_location;
    QLabel* m_summary;
    QPlainTextEdit* m_messages;
    QPushButton* m_export;
    QPushButton* m_help;
    QPushButton* m_close;
};

} // namespace vardel
