/*
 * Turns the messaging core's request-and-answer searches into completions that run on the caller's
 * behalf. The keyed searches go through keep, which files the completion under the core's request
 * id, while the recent-files query files its own handler in the same map. An answer takes its
 * entry out of the map, wraps the hits as result items and calls the completion. A repeating timer
 * runs from the first kept request until a sweep finds the map empty, and it ends requests that
 * got no answer.
 */
#include "search/KLMessageSearchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "search/KLChatFileItem.h"
#include "search/KLChatSearchFileInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Timer.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Start times and the sweep both read this clock, because their difference is what is compared
// with kSearchTimeout.
double nowSeconds()
{
    return ns::Date::now().timeIntervalSince1970();
}

} // namespace

// The timer's callback holds a plain this pointer, so the timer has to be invalidated before the
// object goes.
KLMessageSearchModule::~KLMessageSearchModule()
{
    stopTimeoutCheck();
}

// Code 0 stands for a refusal or a time-out, and a failed answer passes the core's own non-zero
// result. The localized text is the same for all of them.
ns::Error KLMessageSearchModule::searchError(int64_t code)
{
    return ns::Error{kErrorDomain, code, KXBundleHelper::localizedString(kSearchFailKey)};
}

// Accepts null, so a lookup result can be passed in directly. An owned file of type
// kFileTypeIntegration is listed when imageOnly is false and left out when it is true.
bool KLMessageSearchModule::isListedSearchFile(const KLChatFileItem* file, bool imageOnly)
{
    return file && !file->owner.empty() && file->fileType != KLChatFileItem::kFileTypeRefused &&
           !(imageOnly && file->fileType == KLChatFileItem::kFileTypeIntegration);
}

// --- Requests ---------------------------------------------------------------------------------

std::optional<std::string> KLMessageSearchModule::keep(bool accepted, const std::string& requestId, Pending pending)
{
    // An accepted request with an empty id counts as refused too, since no answer could be matched
    // to it. The completion then runs before this method returns, so the caller hears the error
    // before it gets the empty result.
    if (!accepted || requestId.empty()) {
        // Refused: the caller hears it at once rather than waiting 30 s.
        if (pending.completion) {
            const ns::Error refused = searchError(0);
            pending.completion(pending.key, std::nullopt, nullptr, &refused);
        }
        return std::nullopt;
    }
    // The searches pass 0 as the start time, and the real one is set here once the core has
    // accepted.
    pending.started = nowSeconds();
    // A request id that is already in the map would replace the earlier entry and its completion,
    // so ids must differ while requests wait.
    pending_[requestId] = std::move(pending);
    startTimeoutCheck();
    return requestId;
}

// An empty key returns without running the completion, unlike a refusal, which runs it with an
// error.
std::optional<std::string> KLMessageSearchModule::searchMessagesByKey(const std::string& key,
                                                                      const std::string& sendId,
                                                                      const std::string& sessionId,
                                                                      const KLSearchFilter* filter,
                                                                      SearchCompletion completion)
{
    if (key.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::string requestId;
    const bool accepted = messenger && messenger->searchMessagesByKey(key, sendId, sessionId, filter, &requestId);
    // With no messenger, accepted is false and keep reports a refusal. The files flag keeps its
    // default of false, so didSearchMessages is what completes this entry.
    return keep(accepted, requestId, Pending{key, sessionId, sendId, false, 0, std::move(completion), {}});
}

// Takes no filter, but files the same kind of entry as searchMessagesByKey, so its answer also
// comes through didSearchMessages.
std::optional<std::string> KLMessageSearchModule::searchLocalMessagesByKey(const std::string& key,
                                                                           const std::string& sendId,
                                                                           const std::string& sessionId,
                                                                           SearchCompletion completion)
{
    if (key.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::string requestId;
    const bool accepted = messenger && messenger->searchLocalMessagesByKey(key, sendId, sessionId, &requestId);
    return keep(accepted, requestId, Pending{key, sessionId, sendId, false, 0, std::move(completion), {}});
}

// imageOnly goes to the core and is also kept in the entry, because didSearchFiles filters the
// looked-up files by it again.
std::optional<std::string> KLMessageSearchModule::searchFilesByKey(const std::string& key, bool imageOnly,
                                                                   const std::string& sendId,
                                                                   const std::string& sessionId,
                                                                   SearchCompletion completion)
{
    if (key.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::string requestId;
    const bool accepted = messenger && messenger->searchFilesByKey(key, imageOnly, sendId, sessionId, &requestId);
    // The final true marks a file search, which makes takeAnswered ignore a message answer that
    // carries this id.
    return keep(accepted, requestId, Pending{key, sessionId, sendId, imageOnly, 0, std::move(completion), {}, true});
}

std::optional<std::string> KLMessageSearchModule::searchLocalFilesByKey(const std::string& key, bool imageOnly,
                                                                        const std::string& sendId,
                                                                        const std::string& sessionId,
                                                                        SearchCompletion completion)
{
    if (key.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::string requestId;
    const bool accepted =
        messenger && messenger->searchLocalFilesByKey(key, imageOnly, sendId, sessionId, &requestId);
    return keep(accepted, requestId, Pending{key, sessionId, sendId, imageOnly, 0, std::move(completion), {}, true});
}

// Returns the local files at once and leaves the server's part to didQueryFiles. The page size is
// clamped to what 32 bits hold: a count of -5 asks for 0, and 3000000000 asks for 2147483647.
KLMessageSearchProtocal::Items KLMessageSearchModule::queryRecentFilesBySessionId(
    const std::string& sessionId, const std::string& sendId, int64_t count, bool imageOnly, int64_t timeStamp,
    std::string* requestId, FilesHandler completion)
{
    Items items;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return items;
    // The core counts in 32 bits.
    const auto pageSize = int32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
    std::string request;
    const std::optional<std::vector<ns::Ref<KLChatFileItem>>> local =
        messenger->queryFilesBySessionId(sessionId, pageSize, imageOnly, timeStamp, &request);
    // A missing local list is treated as an empty one, and the server query below is still kept.
    for (const auto& file : local.value_or(std::vector<ns::Ref<KLChatFileItem>>{}))
        if (isListedSearchFile(file.get(), imageOnly))
            items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::File, ns::Value(file)));
    if (requestId)
        *requestId = request;
    // Without a handler the id is still handed back but nothing is filed, so the server's answer
    // will find no entry and be dropped.
    if (request.empty() || !completion)
        return items;
    // This path does not go through keep, so it sets the start time itself. Left at 0, the entry
    // would expire at the next sweep.
    Pending pending{std::string(), sessionId, sendId, imageOnly, nowSeconds(), {}, std::move(completion)};
    pending_[request] = std::move(pending);
    startTimeoutCheck();
    return items;
}

// An unknown id is ignored. If this was the last entry, the timer runs on until its next sweep
// finds the map empty.
void KLMessageSearchModule::cancelSearchByRequestId(const std::string& requestId)
{
    pending_.erase(requestId);
}

// --- Answers ----------------------------------------------------------------------------------

std::optional<KLMessageSearchModule::Pending> KLMessageSearchModule::takeAnswered(
    const std::string& requestId, bool fileAnswer, uint32_t result, const ns::Ref<KLSearchFilter>& filter)
{
    // A cancelled, timed-out or already answered request has no entry left, so a late or repeated
    // answer ends here.
    const auto it = pending_.find(requestId);
    if (it == pending_.end())
        return std::nullopt;
    // A recent-files query has files false and filesHandler set, so it fails both tests and waits
    // for didQueryFiles. An answer of the wrong kind leaves the entry in place.
    const bool waits = fileAnswer ? it->second.files : !it->second.filesHandler && !it->second.files;
    if (!waits)
        return std::nullopt;
    // The entry leaves the map before its completion runs, so the completion may start or cancel
    // searches without disturbing the one being answered.
    Pending pending = std::move(it->second);
    pending_.erase(it);
    if (!pending.completion)
        return std::nullopt;
    if (result != 0) {
        const ns::Error failure = searchError(int64_t{result});
        pending.completion(pending.key, std::nullopt, filter, &failure);
        return std::nullopt;
    }
    return pending;
}

void KLMessageSearchModule::didSearchMessages(uint32_t result, const std::string& requestId,
                                              const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                                              const ns::Ref<KLSearchFilter>& filter)
{
    // A completion may drop the last outside reference to this module, so it is held until the
    // method ends.
    auto protect = ns::protect(this);
    const std::optional<Pending> pending = takeAnswered(requestId, false, result, filter);
    if (!pending)
        return;
    // A missing list reaches the completion as nullopt and an empty one as an empty list, both
    // without an error.
    std::optional<Items> items;
    if (messages) {
        items.emplace();
        items->reserve(messages->size());
        for (const auto& message : *messages)
            if (message)
                items->push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Message, ns::Value(message),
                                                              pending->key));
    }
    pending->completion(pending->key, items, filter, nullptr);
}

// The answer brings only file descriptions, so each file object is fetched from the messenger by
// its web id. There can be fewer items than answers, because an entry with no id, no file found or
// an unlisted file is skipped.
void KLMessageSearchModule::didSearchFiles(uint32_t result, const std::string& requestId,
                                           const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files)
{
    auto protect = ns::protect(this);
    const std::optional<Pending> pending = takeAnswered(requestId, true, result, nullptr);
    if (!pending)
        return;
    std::optional<Items> items;
    if (files) {
        items.emplace();
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        for (const auto& info : *files) {
            // A null info, an empty id or no messenger gives a null file, which isListedSearchFile
            // rejects. Without a messenger the result is therefore an empty list, not nullopt.
            ns::Ref<KLChatFileItem> file =
                messenger && info && !info->webID.empty() ? messenger->getFileWithWebFileID(info->webID) : nullptr;
            if (isListedSearchFile(file.get(), pending->imageOnly))
                items->push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::File, ns::Value(file),
                                                              pending->key));
        }
    }
    pending->completion(pending->key, items, nullptr, nullptr);
}

// Completes only entries that carry a filesHandler. It does its own lookup because takeAnswered
// serves just the entries with a completion.
void KLMessageSearchModule::didQueryFiles(int32_t result, const std::string& requestId,
                                          const std::vector<std::string>& files, int64_t timeStamp)
{
    // An entry without a filesHandler belongs to a keyed search and stays in the map for its own
    // answer.
    const auto it = requestId.empty() ? pending_.end() : pending_.find(requestId);
    if (it == pending_.end() || !it->second.filesHandler)
        return;
    // Moved out and erased first, so the handler can ask for the next page at once without meeting
    // this entry.
    const Pending pending = std::move(it->second);
    pending_.erase(it);
    auto protect = ns::protect(this);
    if (result != 0) {
        const ns::Error failure = searchError(int64_t{result});
        pending.filesHandler(requestId, {}, nullptr, &failure);
        return;
    }
    Items found;
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        // Files the messenger can't find are skipped, and the order of the core's ids is kept.
        for (const std::string& id : files) {
            ns::Ref<KLChatFileItem> file = id.empty() ? nullptr : messenger->getFileWithWebFileID(id);
            if (isListedSearchFile(file.get(), pending.imageOnly))
                found.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::File, ns::Value(file)));
        }
    }
    // The filter is made just to carry the core's time stamp back to the handler, and it is passed
    // even when no file was listed.
    ns::Ref<KLSearchFilter> filter = KLSearchFilter::searchFilter();
    filter->setLast_record_time(timeStamp);
    pending.filesHandler(requestId, found, filter, nullptr);
}

// --- Time-outs and lifecycle ---------------------------------------------------------------------

void KLMessageSearchModule::startTimeoutCheck()
{
    // One timer serves all waiting requests, so a second request joins the sweep that is already
    // running.
    if (timer_)
        return;
    timer_ = ns::Timer::scheduledTimer(kTimeoutCheckInterval, true, this, [this](ns::Timer&) { checkTimeout(); });
}

// Dropping the reference matters as much as invalidating the timer: startTimeoutCheck does nothing
// while timer_ is set.
void KLMessageSearchModule::stopTimeoutCheck()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

// With a sweep each second, a request waits a little over the limit. One started at 100.0 is left
// alone by a sweep at 129.6 and ended by the one at 130.6, when it has waited 30.6 seconds.
void KLMessageSearchModule::checkTimeout()
{
    auto protect = ns::protect(this);
    const double now = nowSeconds();
    // Expired entries are gathered first and completed after the loop, since a completion that
    // adds or cancels a request would change the map during the walk.
    std::vector<std::pair<std::string, Pending>> expired;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (now - it->second.started >= kSearchTimeout) {
            expired.emplace_back(it->first, std::move(it->second));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Done before the handlers run, so a request that one of them starts gets a new timer through
    // startTimeoutCheck.
    if (pending_.empty())
        stopTimeoutCheck();
    const ns::Error timeout = searchError(0);
    // An entry has one kind of callback: a recent-files handler is given its request id, a search
    // completion its key.
    for (const auto& [requestId, pending] : expired) {
        if (pending.filesHandler)
            pending.filesHandler(requestId, {}, nullptr, &timeout);
        else if (pending.completion)
            pending.completion(pending.key, std::nullopt, nullptr, &timeout);
    }
}

// Answers that arrive after this find no entry and are dropped. The module can still be used, as
// the next kept request starts the timer again.
void KLMessageSearchModule::cleanUp()
{
    pending_.clear();
    stopTimeoutCheck();
}
