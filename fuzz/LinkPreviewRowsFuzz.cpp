// The crawler's cached previews with missing, empty or odd fields (no
// address, an address that differs from the link, picture places outside
// the cache, in folders or of no file) under plain text messages of fuzzed
// bodies, through the message list's check and the row content's display
// and measuring, with the link-preview option on or off. Whatever the
// records: a row shows at most four previews, each the crawler's record of
// one of the message's links with an address; none with the option off or
// for an encrypted message; a picture is asked of the core only for a
// place in the cache folder.
#include "adapters/KLMessengerAdapter.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLLinkPreviewMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/LinkCrawlerRecords.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

constexpr const char* kPeer = "peer@xmpp.corvane.example";

std::string fuzzField(fuzzbytes::FuzzBytes& in)
{
    static const char* const kOdd[] = {"", "/", "/etc", "/etc/hostname", "/tmp/../etc/passwd", "https://img.example/a.png",
                                       "http://127.0.0.1/a.png", "\x01", "https://"};
    const uint8_t how = in.byte() % 3;
    if (how == 0)
        return kOdd[in.pick(sizeof kOdd / sizeof kOdd[0])];
    return how == 1 ? in.text() : std::string();
}

void runRows(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    modulefuzz::addPeerChats(core, {kPeer});
    simcore::SimLinkCrawler& crawler = core.messenger().linkCrawler();
    static const char* const kLinks[] = {"https://a.example/1", "https://a.example/2", "http://B.example/3/",
                                         "https://c.example/4", "https://d.example/5"};
    for (const char* link : kLinks) {
        if (in.byte() & 1)
            continue;
        ns_im_crawler::LinkMetaInfo_s info;
        info.url = in.byte() & 1 ? std::string(link) : fuzzField(in);
        info.siteName = fuzzField(in);
        info.title = fuzzField(in);
        info.desc = fuzzField(in);
        info.imageUrl = fuzzField(in);
        info.faviconUrl = fuzzField(in);
        info.imagePath = fuzzField(in);
        info.faviconPath = fuzzField(in);
        crawler.setPreview(info);
    }
    const bool on = in.byte() & 1;
    ns::UserDefaults::standardUserDefaults()->setBool(on, kKXSettingShowLinkPreview);
    auto list = ns::make<KLChatSessionContentViewCtrl>(kPeer);
    list->initWithSessionID();
    std::string error;
    for (int n = in.byte() % 6 + 1; n > 0 && !in.empty(); --n) {
        std::string body = in.text();
        for (int links = in.byte() % 6; links > 0; --links)
            body += std::string(" ") + kLinks[in.pick(5)];
        const std::string id = "m" + std::to_string(n);
        const std::string time = std::to_string(1700000000000 + int64_t(in.pick(7200)) * 1000);
        const bool encrypted = in.byte() & 1;
        if (!core.fireEvent("im-set", {"message", kPeer, id, "body=" + body, "time=" + time, "server-time=" + time,
                                        encrypted ? "e2e=1" : "e2e=0"},
                            error))
            continue;
        list->addMessageWithId(id);
        ns::TreeNode* node = list->getNodeByMessageID(id);
        KLChatMsgItemInfo* item = node ? KLChatSessionContentViewCtrl::rowModelOf(node) : nullptr;
        if (!item)
            continue;
        check(item->links().size() <= 4);
        if (!on || encrypted)
            check(item->links().empty());
        for (const ns::Value& link : item->links())
            check(link.isDict() && !ns::valueFor(link.dictValue(), "url").toString().empty());

        core.recorder().clear();
        auto content = ns::make<KLChatMsgItemContentView>(ns::Rect{0, 0, double(in.pick(800)), 40});
        content->setItem(ns::protect(item));
        content->updateUI();
        content->fitHeight();
        for (int slot : {9, 10})
            for (const auto& call : core.recorder().callsTo(simcore::SimLinkCrawler::kInterface, 0, slot))
                check(KLMessengerAdapter::isDownloadCachePath(call.arguments[1].stringValue()));
    }
    list->cleanUp();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKXSettingShowLinkPreview);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) { runRows(core, in); });
    return 0;
}
