#pragma once

#include "gui/shell/Prompts.h"

#include <QObject>

#include <functional>
#include <string>
#include <string_view>

namespace vardel {

class Clock;
class Logbook;
class Prompts;
class Reporter;
struct ChildWindowState;
struct FileLocations;
struct Requester;
struct ServerLogFields;

// Backup, opening another operator's database and going back to the default one.
class MaintenanceOperations final : public QObject {
    Q_OBJECT
public:
    struct Context {
        Logbook& logbook;
        const FileLocations& locations;
        const Clock& clock;
        Reporter& reporter;
        Prompts& prompts;
        ChildWindowState& childWindows;
        QWidget* parentWindow;
        // Reads the operator identity and runs the search again on the current database.
        std::function<void()> refreshFromDatabase;
        // Brings the open child window to the front when a command is refused because of it.
        std::function<void()> raiseOpenWindow;
    };

    explicit MaintenanceOperations(Context context, QObject* parent = nullptr);

    void backupDatabase();
    void openOtherDatabase();
    void reopenDefaultDatabase();
    // Copies the open log into a log file or a server log, and says what the counts were.
    void copyLog();
    // Opens the server log remembered from the last run, if any; false when none is open then.
    bool openServerAtStart();

private:
    // Asks which log, once no window open on this one is in the way (Refused, reported, when one is).
    LogChoice chooseLog(std::string_view module, LogChoice::Purpose purpose);
    void showOpenFailure(const Requester& failure);
    void openServerLog(const ServerLogFields& fields);
    bool openRememberedOrChosenServer(const std::string& connectionText);
    void forgetServerLog();
    void warn(const Requester& wrong);

    Context m_context;
};

} // namespace vardel
