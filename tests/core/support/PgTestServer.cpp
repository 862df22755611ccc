/*
 * Runs a private PostgreSQL server for the tests by calling the server's own command-line tools
 * through the shell. The first call to instance() creates the folder, the data and the server,
 * then forks a watchdog that waits on a pipe. When the write end of that pipe closes, by the
 * destructor or by the death of the test program, the watchdog stops the server and removes the
 * folder. Without a watchdog the destructor does this work itself.
 */
#include "support/PgTestServer.h"

#include "core/storage/postgres/PgConnection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vardel::testing {

namespace {

constexpr const char* kServerBinaries = "/usr/lib/postgresql/15/bin/";

// Null until a test first asks for the server, and null again after shutdown().
PgTestServer* g_server = nullptr;

// Stops the server when the test program ends, whichever way a test ended it.
class PgServerEnvironment final : public ::testing::Environment {
public:
    void TearDown() override { PgTestServer::shutdown(); }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so it is not deleted here.
[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new PgServerEnvironment);

} // namespace

PgTestServer& PgTestServer::instance() {
    if (g_server == nullptr) {
        g_server = new PgTestServer();
    }
    // A failed start is not retried: the object stays, and each later caller fails with the same
    // reason. The failure is non-fatal, so the caller still gets the reference. A test that stops
    // the server must start it again, or the next call here records a failure.
    if (!g_server->running()) {
        ADD_FAILURE() << "The tests' PostgreSQL server did not start: " << g_server->startFailure();
    }
    return *g_server;
}

// Deleting null does nothing, so this also suits a run in which no test asked for the server.
void PgTestServer::shutdown() {
    delete g_server;
    g_server = nullptr;
}

PgTestServer::PgTestServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardel-pg-XXXXXX").string();
    // mkdtemp replaces the X's in `pattern` in place, which is why the name is copied to
    // `m_folder` only afterwards. On failure `m_folder` stays empty and the destructor removes
    // nothing.
    if (::mkdtemp(pattern.data()) == nullptr) {
        m_failure = "no temporary folder";
        return;
    }
    m_folder = pattern;
    m_dataFolder = m_folder + "/data";
    if (::geteuid() == 0) {
        // The server refuses to run as root.
        const passwd* user = ::getpwnam("postgres");
        // mkdtemp makes a folder that only its owner can enter, so it has to be handed over before
        // initdb runs as the other user.
        if (user == nullptr || ::chown(m_folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
            m_failure = "no \"postgres\" user to run the server as (install postgresql)";
            return;
        }
        m_asPostgresUser = true;
    }
    if (initialise() && start()) {
        startWatchdog();
    }
}

PgTestServer::~PgTestServer() {
    if (m_watchdog > 0) {
        // The watchdog stops the server and removes the folder once its pipe closes.
        ::close(m_watchdogPipe);
        // Waits for the watchdog to finish, so the folder has been dealt with before the test
        // program exits.
        int status = 0;
        ::waitpid(m_watchdog, &status, 0);
        return;
    }
    if (m_running) {
        stopImmediately();
    }
    if (!m_folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
}

bool PgTestServer::runTool(const std::string& tool, const std::string& arguments) {
    const std::string asUser = m_asPostgresUser ? "runuser -u postgres -- " : "";
    // The working directory is changed to one the postgres user can enter, since the tests may run
    // from a folder closed to it. Output is appended, so the failure text also holds what earlier
    // tools printed.
    const std::string command =
        "cd / && " + asUser + kServerBinaries + tool + " " + arguments + " >>" + m_folder + "/tools.log 2>&1";
    const int status = std::system(command.c_str());
    if (status != 0) {
        std::ifstream log(m_folder + "/tools.log");
        m_failure = tool + " failed: " + std::string(std::istreambuf_iterator<char>(log), {});
        return false;
    }
    return true;
}

bool PgTestServer::initialise() {
    if (!runTool("initdb", "-D " + m_dataFolder + " -U " + kAdmin + " -E UTF8 --locale=C -N -A trust")) {
        return false;
    }
    // The superuser of the tests needs no password; every other role does, so a wrong one is refused.
    std::ofstream access(m_dataFolder + "/pg_hba.conf", std::ios::trunc);
    // The first matching line decides: `vardel_test` gets in by the first, and any other role
    // falls to the second and needs its password. Truncating keeps the existing file and its
    // owner, so the server can still read it.
    access << "local all " << kAdmin << " trust\nlocal all all scram-sha-256\n";
    std::ofstream settings(m_dataFolder + "/postgresql.conf", std::ios::app);
    // Appended at the end because the last value given for a setting wins over earlier ones.
    settings << "listen_addresses = ''\nunix_socket_directories = '" << m_folder
             << "'\nfsync = off\nfull_page_writes = off\nmax_connections = 60\n";
    return access.good() && settings.good();
}

bool PgTestServer::start() {
    m_running = runTool("pg_ctl", "start -w -t 60 -D " + m_dataFolder + " -l " + m_folder + "/server.log");
    return m_running;
}

bool PgTestServer::stopImmediately() {
    const bool stopped = runTool("pg_ctl", "stop -m immediate -w -D " + m_dataFolder);
    // A failed stop leaves the flag as it was, so a server that was running still counts as
    // running.
    m_running = m_running && !stopped;
    return stopped;
}

void PgTestServer::startWatchdog() {
    int ends[2];
    // Close-on-exec keeps the write end out of programs started later. A server restarted through
    // start() would otherwise hold it open, and the watchdog would not see the pipe close.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (child == 0) {
        ::close(ends[1]);
        char byte = 0;
        // Nothing is written to the pipe, so read blocks until the last write end closes and then
        // returns 0. Only an interrupting signal makes it wait again.
        while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
        }
        // Works on the child's own copy of the members, so it tries to stop the server even if a
        // test has already done so; the result is ignored.
        stopImmediately();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
        ::_exit(0);
    }
    ::close(ends[0]);
    m_watchdogPipe = ends[1];
    m_watchdog = child;
}

std::string PgTestServer::connectionText(const std::string& database, const std::string& user) const {
    // A host that begins with a slash is taken by libpq as the folder of the Unix socket.
    return "host=" + m_folder + " dbname=" + database + " user=" + user;
}

std::string PgTestServer::freshDatabase() {
    // The count goes up first and is not reset, so the names run log1, log2 and so on, without
    // repeats on one server.
    const std::string name = "log" + std::to_string(++m_databaseCount);
    // CREATE DATABASE needs a connection to an existing database, and initdb has made `postgres`.
    PgConnection admin = PgConnection::connect(connectionText("postgres"));
    const PgResult created = admin.runScript("CREATE DATABASE " + name);
    EXPECT_TRUE(created.ok()) << (created.ok() ? "" : created.error().message);
    return connectionText(name);
}

} // namespace vardel::testing
