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
#include "ns/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace simcore {

class SimCore;
class SimMessageTemplate;

// Keeps a preview cache by exact address (setPreview; slot 4 reads it,
// slot 5 also finds an address that differs only in letter case or a
// trailing "/"). Fetches (slot 3), attachments (slot 6) and picture
// downloads (slots 9, 10) are recorded, with their records, and accepted
// (a new request id) unless the answer table says otherwise; their answers
// come when a test or a scenario line calls the callback object.
class SimLinkCrawler final : public LinkCrawler {
public:
    static constexpr const char* kInterface = "LinkCrawler";
    explicit SimLinkCrawler(SimCore& core) : core_(core) {}
    void RegisterUISink(ns_im_crawler::CrawlerUICallback* sink) override;
    bool CrawlLink(const ns_im_crawler::CrawlLinkRequest_s& request, Rnx::CStringT<char>& requestId) override;
    bool GetLinkMetaInfo(const Rnx::CStringT<char>& url, ns_im_crawler::LinkMetaInfo_s& info) override;
    bool FuzzyGetLinkMetaInfo(const Rnx::CStringT<char>& url, ns_im_crawler::LinkMetaInfo_s& info) override;
    bool SendLinkMetaInfo(const ns_im_crawler::LinkMessageKey_s& key,
                          const std::vector<ns_im_crawler::LinkMetaInfo_s>& links,
                          const Rnx::CStringT<char>& sessionId) override;
    bool DownloadLinkPreviewImage(const ns_im_crawler::LinkMetaInfo_s& info, const Rnx::CStringT<char>& path,
                                  Rnx::CStringT<char>& requestId) override;
    bool DownloadLinkPreviewFavicon(const ns_im_crawler::LinkMetaInfo_s& info, const Rnx::CStringT<char>& path,
                                    Rnx::CStringT<char>& requestId) override;
    ns_im_crawler::CrawlerUICallback* uiSink() const { return sink_; }

    // The cached preview of an address (its url field is the address).
    void setPreview(const ns_im_crawler::LinkMetaInfo_s& info) { cache_[info.url] = info; }
    void removePreview(const std::string& url) { cache_.erase(url); }
    size_t previewCount() const { return cache_.size(); }
    // The record as the recorder shows it: the eleven fields by name.
    static ns::Dict linkFields(const ns_im_crawler::LinkMetaInfo_s& info);
    // The names of the fields, in the record's order.
    static const std::vector<std::string>& linkFieldNames();
    // Sets a field by name; false for an unknown name.
    static bool setLinkField(ns_im_crawler::LinkMetaInfo_s& info, const std::string& name, const std::string& value);

private:
    bool download(int slot, const char* name, const ns_im_crawler::LinkMetaInfo_s& info,
                  const Rnx::CStringT<char>& path, Rnx::CStringT<char>& requestId);

    SimCore& core_;
    ns_im_crawler::CrawlerUICallback* sink_ = nullptr;
    std::map<std::string, ns_im_crawler::LinkMetaInfo_s> cache_;
    uint64_t requests_ = 0;
};

// Searches (slots 2, 3, 6, 9, 10) are recorded with their records and
// accepted (a new request id, "sim-search-N") unless the answer table says
// otherwise; their hits come when a test or a scenario line calls the
// callback object. A local message search (slot 9) is also answered by the
// core itself, on the next pass of the run loop, through the registered
// callback object (slot 5): the stored messages holding the key (ignoring
// case; in the session and from the sender when given; at most its count,
// oldest first), positions in bytes as a core's local answers count them,
// or no hits. The recent search terms are kept oldest first (slots
// 12 to 15): adding a term that is there (same type and key) moves it to
// the end with its new time.
class SimSearchMgr final : public ISearchMgr {
public:
    static constexpr const char* kInterface = "ISearchMgr";
    explicit SimSearchMgr(SimCore& core) : core_(core) {}
    bool SearchMessages(const ns_kelo_messager::MessageSearchParam_s& param, Rnx::CStringT<char>& requestId) override;
    bool SearchLocalMessageContext(Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                   int64_t timeStamp, int32_t maxCount) override;
    bool SearchFiles(const ns_kelo_messager::FileSearchParam_s& param, Rnx::CStringT<char>& requestId) override;
    bool SearchLocalMessages(const ns_kelo_messager::LocalSearchParam_s& param, Rnx::CStringT<char>& requestId) override;
    bool SearchLocalFiles(const ns_kelo_messager::LocalSearchParam_s& param, Rnx::CStringT<char>& requestId) override;
    void RegisterUISink(ns_kelo_messager::SearchMgrUICallBack* sink) override;
    bool AddRecentSearch(const ns_kelo_messager::RecentSearchItem_s& item) override;
    bool GetAllRecentSearch(std::vector<ns_kelo_messager::RecentSearchItem_s>& items) override;
    bool RemoveRecentSearch(const ns_kelo_messager::RecentSearchItem_s& item) override;
    bool RemoveAllRecentSearch() override;
    ns_kelo_messager::SearchMgrUICallBack* uiSink() const { return sink_; }

    // The recent terms, oldest first; tests may set them.
    std::vector<ns_kelo_messager::RecentSearchItem_s> recentTerms;
    // The request id the last accepted search was given; empty before.
    const std::string& lastRequestId() const { return lastRequestId_; }

private:
    bool accept(int slot, Rnx::CStringT<char>& requestId);
    void answerLocalMessages(const ns_kelo_messager::LocalSearchParam_s& param, const std::string& requestId);

    SimCore& core_;
    ns_kelo_messager::SearchMgrUICallBack* sink_ = nullptr;
    uint64_t requests_ = 0;
    std::string lastRequestId_;
    // Answers still queued check it: none reaches a manager that is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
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

// Each call is recorded (a record as [status, file id, uploading path]).
// The list (slot 3) answers 1 with the stickers a test or a scenario set;
// uploads and makes answer 1 (made), discards 1, sends 1 and downloads 1
// with a new request id ("sticker-download-N"), unless the answer table
// says otherwise. A download taken makes the sticker's web file (when the
// file manager knows it) downloading, with the target as its local path;
// a discard taken takes the sticker (by file id) out of the list, and one
// of a file id in refusedDiscards answers 0. Their callbacks come later,
// when a test or a scenario line calls them.
class SimPrivateStickerMgr final : public IPrivateStickerMgr {
public:
    static constexpr const char* kInterface = "IPrivateStickerMgr";
    explicit SimPrivateStickerMgr(SimCore& core) : core_(core) {}
    void SetUISink(ns_kelo_messager::PrivateStickerUICallBack* sink) override;
    int32_t GetAllStickers(std::vector<kStickerInfo>& stickers) override;
    int32_t UploadAndMakeSticker(const Rnx::CStringT<char>& path, Rnx::CStringT<char>& out) override;
    int32_t MakePrivateSticker(const Rnx::CStringT<char>& webFileId) override;
    int32_t DiscardSticker(const kStickerInfo& info) override;
    int32_t DownloadSticker(const kStickerInfo& info, const Rnx::CStringT<char>& path,
                            Rnx::CStringT<char>& requestId) override;
    int32_t SendSticker(const kStickerInfo& info, const Rnx::CStringT<char>& sessionId,
                        Rnx::CStringT<char>& out) override;
    ns_kelo_messager::PrivateStickerUICallBack* uiSink() const { return sink_; }

    std::vector<kStickerInfo> stickers;
    // File ids whose discard the core refuses.
    std::set<std::string> refusedDiscards;
    // The request ids downloads were given, oldest first.
    std::vector<std::string> downloadRequests;

private:
    int32_t answer(int slot, int32_t fallback) const;

    SimCore& core_;
    ns_kelo_messager::PrivateStickerUICallBack* sink_ = nullptr;
    uint64_t downloads_ = 0;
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
