// The messenger adapter's link previews: cached previews read and attached
// to sent messages, fetches by the crawler, and downloads of their pictures
// into the module's cache, checked before they are shown. Conventions as
// in KLMessengerAdapter.h.
#include "adapters/KLMessengerAdapter.h"

#include "core/LinkCrawler.h"
#include "ns/ImageCodec.h"
#include "ns/String.h"

#include <string_view>

namespace {

using CoreString = Rnx::CStringT<char>;
using ns_im_crawler::LinkMetaInfo_s;

std::string linkText(const CoreString& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

CoreString linkCoreText(const std::string& text)
{
    return KXAppAdapterBase::toCoreString(text);
}

// The preview as the views read it; nil for one without an address or
// without both image address and description.
std::optional<ns::Dict> previewDictionary(const LinkMetaInfo_s& info)
{
    // All eight keys are set once this test passes, so a reader finds an entry even for a field
    // the record left empty. A record with an address and a title alone gives nullopt, while one
    // with a description and no picture still gives a dictionary.
    if (info.url.empty() || (info.imageUrl.empty() && info.desc.empty()))
        return std::nullopt;
    return ns::Dict{{"url", ns::Value(linkText(info.url))},
                    {"siteName", ns::Value(linkText(info.siteName))},
                    {"title", ns::Value(linkText(info.title))},
                    {"desc", ns::Value(linkText(info.desc))},
                    {"imageURL", ns::Value(linkText(info.imageUrl))},
                    {"favicon", ns::Value(linkText(info.faviconUrl))},
                    {"imagePath", ns::Value(linkText(info.imagePath))},
                    {"faviconPath", ns::Value(linkText(info.faviconPath))}};
}

// An address worth looking up: more than one character.
bool isLookupAddress(const std::string& url)
{
    // The length counts UTF-16 units, not bytes: a lone "é" takes two bytes in UTF-8 but counts as
    // one and is refused. Passing also proves the text is not empty, which
    // getLinkMetaInfoWithURL() needs before it calls back().
    return ns::str::utf16Length(url) > 1;
}

// The pointer leads into the dictionary itself and lasts only as long as that entry does. Null
// stands both for a missing key and for a value that is not a string.
const std::string* linkDictString(const ns::Dict& info, const char* key)
{
    const auto it = info.find(key);
    return it != info.end() && it->second.isString() ? &it->second.stringValue() : nullptr;
}

// A place of linkPreviewCachePath(): directly in the cache folder, named by
// a GUID, so that nothing of the address picks the file written.
bool isLinkPreviewPlace(const std::string& path)
{
    if (!KLMessengerAdapter::isDownloadCachePath(path))
        return false;
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole path is
    // then taken as the name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() != 36)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // The four dashes split the 36 characters into groups of 8, 4, 4, 4 and 12. The others
        // must be digits or lower-case a to f, so a name with an upper-case "A" or a file
        // extension is refused.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = name[i];
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool looksLikePreviewImage(const ns::Data& bytes)
{
    ns::ImageHeader header;
    // The view copies nothing, so it must not outlive bytes. The header read from it is dropped:
    // the answer is just whether the codec could read one.
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ns::ImageCodec::readHeader(view, header);
}

} // namespace

std::optional<ns::Dict> KLMessengerAdapter::getLinkMetaInfoWithURL(const std::string& url)
{
    // The crawler is fetched only for an address that passes, so the one null test below covers
    // both a refused address and a missing crawler.
    LinkCrawler* crawler = isLookupAddress(url) ? getLinkCrawler() : nullptr;
    if (!crawler)
        return std::nullopt;
    LinkMetaInfo_s info;
    // The address is tried as given first, and only on a miss with its closing slash toggled:
    // "a/b/" is retried as "a/b", and "a/b" as "a/b/".
    if (!crawler->GetLinkMetaInfo(linkCoreText(url), info)) {
        // A page is often written with and without its closing slash.
        const std::string other = url.back() == '/' ? url.substr(0, url.size() - 1) : url + "/";
        if (!crawler->GetLinkMetaInfo(linkCoreText(other), info))
            return std::nullopt;
    }
    // A cache hit can still end in nullopt here, when the record has too little to show.
    return previewDictionary(info);
}

std::optional<ns::Dict> KLMessengerAdapter::fuzzyGetLinkMetaInfoWithURL(const std::string& url)
{
    LinkCrawler* crawler = isLookupAddress(url) ? getLinkCrawler() : nullptr;
    LinkMetaInfo_s info;
    // What counts as a near match is left to the core, so there is no second try with the slash
    // toggled as in getLinkMetaInfoWithURL().
    if (!crawler || !crawler->FuzzyGetLinkMetaInfo(linkCoreText(url), info))
        return std::nullopt;
    return previewDictionary(info);
}

// Attaches previews that are already cached and removes their addresses from the caller's list.
// With a, b and c given and only b cached, b's preview is sent and urls comes back as a, c: the
// addresses still without a preview.
void KLMessengerAdapter::sendLinkMetaInfoWithSessionID(const std::string& sessionId, const std::string& messageId,
                                                       std::vector<std::string>& urls)
{
    LinkCrawler* crawler = sessionId.empty() || messageId.empty() || urls.empty() ? nullptr : getLinkCrawler();
    if (!crawler)
        return;
    std::vector<LinkMetaInfo_s> cached;
    // Going from last to first keeps erase() from shifting entries not yet visited. The test
    // compares before it decrements, so the unsigned index handles 0 and then stops. The previews
    // therefore collect in reverse order of urls.
    for (size_t i = urls.size(); i-- > 0;) {
        LinkMetaInfo_s info;
        if (!crawler->GetLinkMetaInfo(linkCoreText(urls[i]), info))
            continue;
        cached.push_back(std::move(info));
        urls.erase(urls.begin() + std::ptrdiff_t(i));
    }
    if (cached.empty())
        return;
    ns_im_crawler::LinkMessageKey_s key;
    key.sessionId = linkCoreText(sessionId);
    key.messageId = linkCoreText(messageId);
    crawler->SendLinkMetaInfo(key, cached, key.sessionId);
}

bool KLMessengerAdapter::crawlLinkMetaInfoWithInfo(const ns::Dict* info)
{
    if (!info)
        return false;
    const std::string* sessionId = linkDictString(*info, "sessionID");
    const std::string* messageId = linkDictString(*info, "messageID");
    const auto urls = info->find("urlsArray");
    // Both ids must be non-empty strings and the addresses a non-empty array; otherwise the answer
    // is false and the crawler is not even fetched.
    if (!sessionId || sessionId->empty() || !messageId || messageId->empty() || urls == info->end() ||
        !urls->second.isArray() || urls->second.arrayValue().empty())
        return false;
    LinkCrawler* crawler = getLinkCrawler();
    if (!crawler)
        return false;
    ns_im_crawler::CrawlLinkRequest_s request;
    request.sessionId = linkCoreText(*sessionId);
    request.messageId = linkCoreText(*messageId);
    for (const ns::Value& url : urls->second.arrayValue()) {
        // Entries of another type and empty strings are skipped, so positions in request.urls need
        // not match those in urlsArray.
        if (url.isString() && !url.stringValue().empty())
            request.urls.push_back(linkCoreText(url.stringValue()));
    }
    // The answer comes with the conversation and message ids.
    CoreString requestId;
    return crawler->CrawlLink(request, requestId);
}

// --- Pictures -----------------------------------------------------------------------------------

std::optional<std::string> KLMessengerAdapter::linkPreviewCachePath()
{
    return downloadCachePath(std::string());
}

std::optional<ns::Data> KLMessengerAdapter::readLinkPreviewImage(const std::string& path)
{
    return readDownloadedFile(path, kMaxLinkPreviewImageBytes, &looksLikePreviewImage);
}

// Hands out the path noted for a download once: the entry goes with the reading, so a second call
// with the same id gives nullopt.
std::optional<std::string> KLMessengerAdapter::takeLinkPreviewDownload(const std::string& requestId)
{
    const auto it = linkPreviewDownloads_.find(requestId);
    if (it == linkPreviewDownloads_.end())
        return std::nullopt;
    // The path is moved out before erase(), which destroys the entry it lives in.
    std::string path = std::move(it->second);
    linkPreviewDownloads_.erase(it);
    return path;
}

std::optional<std::string> KLMessengerAdapter::downloadLinkPreviewImageWithURL(const std::string& url,
                                                                               const std::string& originalURL,
                                                                               const std::string& path)
{
    return downloadLinkPreviewPicture(url, originalURL, path, false);
}

std::optional<std::string> KLMessengerAdapter::downloadLinkPreviewFaviconWithURL(const std::string& url,
                                                                                 const std::string& originalURL,
                                                                                 const std::string& path)
{
    return downloadLinkPreviewPicture(url, originalURL, path, true);
}

std::optional<std::string> KLMessengerAdapter::downloadLinkPreviewPicture(const std::string& url,
                                                                          const std::string& originalURL,
                                                                          const std::string& path, bool favicon)
{
    // url is the picture's address and must be downloadable; originalURL is the page it belongs to
    // and only has to be present. The path is checked here, before it reaches the crawler as the
    // place to write.
    if (url.empty() || originalURL.empty() || path.empty() || !isDownloadableURL(url) || !isLinkPreviewPlace(path))
        return std::nullopt;
    LinkCrawler* crawler = getLinkCrawler();
    if (!crawler)
        return std::nullopt;
    LinkMetaInfo_s info;
    // Only two fields of the record are filled: the page's address, and the picture's address in
    // the field that matches the kind asked for.
    info.url = linkCoreText(originalURL);
    (favicon ? info.faviconUrl : info.imageUrl) = linkCoreText(url);
    CoreString requestId;
    const bool asked = favicon ? crawler->DownloadLinkPreviewFavicon(info, linkCoreText(path), requestId)
                               : crawler->DownloadLinkPreviewImage(info, linkCoreText(path), requestId);
    // The id is the key under which the path is kept, so a request accepted without one counts as
    // not started.
    if (!asked || requestId.empty())
        return std::nullopt;
    std::string id = linkText(requestId);
    // Noted only after the crawler took the request, so refused ones leave no entry behind.
    // takeLinkPreviewDownload() must be given this same text form of the id.
    linkPreviewDownloads_[id] = path;
    return id;
}
