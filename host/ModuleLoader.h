#pragma once
// Loads the plug-in modules the way the host application does: dlopen the
// shared module, look up its exported InitModule and TermModule, and keep
// the module object InitModule returns until TermModule is called with it.
// The loader owns the loaded modules; unloadAll (or the destructor)
// terminates them, last loaded first, and unloads them.

#include "core/IRnxMessageQueueClient.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

struct LoadedModule {
    std::string path;
    void* handle = nullptr;
    Rnx::IRnxMessageQueueClient* client = nullptr;
    PFN_TermModule term = nullptr;
};

class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Loads every "*.so" module in the folder, in name order. Returns the
    // number loaded; each failure is described in `errors`.
    size_t loadFolder(const std::string& folder, std::vector<std::string>* errors = nullptr);
    // Loads one module and calls its InitModule. False, with the reason in
    // `error`, when it cannot be opened, lacks an entry point or gives no
    // module object.
    bool load(const std::string& path, std::string* error = nullptr);
    // Calls TermModule on each module, last loaded first, and unloads it.
    // Returns what each TermModule answered, in that order. With the held
    // check on, a module that left something in the platform's singletons
    // is named in leftBehind() and stays mapped: unmapping it would leave
    // the process to release those things through code that is gone.
    std::vector<int> unloadAll();

    const std::vector<LoadedModule>& modules() const { return modules_; }

    // Runs after each module's TermModule, while its code is still mapped,
    // so that a check can look for what the module left behind.
    using AfterTermHook = std::function<void(const LoadedModule& module)>;
    void setAfterTermHook(AfterTermHook hook) { afterTerm_ = std::move(hook); }

    // The held check: after each TermModule, what the platform's singletons
    // and the common UI bridge still hold of types defined in the module.
    void setHeldCheck(bool on) { heldCheck_ = on; }
    struct LeftBehind {
        std::string path;
        std::vector<std::string> holders;
    };
    // What the last unloadAll found, one entry per module that left things.
    const std::vector<LeftBehind>& leftBehind() const { return leftBehind_; }
    // What the singletons hold of types defined in the image (program or
    // shared library) holding `addressInImage`, one line per holder.
    static std::vector<std::string> heldInImageOf(const void* addressInImage);

private:
    std::vector<LoadedModule> modules_;
    AfterTermHook afterTerm_;
    bool heldCheck_ = false;
    std::vector<LeftBehind> leftBehind_;
};

} // namespace host
