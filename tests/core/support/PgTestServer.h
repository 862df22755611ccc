#pragma once

#include <string>
#include <sys/types.h>

namespace vardel::testing {

// A PostgreSQL server of the tests' own: made with initdb in a temporary folder, listening only on
// a Unix socket in that folder (no TCP), run as the unprivileged "postgres" user when the tests run
// as root. One per test program run, started by the first test that asks for it; a watchdog
// process stops it and removes the folder when the program ends, however it ends.
class PgTestServer final {
public:
    // The server, started on first use; a failed start fails the calling test with the reason.
    static PgTestServer& instance();
    // Stops the server if it was started; the test environment calls it at the end.
    static void shutdown();

    bool running() const { return m_running; }
    const std::string& startFailure() const { return m_failure; }

    // A new, empty database for one test; its connection text as the superuser, without password.
    std::string freshDatabase();
    // The connection text of a database as another role (for password tests).
    std::string connectionText(const std::string& database, const std::string& user = kAdmin) const;
    const std::string& socketFolder() const { return m_folder; }

    // Stops the server at once, the way a crash or a pulled plug would (no shutdown checkpoint).
    bool stopImmediately();
    bool start();

    static constexpr const char* kAdmin = "vardel_test";

private:
    PgTestServer();
    ~PgTestServer();
    bool initialise();
    bool runTool(const std::string& tool, const std::string& arguments);
    void startWatchdog();

    std::string m_folder;
    std::string m_dataFolder;
    bool m_asPostgresUser = false;
    bool m_running = false;
    std::string m_failure;
    int m_databaseCount = 0;
    int m_watchdogPipe = -1;
    pid_t m_watchdog = -1;
};

} // namespace vardel::testing
