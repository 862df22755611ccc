#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

#include "gui/contacts/MultiAddWindow.h"

namespace vardel {

class ChildWindowHost;
class Clock;
class ContactList;
class Logbook;
class ImageSet;
class Preferences;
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
        const Preferences& preferences;
        const Clock& logClock; // the log's "now": UTC when the log keeps UTC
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
    // True while a job runs; it may wait in a "New record" message.
    bool jobRunning() const { return m_jobRunning; }
    // Ends a running job before its next line and closes the message it waits in; jobEnded()
    // follows once nothing more will be written.
    void stopJob();

signals:
    // The window has been built and is about to show.
    void windowOpened(vardel::MultiAddWindow* window);
    void jobEnded();

private:
    Context m_context;
    QPointer<MultiAddWindow> m_window;
    bool m_jobRunning = false;
    bool m_stopRequested = false;
};

} // namespace vardel
