// The ADI import as the user waits for it: through the import window of the whole program, from
// the Import click to the window's closing words, against the core's import of the same file into
// an empty log.
//
//   vardel_import_window_bench CONTACTS
#include "AdiFile.h"
#include "BenchPrompts.h"

#include "core/base/Reporter.h"
#include "core/interchange/AdifImport.h"
#include "core/logbook/Logbook.h"
#include "gui/app/VardelApp.h"
#include "gui/interchange/ImportWindow.h"
#include "gui/interchange/InterchangeOperations.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/SystemClock.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CONTACTS\n", argv[0]);
        return 2;
    }
    const int contacts = std::atoi(argv[1]);
    // A machine with neither a chosen Qt platform nor a display gets the offscreen one, as
    // QApplication cannot start without a platform. The variable is read when QApplication is
    // constructed, so this has to come before it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Qt is shown the program name alone, not the contact count. QApplication keeps a reference to
    // this integer, so it must live as long as the application.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QTemporaryDir folder;
    const std::string source = folder.filePath("moving-in.adi").toStdString();
    vardel::bench::writeAdi(source, contacts);

    vardel::SilentReporter reporter;
    double core = 0;
    {
        // The block ends the core's Logbook before the program starts. Opening its empty log stays
        // outside the time, while starting the job counts in it.
        const std::string target = folder.filePath("core.Zep").toStdString();
        vardel::Logbook log(reporter);
        log.openDefault(target);
        const Clock::time_point start = Clock::now();
        auto job =
            vardel::AdifImportJob::start(log.importTarget(), nullptr, source, vardel::ImportFormat::Adi,
                                         {false, folder.path().toStdString() + "/"}, reporter);
        job->runToEnd();
        core = millisecondsSince(start);
    }

    // The answer to the file question is laid down before the command runs, so no dialog waits for
    // a user.
    vardel::bench::BenchPrompts prompts;
    prompts.openAnswer = QString::fromStdString(source);
    vardel::SystemClock clock;
    vardel::VardelApp app(folder.path().toStdString(), prompts, clock);
    if (!app.start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    app.dispatcher().run(vardel::Slot::ImportEntries);
    vardel::ImportWindow* window = app.interchange().importWindow();
    // Pending events are handled before the clock starts, so the opening of the window is not
    // charged to the import.
    QApplication::processEvents();
    const Clock::time_point start = Clock::now();
    QTest::mouseClick(window->importButton(), Qt::LeftButton);
    // The import needs turns of the event loop to go on. With AllEvents the call returns once
    // nothing is pending, or after about 50 ms, so the end is noticed soon.
    while (app.interchange().importRunning()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const double windowed = millisecondsSince(start);
    std::printf("contacts %d: core import %.0f ms, through the window %.0f ms (%.2f times)\n%s\n", contacts,
                core, windowed, windowed / core, window->summary()->text().toUtf8().constData());
    return 0;
}
