#include "simcore/SimMessengerServices.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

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
    return core_.answerFor(kInterface, 0, 1, ns::Value(true)).toBool();
}

bool SimPublicRoomSearch::GetNextPage()
{
    core_.recorder().record({kInterface, 0, 2, "GetNextPage", {}});
    return core_.answerFor(kInterface, 0, 2, ns::Value(true)).toBool();
}

} // namespace simcore
