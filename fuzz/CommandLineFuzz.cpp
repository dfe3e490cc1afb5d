// Feeds arbitrary command lines (arguments separated by NUL bytes, as the
// kernel hands them over) to the host's option parser. A command line is
// either refused with a reason and the options untouched, or accepted with
// every --module path kept in order, never both a scenario file and
// standard input, and the built-in folder and scenario where none is named.
#include "HostOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void commandLineCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += char(data[i]);
        }
    }
    if (!current.empty())
        arguments.push_back(current);

    host::HostOptions options;
    options.picturesDir = "untouched";
    std::string error;
    if (!host::parseHostOptions(arguments, options, error)) {
        commandLineCheck(!error.empty() && options.picturesDir == "untouched");
        return 0;
    }
    std::vector<std::string> modules;
    bool scenarioGiven = false;
    bool modulesGiven = false;
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--module")
            modules.push_back(arguments[i + 1]);
        scenarioGiven = scenarioGiven || argument == "--scenario";
        modulesGiven = modulesGiven || argument == "--modules";
        if (argument == "--module" || argument == "--modules" || argument == "--scenario" || argument == "--pictures")
            ++i;
    }
    commandLineCheck(options.modulePaths == modules);
    commandLineCheck(!(scenarioGiven && options.interactive));
    // Without the option, the built-in defaults.
    commandLineCheck(scenarioGiven || !options.scenarioPath.empty());
    commandLineCheck(modulesGiven || !options.modulesDir.empty());
    return 0;
}
