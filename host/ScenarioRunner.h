#pragma once
// ScenarioRunner: plays a scenario, a text of steps, against a running
// HostApp, and prints the window-tree dump every time it changes (after each
// step and at the end of every run-loop pass).
//
// One step per line; blank lines and lines starting with "#" are skipped.
//   wait SECONDS        run the main run loop for that long (0 to 3600)
//   dump                print the window tree now
//   calls               print the calls the core received since the last
//                       "calls" (repeats of one call are counted)
//   echo TEXT           print the text
//   message NAME        send a host message to every module again; NAME is
//                       registry, unregistry, after-init or before-term
//   show-ui WHAT TYPE   ask every module's UI provider to show its UI
//   core EVENT [ARG...] fire an event of the simulated core at the modules
//   notifications       print the notifications the modules posted on the
//                       default centre since the last "notifications" (the
//                       platform's own "NS…" notifications left out)
//   pictures DIR        save a PNG picture of every visible window into DIR
//                       now, named "<step>-<class>.png" ("-2" and on for
//                       more windows of one class); a window with no area
//                       is named in a line and has no picture
//   quit                end the scenario here
// Steps are numbered from 1 in the order they run (comments and blank lines
// do not count); pictures saved before the first step carry 000.
// A scenario file stops at its first failing step; interactive input
// reports a failing step and goes on.

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "ns/Object.h"

namespace host {

class HostApp;

class ScenarioRunner {
public:
    static constexpr double kMaxWait = 3600;

    ScenarioRunner(HostApp& app, std::ostream& out);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Reads the steps of a scenario file; false with the reason when it
    // cannot be read.
    static bool readFile(const std::string& path, std::vector<std::string>& lines, std::string& error);

    // Plays the lines (from `source`, for messages); false, with the reason
    // printed, at the first failing step.
    bool run(const std::vector<std::string>& lines, const std::string& source);
    // Plays steps read from the stream until its end or "quit"; failing steps
    // are reported and skipped. False when any step failed.
    bool runInteractive(std::istream& in);
    // One step; false with the reason for a bad or failing step.
    bool runStep(const std::string& line, std::string& error);

    bool quitRequested() const { return quit_; }
    // Saves every visible window's picture into dir whenever the printed
    // window tree changes from now on; empty: stop.
    void setPicturesDir(std::string dir) { picturesDir_ = std::move(dir); }
    // What the "calls" step prints.
    void printNewCalls();
    // What the "notifications" step prints.
    void printNewNotifications();

private:
    void printWindowTreeIfChanged();
    void printWindowTree(const std::string& tree);
    // Saves the pictures into dir; false with the reason.
    bool savePictures(const std::string& dir, std::string& error);

    HostApp& app_;
    std::ostream& out_;
    ns::Ref<ns::Object> passObserver_;
    ns::Ref<ns::Object> notificationObserver_;
    std::vector<std::string> notifications_;
    std::string lastTree_;
    bool treePrinted_ = false;
    size_t callsShown_ = 0;
    bool quit_ = false;
    long stepNumber_ = 0;
    std::string picturesDir_;
};

} // namespace host
