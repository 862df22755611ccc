/*
 * Stands in for the program's requesters so that tests run without a user. A test queues answers
 * beforehand; each question is recorded and takes the first answer off its list, so answers are
 * used up in calling order. An empty list yields a fixed default instead of blocking.
 */
#pragma once

#include "gui/shell/Prompts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace vardel::testing {

// Answers every requester at once from a script and remembers what was asked.
class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        QString title;
        QString text;
        Icon icon;
    };

    void message(QWidget* parent, const QString& title, const QString& text, Icon icon) override {
        messages.append({title, text, icon});
        if (duringMessage) {
            // The hook is emptied before it runs, so a message raised from inside it does not run
            // it again, and it may set a new hook for the next message.
            const std::function<void(QWidget*)> hook = std::exchange(duringMessage, {});
            hook(parent);
        }
    }
    bool askYesNo(QWidget*, const QString& title, const QString& text) override {
        questions.append({title, text, Icon::None});
        // With no answer queued the reply is no.
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
    }
    QString openFile(QWidget*, const QString& title, const QString&, const QStringList& filters) override {
        asked.append(title);
        lastFilters = filters;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    SaveChoice saveFile(QWidget*, const QString& title, const QString& proposedName,
                        const QStringList& filters, int) override {
        asked.append(title);
        lastProposedName = proposedName;
        lastFilters = filters;
        return saveAnswers.isEmpty() ? SaveChoice{} : saveAnswers.takeFirst();
    }
    QString chooseFolder(QWidget*, const QString& title, const QString&) override {
        asked.append(title);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    // Runs while the next message is "open", for what happens to the program meanwhile; once.
    std::function<void(QWidget* parent)> duringMessage;

    std::optional<StartAnswers> askStartQuestions(QWidget*, const StartAnswers& proposed) override {
        // An empty list cancels the window, just as a queued empty optional does.
        startProposals.append(proposed);
        return startAnswers.isEmpty() ? std::nullopt : startAnswers.takeFirst();
    }

    QList<Shown> messages;
    QList<Shown> questions;
    // Titles from openFile(), saveFile() and chooseFolder(), in calling order.
    QStringList asked;
    // A log file unless a test scripts otherwise, as most tests open files.
    LogChoice askLogToOpen(QWidget*, LogChoice::Purpose purpose, const ServerLogFields& proposed) override {
        logPurposes.append(purpose);
        logProposals.append(proposed);
        return logAnswers.isEmpty() ? LogChoice{LogChoice::Kind::File, {}} : logAnswers.takeFirst();
    }

    QList<bool> yesNoAnswers;
    // Shared by openFile() and chooseFolder(), so queue the answers in the order in which the two
    // are called.
    QStringList fileAnswers;
    QList<SaveChoice> saveAnswers;
    QList<StartAnswers> startProposals;
    QList<std::optional<StartAnswers>> startAnswers; // none: the window is cancelled
    QList<LogChoice::Purpose> logPurposes;
    QList<ServerLogFields> logProposals;
    QList<LogChoice> logAnswers;
    QString lastProposedName;
    // Overwritten by each openFile() and saveFile(); chooseFolder() leaves it unchanged.
    QStringList lastFilters;
};

} // namespace vardel::testing
