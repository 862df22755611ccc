#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "gui/contacts/MultiAddWindow.h"

namespace vardel {

class ChildWindowHost;
class ContactList;
class Logbook;
class ImageSet;
class Prompts;
class Reporter;
struct ChildWindowState;
struct ProgramOptions;

// The window for typed contact lines: saving and loading them as a list file and adding one
// contact per line.
class MultiAddOperations final : public QObject {
    Q_OBJECT
public:
    struct Context {
        Logbook& logbook;
        ContactList& list;
        const ImageSet& images;
        Reporter& reporter;
        Prompts& prompts;
        const ProgramOptions& options;
        ChildWindowState& childWindows;
        ChildWindowHost& host;
        QWidget* mainWindow;
        std::function<void()> showHelp;
    };

    explicit MultiAddOperations(Context context, QObject* parent = nullptr);

    void addManyEntries();
    void askSaveMultiAddFile();
    void loadMultiAddList();
    void runMultiAddJob();
    MultiAddWindow* window() const { return m_window; }

private:
    Context m_context;
    QPointer<MultiAddWindow> m_window;
};

} // namespace vardel
