#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/radio/RadioSettings.h"

extern char** environ;

namespace vardel::testing {

// A port on localhost that nothing listens on at the moment of asking.
inline int FreeLocalPort() {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t size = sizeof address;
    ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(sock);
    return ntohs(address.sin_port);
}

inline bool AcceptsConnections(int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(sock);
    return connected;
}

// Settings that poll a radio server on localhost as often as allowed.
inline RadioSettings NetworkRadioAt(int port) {
    RadioSettings settings = DefaultRadioSettings();
    settings.enabled = true;
    settings.host = "127.0.0.1";
    settings.port = port;
    settings.intervalMs = kShortestPollMs;
    return settings;
}

// The radio library's simulated radio behind its network server, on a free localhost port;
// stopped, and waited for, when the object goes.
class DummyRadioServer {
public:
    DummyRadioServer() : m_port(FreeLocalPort()) { start(); }
    ~DummyRadioServer() { kill(); }
    DummyRadioServer(const DummyRadioServer&) = delete;
    DummyRadioServer& operator=(const DummyRadioServer&) = delete;

    int port() const { return m_port; }
    bool running() const { return m_pid > 0; }

    // Sends one command through the library's own command-line client, as another program
    // tuning the radio would.
    bool tune(const std::string& arguments) const {
        const std::string command =
            "rigctl -m 2 -r 127.0.0.1:" + std::to_string(m_port) + " " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    void kill() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // Starts the server again on the same port.
    void start() {
        if (m_pid > 0) {
            return;
        }
        const std::string port = std::to_string(m_port);
        std::vector<std::string> args = {"rigctld", "-m", "1", "-T", "127.0.0.1", "-t", port};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "rigctld", &actions, nullptr, argv.data(), environ) == 0) {
            m_pid = pid;
        }
        posix_spawn_file_actions_destroy(&actions);
        for (int attempt = 0; attempt < 100 && m_pid > 0 && !AcceptsConnections(m_port); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

private:
    int m_port;
    pid_t m_pid = -1;
};

} // namespace vardel::testing
