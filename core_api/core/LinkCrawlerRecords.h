#pragma once
// Records of the core's link crawler (LinkCrawler.h) and of its answers
// (CrawlerUICallback.h, IKeloMessengerUI.h slot 171). Fields are in the
// core's order; the core reads them by position.

#include "rnx/CStringT.h"

#include <vector>

namespace ns_im_crawler {

// What the crawler knows of one web address. The fourth, seventh and tenth
// strings are the core's own.
struct LinkMetaInfo_s {
    Rnx::CStringT<char> url;
    Rnx::CStringT<char> siteName;
    Rnx::CStringT<char> title;
    Rnx::CStringT<char> reserved4;
    Rnx::CStringT<char> desc;
    Rnx::CStringT<char> imageUrl;
    Rnx::CStringT<char> reserved7;
    Rnx::CStringT<char> faviconUrl;
    Rnx::CStringT<char> imagePath;
    Rnx::CStringT<char> reserved10;
    Rnx::CStringT<char> faviconPath;
};

// The message previews are attached to.
struct LinkMessageKey_s {
    Rnx::CStringT<char> sessionId;
    Rnx::CStringT<char> messageId;
};

// Fetch the previews of a message's addresses (crawler slot 3).
struct CrawlLinkRequest_s {
    Rnx::CStringT<char> sessionId;
    Rnx::CStringT<char> messageId;
    std::vector<Rnx::CStringT<char>> urls;
};

// The previews fetched for a message.
struct CrawlLinkResult_s {
    Rnx::CStringT<char> sessionId;
    Rnx::CStringT<char> messageId;
    std::vector<LinkMetaInfo_s> links;
};

} // namespace ns_im_crawler
