// Both real modules loaded with dlopen into one process, as the host does:
// each exports only its entry points, both bind the one simulated core, and
// both reach the one notification centre, bridge, defaults and application
// context of the shared libraries instead of copies of their own.
#include "HostApp.h"
#include "ScenarioRunner.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfUIAPI.h"
#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "render/GoldenPicture.h"
#include "render/WindowPicture.h"
#include "rnx/AppContext.h"
#include "rnx/ArchiveTree.h"
#include "rnx/MessageQueue.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "support/FreshDataDir.h"
#include "support/TestPaths.h"
#include "support/VirtualTime.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace {

// The dynamic symbols of a shared object: defined ones (visible, global or
// weak) or undefined ones.
std::set<std::string> dynamicSymbolsOf(const std::string& path, bool defined)
{
    // Opened at its end so that the position gives the size. A file that cannot be opened yields
    // an empty buffer and so an empty set, which the export test reports as a mismatch instead of
    // passing.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> file(in ? size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(file.data(), std::streamsize(file.size()));
    std::set<std::string> names;
    Elf64_Ehdr header;
    if (file.size() < sizeof header)
        return names;
    // Structures are copied out of the buffer instead of being read in place, because their
    // offsets in the file need not suit their alignment in memory.
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return names;
    // Reads one section header by index. An index or offset outside the file gives a zeroed
    // header, whose type is the null section, so the loop below passes over it.
    auto section = [&](size_t index) {
        Elf64_Shdr s{};
        const size_t offset = header.e_shoff + index * sizeof(Elf64_Shdr);
        if (index < header.e_shnum && offset + sizeof s <= file.size())
            std::memcpy(&s, file.data() + offset, sizeof s);
        return s;
    };
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym))
            continue;
        // The link field of a dynamic symbol table holds the index of the section with its names.
        const Elf64_Shdr strings = section(symbols.sh_link);
        // Bounded by the section's end and by the file's end, so a section size larger than the
        // file does not lead to a read past the buffer.
        for (size_t offset = symbols.sh_offset; offset + sizeof(Elf64_Sym) <= symbols.sh_offset + symbols.sh_size &&
                                                offset + sizeof(Elf64_Sym) <= file.size();
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol;
            std::memcpy(&symbol, file.data() + offset, sizeof symbol);
            const size_t name = strings.sh_offset + symbol.st_name;
            // Name offset 0 marks a symbol without a name, as in the first entry of the table.
            if (symbol.st_name == 0 || name >= file.size())
                continue;
            // The length is limited to what is left of the file, in case the last name has no
            // terminating zero.
            const std::string text(file.data() + name, strnlen(file.data() + name, file.size() - name));
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            const unsigned visibility = ELF64_ST_VISIBILITY(symbol.st_other);
            // Counts as exported what other objects can bind to: global or weak binding together
            // with default or protected visibility. Local and hidden symbols are left out.
            const bool isDefined = symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK) &&
                                   (visibility == STV_DEFAULT || visibility == STV_PROTECTED);
            if (defined ? isDefined : symbol.st_shndx == SHN_UNDEF)
                names.insert(text);
        }
    }
    return names;
}

// Pairs the mangled name the loader looks up with the address this test program sees for the same
// function.
struct SharedSingleton {
    const char* symbol;
    void* address;
};

// The process-wide objects both modules must share, as the test reaches them.
std::vector<SharedSingleton> sharedSingletons()
{
    // The strings must match the mangled names of the functions beside them, so renaming or moving
    // one of these functions means changing its string too.
    return {
        {"_ZN2ns18NotificationCenter13defaultCenterEv",
         reinterpret_cast<void*>(&ns::NotificationCenter::defaultCenter)},
        {"_ZN19KLUIInterfaceBridge12sharedBridgeEv", reinterpret_cast<void*>(&KLUIInterfaceBridge::sharedBridge)},
        {"_ZN2ns12UserDefaults20standardUserDefaultsEv",
         reinterpret_cast<void*>(&ns::UserDefaults::standardUserDefaults)},
        {"_ZN3Rnx13GetAppContextEv", reinterpret_cast<void*>(&Rnx::GetAppContext)},
    };
}

// Runs the real host in virtual time on a fresh data directory. The stores, the message queue
// service and its module registrations are process-wide and outlive a test, so they are reset
// around each one.
class BothModulesTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        dataDir_.emplace();
        Rnx::ResetStoresForTesting();
        RnxMQ_ResetService();
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
        Rnx::Archive::CRnxArchiveServiceImp::GetImp()->ResetForTesting();
    }
    void TearDown() override
    {
        // The app is empty when a test never started the host. Tests that shut it down themselves
        // come through here again, so shutdown() has to bear a second call.
        if (app_)
            app_->shutdown();
        app_.reset();
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
        Rnx::ResetStoresForTesting();
        dataDir_.reset();
        VirtualTimeTest::TearDown();
    }

    host::HostApp& startHost()
    {
        app_.emplace(out_);
        host::HostOptions options;
        options.modulesDir = testpaths::modulesDir();
        options.verbose = true;  // the tests read the host's account of each step
        std::string error;
        // A fatal check cannot be used in a function that returns a value. A failed start is
        // recorded and the caller goes on, which is why callers check the number of loaded modules
        // themselves.
        EXPECT_TRUE(app_->start(options, error)) << error;
        return *app_;
    }

    // Declared before the app, which writes to it, so that it is destroyed after the app.
    std::ostringstream out_;

private:
    std::optional<testsupport::FreshDataDir> dataDir_;
    std::optional<host::HostApp> app_;
};

TEST_F(BothModulesTest, EachModuleExportsOnlyItsEntryPoints)
{
    for (const char* path : {testpaths::ptModule(), testpaths::confModule()}) {
        SCOPED_TRACE(path);
        // Compares the whole set, so one additional visible symbol in either module fails the test
        // just as a missing entry point does.
        EXPECT_EQ(dynamicSymbolsOf(path, true), (std::set<std::string>{"InitModule", "TermModule"}));
    }
}

TEST_F(BothModulesTest, TheHostLoadsBothAndBothBindTheOneCore)
{
    host::HostApp& app = startHost();
    ASSERT_EQ(app.loader().modules().size(), 2u);
    // A set, because the order in which the host loads the modules does not matter here.
    std::set<std::string> names;
    for (const auto& module : app.loader().modules())
        names.insert(module.client->GetClientName());
    EXPECT_EQ(names, (std::set<std::string>{"com.Corvane.module.PTUI", "com.keloapp.module.ConfUI"}));
    EXPECT_NE(out_.str().find("host: loaded CorvaneConfUIModule.so (com.keloapp.module.ConfUI)"), std::string::npos);
    EXPECT_NE(out_.str().find("host: com.keloapp.module.ConfUI <- notifyAfterInit: 0"), std::string::npos);
    // The meeting module looked the meeting core up, beside the main-window
    // module's own look-ups.
    EXPECT_EQ(app.core().recorder().count(kRnxConfAppModuleName, 0, 7), 2u);

    // The core reaches the meeting module's callback object and UI provider.
    std::string error;
    ASSERT_TRUE(app.core().fireEvent("meeting-ui", {}, error)) << error;
    Rnx::IRnxMQModule* confModule = Rnx::CRnxMQServiceImp::GetImp()->GetModule(kConfUIModuleClientName);
    ASSERT_NE(confModule, nullptr);
    // Equal pointers show that the core holds the interface object of the loaded module itself,
    // found by way of the message queue service.
    EXPECT_EQ(app.core().confApp().confUI(), confModule->QueryInterface(kRnxConfUIAPIClassName));
    // The core drops its pointer before the shutdown, because the object belongs to the module
    // that is about to be ended.
    app.core().confApp().forgetConfUI();

    app.shutdown();
    EXPECT_EQ(app.termResults(), (std::vector<int>{-1, -1}));
}

TEST_F(BothModulesTest, BothModulesShareTheProcessWideObjects)
{
    host::HostApp& app = startHost();
    ASSERT_EQ(app.loader().modules().size(), 2u);
    // The undefined symbols are those the module expects from a library. A private copy inside the
    // module would be missing from this set.
    const std::set<std::string> confImports = dynamicSymbolsOf(testpaths::confModule(), false);
    for (const SharedSingleton& singleton : sharedSingletons()) {
        SCOPED_TRACE(singleton.symbol);
        // The meeting module uses each of them, from the shared library.
        EXPECT_TRUE(confImports.count(singleton.symbol));
        for (const auto& module : app.loader().modules()) {
            SCOPED_TRACE(module.path);
            const std::set<std::string> imports = dynamicSymbolsOf(module.path, false);
            // The main-window module need not use all of these functions, so one it does not
            // import is passed over. For the meeting module the check above already demands each.
            if (!imports.count(singleton.symbol))
                continue;
            // The lookup through the module's handle covers the module and the libraries it
            // depends on. The same address as in this program means one function and so one shared
            // object behind it.
            EXPECT_EQ(::dlsym(module.handle, singleton.symbol), singleton.address);
        }
    }
}

// The meeting window with a participant as a person sees it (title bar,
// speaker, names), against its stored picture; in virtual time, so that the
// picture does not depend on how fast the machine runs.
TEST_F(BothModulesTest, TheMeetingWindowWithAParticipantLooksAsStored)
{
    // Cleared before the host starts, so that the window search below finds no window of an
    // earlier test. It is cleared again after the shutdown for the tests that follow.
    ns::Application::resetForTesting();
    host::HostApp& app = startHost();
    {
        // The runner refers to the app, so it lives in an inner block that ends before the app is
        // shut down.
        host::ScenarioRunner runner(app, out_);
        std::vector<std::string> lines;
        std::string error;
        const std::string scenario = testpaths::source("tests/host/scenarios/meeting-pictures.txt");
        ASSERT_TRUE(host::ScenarioRunner::readFile(scenario, lines, error)) << error;
        ASSERT_TRUE(runner.run(lines, scenario)) << out_.str();
        ns::Window* meeting = nullptr;
        // Searches by class name among the visible windows. If several matched, the last in the
        // order would be taken; if none does, the check below prints the host's output.
        for (const auto& window : ns::Application::shared().orderedWindows())
            if (window && window->isVisible() && window->className() == "KXConfMainWindow")
                meeting = window.get();
        ASSERT_NE(meeting, nullptr) << out_.str();
        EXPECT_TRUE(rendertest::matchesGolden(render::WindowPicture::of(*meeting, 1),
                                              testpaths::source("tests/host/golden/meeting-window.png")));
    }
    app.shutdown();
    ns::Application::resetForTesting();
}

} // namespace
