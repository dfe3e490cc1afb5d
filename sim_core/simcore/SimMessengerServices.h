#pragma once
// The simulated core's messaging services beside the messenger that take a
// callback object of the main-window module: the link crawler (app
// interface slot 27), the common-app service (29), the search manager
// (31), the private-sticker manager (23) and the messenger's public-channel
// search object. Each records its calls and keeps the callback object it
// was last given (null: none), so that tests and scenario lines can call it
// as the core would. Owned by the messenger; main thread only.

#include "core/ICommonAppService.h"
#include "core/IKeloPublicRoomSearch.h"
#include "core/IPrivateStickerMgr.h"
#include "core/ISearchMgr.h"
#include "core/LinkCrawler.h"
#include "ns/Value.h"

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
    // The card interactions (slots 3, 11 to 14) are recorded field by field
    // (a select's items as [text, value] pairs, the parameters as a
    // dictionary) and answer true unless the answer table says otherwise.
    bool EditTemplateContent(const ns_kelo_messager::TemplateContentParam_s& param) override;
    bool SendSelectCommand(const ns_kelo_messager::SelectCommandParam_s& param) override;
    bool SendButtonCommand(const ns_kelo_messager::ButtonCommandParam_s& param) override;
    bool SendEditCommand(const ns_kelo_messager::EditCommandParam_s& param) override;
    bool SendFieldsEditCommand(const ns_kelo_messager::FieldsEditCommandParam_s& param) override;
    ns_kelo_messager::CommonAppUICallback* uiSink() const { return sink_; }
    // The message's card as kept; null when none.
    SimMessageTemplate* findTemplate(const std::string& sessionId, const std::string& messageId) const;
    // Replaces the message's card (null: the message has none). A card a
    // reader still holds is kept until the service goes, as the core keeps
    // its records while a pass may read them.
    void setTemplate(const std::string& sessionId, const std::string& messageId,
                     std::unique_ptr<SimMessageTemplate> card);

private:
    bool answerCommand(int slot, const char* name, ns::Dict fields);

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
// unless the answer table says otherwise; the results come later, when a
// test or a scenario line calls the search callback.
class SimPublicRoomSearch final : public IKeloPublicRoomSearch {
public:
    static constexpr const char* kInterface = "IKeloPublicRoomSearch";
    explicit SimPublicRoomSearch(SimCore& core) : core_(core) {}
    void SetSearchSink(ns_kelo_messager::IKeloPublicRoomSearchSink* sink) override;
    bool Search(const Rnx::CStringT<char>& key, uint32_t pageSize) override;
    bool GetNextPage() override;
    ns_kelo_messager::IKeloPublicRoomSearchSink* searchSink() const { return sink_; }

private:
    SimCore& core_;
    ns_kelo_messager::IKeloPublicRoomSearchSink* sink_ = nullptr;
};

} // namespace simcore
