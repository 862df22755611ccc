// The whole program on a synthetic log, as a user meets it: start-up to a filled, shown window,
// then the six typed searches of the list benchmark, one keystroke at a time, each timed from
// the key press to the refilled list (the search run, the list's rows replaced, scrolled and
// summarised, all before the key press returns) and on to the repainted window; resident memory
// at the end.
//
//   vardel_typing_bench [--varied] CONTACTS [ROUNDS]
//
// --varied takes the generator's varied log (about 58% distinct callsigns) instead of its plain one.
//
// The log comes from the bench data folder (VARDEL_BENCH_DATA, or ./bench-data) and is copied
// into a fresh program folder, so the run never changes it.
#include "BenchLogs.h"
#include "BenchPrompts.h"

#include "gui/app/VardelApp.h"
#include "gui/shell/MainWindow.h"
#include "gui/shell/Prompts.h"
#include "gui/shell/SystemClock.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long statusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atol(line.c_str() + std::string(key).size());
        }
    }
    return -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

struct KeyTimes {
    double refilled;
    double repainted;
};

// One keystroke into the search box. A character arrives as the text its key produces, so case
// and punctuation come as typed.
template <typename Key> KeyTimes timedKey(QLineEdit* box, Key key) {
    const Clock::time_point start = Clock::now();
    QTest::keyClick(box, key);
    const double refilled = millisecondsSince(start);
    settle();
    return {refilled, millisecondsSince(start)};
}

} // namespace

int main(int argc, char* argv[]) {
    auto variety = vardel::bench::LogVariety::Plain;
    char** arguments = argv;
    if (argc > 1 && std::string_view(argv[1]) == "--varied") {
        variety = vardel::bench::LogVariety::Varied;
        --argc;
        ++arguments;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--varied] CONTACTS [ROUNDS]\n", argv[0]);
        return 2;
    }
    const Clock::time_point processStart = Clock::now();
    const int contacts = std::atoi(arguments[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(arguments[2])) : 7;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const std::string log = vardel::bench::benchLog(contacts, variety);

    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QTemporaryDir folder;
    std::filesystem::create_directories(folder.filePath("Database").toStdString());
    std::filesystem::copy_file(log, folder.filePath("Database/Vardel(c)_v5.00.Zep").toStdString());

    vardel::bench::BenchPrompts prompts;
    vardel::SystemClock clock;
    const Clock::time_point startupStart = Clock::now();
    vardel::VardelApp app(folder.path().toStdString(), prompts, clock);
    if (!app.start()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    settle();
    const double startup = millisecondsSince(startupStart);
    const double fromProcessStart = millisecondsSince(processStart);
    vardel::MainWindow& window = app.mainWindow();
    std::printf("contacts %d, rows shown at start %d\n", contacts, window.contactList()->model()->rowCount());
    std::printf("start-up to a filled, shown window: %.0f ms (%.0f ms from process start, log copy "
                "included)\n",
                startup, fromProcessStart);
    std::printf("resident after start-up: %.0f MB\n", statusKilobytes("VmRSS:") / 1024.0);

    QLineEdit* box = window.searchText();
    std::printf("\nmedians in ms: to the refilled list, to the repainted window; then each keystroke to the "
                "refilled list\n");
    std::printf("%-20s %-12s %8s %9s %10s   per keystroke\n", "search", "text", "rows", "refilled",
                "repainted");
    // "everything" is reached by deleting the last letter.
    for (const vardel::bench::Search& search : vardel::bench::kSearches) {
        window.searchFieldCombo()->setCurrentIndex(search.field);
        window.searchTypeCombo()->setCurrentIndex(search.type);
        const std::string text = search.text;
        const std::size_t keys = text.empty() ? 1 : text.size();
        std::vector<std::vector<double>> perKey(keys);
        std::vector<double> all;
        std::vector<double> allRepainted;
        for (int round = 0; round < rounds; ++round) {
            box->setText(text.empty() ? QStringLiteral("x") : QString());
            settle();
            const auto note = [&](std::size_t k, KeyTimes times) {
                perKey[k].push_back(times.refilled);
                all.push_back(times.refilled);
                allRepainted.push_back(times.repainted);
            };
            if (text.empty()) {
                note(0, timedKey(box, Qt::Key_Backspace));
                continue;
            }
            for (std::size_t k = 0; k < text.size(); ++k) {
                note(k, timedKey(box, text[k]));
            }
        }
        if (box->text().toStdString() != text) {
            std::fprintf(stderr, "typed \"%s\" but the box shows \"%s\"\n", text.c_str(),
                         box->text().toStdString().c_str());
            return 1;
        }
        std::printf("%-20s %-12s %8d %9.2f %10.2f  ", search.name, ("\"" + text + "\"").c_str(),
                    window.contactList()->model()->rowCount(), median(all), median(allRepainted));
        for (std::size_t k = 0; k < keys; ++k) {
            std::printf(" %.2f", median(perKey[k]));
        }
        std::printf("\n");
    }
    std::printf("\nresident after the searches: %.0f MB, peak %.0f MB\n", statusKilobytes("VmRSS:") / 1024.0,
                statusKilobytes("VmHWM:") / 1024.0);
    return 0;
}
