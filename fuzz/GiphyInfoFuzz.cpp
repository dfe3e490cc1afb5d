// Gives the simulated messaging core random animated-image records (any
// bytes in every text, random sizes and tags) and reads them through the
// messenger adapter as the image picker does, with the module loaded
// through its real entry points. Whatever the core holds, the dictionary has
// its nine keys of well-formed text and numbers, the tag is the first tag,
// and the image path is the large local path when there is one.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "ns/String.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void checkGiphy(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        simcore::SimMessenger& model = core.messenger();
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        for (int image = 0; image < 8 && !in.empty() && messenger; ++image) {
            const std::string id = in.text();
            ns_kelo_messager::GiphyInfo_s info;
            info.strID = in.text();
            info.strWebUrl = in.text();
            info.strLocalPath = in.text();
            info.strUrl = in.text();
            info.nPcSize = uint64_t(in.byte()) << 8 | in.byte();
            info.strBigUrl = in.text();
            info.nBigPcSize = uint64_t(in.byte()) << 56 | uint64_t(in.byte()) << 8 | in.byte();
            info.strBigLocalPath = in.text();
            for (int tag = in.byte() % 4; tag > 0; --tag)
                info.tags.emplace_back(in.text());
            model.giphies[id] = info;

            const auto read = messenger->getGiphyInfo(id);
            checkGiphy(read.has_value() == !id.empty());
            if (!read)
                continue;
            checkGiphy(read->size() == 9);
            for (const char* key : {"_id", "_url", "_localPath", "_bigUrl", "_bigLocalPath", "_webUrl", "_tag"})
                checkGiphy(read->at(key).isString() && ns::str::isValidUtf8(read->at(key).toString()));
            checkGiphy(read->at("_bigPcSize").toUInt64() == info.nBigPcSize);
            checkGiphy(read->at("_pcSize").toUInt64() == info.nPcSize);
            checkGiphy(info.tags.empty() ? read->at("_tag").toString().empty()
                                         : read->at("_tag").toString() == messenger->getGiphyTag(id));
            const auto path = messenger->giphyImgPathByGiphyID(id);
            checkGiphy(path && *path == (info.strBigLocalPath.empty() ? read->at("_localPath").toString()
                                                                      : read->at("_bigLocalPath").toString()));
        }
        ns::RunLoop::main().runFor(0.1);
    });
    return 0;
}
