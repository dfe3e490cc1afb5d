// The Chats tab's add-on pictures with fuzzed addresses, message and
// session ids, account ids and download results, through the signed-in
// module and the simulated core. Whatever the input: a cache place has the
// digest shape, lies in the account's own folder and differs between
// accounts; a download is handed to the core only for an https address of
// a public host, into such a place; a result of any shape finds at most
// its own record, and a file that is not a picture is never answered.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/FileManager.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/SHA256.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string fuzzAddress(fuzzbytes::FuzzBytes& in)
{
    static const char* const kStarts[] = {"https://img.example/", "http://img.example/", "https://127.0.0.1/",
                                          "https://[::1]/",       "file:///",            "",
                                          "https://img.example/../../", "https://a.example/%2e%2e/"};
    return std::string(kStarts[in.pick(sizeof kStarts / sizeof kStarts[0])]) + in.text();
}

void checkPlace(const std::string& account, const std::string& url)
{
    const std::optional<std::string> place = KLMessengerAdapter::addonImageCachePath(account, url);
    check(place.has_value() == (!account.empty() && !url.empty()));
    if (!place)
        return;
    check(KLMessengerAdapter::isAddonImageCachePath(*place));
    check(place->rfind(KLMessengerAdapter::addonImageCacheRoot() + "/" + ns::SHA256::hexDigest(account) + "/", 0) == 0);
    check(place->find("..") == std::string::npos);
    const std::optional<std::string> other = KLMessengerAdapter::addonImageCachePath(account + "x", url);
    check(other && *other != *place);
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!chats || !messenger)
        return;
    static const char* const kPicture = "\x89PNG\r\n\x1a\n";
    for (int n = in.byte() % 6 + 1; n > 0; --n) {
        const std::string url = fuzzAddress(in);
        const std::string messageId = in.text();
        const std::string sessionId = in.byte() & 1 ? in.text() : std::string();
        checkPlace(in.text(), url);
        core.recorder().clear();
        core.messenger().lastUrlDownloadRequest.clear();
        const ns::Ref<ns::Image> image = chats->requestToGetWebAddonImageWithURL(url, sessionId, messageId, true);
        const auto calls = core.recorder().callsTo("IKeloMessenger", 0, 192);
        check(calls.size() <= 1);
        if (calls.empty())
            continue;
        check(!image);
        check(KLMessengerAdapter::isDownloadableURL(url));
        const std::string place = calls[0].arguments[1].stringValue();
        check(KLMessengerAdapter::isAddonImageCachePath(place));
        const std::string request = core.messenger().lastUrlDownloadRequest;
        // What the core wrote: a broken picture, a text, or nothing.
        const uint8_t written = in.byte() % 3;
        if (written == 0)
            std::ofstream(place, std::ios::binary) << kPicture << in.text();
        else if (written == 1)
            std::ofstream(place, std::ios::binary) << in.text();
        ns::Dict info;
        bool own = false, success = false;
        if (in.byte() & 1) {
            own = in.byte() & 1;
            info["requestID"] = own ? ns::Value(request) : ns::Value(in.text());
            own = own || info["requestID"].stringValue() == request;
        }
        if (in.byte() & 1) {
            const bool number = in.byte() & 1;
            info["result"] = number ? ns::Value(int64_t(int8_t(in.byte()))) : ns::Value(in.text());
            success = number && info["result"].toInt64() == 0;
        }
        chats->onWebAddonImageDownloaded(ns::Notification("kIM_DownloadWebAddonImageBack", nullptr, info));
        // A picture is answered only after its own successful result, and
        // a failed one is not asked for again within the minute.
        core.recorder().clear();
        const bool answered = chats->requestToGetWebAddonImageWithURL(url, sessionId, messageId, true) != nullptr;
        check(!answered || (own && success));
        check(core.recorder().callsTo("IKeloMessenger", 0, 192).empty());
    }
    ns::FileManager::defaultManager().removeItem(KLMessengerAdapter::addonImageCacheRoot());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) { runInput(core, in); });
    return 0;
}
