#pragma once
// The host's command line:
//   --modules DIR     load every "*.so" module in DIR (default: the build's
//                     modules folder)
//   --module PATH     load this module; repeatable; replaces --modules
//   --scenario FILE   play this scenario (default: the demo scenario)
//   --interactive     read scenario steps from standard input instead
//   --pictures DIR    save a PNG picture of every visible window into DIR
//                     whenever the printed window tree changes
//   --keep-going      play every step of the scenario file even after a
//                     step failed; the failures are counted at the end
//   --virtual-time    run on a virtual clock, which a `wait` step advances at
//                     once (the time the scenario's tests run in)
//   --system-hid      take HID devices from the machine (hidraw), not from
//                     the simulated backend the scenario scripts
//   --verbose         also print the window tree whenever it changes, the
//                     host's and the modules' progress and log lines, and
//                     the core calls left unprinted at exit
//   --silent-core     the simulated core answers no start, join or leave
//                     request by itself: the scenario fires every event
//   --live            show every window on the desktop's display (X11,
//                     $DISPLAY) and take its mouse and keyboard; after the
//                     scenario the windows stay until the application quits,
//                     Ctrl-C or the display goes away. Without a display the
//                     host says so and exits 2
//   --install-root DIR  run as installed in DIR: its Frameworks folder
//                     holds the private frameworks (the code editor
//                     component); an empty or missing one, an install
//                     without the editor add-on
//   --help            print the usage and exit

#include <string>
#include <vector>

namespace host {

struct HostOptions {
    std::string modulesDir;
    std::vector<std::string> modulePaths;
    std::string scenarioPath;
    bool interactive = false;
    std::string picturesDir;  // empty: no pictures
    bool keepGoing = false;
    bool virtualTime = false;
    bool systemHID = false;
    // The machine's processes, accounts, trust and service manager.
    bool systemMachine = false;
    // Quiet by default: failures and a summary.
    bool verbose = false;
    // The core's automatic answers to meeting requests are off.
    bool silentCore = false;
    // The windows on the desktop's display.
    bool live = false;
    // Empty: the environment's or the executable's folder.
    std::string installRoot;
    bool help = false;
};

// The build's modules folder and demo scenario: the defaults of --modules
// and --scenario.
const char* defaultModulesDir();
const char* defaultScenarioPath();

// Parses the arguments after the program name. False, with the reason, for
// an unknown option, a missing value, a stray argument or both a scenario
// file and --interactive.
bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error);

// The options and the scenario steps.
std::string hostUsage();

} // namespace host
