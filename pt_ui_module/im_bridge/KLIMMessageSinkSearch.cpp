// The messenger callbacks about searches (their pages of hits and files,
// the messages around a hit), link previews and their pictures, messages
// that can be shown now, and chatbot cards whose select menu or content
// changed.
#include "im_bridge/KLIMMessageSink.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"
#include "search/KLChatSearchFileInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"

#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using CoreString = Rnx::CStringT<char>;

// Turns a core string into a std::string, the form that the wrapper and the notification
// dictionaries in these callbacks take.
std::string searchSinkText(const CoreString& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

// Posts with a null sender, so observers must tell events apart by name and by the ids inside
// info. The dictionary is moved, not copied.
void postSearchSink(const char* name, ns::Dict info)
{
    ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
}

// One walk over the hits: a page costs what its hits cost.
void deliverMessagePage(KLIMMsgSinkWrapper* wrapper, const CoreString& requestId, uint32_t result,
                        const ns_kelo_messager::MessageSearchRecord_s& record, bool isLocal)
{
    // Without a request id the page could not be matched to a search, so it is dropped before any
    // object is made.
    if (requestId.empty() || !wrapper)
        return;
    // The filter is filled before the result is looked at, so a failed or empty page still brings
    // back its times, scope and has-more state.
    ns::Ref<KLSearchFilter> filter = KLSearchFilter::searchFilter();
    filter->setSearch_time(record.searchTime);
    filter->setLast_record_time(record.lastRecordTime);
    filter->setScope(record.scope);
    filter->setHas_more(record.hasMore != 0);
    const std::string request = searchSinkText(requestId);
    // No hits are reported as nullopt, never as an empty vector, and the result goes along
    // unchanged. A result of 0 with nullopt therefore means a search that worked and found
    // nothing; a result of 5 with nullopt means a failure, even if the record held hits.
    if (result != 0 || record.hits.empty()) {
        wrapper->onMessageSearchBackWithRequestID(request, result, std::nullopt, filter);
        return;
    }
    // The cut marks belong to the whole page, so they are converted once here and then given to
    // each hit.
    const std::string prefix = searchSinkText(record.cutPrefix);
    const std::string suffix = searchSinkText(record.cutSuffix);
    std::vector<ns::Ref<KLChatSearchMessageInfo>> messages;
    messages.reserve(record.hits.size());
    for (const auto& hit : record.hits) {
        auto info = ns::make<KLChatSearchMessageInfo>();
        // Local and remote hits arrive in the same structure; only the initialiser differs, and
        // isLocal has to reach this point for the right one to run.
        if (isLocal)
            info->initWithLocalMessageSearchResult(hit);
        else
            info->initWithMessageSearchResult(hit);
        info->setCutPrefix(prefix);
        info->setCutSuffix(suffix);
        messages.push_back(std::move(info));
    }
    // Any non-zero result has already left above, so 0 is the true result here and not a
    // replacement for it.
    wrapper->onMessageSearchBackWithRequestID(request, 0, messages, filter);
}

// Makes one info object for each match, in the order received. Nothing is filtered out, and an
// empty list gives an empty vector.
std::vector<ns::Ref<KLChatSearchFileInfo>> fileHits(const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& files,
                                                    bool isLocal)
{
    std::vector<ns::Ref<KLChatSearchFileInfo>> out;
    out.reserve(files.size());
    for (const auto& match : files) {
        auto info = ns::make<KLChatSearchFileInfo>();
        info->initWithFileMatchInfo(match);
        // The flag is only ever raised. Hits of a non-local search keep whatever the new object
        // starts with.
        if (isLocal)
            info->setIsLocalSearch(true);
        out.push_back(std::move(info));
    }
    return out;
}

// A picture this module asked for is shown only when it is an image of a
// sane size; anything else the core wrote there is removed.
int32_t checkedPictureResult(int32_t result, const std::string& requestId)
{
    // The path recorded for this request is taken before the result is examined, so a failed
    // download goes through this step as well.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<std::string> path = messenger ? messenger->takeLinkPreviewDownload(requestId) : std::nullopt;
    // Three cases keep the result as it came: the download failed, no path is known for the
    // request, or the file reads as an acceptable image. Only a result of 0 with a known path and
    // an unreadable image goes on; for that one the file is removed and 0 becomes
    // kLinkPreviewRefused.
    if (result != 0 || !path || KLMessengerAdapter::readLinkPreviewImage(*path))
        return result;
    ns::FileManager::defaultManager().removeItem(*path);
    return KLIMMessageSink::kLinkPreviewRefused;
}

// Shared by the preview image and the favicon. Both use one notification name, so isImage is the
// only thing that tells observers which picture arrived.
void postPicture(int32_t result, const CoreString& requestId, bool isImage)
{
    if (requestId.empty())
        return;
    const std::string request = searchSinkText(requestId);
    // The check runs while the dictionary is being built, hence before the post. When observers
    // hear of a refused picture, its file has already been handed to removeItem.
    postSearchSink(kIM_LinkPreviewDownloaded, {{"requestID", ns::Value(request)},
                                               {"result", ns::Value(int64_t{checkedPictureResult(result, request)})},
                                               {"isImage", ns::Value(isImage)}});
}

} // namespace

// --- Searches ---------------------------------------------------------------------------------

void KLIMMessageSink::OnMessageContextBack(int32_t, const CoreString& requestId, const CoreString& sessionId,
                                           const std::set<CoreString>& messageIds)
{
    if (requestId.empty() || !wrapper_)
        return;
    // The ids come from a std::set, so they are unique and follow the set's sort order, not the
    // order in which messages were sent.
    std::vector<std::string> ids;
    for (const CoreString& id : messageIds) {
        if (!id.empty())
            ids.push_back(searchSinkText(id));
    }
    // The wrapper is called even when no usable id is left, so the request still gets its answer.
    // The session id is passed on without a check and may be empty.
    wrapper_->onMessageContextBackWithRequestID(searchSinkText(requestId), ids, searchSinkText(sessionId));
}

void KLIMMessageSink::OnMessageSearchBack(const CoreString& requestId, uint32_t result,
                                          const ns_kelo_messager::MessageSearchRecord_s& record)
{
    deliverMessagePage(wrapper_, requestId, result, record, false);
}

void KLIMMessageSink::OnLocalMessageSearchBack(const CoreString& requestId,
                                               const ns_kelo_messager::MessageSearchRecord_s& record)
{
    // The local search delivers no result code, so 0 stands in for it. An empty local page then
    // takes the same nullopt path as an empty remote one.
    deliverMessagePage(wrapper_, requestId, 0, record, true);
}

void KLIMMessageSink::OnLocalMessageContextBack(const CoreString& requestId, const std::vector<CoreString>& messageIds)
{
    if (requestId.empty() || !wrapper_)
        return;
    // This list is a vector, so the core's order and any repeated ids are kept; only empty ids are
    // left out.
    std::vector<std::string> ids;
    for (const CoreString& id : messageIds) {
        if (!id.empty())
            ids.push_back(searchSinkText(id));
    }
    wrapper_->onLocalMessageContextBackWithRequestID(searchSinkText(requestId), ids);
}

void KLIMMessageSink::OnFileSearchBack(const CoreString& requestId, uint32_t result,
                                       const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& files)
{
    if (requestId.empty() || !wrapper_)
        return;
    // As with messages, a failure and an empty answer both carry nullopt, and the result code
    // separates the two.
    if (result != 0 || files.empty()) {
        wrapper_->onFileSearchBackWithRequestID(searchSinkText(requestId), result, std::nullopt);
        return;
    }
    wrapper_->onFileSearchBackWithRequestID(searchSinkText(requestId), 0, fileHits(files, false));
}

void KLIMMessageSink::OnLocalFileSearchBack(const CoreString& requestId,
                                            const std::vector<ns_kelo_messager::FileMatchInfoResult_s>& files)
{
    if (requestId.empty() || !wrapper_)
        return;
    // Local hits go to the same wrapper method as remote ones and are told apart by the flag on
    // each info object. An empty local list arrives as an empty vector, not as nullopt.
    wrapper_->onFileSearchBackWithRequestID(searchSinkText(requestId), 0, fileHits(files, true));
}

// --- Link previews ----------------------------------------------------------------------------

void KLIMMessageSink::OnCrawlLinkBack(const ns_im_crawler::CrawlLinkResult_s& result)
{
    if (result.messageId.empty() || result.sessionId.empty() || result.links.empty())
        return;
    ns::Array previews;
    for (const auto& link : result.links) {
        // A preview needs an address, a title and a description. Site name, pictures and their
        // paths are optional and may be passed on as empty strings. Of three links with one
        // lacking a description, two reach the array.
        if (link.url.empty() || link.title.empty() || link.desc.empty())
            continue;
        previews.emplace_back(ns::Dict{{"url", ns::Value(searchSinkText(link.url))},
                                       {"siteName", ns::Value(searchSinkText(link.siteName))},
                                       {"title", ns::Value(searchSinkText(link.title))},
                                       {"desc", ns::Value(searchSinkText(link.desc))},
                                       {"imageURL", ns::Value(searchSinkText(link.imageUrl))},
                                       {"favicon", ns::Value(searchSinkText(link.faviconUrl))},
                                       {"imagePath", ns::Value(searchSinkText(link.imagePath))},
                                       {"faviconPath", ns::Value(searchSinkText(link.faviconPath))}});
    }
    // Posted even if each link was skipped, in which case the array is empty. Observers must not
    // assume a first element.
    postSearchSink(kIM_CrawlURLBack, {{"sessionID", ns::Value(searchSinkText(result.sessionId))},
                                      {"msgID", ns::Value(searchSinkText(result.messageId))},
                                      {"array", ns::Value(std::move(previews))}});
}

void KLIMMessageSink::OnLinkPreviewImageDownloaded(int32_t result, const CoreString& requestId)
{
    postPicture(result, requestId, true);
}

void KLIMMessageSink::OnLinkPreviewFaviconDownloaded(int32_t result, const CoreString& requestId)
{
    postPicture(result, requestId, false);
}

// --- Messages that can be shown now, and cards ------------------------------------------------

void KLIMMessageSink::OnUnsupportMessageRefresh(int32_t result, int32_t, const CoreString& sessionId,
                                                const CoreString& messageId)
{
    // Only a success is announced; a failed refresh ends here without a notification.
    if (result != 0 || sessionId.empty() || messageId.empty())
        return;
    postSearchSink(kIM_NotifyUnsupportMessageRefresh, {{"sessionID", ns::Value(searchSinkText(sessionId))},
                                                       {"messageID", ns::Value(searchSinkText(messageId))}});
}

void KLIMMessageSink::OnCommonAppSelectionChanged(bool result,
                                                  const ns_kelo_messager::CommonAppSelectionChange_s& record)
{
    // An event id and at least one option are required besides the two message ids, because the
    // notification describes a choice made in one particular menu.
    if (record.sessionId.empty() || record.messageId.empty() || record.eventId.empty() || record.options.empty())
        return;
    ns::Array options;
    for (const ns_kelo_messager::SelectItem& option : record.options) {
        // Options without text are dropped, so data can be empty although the record's own list
        // was not.
        if (option.text.empty())
            continue;
        auto item = ns::make<KLCommonAppSelectItemData>();
        item->initWithData(option);
        options.emplace_back(std::move(item));
    }
    // A false result is posted like a true one; observers have to read the result before they use
    // the options.
    postSearchSink(kIM_CommonAppSelectionChange, {{"sessionID", ns::Value(searchSinkText(record.sessionId))},
                                                  {"messageID", ns::Value(searchSinkText(record.messageId))},
                                                  {"eventID", ns::Value(searchSinkText(record.eventId))},
                                                  {"data", ns::Value(std::move(options))},
                                                  {"result", ns::Value(result)}});
}

void KLIMMessageSink::OnCommonAppEditChanged(bool result, const ns_kelo_messager::CommonAppEditChange_s& record)
{
    if (record.sessionId.empty() || record.messageId.empty())
        return;
    // Only the ids and the result are sent. The changed card content is not part of the
    // notification.
    postSearchSink(kIM_CommonAppEditChange, {{"sessionID", ns::Value(searchSinkText(record.sessionId))},
                                             {"messageID", ns::Value(searchSinkText(record.messageId))},
                                             {"result", ns::Value(result)}});
}
