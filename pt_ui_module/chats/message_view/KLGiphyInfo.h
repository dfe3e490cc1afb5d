#pragma once
// What an animated-image message shows, from the messenger's information on
// its image ("_tag", "_bigLocalPath", "_localPath", "_webUrl", "_bigPcSize",
// "_pcSize"; a value of another type reads as empty, a size that is no
// positive number as 0): the large picture when there is one (status 2),
// else the small one while the large downloads, else a download (status 3
// when it cannot start). Stateless.

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <string>

class KLMessageAdapter;
class KLPTGiphyData;

struct KLGiphyInfo {
    static void apply(KLPTGiphyData& data, const ns::Dict& info, const std::function<bool(const std::string&)>& isPicture,
                      const std::function<bool()>& startDownload);
    // The data of a message's image: its ids, filled (fill) when it names an
    // image; without a picture then, the placeholder picture and status 1
    // (waiting), or with keepFailed a failed download's 3 kept.
    static ns::Ref<KLPTGiphyData> dataForMessage(const KLMessageAdapter& message,
                                                 const std::function<void(KLPTGiphyData*)>& fill, bool keepFailed);
};
