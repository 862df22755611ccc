// The whole-log export as the user waits for it: through the window of the whole program, from
// the command to the file in place, with the longest time the window went without a turn of its
// event loop meanwhile (it answers no key for that long). Beside it the same export run to its end
// on the window thread, as the program did it before, which holds the window for all its length.
//
//   vardel_export_window_bench CONTACTS [adif|xml]
#include "BenchLogs.h"
#include "BenchPrompts.h"

#include "core/base/Reporter.h"
#include "core/interchange/XmlExport.h"
#include "core/logbook/Logbook.h"
#include "gui/app/VardelApp.h"
#include "gui/interchange/InterchangeOperations.h"
#include "gui/shell/CommandDispatcher.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/SystemClock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTickMs = 5;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CONTACTS [adif|xml]\n", argv[0]);
        return 2;
    }
    const int contacts = std::atoi(argv[1]);
    const bool adif = argc > 2 && std::strcmp(argv[2], "adif") == 0;
    const int pattern = adif ? vardel::kExportPatternAdif : vardel::kExportPatternXml;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::string log = vardel::bench::benchLog(contacts);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QTemporaryDir folder;
    std::filesystem::create_directories(folder.filePath("Database").toStdString());
    std::filesystem::copy_file(log, folder.filePath("Database/Vardel(c)_v5.00.Zep").toStdString());

    vardel::bench::BenchPrompts prompts;
    prompts.saveAnswer = {folder.filePath("export"), pattern};
    vardel::SystemClock clock;
    vardel::VardelApp app(folder.path().toStdString(), prompts, clock);
    if (!app.start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    QApplication::processEvents();

    Clock::time_point start;

    // A timer a few milliseconds apart stands for the keys the user types: each tick is a turn of
    // the event loop, and the longest time between two is the longest a key would have waited.
    // (A timer of 0 ms would keep the window thread busy and take a processor from the writer.)
    Clock::time_point lastTurn = Clock::now();
    double longestGap = 0;
    double longestGapAt = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - lastTurn).count();
        if (gap > longestGap) {
            longestGap = gap;
            longestGapAt = millisecondsSince(start);
        }
        lastTurn = now;
    });
    turns.setTimerType(Qt::PreciseTimer);
    turns.start(kTickMs);
    // The floor: the longest gap of the idle window over a second, which is what the machine's
    // other work costs the window whatever it does.
    start = Clock::now();
    lastTurn = start;
    while (millisecondsSince(start) < 1000) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double idleGap = longestGap;
    longestGap = 0;
    start = Clock::now();
    lastTurn = start;
    app.dispatcher().run(vardel::Slot::ExportEntries);
    const double command = millisecondsSince(start);
    while (app.interchange().exportRunning()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const double windowed = millisecondsSince(start);
    turns.stop();
    // Then the same export run to its end on the window thread, into another file.
    vardel::SilentReporter silent;
    start = Clock::now();
    vardel::ExportLogEntries(app.logbook(), {folder.filePath("before").toStdString(), pattern, {}}, silent);
    const double onWindowThread = millisecondsSince(start);
    std::printf("contacts %d, %s: on the window thread %.0f ms (the window held throughout); through the "
                "window %.0f ms, longest gap between event-loop turns %.0f ms (at %.0f ms; the command "
                "itself %.0f ms; idle, the longest gap is %.0f ms)\n",
                contacts, adif ? "ADIF" : "XML", onWindowThread, windowed, longestGap, longestGapAt, command,
                idleGap);
    return 0;
}
