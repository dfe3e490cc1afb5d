// The host application stand-in: loads the modules found in the modules
// folder and reports what it did.
#include "ModuleLoader.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    std::string modulesDir = "modules";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--modules") == 0 && i + 1 < argc)
            modulesDir = argv[++i];
    }
    std::printf("host: loading modules from %s\n", modulesDir.c_str());
    host::ModuleLoader loader;
    size_t loaded = loader.loadFolder(modulesDir);
    std::printf("host: %zu module(s) loaded\n", loaded);
    for (const auto& m : loader.modules())
        std::printf("host:   %s\n", m.path.c_str());
    loader.unloadAll();
    std::printf("host: done\n");
    return 0;
}
