#include "simcore/SimMessengerServices.h"

#include "ns/String.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessageTemplate.h"

namespace simcore {

void SimLinkCrawler::RegisterUISink(ns_im_crawler::CrawlerUICallback* sink)
{
    core_.recorder().record({kInterface, 0, 2, "RegisterUISink", {sinkValue(sink, "CrawlerUICallback")}});
    sink_ = sink;
}

void SimSearchMgr::RegisterUISink(ns_kelo_messager::SearchMgrUICallBack* sink)
{
    core_.recorder().record({kInterface, 0, 11, "RegisterUISink", {sinkValue(sink, "SearchMgrUICallBack")}});
    sink_ = sink;
}

SimCommonAppService::SimCommonAppService(SimCore& core) : core_(core) {}
SimCommonAppService::~SimCommonAppService() = default;

ns_kelo_messager::IMessageTemplate* SimCommonAppService::GetMessageTemplate(const Rnx::CStringT<char>& sessionId,
                                                                            const Rnx::CStringT<char>& messageId)
{
    core_.recorder().record({kInterface, 0, 2, "GetMessageTemplate", {std::string(sessionId), std::string(messageId)}});
    const auto it = templates_.find({sessionId, messageId});
    return it == templates_.end() ? nullptr : it->second.get();
}

void SimCommonAppService::setTemplate(const std::string& sessionId, const std::string& messageId,
                                      std::unique_ptr<SimMessageTemplate> card)
{
    auto& slot = templates_[{sessionId, messageId}];
    if (slot)
        replaced_.push_back(std::move(slot));
    slot = std::move(card);
}

void SimCommonAppService::RegisterUISink(ns_kelo_messager::CommonAppUICallback* sink)
{
    core_.recorder().record({kInterface, 0, 10, "RegisterUISink", {sinkValue(sink, "CommonAppUICallback")}});
    sink_ = sink;
}

void SimPrivateStickerMgr::SetUISink(ns_kelo_messager::PrivateStickerUICallBack* sink)
{
    core_.recorder().record({kInterface, 0, 2, "SetUISink", {sinkValue(sink, "PrivateStickerUICallBack")}});
    sink_ = sink;
}

void SimPublicRoomSearch::SetSearchSink(ns_kelo_messager::IKeloPublicRoomSearchSink* sink)
{
    core_.recorder().record({kInterface, 0, 0, "SetSearchSink", {sinkValue(sink, "IKeloPublicRoomSearchSink")}});
    sink_ = sink;
}

bool SimPublicRoomSearch::Search(const Rnx::CStringT<char>& key, uint32_t pageSize)
{
    core_.recorder().record({kInterface, 0, 1, "Search", {std::string(key), uint64_t{pageSize}}});
    if (!core_.answerFor(kInterface, 0, 1, ns::Value(true)).toBool())
        return false;
    key_ = key;
    pageSize_ = pageSize;
    scanned_ = 0;
    results_.clear();
    loadPage();
    return true;
}

bool SimPublicRoomSearch::GetNextPage()
{
    core_.recorder().record({kInterface, 0, 2, "GetNextPage", {}});
    if (!core_.answerFor(kInterface, 0, 2, ns::Value(true)).toBool())
        return false;
    loadPage();
    return true;
}

void SimPublicRoomSearch::loadPage()
{
    const std::string needle = ns::str::lowercase(key_);
    size_t added = 0;
    for (; scanned_ < catalogue.size() && added < pageSize_; ++scanned_) {
        const PublicRoom_s& room = catalogue[scanned_];
        if (ns::str::lowercase(room.strName).find(needle) == std::string::npos)
            continue;
        results_.push_back(room);
        ++added;
    }
}

uint32_t SimPublicRoomSearch::GetResultCount()
{
    core_.recorder().record({kInterface, 0, 4, "GetResultCount", {}});
    return uint32_t(results_.size());
}

const PublicRoom_s* SimPublicRoomSearch::GetResultAt(uint32_t index)
{
    core_.recorder().record({kInterface, 0, 5, "GetResultAt", {uint64_t{index}}});
    return index < results_.size() ? &results_[index] : nullptr;
}

const Rnx::CStringT<char>& SimPublicRoomSearch::GetSearchKey()
{
    core_.recorder().record({kInterface, 0, 6, "GetSearchKey", {}});
    return key_;
}

int32_t SimPublicRoomSearch::IsBusy()
{
    core_.recorder().record({kInterface, 0, 8, "IsBusy", {}});
    return busy;
}

bool SimPublicRoomSearch::JoinRoom(const Rnx::CStringT<char>& jid)
{
    core_.recorder().record({kInterface, 0, 9, "JoinRoom", {std::string(jid)}});
    return core_.answerFor(kInterface, 0, 9, ns::Value(true)).toBool();
}

} // namespace simcore
