#pragma once
// CrawlerUICallback: the link-preview crawler's callback, a base of the
// module's messenger callback object; registered with the crawler's slot 2
// (LinkCrawler.h). Slots 0 and 1 are the destructor pair.

#include "core/CoreSlots.h"

namespace ns_im_crawler {

class CrawlerUICallback {
public:
    virtual ~CrawlerUICallback() = default;
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
};

} // namespace ns_im_crawler
