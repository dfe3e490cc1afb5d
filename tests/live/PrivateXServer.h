#pragma once
// An Xvfb of this process's own, on a display it picks itself; DISPLAY names
// it once it has started. It stops with this object.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;
    ~PrivateXServer() { stop(); }

    // Empty when it started; else why not.
    std::string start()
    {
        // Xvfb writes the display it took into fd 3: a file here.
        char path[] = "/tmp/corvane-live-display-XXXXXX";
        const int file = ::mkstemp(path);
        if (file < 0)
            return "no temporary file";
        ::close(file);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 3, path, O_WRONLY | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Without -noreset the server starts over when its last client
        // leaves, and refuses the next one meanwhile.
        const char* argv[] = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset",
                              "-screen", "0", "1440x900x24", nullptr};
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ::unlink(path);
            pid_ = 0;
            return "Xvfb cannot start (scripts/setup.sh installs xvfb)";
        }
        std::string number;
        for (int tries = 0; tries < 400 && number.empty(); ++tries) {
            ::usleep(25000);
            std::ifstream in(path);
            std::getline(in, number);
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                break;
            }
        }
        ::unlink(path);
        if (number.empty())
            return "Xvfb did not start";
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        return {};
    }
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};
