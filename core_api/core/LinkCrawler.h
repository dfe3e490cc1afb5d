#pragma once
// LinkCrawler: the core's link-preview crawler, handed out by operation 27
// of the app interface's first base (null when none). Owned by the core.
// One slot per line.

#include "core/CoreSlots.h"
#include "core/LinkCrawlerRecords.h"

#include "rnx/CStringT.h"

#include <vector>

namespace ns_im_crawler {
class CrawlerUICallback;
}

class LinkCrawler {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_im_crawler::CrawlerUICallback* sink) = 0;
    // Slot 3: fetch the previews of a message's addresses; they come through
    // the callback (its slot 2) with the conversation and message ids.
    virtual bool CrawlLink(const ns_im_crawler::CrawlLinkRequest_s& request, Rnx::CStringT<char>& requestId) = 0;
    // Slot 4: the cached preview of exactly that address; true when cached.
    virtual bool GetLinkMetaInfo(const Rnx::CStringT<char>& url, ns_im_crawler::LinkMetaInfo_s& info) = 0;
    // Slot 5: the same, matching the address as the crawler sees fit.
    virtual bool FuzzyGetLinkMetaInfo(const Rnx::CStringT<char>& url, ns_im_crawler::LinkMetaInfo_s& info) = 0;
    // Slot 6: attaches previews to a message.
    virtual bool SendLinkMetaInfo(const ns_im_crawler::LinkMessageKey_s& key,
                                  const std::vector<ns_im_crawler::LinkMetaInfo_s>& links,
                                  const Rnx::CStringT<char>& sessionId) = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    // Slots 9 and 10: download a preview's image (its image address) and its
    // site icon (its icon address) to a local path; the callback's slots 3
    // and 4 tell the outcome under the request id.
    virtual bool DownloadLinkPreviewImage(const ns_im_crawler::LinkMetaInfo_s& info, const Rnx::CStringT<char>& path,
                                          Rnx::CStringT<char>& requestId) = 0;
    virtual bool DownloadLinkPreviewFavicon(const ns_im_crawler::LinkMetaInfo_s& info, const Rnx::CStringT<char>& path,
                                            Rnx::CStringT<char>& requestId) = 0;

protected:
    ~LinkCrawler() = default;
};
