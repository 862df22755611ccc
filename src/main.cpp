#include "gui/shell/Prompts.h"
#include "gui/shell/SystemClock.h"
#include "gui/shell/VardelApp.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    vardel::DialogPrompts prompts;
    vardel::SystemClock clock;
    vardel::VardelApp vardel(QDir::currentPath().toStdString(), prompts, clock);
    QObject::connect(&vardel, &vardel::VardelApp::finished, &application, [] { QApplication::exit(0); });
    if (!vardel.start()) {
        return 0;
    }
    QApplication::exec();
    return 0;
}
