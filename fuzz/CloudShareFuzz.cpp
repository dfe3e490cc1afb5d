// Plays cloud files picked for chats at the Chats tab controller of the
// signed-in module, with random parameters: names with "../", "/", NUL
// bytes and up to 4 KB, types and preview addresses of any kind, stray
// keys. Ann's chat is docked out (a share goes to it), Bob's is not shown
// (a share is refused). Whatever the parameters, every share for Ann
// reaches the messenger naming a regular file in a private folder of mine
// under my integration folder, with a plain name; none for Bob does.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "rnx/CFileName.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A name of the kinds that try to leave the folder, or any bytes.
std::string shareName(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 7) {
    case 0:
        return "../" + in.text();
    case 1:
        return in.text() + "/" + in.text();
    case 2:
        return in.text() + std::string(1, '\0') + in.text();
    case 3:
        return std::string(4096, char('a' + in.byte() % 26));
    case 4:
        return in.byte() & 1 ? ".." : "/";
    case 5:
        return {};
    default:
        return in.text();
    }
}

ns::Value shareValue(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 5) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(shareName(in));
    case 2:
        return ns::Value(int64_t(int32_t(in.pick(0xFFFFFFFFu))));
    case 3:
        return ns::Value(double(int8_t(in.byte())) / 3);
    default:
        return ns::Value(ns::Array{ns::Value(in.text())});
    }
}

ns::Dict shareParameters(fuzzbytes::FuzzBytes& in)
{
    static const char* const kKeys[] = {"_file_name", "_type", "_preview_url", "_integration_file_ID",
                                        "_download_url", "_localFilePath", "_msgBody"};
    ns::Dict param;
    param["_file_name"] = in.byte() < 200 ? ns::Value(shareName(in)) : shareValue(in);
    const size_t count = in.byte() % 5;
    for (size_t i = 0; i < count && !in.empty(); ++i)
        param[kKeys[in.byte() % std::size(kKeys)]] = shareValue(in);
    return param;
}

// The local files of the shares the messenger received since the mark.
std::vector<std::string> sharedPaths(simcore::SimCore& core, size_t mark)
{
    std::vector<std::string> paths;
    const auto& calls = core.recorder().calls();
    for (size_t i = mark; i < calls.size(); ++i) {
        if (calls[i].name != "SendMessage" || calls[i].arguments.empty() || !calls[i].arguments[0].isDict())
            continue;
        const ns::Value& path = ns::valueFor(calls[i].arguments[0].dictValue(), "strLocalFilePath");
        paths.push_back(path.isString() ? path.stringValue() : std::string());
    }
    return paths;
}

void checkShared(const std::string& path)
{
    const std::string root = Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1);
    const std::string mine = root + "/" + KLNewCommonAPI::myJID() + "/FileIntegration/";
    check(path.compare(0, mine.size(), mine) == 0);
    const std::string rest = path.substr(mine.size());
    const size_t slash = rest.find('/');
    check(slash != std::string::npos && rest.find('/', slash + 1) == std::string::npos);
    const std::string leaf = rest.substr(slash + 1);
    check(!leaf.empty() && leaf.front() != '.' && leaf.find('\0') == std::string::npos);
    struct stat info{};
    check(::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode));
    check(::stat((mine + rest.substr(0, slash)).c_str(), &info) == 0 && (info.st_mode & 07777) == 0700);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) {
        modulefuzz::addPeerChats(core, {"ann@x", "bob@x"});
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        if (!chats)
            return;
        chats->view();
        chats->openSessionCtrl("ann@x");
        chats->startSingleChatWindowWithSessionID("ann@x");
        check(chats->isSessionDockOut("ann@x"));
        for (int step = 0; step < 8 && !in.empty(); ++step) {
            const bool toAnn = in.byte() & 1;
            core.recorder().clear();
            chats->onFileIntegrationShareSelected(toAnn ? "ann@x" : "bob@x", shareParameters(in));
            const std::vector<std::string> paths = sharedPaths(core, 0);
            check(toAnn ? paths.size() == 1 : paths.empty());
            for (const std::string& path : paths)
                checkShared(path);
            ns::RunLoop::main().runFor(double(in.byte() % 5) / 10);
        }
    });
    return 0;
}
