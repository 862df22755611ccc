#pragma once

#include "gui/shell/Prompts.h"

#include <optional>

namespace vardel::bench {

// Answers every requester at once for the window benchmarks: the file to open and the name to
// save under are set by the benchmark; every question is answered no and every window cancelled.
class BenchPrompts final : public Prompts {
public:
    QString openAnswer;
    SaveChoice saveAnswer;

    void message(QWidget*, const QString&, const QString&, Icon) override {}
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    QString openFile(QWidget*, const QString&, const QString&, const QStringList&) override {
        return openAnswer;
    }
    SaveChoice saveFile(QWidget*, const QString&, const QString&, const QStringList&, int) override {
        return saveAnswer;
    }
    QString chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<StartAnswers> askStartQuestions(QWidget*, const StartAnswers&) override {
        return std::nullopt;
    }
    LogChoice askLogToOpen(QWidget*, LogChoice::Purpose, const ServerLogFields&) override {
        return {LogChoice::Kind::File, {}};
    }
};

} // namespace vardel::bench
