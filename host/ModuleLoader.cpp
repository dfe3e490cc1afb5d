/*
 * Opens modules with dlopen, keeps them in load order and takes them down in reverse. load records
 * a module only once it has both entry points and a module object, so unloadAll can call each
 * TermModule without checking. When the held check finds objects left behind, unloadAll leaves
 * that module's image mapped.
 */
#include "ModuleLoader.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/HeldObjects.h"
#include "ns/Log.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>

namespace host {

ModuleLoader::~ModuleLoader()
{
    // After an explicit unloadAll the list is empty and this does nothing.
    unloadAll();
}

size_t ModuleLoader::loadFolder(const std::string& folder, std::vector<std::string>* errors)
{
    std::error_code ec;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".so")
            paths.push_back(entry.path().string());
    }
    if (ec && errors)
        errors->push_back("cannot read the modules folder " + folder + ": " + ec.message());
    // Directory order is unspecified; sorting makes the load order, and with it the unload order,
    // the same on each run.
    std::sort(paths.begin(), paths.end());
    size_t loaded = 0;
    // A module that fails is reported and passed over, so the rest still load.
    for (const auto& path : paths) {
        std::string error;
        if (load(path, &error))
            ++loaded;
        else if (errors)
            errors->push_back(error);
    }
    return loaded;
}

bool ModuleLoader::load(const std::string& path, std::string* error)
{
    auto fail = [&](const std::string& reason) {
        ns::Log::write(ns::LogSeverity::Error, "host", reason);
        if (error)
            *error = reason;
        return false;
    };
    // A bare name would make dlopen search the library path; only the given
    // file is ever loaded.
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    // RTLD_NOW makes an unresolved symbol fail here and not at some later call; RTLD_LOCAL keeps
    // one module's symbols out of the lookups of the next.
    void* handle = ::dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null and is reset by further dl calls, so it is read at once.
        const char* reason = ::dlerror();
        return fail("cannot load " + path + ": " + (reason ? reason : "unknown error"));
    }
    auto init = reinterpret_cast<PFN_InitModule>(::dlsym(handle, "InitModule"));
    auto term = reinterpret_cast<PFN_TermModule>(::dlsym(handle, "TermModule"));
    if (!init || !term) {
        ::dlclose(handle);
        return fail(path + " does not export InitModule and TermModule");
    }
    Rnx::IRnxMessageQueueClient* client = init();
    // With no module object there is nothing to pass to TermModule, so the image is just closed.
    if (!client) {
        ::dlclose(handle);
        return fail(path + ": InitModule returned no module");
    }
    modules_.push_back({path, handle, client, term});
    return true;
}

std::vector<int> ModuleLoader::unloadAll()
{
    std::vector<int> results;
    leftBehind_.clear();
    while (!modules_.empty()) {
        // Copied and removed first, so modules() no longer lists the module while its TermModule
        // and the hook run.
        LoadedModule m = modules_.back();
        modules_.pop_back();
        results.push_back(m.term(m.client));
        if (afterTerm_)
            afterTerm_(m);
        if (heldCheck_) {
            // The module's own TermModule serves as the address that identifies its image.
            std::vector<std::string> holders = heldInImageOf(reinterpret_cast<const void*>(m.term));
            if (!holders.empty()) {
                std::string list;
                for (const auto& holder : holders)
                    list += "; " + holder;
                ns::Log::write(ns::LogSeverity::Error, "host",
                               m.path + " left behind after TermModule" + list + "; it stays loaded");
                leftBehind_.push_back({m.path, std::move(holders)});
                // Skips dlclose; the handle is dropped, so the loader will not unload this module
                // later either. Its TermModule answer is already in results.
                continue;
            }
        }
        ::dlclose(m.handle);
    }
    return results;
}

std::vector<std::string> ModuleLoader::heldInImageOf(const void* addressInImage)
{
    return ns::HeldObjects::inImageOf(addressInImage, [](const ns::HeldObjects::Visitor& visitor) {
        KLUIInterfaceBridge::sharedBridge()->visitHeld(visitor);
    });
}

} // namespace host
