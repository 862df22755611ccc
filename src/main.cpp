#include "core/shell/FaultReport.h"
#include "gui/app/DialogPrompts.h"
#include "gui/app/VardelApp.h"
#include "gui/shell/SystemClock.h"

#include <QApplication>

#include <filesystem>
#include <string_view>
#include <vector>

namespace {

// The trap of a faulting Vardel starts the program again in this form to show what happened,
// since the faulting process can no longer safely show a window.
int showProgramErrorReport(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // Names the installed vardel.desktop, so the desktop shows the window under its entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vardel"));
    vardel::FaultInfo fault;
    if (!vardel::parseFaultArguments(std::vector<std::string>(argv + 2, argv + argc), fault)) {
        return 0;
    }
    vardel::DialogPrompts().message(
        nullptr, QStringLiteral("OnError example"),
        QString::fromStdString(vardel::ProgramErrorReportText(fault)).replace(u'\r', u'\n'),
        vardel::Prompts::Icon::Critical);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && argv[1] == vardel::kFaultReportSwitch) {
        return showProgramErrorReport(argc, argv);
    }
    std::error_code ignored;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (!self.empty()) {
        vardel::installFaultTrap({self.string()});
    }

    QApplication application(argc, argv);
    // Names the installed vardel.desktop, so the desktop shows the window under its entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vardel"));
    vardel::DialogPrompts prompts;
    vardel::SystemClock clock;
    vardel::VardelApp vardel(vardel::workingFolder(), prompts, clock);
    QObject::connect(&vardel, &vardel::VardelApp::finished, &application, [] { QApplication::exit(0); });
    if (!vardel.start()) {
        return 0;
    }
    QApplication::exec();
    return 0;
}
