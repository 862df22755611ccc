#pragma once

#include "core/base/Clock.h"
#include "gui/app/VardelApp.h"
#include "support/ScriptedPrompts.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace vardel::testing {

class FixedClock final : public Clock {
public:
    LocalDateTime now() const override { return time; }
    LocalDateTime utcNow() const override { return utc; }
    LocalDateTime time{2012, 3, 13, 2, 9, 5, 7};
    // Twelve hours behind local time, on the day before, so a test sees which one was used.
    LocalDateTime utc{2012, 3, 12, 1, 21, 5, 7};
};

// A Vardel started in a fresh folder, with scripted requesters and a fixed clock.
class AppFixture {
public:
    AppFixture();
    // Builds the application in the folder without starting it, so a test can prepare files first.
    void create();
    // Creates and starts it; returns what start() returned.
    bool start();
    // Ends the running program as the exit command does and waits for it to finish.
    bool quit();

    QString path(const QString& relative) const { return folder.filePath(relative); }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
    FixedClock clock;
    std::unique_ptr<VardelApp> app;
    std::unique_ptr<QSignalSpy> finished;
};

} // namespace vardel::testing
