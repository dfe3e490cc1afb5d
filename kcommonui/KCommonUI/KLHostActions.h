#pragma once
// KLHostActions: named ways in that the plug-in modules offer their host,
// for windows a user reaches only through a page not built yet. The host's
// scenario step "module-action NAME [ARG...]" runs one as the missing page
// would (the dial-in country chooser shown over the main window, say), so a
// scenario can drive what lies behind it as a user would.
//
// One registry per process, in this shared library so the host and both
// modules see the same one. A module adds its actions while it can run them
// and removes them before it goes (its code is unloaded with it). Main
// thread only.

#include <functional>
#include <map>
#include <string>
#include <vector>

class KLHostActions {
public:
    // Runs with the step's arguments; false, with a reason, when it cannot.
    using Action = std::function<bool(const std::vector<std::string>& arguments, std::string& error)>;

    // The process's registry, created on first use and never destroyed.
    static KLHostActions* shared();

    // Adds or replaces the action of that name.
    void setAction(const std::string& name, Action action);
    void removeAction(const std::string& name);
    // False, with a reason naming the offered actions, for an unknown name.
    bool run(const std::string& name, const std::vector<std::string>& arguments, std::string& error);
    std::vector<std::string> names() const;

    // A line of what the running action found, for the host to print (an
    // action whose result shows on no screen yet reports it so).
    void report(const std::string& line) { report_.push_back(line); }
    // What the last run reported.
    const std::vector<std::string>& lastReport() const { return report_; }

private:
    std::map<std::string, Action> actions_;
    std::vector<std::string> report_;
};
