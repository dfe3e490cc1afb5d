// The simulated messenger's sending slots: the message-input record, system
// lines, composer extensions and file transfers.
#include "simcore/SimMessenger.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"

#include "core/MessageInputRecords.h"
#include "ns/Date.h"

namespace simcore {

namespace {

// Copies each text, so the recorded value does not depend on the caller's list staying alive.
ns::Value textList(const std::vector<Rnx::CStringT<char>>& list)
{
    ns::Array values;
    for (const auto& text : list)
        values.emplace_back(std::string(text));
    return values;
}

} // namespace

// Gives a recorded call one entry per input field, under the field's own name. The braces in
// int64_t{...} reject narrowing, so a field changed to a type that does not fit fails to compile
// and is not silently cut. Pointers go through pointerValue; the emoji entries behind pExtension
// are added by SendMessage, and only once the message is accepted.
ns::Dict SimMessenger::messageInputFields(const MessageInput_s& m)
{
    ns::Array triples;
    // Each triple becomes an inner array of three texts, in the order first, second, third.
    for (const MessageInputTriple_s& t : m.reserved96)
        triples.emplace_back(ns::Array{std::string(t.strFirst), std::string(t.strSecond), std::string(t.strThird)});
    return {
        {"nMessageType", int64_t{m.nMessageType}},
        {"nIsE2E", int64_t{m.nIsE2E}},
        {"nIsE2EInvitation", int64_t{m.nIsE2EInvitation}},
        {"nReserved12", int64_t{m.nReserved12}},
        {"nToMyself", int64_t{m.nToMyself}},
        {"strSessionID", std::string(m.strSessionID)},
        {"strBody", std::string(m.strBody)},
        {"strE2EPlaceholder", std::string(m.strE2EPlaceholder)},
        {"atList", textList(m.atList)},
        {"reserved96", std::move(triples)},
        {"pExtension", pointerValue(m.pExtension)},
        {"strLocalFilePath", std::string(m.strLocalFilePath)},
        {"nReserved144", int64_t{m.nReserved144}},
        {"nAtAll", int64_t{m.nAtAll}},
        {"nReserved152", int64_t{m.nReserved152}},
        {"strReserved160", std::string(m.strReserved160)},
        {"strReserved176", std::string(m.strReserved176)},
        {"strReserved192", std::string(m.strReserved192)},
        {"nReserved208", uint64_t{m.nReserved208}},
        {"strReserved216", std::string(m.strReserved216)},
        {"strReserved232", std::string(m.strReserved232)},
        {"strReserved248", std::string(m.strReserved248)},
        {"strReserved264", std::string(m.strReserved264)},
        {"nReserved280", int64_t{m.nReserved280}},
        {"pPreviewBuffer", pointerValue(m.pPreviewBuffer)},
        {"nPreviewBufferSize", uint64_t{m.nPreviewBufferSize}},
        {"nPreviewMarker", int64_t{m.nPreviewMarker}},
        {"nShareFileType", int64_t{m.nShareFileType}},
        {"strShareFileID", std::string(m.strShareFileID)},
        {"strSharePreviewURL", std::string(m.strSharePreviewURL)},
        {"strShareDownloadURL", std::string(m.strShareDownloadURL)},
        {"strShareThumbnailURL", std::string(m.strShareThumbnailURL)},
        {"strShareFileName", std::string(m.strShareFileName)},
        {"nShareFileSize", int64_t{m.nShareFileSize}},
        {"strGiphyID", std::string(m.strGiphyID)},
        {"nIsScreenShot", int64_t{m.nIsScreenShot}},
    };
}

int32_t SimMessenger::SendMessage(const MessageInput_s& input, MessageOutput_s& output)
{
    ns::Dict fields = messageInputFields(input);
    // Code 0 means accepted, and it is what is offered to answerFor here; any other code refuses
    // the message. The answer is fetched before the call is recorded because it decides whether
    // the emoji list is taken into the record.
    const int32_t code = int32_t(core_.answerFor(kInterface, 0, 232, ns::Value(0)).toInt64());
    // An accepted message takes its emoji list; a refused one leaves it
    // with the sender, who releases it.
    if (code == 0 && input.pExtension)
        if (std::optional<ns::Array> emoji = takeEmojiInfoList(input.pExtension))
            fields["emojiInfo"] = ns::Value(std::move(*emoji));
    // Refused sends are recorded too, but without emojiInfo. The fields are moved out here and
    // must not be used afterwards.
    record(232, "SendMessage", {std::move(fields)});
    if (code != 0)
        return code;
    // Only accepted messages use up a number: with sent_ at 4 the next id is "sim-msg-5". After a
    // refusal, output is left untouched.
    output.strMessageID = "sim-msg-" + std::to_string(++sent_);
    // The conversation holds what was sent, as the core's would.
    if (SimChatSession* conversation = findSession(std::string(input.strSessionID))) {
        // Reached only if the session is known. For an unknown one the send still returns 0 and an
        // id, but no message is stored.
        SimMessage& message = conversation->message(std::string(output.strMessageID));
        message.data.body = input.strBody;
        message.data.type = input.nMessageType;
        message.data.e2e = input.nIsE2E != 0;
        message.data.sender = myself().jid;
        // Derived from the message id, so "sim-msg-5" has the guid "guid-sim-msg-5".
        message.data.guid = "guid-" + std::string(output.strMessageID);
        message.data.localPath = input.strLocalFilePath;
        // Stamped as it leaves, so that it sorts and shows under today.
        message.data.localTime = int64_t(ns::Date::now().timeIntervalSince1970() * 1000);
    }
    return code;
}

// The entry's values are copied, so the caller may release or reuse it after the call. A null
// entry is ignored.
void SimMessenger::EmojiInfoList::AddEmojiInfo(const KeloEmojiInfo_s* entry)
{
    if (!entry)
        return;
    entries.push_back(ns::Value(ns::Dict{{"id", std::string(entry->strIdentifier)},
                                         {"start", int64_t{entry->nStart}},
                                         {"end", int64_t{entry->nEnd}},
                                         {"kind", int64_t{entry->nKind}},
                                         {"index", int64_t{entry->nIndex}},
                                         {"name", std::string(entry->strName)},
                                         {"code", std::string(entry->strCode)}}));
}

// The messenger owns the list through emojiLists_, and the caller only gets a pointer to it. It
// lives until an accepted SendMessage or a ReleaseMessageExtension takes it out, and the pointer
// is dead after that. A refused creation is still recorded and returns null.
IKeloEmojiInfoList* SimMessenger::CreateEmojiInfoList()
{
    record(172, "CreateEmojiInfoList");
    if (!core_.answerFor(kInterface, 0, 172, ns::Value(true)).toBool())
        return nullptr;
    auto list = std::make_unique<EmojiInfoList>();
    // Fetched before the move in the next step, which leaves list empty.
    IKeloEmojiInfoList* made = list.get();
    emojiLists_.emplace(static_cast<const void*>(made), std::move(list));
    return made;
}

// Only compares the address and never follows it before a match is found. A null, foreign or
// already taken pointer therefore gives nullopt, and a second call for the same list finds
// nothing.
std::optional<ns::Array> SimMessenger::takeEmojiInfoList(const void* list)
{
    // Keyed by the interface pointer, the form the sender hands back.
    auto it = emojiLists_.find(list);
    if (it == emojiLists_.end())
        return std::nullopt;
    // The entries must be moved out first, because erasing the map entry destroys the list that
    // holds them.
    ns::Array entries = std::move(it->second->entries);
    emojiLists_.erase(it);
    return entries;
}

bool SimMessenger::SearchSessionLastMessageCtx(const std::vector<Rnx::CStringT<char>>& sessionIds, int32_t kind)
{
    // Nothing is searched here: the call is recorded and the configured answer returned, so any
    // results have to be fired as a separate event.
    record(120, "SearchSessionLastMessageCtx", {textList(sessionIds), int64_t{kind}});
    return core_.answerFor(kInterface, 0, 120, ns::Value(true)).toBool();
}

// The counterpart of CreateEmojiInfoList for a list that was not sent. For a pointer that
// emojiLists_ does not hold, such as one an accepted send has taken, the call is recorded and
// nothing else happens.
void SimMessenger::ReleaseMessageExtension(void* extension)
{
    record(173, "ReleaseMessageExtension", {pointerValue(extension)});
    (void)takeEmojiInfoList(extension);
}

// messageId works both ways: an id passed in is kept, and an empty one is filled with a made-up
// id. The numbers come from systemLines_ and not sent_, so system lines do not shift the ids of
// sent messages.
bool SimMessenger::InsertSystemMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& jid,
                                       const Rnx::CStringT<char>& body, const Rnx::Time& time, int32_t messageType,
                                       bool isRead, Rnx::CStringT<char>& messageId, uint64_t serverSideTime,
                                       uint64_t prevMessageTime)
{
    // Recorded before an id is made, so the record shows what the caller passed, even when that
    // was empty.
    record(180, "InsertSystemMessage",
           {std::string(sessionId), std::string(jid), std::string(body), int64_t{time.GetValue()},
            int64_t{messageType}, isRead, std::string(messageId), serverSideTime, prevMessageTime});
    if (!core_.answerFor(kInterface, 0, 180, ns::Value(true)).toBool())
        return false;
    if (messageId.empty())
        messageId = "sim-sys-" + std::to_string(++systemLines_);
    return true;
}

// No file is written here; only the message's localPath changes. A refusal, an empty path, or an
// unknown session or message leaves everything as it was, and apart from a refusal the call still
// returns true.
bool SimMessenger::FTDownload(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                              const Rnx::CStringT<char>& localPath)
{
    record(186, "FTDownload", {std::string(sessionId), std::string(messageId), std::string(localPath)});
    const bool accepted = core_.answerFor(kInterface, 0, 186, ns::Value(true)).toBool();
    // The file lands where the client asked: the message's local copy is there from now on.
    SimChatSession* session = accepted && !localPath.empty() ? findSession(std::string(sessionId)) : nullptr;
    if (SimMessage* message = session ? session->findMessage(std::string(messageId)) : nullptr)
        message->data.localPath = localPath;
    return accepted;
}

// Pausing, resuming and cancelling keep no transfer state: each is recorded and answered on its
// own, so any order of calls is accepted.
bool SimMessenger::FTPause(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId)
{
    record(189, "FTPause", {std::string(sessionId), std::string(messageId)});
    return core_.answerFor(kInterface, 0, 189, ns::Value(true)).toBool();
}

bool SimMessenger::FTResume(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                            const Rnx::CStringT<char>& placeholder)
{
    record(190, "FTResume", {std::string(sessionId), std::string(messageId), std::string(placeholder)});
    return core_.answerFor(kInterface, 0, 190, ns::Value(true)).toBool();
}

// The cancel flag is only recorded; true and false are answered in the same way.
bool SimMessenger::FTCancel(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, bool cancel)
{
    record(191, "FTCancel", {std::string(sessionId), std::string(messageId), cancel});
    return core_.answerFor(kInterface, 0, 191, ns::Value(true)).toBool();
}

} // namespace simcore
