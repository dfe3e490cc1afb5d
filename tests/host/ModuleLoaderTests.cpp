// Loading the real main-window module: its exports and its entry points.
#include "HostTestFixture.h"

#include "support/TempFolder.h"

#include "core/ICVUIProvider.h"
#include "support/TestPaths.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace hosttest {
namespace {

// The names a shared object exports: defined, global or weak, visible
// symbols of its dynamic symbol table.
std::set<std::string> exportedSymbols(const std::string& path)
{
    const std::string file = testsupport::TempFolder::read(path);
    std::set<std::string> names;
    // A file too short for the header, or not 64-bit ELF, gives an empty set. The export test
    // expects two names, so such a file fails it instead of passing unnoticed.
    if (file.size() < sizeof(Elf64_Ehdr))
        return names;
    Elf64_Ehdr header;
    // Copied out instead of cast, because bytes inside a string need not be aligned for the ELF
    // structs.
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    // An index past the table, or a header that would run past the end of the file, yields a
    // zeroed section. Its type is then SHT_NULL, so the loop below skips it.
    auto section = [&](size_t index) {
        Elf64_Shdr s{};
        const size_t offset = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index < header.e_shnum && offset + sizeof s <= file.size())
            std::memcpy(&s, file.data() + offset, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        // The entry size must match because the walk below steps by sizeof(Elf64_Sym).
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym))
            continue;
        // For a symbol table, sh_link is the index of the string table that holds its names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        // Both limits apply: an entry must end within the table and within the file, so a partial
        // last entry is never copied.
        for (size_t offset = symbols.sh_offset; offset + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size &&
                                                offset + sizeof(Elf64_Sym) <= file.size();
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + offset, sizeof symbol);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
            // An undefined symbol is an import, and local, hidden or internal ones cannot be bound
            // from outside, so none of these count as exports.
            if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK) ||
                (visibility != STV_DEFAULT && visibility != STV_PROTECTED))
                continue;
            const size_t name = strings.sh_offset + symbol.st_name;
            // The length is capped at the bytes left in the file, in case no terminator follows
            // the name.
            if (name < file.size())
                names.insert(std::string(file.data() + name, strnlen(file.data() + name, file.size() - name)));
        }
    }
    return names;
}

using ModuleLoaderTest = HostTest;

TEST_F(ModuleLoaderTest, TheModuleExportsOnlyItsEntryPoints)
{
    // Comparing whole sets makes an extra export fail the test just as a missing one does.
    EXPECT_EQ(exportedSymbols(realModulePath()), (std::set<std::string>{"InitModule", "TermModule"}));
}

TEST_F(ModuleLoaderTest, LoadsTheRealModuleAndTerminatesIt)
{
    host::ModuleLoader loader;
    std::string error;
    ASSERT_TRUE(loader.load(realModulePath(), &error)) << error;
    // Must stop the test on failure, since the next line indexes the first module.
    ASSERT_EQ(loader.modules().size(), 1u);
    Rnx::IRnxMessageQueueClient* client = loader.modules()[0].client;
    EXPECT_STREQ(client->GetClientName(), "com.Corvane.module.PTUI");
    EXPECT_EQ(client->QueryInterface("keloapp.class.ICVPTAppAPI"), nullptr);
    EXPECT_EQ(client->HandleMessage(nullptr, nullptr, nullptr), 4);
    // The host reaches the module's UI provider beside its client part.
    Rnx::ICVUIProvider* provider = host::HostApp::uiProvider(client);
    ASSERT_NE(provider, nullptr);
    // The result follows the second argument here: 1 gives 0 and 2 gives 1.
    EXPECT_EQ(provider->ShowUI(0, 1), 0);
    EXPECT_EQ(provider->ShowUI(0, 2), 1);
    // One result comes back per unloaded module; for this module the expected value is -1, so a
    // single loaded module gives a list of one.
    EXPECT_EQ(loader.unloadAll(), std::vector<int>{-1});
    EXPECT_TRUE(loader.modules().empty());
}

TEST_F(ModuleLoaderTest, ModulesCanBeLoadedAgainAfterUnloading)
{
    // Each round has its own loader and unloads before the next begins, so the second round loads
    // a module that has already been terminated once in this process.
    for (int round = 0; round < 2; ++round) {
        host::ModuleLoader loader;
        ASSERT_TRUE(loader.load(realModulePath()));
        EXPECT_EQ(loader.unloadAll(), std::vector<int>{-1});
    }
}

TEST_F(ModuleLoaderTest, FailuresAreReportedAndLeaveNothingLoaded)
{
    testsupport::TempFolder folder;
    const std::string notElf = folder.write("broken.so", "not a shared object");
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {folder / "missing.so", "cannot load"},
        {notElf, "cannot load"},
        // A shared object that is not a module.
        {testpaths::platformLibrary(), "does not export InitModule and TermModule"},
    };
    // One loader serves all the cases, so the final check shows that no failure left an entry
    // behind.
    host::ModuleLoader loader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Fresh for each case, so a message from an earlier failure cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(loader.load(c.path, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(loader.modules().empty());
}

TEST_F(ModuleLoaderTest, LoadsEveryModuleOfAFolderAndSkipsBrokenOnes)
{
    testsupport::TempFolder folder;
    folder.write("a-broken.so", "junk");
    folder.write("notes.txt", "not a module");
    std::filesystem::copy_file(realModulePath(), folder / "CorvanePTUIModule.so");
    host::ModuleLoader loader;
    std::vector<std::string> errors;
    // Of the three files, the copy loads, the junk .so is reported, and the .txt is neither loaded
    // nor reported: one module, one error.
    EXPECT_EQ(loader.loadFolder(folder.path(), &errors), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("a-broken.so"), std::string::npos);
    // A folder that does not exist loads nothing and leaves the earlier module in place, as the
    // single result of unloadAll shows.
    EXPECT_EQ(loader.loadFolder(folder / "none", &errors), 0u);
    EXPECT_EQ(loader.unloadAll(), std::vector<int>{-1});
}

} // namespace
} // namespace hosttest
