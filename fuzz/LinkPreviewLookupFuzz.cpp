// The link-preview look-ups and picture downloads with fuzzed addresses,
// over a crawler cache that holds some of them, with and without their
// closing slash. The module runs through its real entry points and asks
// the simulated crawler. Whatever the address: at most two exact look-ups,
// none for an address of one character or less; a preview only with an
// address and an image or a description; a download handed to the core
// only for an https address of a public host, into the cache folder.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/LinkCrawlerRecords.h"
#include "ns/String.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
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
    static const char* const kStarts[] = {"https://", "http://", "https://127.0.0.1", "https://[::1]", "https://10.0.0.",
                                          "https://a.example/", "", "/", "https://192.168.1.1/"};
    return std::string(kStarts[in.pick(sizeof kStarts / sizeof kStarts[0])]) + in.text() + (in.byte() & 1 ? "/" : "");
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    simcore::SimLinkCrawler& crawler = core.messenger().linkCrawler();
    for (int n = in.byte() % 4; n > 0; --n) {
        ns_im_crawler::LinkMetaInfo_s info;
        info.url = fuzzAddress(in);
        info.desc = in.byte() & 1 ? in.text() : std::string();
        info.imageUrl = in.byte() & 1 ? in.text() : std::string();
        crawler.setPreview(info);
    }
    for (int n = in.byte() % 4 + 1; n > 0; --n) {
        const std::string address = fuzzAddress(in);
        core.recorder().clear();
        const std::optional<ns::Dict> preview =
            in.byte() & 1 ? messenger->getLinkMetaInfoWithURL(address) : messenger->fuzzyGetLinkMetaInfoWithURL(address);
        const size_t lookups = core.recorder().count(simcore::SimLinkCrawler::kInterface, 0, 4) +
                               core.recorder().count(simcore::SimLinkCrawler::kInterface, 0, 5);
        check(lookups <= 2);
        if (ns::str::utf16Length(address) <= 1)
            check(lookups == 0 && !preview);
        if (preview) {
            check(preview->size() == 8);
            check(!preview->at("url").stringValue().empty());
            check(!preview->at("imageURL").stringValue().empty() || !preview->at("desc").stringValue().empty());
        }

        const uint8_t where = in.byte() % 3;
        const std::optional<std::string> place =
            where == 0   ? KLMessengerAdapter::linkPreviewCachePath()
            : where == 1 ? std::optional<std::string>(KLMessengerAdapter::downloadCacheFolder() + "/" + in.text())
                         : std::optional<std::string>("/tmp/" + in.text());
        if (!place)
            continue;
        core.recorder().clear();
        const std::optional<std::string> request =
            messenger->downloadLinkPreviewImageWithURL(address, "https://page.example", *place);
        const auto calls = core.recorder().callsTo(simcore::SimLinkCrawler::kInterface, 0, 9);
        check(calls.size() == (request ? 1u : 0u));
        if (request) {
            check(KLMessengerAdapter::isDownloadableURL(address));
            check(where == 0 && KLMessengerAdapter::isDownloadCachePath(calls[0].arguments[1].stringValue()));
            check(messenger->takeLinkPreviewDownload(*request) == *place);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) {
        runInput(core, in);
    });
    return 0;
}
