#include "ModuleLoader.h"

#include "ns/Log.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>

namespace host {

ModuleLoader::~ModuleLoader()
{
    unloadAll();
}

size_t ModuleLoader::loadFolder(const std::string& folder)
{
    std::error_code ec;
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".so")
            paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    size_t loaded = 0;
    for (const auto& path : paths)
        loaded += load(path) ? 1 : 0;
    return loaded;
}

bool ModuleLoader::load(const std::string& path)
{
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        ns::Log::write(ns::LogSeverity::Error, "host", "cannot load " + path + ": " + (error ? error : "?"));
        return false;
    }
    using InitFn = void* (*)();
    using TermFn = void (*)(void*);
    auto init = reinterpret_cast<InitFn>(::dlsym(handle, "InitModule"));
    auto term = reinterpret_cast<TermFn>(::dlsym(handle, "TermModule"));
    if (!init || !term) {
        ns::Log::write(ns::LogSeverity::Error, "host", path + " does not export InitModule and TermModule");
        ::dlclose(handle);
        return false;
    }
    void* object = init();
    if (!object) {
        ns::Log::write(ns::LogSeverity::Error, "host", path + ": InitModule returned no module");
        ::dlclose(handle);
        return false;
    }
    modules_.push_back({path, handle, object, term});
    return true;
}

void ModuleLoader::unloadAll()
{
    while (!modules_.empty()) {
        LoadedModule m = modules_.back();
        modules_.pop_back();
        m.term(m.moduleObject);
        ::dlclose(m.handle);
    }
}

} // namespace host
