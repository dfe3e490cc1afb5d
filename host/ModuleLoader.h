#pragma once
// Loads the plug-in modules the way the host application does: dlopen the
// shared module, look up its exported InitModule and TermModule, keep the
// module object InitModule returns until TermModule is called with it.

#include <string>
#include <vector>

namespace host {

struct LoadedModule {
    std::string path;
    void* handle = nullptr;
    void* moduleObject = nullptr;
    void (*term)(void*) = nullptr;
};

class ModuleLoader {
public:
    ~ModuleLoader();

    // Loads every "*.so" module in the folder, in name order. Returns the
    // number loaded; each failure is reported through the log.
    size_t loadFolder(const std::string& folder);
    bool load(const std::string& path);
    // Calls TermModule on each module, last loaded first, and unloads it.
    void unloadAll();

    const std::vector<LoadedModule>& modules() const { return modules_; }

private:
    std::vector<LoadedModule> modules_;
};

} // namespace host
