/*
 * Simulated calls into the messaging services run through here: each is written to the recorder
 * under its interface and slot number, and where it can be refused the answer table may replace
 * the default answer. State changes that depend on acceptance come after that answer, so a refused
 * call is logged but leaves stored data as it was. Callback pointers are stored and not called
 * here; tests fetch them and play the core's part. The card service also owns the templates it
 * hands out, and the room search pages through its catalogue with a cursor kept between calls.
 */
#include "simcore/SimMessengerServices.h"

#include "ns/String.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"

namespace simcore {

// Stores the bare pointer without owning it. uiSink() goes on returning it until another
// registration replaces it, so a sink should be swapped for null before it is destroyed.
void SimLinkCrawler::RegisterUISink(ns_im_crawler::CrawlerUICallback* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 2, "RegisterUISink", {sinkValue(sink, "CrawlerUICallback")});
    sink_ = sink;
}

// The same method name is slot 2 on the crawler and slot 11 here; slot numbers count per
// interface, so a record has to be matched on both.
void SimSearchMgr::RegisterUISink(ns_kelo_messager::SearchMgrUICallBack* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 11, "RegisterUISink", {sinkValue(sink, "SearchMgrUICallBack")});
    sink_ = sink;
}

// Constructor and destructor are defined here because the header only forward-declares
// SimMessageTemplate, and destroying the unique_ptr members needs the complete type.
SimCommonAppService::SimCommonAppService(SimCore& core) : core_(core) {}
SimCommonAppService::~SimCommonAppService() = default;

// Uses find, so asking for an unknown message adds no entry. The service keeps ownership of the
// returned card, and the pointer stays valid after a replacement because setTemplate parks the old
// card.
ns_kelo_messager::IMessageTemplate* SimCommonAppService::GetMessageTemplate(const Rnx::CStringT<char>& sessionId,
                                                                            const Rnx::CStringT<char>& messageId)
{
    core_.recorder().recordNamed(kInterface, 0, 2, "GetMessageTemplate", {std::string(sessionId), std::string(messageId)});
    const auto it = templates_.find({sessionId, messageId});
    return it == templates_.end() ? nullptr : it->second.get();
}

void SimCommonAppService::setTemplate(const std::string& sessionId, const std::string& messageId,
                                      std::unique_ptr<SimMessageTemplate> card)
{
    // operator[] creates an empty slot for a new message. Storing a null card leaves the key with
    // a null pointer, which both lookups report just like a missing key.
    auto& slot = templates_[{sessionId, messageId}];
    // Assigning over the slot would destroy a card that a reader may still point to. Moving it to
    // replaced_ first keeps it alive until the service is destroyed, so that list grows with each
    // replacement.
    if (slot)
        replaced_.push_back(std::move(slot));
    slot = std::move(card);
}

// Same lookup as GetMessageTemplate but without a record, so a test can inspect a card without
// adding to the call log.
SimMessageTemplate* SimCommonAppService::findTemplate(const std::string& sessionId,
                                                      const std::string& messageId) const
{
    const auto it = templates_.find({sessionId, messageId});
    return it == templates_.end() ? nullptr : it->second.get();
}

// Common tail of the five card commands. The slot is used both for the record and for the table
// lookup, so it must be the one belonging to the given name; without a table entry the answer is
// true.
bool SimCommonAppService::answerCommand(int slot, const char* name, ns::Dict fields)
{
    core_.recorder().recordNamed(kInterface, 0, slot, name, {ns::Value(std::move(fields))});
    return core_.answerFor(kInterface, 0, slot, ns::Value(true)).toBool();
}

bool SimCommonAppService::EditTemplateContent(const ns_kelo_messager::TemplateContentParam_s& p)
{
    ns::Dict params;
    // Parameters are stored by name, so a repeated name would keep its last value.
    for (const auto& [name, value] : p.params)
        params[std::string(name)] = std::string(value);
    return answerCommand(3, "EditTemplateContent",
                         {{"strSessionID", std::string(p.strSessionID)},
                          {"strMessageID", std::string(p.strMessageID)},
                          {"strEventID", std::string(p.strEventID)},
                          {"strValue", std::string(p.strValue)},
                          {"strUrl", std::string(p.strUrl)},
                          {"strReserved", std::string(p.strReserved)},
                          {"params", std::move(params)}});
}

bool SimCommonAppService::SendSelectCommand(const ns_kelo_messager::SelectCommandParam_s& p)
{
    // Items are recorded as an array of pairs to keep their order and any repeats: an item with
    // text "Yes" and value "1" becomes ["Yes", "1"].
    ns::Array items;
    for (const auto& item : p.selectItems)
        items.emplace_back(ns::Array{std::string(item.text), std::string(item.value)});
    return answerCommand(11, "SendSelectCommand",
                         {{"strSessionID", std::string(p.strSessionID)},
                          {"strMessageID", std::string(p.strMessageID)},
                          {"strEventID", std::string(p.strEventID)},
                          {"strReserved", std::string(p.strReserved)},
                          {"selectItems", std::move(items)}});
}

bool SimCommonAppService::SendButtonCommand(const ns_kelo_messager::ButtonCommandParam_s& p)
{
    return answerCommand(12, "SendButtonCommand",
                         {{"strSessionID", std::string(p.strSessionID)},
                          {"strMessageID", std::string(p.strMessageID)},
                          {"strEventID", std::string(p.strEventID)},
                          {"strText", std::string(p.strText)},
                          {"strValue", std::string(p.strValue)},
                          {"strReserved", std::string(p.strReserved)}});
}

// Old and new values are recorded as given, without comparing them. The stored card does not
// change either; a test that wants to show the edit has to call setTemplate.
bool SimCommonAppService::SendEditCommand(const ns_kelo_messager::EditCommandParam_s& p)
{
    return answerCommand(13, "SendEditCommand",
                         {{"strSessionID", std::string(p.strSessionID)},
                          {"strMessageID", std::string(p.strMessageID)},
                          {"strEventID", std::string(p.strEventID)},
                          {"strOldValue", std::string(p.strOldValue)},
                          {"strNewValue", std::string(p.strNewValue)},
                          {"strReserved", std::string(p.strReserved)}});
}

bool SimCommonAppService::SendFieldsEditCommand(const ns_kelo_messager::FieldsEditCommandParam_s& p)
{
    return answerCommand(14, "SendFieldsEditCommand",
                         {{"strSessionID", std::string(p.strSessionID)},
                          {"strMessageID", std::string(p.strMessageID)},
                          {"strEventID", std::string(p.strEventID)},
                          {"strKey", std::string(p.strKey)},
                          {"strOldValue", std::string(p.strOldValue)},
                          {"strNewValue", std::string(p.strNewValue)},
                          {"strReserved", std::string(p.strReserved)}});
}

void SimCommonAppService::RegisterUISink(ns_kelo_messager::CommonAppUICallback* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 10, "RegisterUISink", {sinkValue(sink, "CommonAppUICallback")});
    sink_ = sink;
}

void SimPrivateStickerMgr::SetUISink(ns_kelo_messager::PrivateStickerUICallBack* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 2, "SetUISink", {sinkValue(sink, "PrivateStickerUICallBack")});
    sink_ = sink;
}

namespace {

// The array is positional: status, file id, uploading path. Reordering it would break whatever
// reads recorded stickers by index.
ns::Value stickerValue(const kStickerInfo& info)
{
    return ns::Value(ns::Array{ns::Value(int64_t{info._status}), ns::Value(std::string(info._file_id)),
                               ns::Value(std::string(info._uploading_path))});
}

} // namespace

// The table works in 64-bit integers and the result is narrowed to 32 bits, so entries for these
// slots must fit in an int32_t.
int32_t SimPrivateStickerMgr::answer(int slot, int32_t fallback) const
{
    return int32_t(core_.answerFor(kInterface, 0, slot, ns::Value(int64_t{fallback})).toInt64());
}

int32_t SimPrivateStickerMgr::GetAllStickers(std::vector<kStickerInfo>& list)
{
    core_.recorder().recordNamed(kInterface, 0, 3, "GetAllStickers", {});
    const int32_t result = answer(3, 1);
    // The caller's list is overwritten only on exactly 1; any other code leaves its contents
    // alone. An empty sticker list still answers 1 and empties the caller's.
    if (result == 1)
        list = stickers;
    return result;
}

// The output string is left untouched and the sticker list does not grow; a test adds the new
// sticker itself if it needs one.
int32_t SimPrivateStickerMgr::UploadAndMakeSticker(const Rnx::CStringT<char>& path, Rnx::CStringT<char>&)
{
    core_.recorder().recordNamed(kInterface, 0, 4, "UploadAndMakeSticker", {std::string(path)});
    return answer(4, 1);
}

int32_t SimPrivateStickerMgr::MakePrivateSticker(const Rnx::CStringT<char>& webFileId)
{
    core_.recorder().recordNamed(kInterface, 0, 5, "MakePrivateSticker", {std::string(webFileId)});
    return answer(5, 1);
}

int32_t SimPrivateStickerMgr::DiscardSticker(const kStickerInfo& info)
{
    core_.recorder().recordNamed(kInterface, 0, 6, "DiscardSticker", {stickerValue(info)});
    const std::string fileId(info._file_id);
    // A file id in refusedDiscards gives 0 without asking the table, so the refusal wins over any
    // entry for slot 6.
    const int32_t result = refusedDiscards.contains(fileId) ? 0 : answer(6, 1);
    // Without the empty check, a sticker with no file id would remove every other one lacking an
    // id. All entries with the same id go: discarding "a" from "a", "b", "a" leaves "b".
    if (result == 1 && !fileId.empty())
        std::erase_if(stickers, [&fileId](const kStickerInfo& kept) { return std::string(kept._file_id) == fileId; });
    return result;
}

int32_t SimPrivateStickerMgr::DownloadSticker(const kStickerInfo& info, const Rnx::CStringT<char>& path,
                                              Rnx::CStringT<char>& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 7, "DownloadSticker", {stickerValue(info), std::string(path)});
    const int32_t result = answer(7, 1);
    // Returning before the counter moves means a refused download uses up no number and leaves
    // requestId as the caller had it.
    if (result != 1)
        return result;
    // The counter is raised before use, so the first accepted download gets "sticker-download-1".
    requestId = Rnx::CStringT<char>("sticker-download-" + std::to_string(++downloads_));
    downloadRequests.emplace_back(requestId);
    // The sticker's web file is on its way to that path; a later
    // "im-file set ... downloaded=1" and the callback complete it.
    if (SimWebFile* file = info._file_id.empty() ? nullptr
                                                 : core_.messenger().fileContentMgr().findFile(info._file_id)) {
        // Clearing downloaded matters for a file fetched earlier, which would otherwise look
        // finished while its new download is under way.
        file->data.downloading = true;
        file->data.downloaded = false;
        file->data.localPath = path;
    }
    return result;
}

int32_t SimPrivateStickerMgr::SendSticker(const kStickerInfo& info, const Rnx::CStringT<char>& sessionId,
                                          Rnx::CStringT<char>&)
{
    core_.recorder().recordNamed(kInterface, 0, 9, "SendSticker", {stickerValue(info), std::string(sessionId)});
    return answer(9, 1);
}

void SimPublicRoomSearch::SetSearchSink(ns_kelo_messager::IKeloPublicRoomSearchSink* sink)
{
    core_.recorder().recordNamed(kInterface, 0, 0, "SetSearchSink", {sinkValue(sink, "IKeloPublicRoomSearchSink")});
    sink_ = sink;
}

bool SimPublicRoomSearch::Search(const Rnx::CStringT<char>& key, uint32_t pageSize)
{
    core_.recorder().recordNamed(kInterface, 0, 1, "Search", {std::string(key), uint64_t{pageSize}});
    // A refused search returns before anything is reset, so the previous key, results and cursor
    // survive and GetNextPage can carry on with them.
    if (!core_.answerFor(kInterface, 0, 1, ns::Value(true)).toBool())
        return false;
    key_ = key;
    pageSize_ = pageSize;
    // The cursor and the results must both be reset before loadPage, which continues from the one
    // and appends to the other.
    scanned_ = 0;
    results_.clear();
    loadPage();
    return true;
}

// True means the request was accepted, not that rooms were added. At the end of the catalogue, or
// before the first accepted search while the page size is 0, the results stay the same.
bool SimPublicRoomSearch::GetNextPage()
{
    core_.recorder().recordNamed(kInterface, 0, 2, "GetNextPage", {});
    if (!core_.answerFor(kInterface, 0, 2, ns::Value(true)).toBool())
        return false;
    loadPage();
    return true;
}

void SimPublicRoomSearch::loadPage()
{
    const std::string needle = ns::str::lowercase(key_);
    size_t added = 0;
    // The cursor counts scanned rooms, not matches. With "News", "Chat", "newsroom", "NEWS 2", key
    // "news" and page size 2, the first page stops with scanned_ at 3 and the next one starts at
    // "NEWS 2". Reordering the catalogue between pages can therefore skip or repeat rooms.
    for (; scanned_ < catalogue.size() && added < pageSize_; ++scanned_) {
        const PublicRoom_s& room = catalogue[scanned_];
        if (ns::str::lowercase(room.strName).find(needle) == std::string::npos)
            continue;
        results_.push_back(room);
        ++added;
    }
}

// Counts the matches loaded so far, not all matches in the catalogue.
uint32_t SimPublicRoomSearch::GetResultCount()
{
    core_.recorder().recordNamed(kInterface, 0, 4, "GetResultCount", {});
    return uint32_t(results_.size());
}

// The pointer refers into results_, so an accepted Search or GetNextPage may invalidate it by
// clearing or reallocating the vector.
const PublicRoom_s* SimPublicRoomSearch::GetResultAt(uint32_t index)
{
    core_.recorder().recordNamed(kInterface, 0, 5, "GetResultAt", {uint64_t{index}});
    return index < results_.size() ? &results_[index] : nullptr;
}

// Returns the key as it was typed, since lowercasing happens on a copy in loadPage. The reference
// shows the new key after the next accepted search.
const Rnx::CStringT<char>& SimPublicRoomSearch::GetSearchKey()
{
    core_.recorder().recordNamed(kInterface, 0, 6, "GetSearchKey", {});
    return key_;
}

int32_t SimPublicRoomSearch::IsBusy()
{
    core_.recorder().recordNamed(kInterface, 0, 8, "IsBusy", {});
    return busy;
}

// The jid is not looked up in the catalogue, so an unknown room is accepted too.
bool SimPublicRoomSearch::JoinRoom(const Rnx::CStringT<char>& jid)
{
    core_.recorder().recordNamed(kInterface, 0, 9, "JoinRoom", {std::string(jid)});
    return core_.answerFor(kInterface, 0, 9, ns::Value(true)).toBool();
}

} // namespace simcore
