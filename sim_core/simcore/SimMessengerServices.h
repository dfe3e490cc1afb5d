#pragma once
// The simulated core's messaging services beside the messenger that take a
// callback object of the main-window module: the link crawler (app
// interface slot 27), the common-app service (29), the search manager
// (31), the private-sticker manager (23) and the messenger's public-channel
// search object. Each records its calls and keeps the callback object it
// was last given (null: none), so that tests and scenario lines can call it
// as the core would. Owned by the messenger; main thread only.

#include "core/ICommonAppService.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloPublicRoomSearch.h"
#include "core/IPrivateStickerMgr.h"
#include "core/ISearchMgr.h"
#include "core/LinkCrawler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace simcore {

class SimCore;
class SimMessageTemplate;

class SimLinkCrawler final : public LinkCrawler {
public:
    static constexpr const char* kInterface = "LinkCrawler";
    explicit SimLinkCrawler(SimCore& core) : core_(core) {}
    void RegisterUISink(ns_im_crawler::CrawlerUICallback* sink) override;
    ns_im_crawler::CrawlerUICallback* uiSink() const { return sink_; }

private:
    SimCore& core_;
    ns_im_crawler::CrawlerUICallback* sink_ = nullptr;
};

class SimSearchMgr final : public ISearchMgr {
public:
    static constexpr const char* kInterface = "ISearchMgr";
    explicit SimSearchMgr(SimCore& core) : core_(core) {}
    void RegisterUISink(ns_kelo_messager::SearchMgrUICallBack* sink) override;
    ns_kelo_messager::SearchMgrUICallBack* uiSink() const { return sink_; }

private:
    SimCore& core_;
    ns_kelo_messager::SearchMgrUICallBack* sink_ = nullptr;
};

// Also keeps the card templates of chatbot messages (SimMessageTemplate.h),
// by conversation and message, and hands them out by its slot 2.
class SimCommonAppService final : public ICommonAppService {
public:
    static constexpr const char* kInterface = "ICommonAppService";
    explicit SimCommonAppService(SimCore& core);
    ~SimCommonAppService();
    ns_kelo_messager::IMessageTemplate* GetMessageTemplate(const Rnx::CStringT<char>& sessionId,
                                                           const Rnx::CStringT<char>& messageId) override;
    void RegisterUISink(ns_kelo_messager::CommonAppUICallback* sink) override;
    ns_kelo_messager::CommonAppUICallback* uiSink() const { return sink_; }
    // Replaces the message's card (null: the message has none). A card a
    // reader still holds is kept until the service goes, as the core keeps
    // its records while a pass may read them.
    void setTemplate(const std::string& sessionId, const std::string& messageId,
                     std::unique_ptr<SimMessageTemplate> card);

private:
    SimCore& core_;
    ns_kelo_messager::CommonAppUICallback* sink_ = nullptr;
    std::map<std::pair<std::string, std::string>, std::unique_ptr<SimMessageTemplate>> templates_;
    std::vector<std::unique_ptr<SimMessageTemplate>> replaced_;
};

class SimPrivateStickerMgr final : public IPrivateStickerMgr {
public:
    static constexpr const char* kInterface = "IPrivateStickerMgr";
    explicit SimPrivateStickerMgr(SimCore& core) : core_(core) {}
    void SetUISink(ns_kelo_messager::PrivateStickerUICallBack* sink) override;
    ns_kelo_messager::PrivateStickerUICallBack* uiSink() const { return sink_; }

private:
    SimCore& core_;
    ns_kelo_messager::PrivateStickerUICallBack* sink_ = nullptr;
};

// The public-channel search: a search or a next page is accepted (true)
// unless the answer table says otherwise. An accepted search makes key the
// current one and loads the first page of the catalogue's channels whose
// name holds the key (ignoring case; all for an empty key); the next page
// appends the following ones. The callback hears of it later, when a test
// or a scenario line calls it. Joining is recorded and accepted; its
// answer comes the same way.
class SimPublicRoomSearch final : public IKeloPublicRoomSearch {
public:
    static constexpr const char* kInterface = "IKeloPublicRoomSearch";
    explicit SimPublicRoomSearch(SimCore& core) : core_(core) {}
    void SetSearchSink(ns_kelo_messager::IKeloPublicRoomSearchSink* sink) override;
    bool Search(const Rnx::CStringT<char>& key, uint32_t pageSize) override;
    bool GetNextPage() override;
    uint32_t GetResultCount() override;
    const PublicRoom_s* GetResultAt(uint32_t index) override;
    const Rnx::CStringT<char>& GetSearchKey() override;
    int32_t IsBusy() override;
    bool JoinRoom(const Rnx::CStringT<char>& jid) override;
    ns_kelo_messager::IKeloPublicRoomSearchSink* searchSink() const { return sink_; }

    // Every public channel the server knows, in its order.
    std::vector<PublicRoom_s> catalogue;
    // What slot 8 answers.
    int32_t busy = 0;

private:
    void loadPage();
    SimCore& core_;
    ns_kelo_messager::IKeloPublicRoomSearchSink* sink_ = nullptr;
    Rnx::CStringT<char> key_;
    uint32_t pageSize_ = 0;
    size_t scanned_ = 0;
    std::vector<PublicRoom_s> results_;
};

} // namespace simcore
