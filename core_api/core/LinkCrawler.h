#pragma once
// LinkCrawler: the core's link-preview crawler, handed out by operation 27
// of the app interface's first base (null when none). Owned by the core.
// One slot per line.

#include "core/CoreSlots.h"

namespace ns_im_crawler {
class CrawlerUICallback;
}

class LinkCrawler {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_im_crawler::CrawlerUICallback* sink) = 0;

protected:
    ~LinkCrawler() = default;
};
