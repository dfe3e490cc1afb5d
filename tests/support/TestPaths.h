#pragma once
// Where this checkout and this build's programs are. The absolute paths live
// only in one small generated unit per test program, so every other unit
// compiles the same in any clone and the compiler cache serves it to them all.

#include <string>
#include <string_view>

namespace testpaths {

// The checkout; defined in every test program.
const char* sourceDir();
// Build products; defined in the programs that name them.
const char* hostProgram();
const char* modulesDir();
const char* ptModule();
const char* confModule();
const char* leakyModule();
const char* platformLibrary();
const char* installRoot();
const char* testPlugIn();
const char* codeEditorComponent();

// A file of the checkout, by its path from the top folder.
inline std::string source(std::string_view relative)
{
    std::string path(sourceDir());
    path += '/';
    path += relative;
    return path;
}

} // namespace testpaths
