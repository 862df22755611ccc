#pragma once

#include "core/prefs/StartQuestions.h"
#include "core/storage/postgres/ServerAddress.h"

#include <QString>
#include <QStringList>

#include <optional>

class QFileDialog;
class QWidget;

namespace vardel {

// Which log "Open another database" opens.
struct LogChoice {
    enum class Purpose { Open, CopyTo };
    // Refused: not asked, because a window open on the log is in the way (already reported).
    enum class Kind { Cancelled, File, Server, Refused };
    Kind kind = Kind::Cancelled;
    ServerLogFields server; // for Kind::Server
};

// Every requester the program shows goes through here, so tests can answer them
// without a dialog ever blocking.
class Prompts {
public:
    enum class Icon { None, Information, Warning, Critical };

    struct SaveChoice {
        QString fileName; // empty when cancelled
        int filterIndex = -1;
    };

    virtual ~Prompts() = default;

    virtual void message(QWidget* parent, const QString& title, const QString& text, Icon icon) = 0;
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
    // Filters are Qt-style patterns ("XML (*.xml)"); returns the chosen name or empty.
    virtual QString openFile(QWidget* parent, const QString& title, const QString& folder,
                             const QStringList& filters) = 0;
    // Never asks about an existing file: the program asks its own question ("File exists!") where
    // it wants one, and the exports replace the file without one.
    virtual SaveChoice saveFile(QWidget* parent, const QString& title, const QString& proposedName,
                                const QStringList& filters, int selectedFilter) = 0;
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
    // The operator's answers to the questions a logger must know, starting from the proposed ones;
    // nothing when the window was cancelled.
    virtual std::optional<StartAnswers> askStartQuestions(QWidget* parent, const StartAnswers& proposed) = 0;
    // A log file or a server log, the server's fields starting from the proposed ones: the log to
    // open, or the one to copy the open log into.
    virtual LogChoice askLogToOpen(QWidget* parent, LogChoice::Purpose purpose,
                                   const ServerLogFields& proposed) = 0;
};

// Prepares the save requester: the proposed name and filter, and no question about an existing file.
void PrepareSaveDialog(QFileDialog& dialog, const QString& proposedName, const QStringList& filters,
                       int selectedFilter);

} // namespace vardel
