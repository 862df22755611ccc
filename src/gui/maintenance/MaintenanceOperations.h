#pragma once

#include <QObject>

#include <functional>

namespace vardel {

class Clock;
class Database;
class Prompts;
class Reporter;
struct ChildWindowState;
struct FileLocations;

// Backup, opening another operator's database and going back to the default one.
class MaintenanceOperations final : public QObject {
    Q_OBJECT
public:
    struct Context {
        Database& database;
        const FileLocations& locations;
        const Clock& clock;
        Reporter& reporter;
        Prompts& prompts;
        ChildWindowState& childWindows;
        QWidget* parentWindow;
        std::function<void()> openDefaultDatabase;
        // Reads the operator identity and runs the search again on the current database.
        std::function<void()> refreshFromDatabase;
    };

    explicit MaintenanceOperations(Context context, QObject* parent = nullptr);

    void backupDatabase();
    void openOtherDatabase();
    void reopenDefaultDatabase();

private:
    Context m_context;
};

} // namespace vardel
