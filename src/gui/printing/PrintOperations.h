#pragma once

#include <QObject>
#include <QPointer>

#include "gui/printing/PrintWindow.h"

#include <functional>

namespace vardel {

class ChildWindowHost;
class ContactList;
class Logbook;
class ImageSet;
class PrintWindow;
class Reporter;
struct ChildWindowState;

// The print command: the selected contacts written to the print page, shown in the print
// window, and printed on the default printer or previewed from there.
class PrintOperations final : public QObject {
    Q_OBJECT
public:
    struct Context {
        Logbook& logbook;
        ContactList& list;
        const ImageSet& images;
        Reporter& reporter;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        QWidget* mainWindow;
        std::string printFile;
        std::function<void()> showHelp;
    };

    explicit PrintOperations(Context context, QObject* parent = nullptr);

    void printEntries();
    void printPage();
    void previewPage();
    PrintWindow* window() const { return m_window; }

private:
    Context m_context;
    QPointer<PrintWindow> m_window;
};

} // namespace vardel
