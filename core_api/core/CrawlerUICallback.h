#pragma once
// CrawlerUICallback: the link-preview crawler's callback, a base of the
// module's messenger callback object; registered with the crawler's slot 2
// (LinkCrawler.h). Slots 0 and 1 are the destructor pair.

#include "core/CoreSlots.h"
#include "core/LinkCrawlerRecords.h"

#include "rnx/CStringT.h"

#include <cstdint>

namespace ns_im_crawler {

class CrawlerUICallback {
public:
    virtual ~CrawlerUICallback() = default;
    // Slot 2: previews were fetched for a message.
    virtual void OnCrawlLinkBack(const CrawlLinkResult_s& result) = 0;
    // Slots 3 and 4: a preview's image, a site icon, was downloaded (0: done).
    virtual void OnLinkPreviewImageDownloaded(int32_t result, const Rnx::CStringT<char>& requestId) = 0;
    virtual void OnLinkPreviewFaviconDownloaded(int32_t result, const Rnx::CStringT<char>& requestId) = 0;
};

} // namespace ns_im_crawler
