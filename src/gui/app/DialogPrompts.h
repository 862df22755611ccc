/*
 * Declares the Prompts implementation that shows real windows, so code holding a Prompts reference
 * can ask the user without knowing the dialogs.
 */
#pragma once

#include "gui/shell/Prompts.h"

namespace vardel {

// The real requesters: modal message boxes and file pickers.
class DialogPrompts final : public Prompts {
public:
    void message(QWidget* parent, const QString& title, const QString& text, Icon icon) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
    QString openFile(QWidget* parent, const QString& title, const QString& folder,
                     const QStringList& filters) override;
    // selectedFilter and the index in the result count from 0 within filters; cancelling gives a
    // default SaveChoice.
    SaveChoice saveFile(QWidget* parent, const QString& title, const QString& proposedName,
                        const QStringList& filters, int selectedFilter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
    // Gives std::nullopt when the user cancels.
    std::optional<StartAnswers> askStartQuestions(QWidget* parent, const StartAnswers& proposed) override;
    LogChoice askLogToOpen(QWidget* parent, LogChoice::Purpose purpose,
                           const ServerLogFields& proposed) override;
};

} // namespace vardel
