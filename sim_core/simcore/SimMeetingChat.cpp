/*
 * Keeps the meeting chat as a list of messages with an index by id, and tells the meeting's user
 * interface about changes through numbered conf-ui slots. The client's own calls store a message
 * and announce it later on the main run loop, while scenario lines store and announce at once so
 * that they can report an error. Lines such as "chat-sent" find a stored message by id, change its
 * status and then fire a slot. Without a meeting interface the stored change still counts and no
 * slot is fired. Storing a message also notes the webinar attendees involved, which the webinar
 * chat interface reads.
 */
#include "simcore/SimMeetingChat.h"

#include "ns/FileManager.h"

#include <filesystem>
#include <fstream>

#include "simcore/SimConfObjects.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimConfUIEvents.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"
#include "simcore/SimVideoEvents.h"

#include "ns/Date.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace simcore {

namespace {

// These two receiver ids mean a group only for message types 0 and 1; add() makes that
// distinction.
constexpr int32_t kSimChatToEveryone = 0;
constexpr int32_t kSimChatToAllPanelists = 1;
// The upload results of the core.
constexpr int32_t kSimChatUploadInvalidFile = 20;
constexpr int32_t kSimChatTransferFailed = 1;

int64_t simChatNow()
{
    // Whole seconds, rounded down: 1700000000.9 becomes 1700000000.
    return int64_t(std::floor(ns::Date::now().timeIntervalSince1970()));
}

} // namespace

bool SimChatMessageItem::GetFileTransferStatus(ChatFileTransferStatus& status)
{
    // On false the caller's `status` is left untouched, so it must not be read then.
    if (!message_->hasStatus)
        return false;
    status = message_->status;
    return true;
}

// The shared pointer holds the address of this object. Tasks waiting on the run loop keep a weak
// copy and give up once the chat is gone.
SimMeetingChat::SimMeetingChat(SimCore& core) : core_(core), alive_(std::make_shared<SimMeetingChat*>(this)) {}

SimMeetingChat::~SimMeetingChat() = default;

std::string SimMeetingChat::nameOf(int32_t userId, bool group) const
{
    // A group has no name of its own. The same empty text comes back for an id nobody has, so
    // callers cannot tell the two apart.
    if (group)
        return {};
    // Participants are searched before webinar attendees, so an id known to both takes the
    // participant's name. jidOf follows the same order.
    if (SimConfUser* user = core_.confApp().user(uint32_t(userId)))
        return user->get(19).toString();
    if (SimQAAttendee* attendee = core_.confApp().qaSim().attendee(uint32_t(userId)))
        return std::string(attendee->GetName());
    return {};
}

std::string SimMeetingChat::jidOf(int32_t userId, bool group) const
{
    if (group)
        return {};
    if (SimConfUser* user = core_.confApp().user(uint32_t(userId)))
        return user->get(68).toString();
    if (SimQAAttendee* attendee = core_.confApp().qaSim().attendee(uint32_t(userId)))
        return attendee->jid();
    return {};
}

void SimMeetingChat::noteAttendee(int32_t userId, bool group)
{
    if (group)
        return;
    // Only webinar attendees are noted. Ordinary participants and unknown ids leave the list
    // unchanged.
    if (!core_.confApp().qaSim().attendee(uint32_t(userId)))
        return;
    // Keeps each attendee once, in the order of their first message.
    for (uint32_t known : chattedAttendees_) {
        if (known == uint32_t(userId))
            return;
    }
    chattedAttendees_.push_back(uint32_t(userId));
}

SimMeetingChatMessage& SimMeetingChat::add(SimMeetingChatMessage message)
{
    // An id that is already in the index is not taken over: the new message gets a generated one.
    // Callers therefore have to use the id of the returned message, not the one they passed in.
    if (message.id.empty() || indexById_.count(message.id))
        message.id = "chat-" + std::to_string(++nextId_);
    // Receivers 0 and 1 are everyone and all panelists in messages to them;
    // in the others they are participants like any.
    const bool toGroup = (message.type == 0 || message.type == 1) &&
                         (message.receiverId == kSimChatToEveryone || message.receiverId == kSimChatToAllPanelists);
    // Fills only what the caller left empty, so a name, jid or time that was passed in is kept.
    if (message.senderName.empty())
        message.senderName = nameOf(message.senderId, false);
    // Type 0 with receiver 0 counts as a group and the lookup gives an empty name. Type 3 with
    // receiver 1 is not a group, so user 1 is looked up.
    if (message.receiverName.empty())
        message.receiverName = nameOf(message.receiverId, toGroup);
    if (message.senderJid.empty())
        message.senderJid = jidOf(message.senderId, false);
    if (message.receiverJid.empty())
        message.receiverJid = jidOf(message.receiverId, toGroup);
    if (message.time == 0)
        message.time = simChatNow();
    noteAttendee(message.senderId, false);
    noteAttendee(message.receiverId, toGroup);
    // The size before the push is the position the message is about to get, and the id must be
    // read before the move. The index holds positions, so removing or reordering stored messages
    // would make it point at the wrong ones.
    indexById_[message.id] = messages_.size();
    messages_.push_back(std::move(message));
    return messages_.back();
}

SimMeetingChatMessage* SimMeetingChat::message(const std::string& id)
{
    const auto it = indexById_.find(id);
    // Gives null for an unknown id, which callers use to tell a wrong id from a known one.
    return it == indexById_.end() ? nullptr : &messages_[it->second];
}

bool SimMeetingChat::announce(const std::string& id, std::string& error)
{
    // With no meeting interface there is nobody to tell, and that counts as success.
    if (!core_.confApp().confUI())
        return true;
    int64_t result = 0;
    return fireConfUISlot(core_, 29, {id}, result, error);
}

void SimMeetingChat::announceLater(const std::string& id)
{
    std::weak_ptr<SimMeetingChat*> weak = alive_;
    // The task runs after the current call has returned, so the client's send is finished before
    // the interface hears of the message. The id is copied, since the caller's string may be gone
    // by then.
    ns::RunLoop::main().async([weak, id] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        std::string ignored;
        (*alive)->announce(id, ignored);
    });
}

void SimMeetingChat::requestPublicLink(const std::string& messageId)
{
    SimMeetingChatMessage* found = message(messageId);
    // A link is given only for a file that somebody else sent; own files, plain texts and unknown
    // ids are answered as failures.
    const bool known = found && found->isFile && !found->selfSend;
    // A link that is already there is kept. It is stored now, before the answer goes out, so it
    // can be read when slot 33 arrives.
    if (known && found->publicLink.empty())
        found->publicLink = "https://files.sim.invalid/public/" + found->id;
    std::weak_ptr<SimMeetingChat*> weak = alive_;
    // `known` is settled at the time of the request, so the answer does not depend on what happens
    // to the message before the task runs.
    ns::RunLoop::main().async([weak, messageId, known] {
        const auto alive = weak.lock();
        if (!alive)
            return;
        std::string ignored;
        // Checked when the task runs and not at the request, because the interface may have closed
        // in between.
        if (!(*alive)->core_.confApp().confUI())
            return;
        int64_t result = 0;
        fireConfUISlot((*alive)->core_, 33, {messageId, known ? "0" : "1"}, result, ignored);
    });
}

std::string SimMeetingChat::defaultRecordFolder()
{
    return ns::FileManager::dataDirectory() + "/Recordings";
}

bool SimMeetingChat::saveChat(const std::string& folder) const
{
    std::error_code error;
    // The folder is created only when it is not there yet: create_directories returns false for an
    // existing folder, so calling it alone would look like a failure.
    if (folder.empty() || (!std::filesystem::is_directory(folder, error) &&
                           !std::filesystem::create_directories(folder, error)))
        return false;
    // Truncating replaces the text of an earlier save in the same folder instead of adding to it.
    std::ofstream out(std::filesystem::path(folder) / "meeting_saved_chat.txt", std::ios::trunc);
    for (const SimMeetingChatMessage& each : messages_) {
        if (each.notification)
            continue;
        // A file message is written with its file name in place of a text.
        out << "From " << each.senderName << " to " << (each.receiverName.empty() ? "Everyone" : each.receiverName)
            << ": " << (each.isFile ? each.fileName : each.text) << "\n";
    }
    return bool(out);
}

IRnxChatMessageItem* SimMeetingChat::item(const std::string& id)
{
    const SimMeetingChatMessage* found = message(id);
    if (!found)
        return nullptr;
    // One item object serves all calls and is bound anew each time, so a pointer from an earlier
    // call shows the latest message asked for. The chat owns the item.
    item_.bind(found);
    return &item_;
}

void SimMeetingChat::sendText(const std::string& text, int32_t receiverId, int32_t type,
                              const std::string& receiverJid)
{
    SimMeetingChatMessage sent;
    sent.text = text;
    sent.selfSend = true;
    sent.type = type;
    sent.senderId = int32_t(core_.confApp().myUserId());
    sent.receiverId = receiverId;
    // A jid given here is kept by add(); an empty one is looked up from the receiver's id.
    sent.receiverJid = receiverJid;
    // The message must be stored first, because add() is what settles the id to announce.
    announceLater(add(std::move(sent)).id);
}

int32_t SimMeetingChat::upload(const std::string& path, int32_t receiverId)
{
    // An empty path or one ending in a slash names no file. The refusal comes before anything is
    // stored, so no message appears.
    if (path.empty() || path.back() == '/')
        return kSimChatUploadInvalidFile;
    SimMeetingChatMessage sent;
    sent.selfSend = true;
    // The type follows from the receiver: 0 gives type 0, 1 gives type 1, and another id, say 16,
    // gives the private type 3.
    sent.type = receiverId == kSimChatToEveryone ? 0 : (receiverId == kSimChatToAllPanelists ? 1 : 3);
    sent.senderId = int32_t(core_.confApp().myUserId());
    sent.receiverId = receiverId;
    sent.isFile = true;
    sent.localPath = path;
    // "/tmp/a/report.pdf" gives "report.pdf". Without a slash, npos + 1 wraps around to 0 and the
    // whole path is the name.
    sent.fileName = path.substr(path.find_last_of('/') + 1);
    // The size the core reads from the file it is to send.
    std::error_code error;
    // This overload reports trouble through `error` and does not throw. A file that cannot be read
    // is stored with size 0 and the upload still starts.
    const uintmax_t size = std::filesystem::file_size(path, error);
    // The size field has 32 bits, so larger files are capped: 5 GiB is stored as 4294967295.
    sent.fileSize = error ? 0 : uint32_t(std::min<uintmax_t>(size, UINT32_MAX));
    // Nothing is transferred here. The file stays in the sending state until a file command or a
    // scenario line such as "chat-sent" moves it on.
    sent.status.fileState = kSimChatFileSending;
    announceLater(add(std::move(sent)).id);
    return 0;
}

int32_t SimMeetingChat::download(const std::string& messageId, const std::string& path)
{
    SimMeetingChatMessage* found = message(messageId);
    // Only files sent by others can be downloaded; the check comes before any field is changed.
    if (!found || !found->isFile || found->selfSend)
        return kSimChatTransferFailed;
    found->localPath = path;
    found->isDownloadFile = true;
    // Marks the start of the download and writes nothing to `path`. A "chat-state" line later
    // reports the file as received.
    found->status.fileState = kSimChatFileReceiving;
    return 0;
}

bool SimMeetingChat::fileCommand(int slot, const std::string& messageId)
{
    SimMeetingChatMessage* found = message(messageId);
    if (!found || !found->isFile)
        return false;
    // Slot 157 pauses and 158 resumes. Each other number lands in the default and ends the
    // transfer, so a new slot needs its own case. `selfSend` picks the sending or the receiving
    // state.
    switch (slot) {
    case 157:
        found->status.fileState = kSimChatFilePaused;
        break;
    case 158:
        found->status.fileState = found->selfSend ? kSimChatFileSending : kSimChatFileReceiving;
        break;
    default:
        found->status.fileState = found->selfSend ? kSimChatFileCancelled : kSimChatFileReceiveFailed;
        break;
    }
    return true;
}

void SimMeetingChat::shareFile(const ShareFileInMeetingChatParam_s& file, int32_t receiverId, int32_t type)
{
    SimMeetingChatMessage sent;
    sent.selfSend = true;
    sent.type = type;
    sent.senderId = int32_t(core_.confApp().myUserId());
    sent.receiverId = receiverId;
    // Sets `shareFile` and not `isFile`, the flag that download() and fileCommand() ask for. The
    // sender's parameters are stored whole, with name and id also copied to the message's own
    // fields.
    sent.shareFile = true;
    sent.shareParam = file;
    sent.fileName = file.fileName;
    sent.fileId = file.fileId;
    announceLater(add(std::move(sent)).id);
}

// --- The webinar chat interface ------------------------------------------------------

int32_t SimChatInWebinar::GetChattedAttendeeCount()
{
    SimAnswerSite site(core_, kInterface);
    return site.answerInt(4, "GetChattedAttendeeCount", {}, int(chat_.chattedAttendees().size()));
}

void SimChatInWebinar::GetChattedAttendees(std::vector<IKeloQAAttendee*>& attendees)
{
    SimAnswerSite(core_, kInterface).record(5, "GetChattedAttendees");
    // The chat keeps ids and not pointers, so each attendee is looked up afresh. One who is no
    // longer known is skipped, and the list can then be shorter than the count above.
    for (uint32_t userId : chat_.chattedAttendees()) {
        if (SimQAAttendee* attendee = core_.confApp().qaSim().attendee(userId))
            attendees.push_back(attendee);
    }
}

uint32_t SimChatInWebinar::GetUserIDByJID(const Rnx::CStringT<char>& jid)
{
    SimAnswerSite(core_, kInterface).record(6, "GetUserIDByJID", {std::string(jid)});
    // 0 stands for "no such attendee", both for an empty jid and for an unknown one.
    if (jid.empty())
        return 0;
    IKeloQAAttendee* attendee = core_.confApp().qaSim().GetAttendeeByJID(jid);
    return attendee ? attendee->GetUserID() : 0;
}

Rnx::CStringT<char> SimChatInWebinar::GetAttendeeName(uint32_t userId)
{
    SimAnswerSite(core_, kInterface).record(7, "GetAttendeeName", {userId});
    SimQAAttendee* attendee = core_.confApp().qaSim().attendee(userId);
    return attendee ? attendee->GetName() : Rnx::CStringT<char>();
}

// --- Scenario lines ----------------------------------------------------------------------

namespace {

bool simChatNumber(const std::string& word, int64_t low, int64_t high, const char* what, const char* usage,
                   int64_t& value, std::string& error)
{
    // Adds a readable reason to a failed parse. For the type word "9" it says that the type is a
    // number from 0 to 3, not "9", followed by the usage line.
    if (readEventNumber(word, low, high, value))
        return true;
    error = std::string(what) + " is a number from " + std::to_string(low) + " to " + std::to_string(high) +
            ", not \"" + word + "\" (" + usage + ")";
    return false;
}

// FROM TO TYPE, shared by both message lines.
bool simChatAddressing(const std::vector<std::string>& words, const char* usage, SimMeetingChatMessage& message,
                       std::string& error)
{
    // Reads words[0] to words[2] without a size check, so callers must have counted the words
    // first.
    int64_t from = 0;
    int64_t to = 0;
    int64_t type = 0;
    // The sender starts at 1 while the receiver may be 0, which addresses everyone. The upper
    // limits keep the casts below exact, and the message is filled only when all three words are
    // good.
    if (!simChatNumber(words[0], 1, INT32_MAX, "the sender", usage, from, error) ||
        !simChatNumber(words[1], 0, INT32_MAX, "the receiver", usage, to, error) ||
        !simChatNumber(words[2], 0, 3, "the type", usage, type, error))
        return false;
    message.senderId = int32_t(from);
    message.receiverId = int32_t(to);
    message.type = int32_t(type);
    return true;
}

bool simChatKnown(SimCore& core, const std::string& id, SimMeetingChatMessage*& found, std::string& error)
{
    // `found` is set in either case and is null on failure, so callers may use it only after a
    // true return.
    found = core.confApp().chatSim().message(id);
    if (!found)
        error = "no meeting chat message " + id;
    return found != nullptr;
}

bool simChatFire(SimCore& core, int slot, std::vector<std::string> words, std::string& error)
{
    // Same rule as announce(): a scenario can change the chat without a meeting interface, and the
    // line still succeeds.
    if (!core.confApp().confUI())
        return true;
    int64_t result = 0;
    return fireConfUISlot(core, slot, words, result, error);
}

bool simChatText(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "chat FROM TO TYPE TEXT...";
    if (words.size() < 4) {
        error = std::string("expected \"") + usage + "\"";
        return false;
    }
    SimMeetingChatMessage message;
    if (!simChatAddressing(words, usage, message, error))
        return false;
    // The text starts at words[3], and its words are joined with single spaces. A "-" that stands
    // alone means no text; followed by more words it is an ordinary part of the text.
    for (size_t i = 3; i < words.size(); ++i) {
        if (words[i] == "-" && words.size() == 4)
            break;
        message.text += (i > 3 ? " " : "") + words[i];
    }
    // Nothing in the line says whose message it is; a sender id equal to this client's own makes
    // it an own message.
    message.selfSend = uint32_t(message.senderId) == core.confApp().myUserId();
    SimMeetingChat& chat = core.confApp().chatSim();
    // The message is stored before it is announced, so it remains in the chat even when the
    // announcement fails and the line reports an error.
    return chat.announce(chat.add(std::move(message)).id, error);
}

bool simChatFileMessage(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "chat-file FROM TO TYPE NAME SIZE";
    if (words.size() != 5) {
        error = std::string("expected \"") + usage + "\"";
        return false;
    }
    SimMeetingChatMessage message;
    int64_t size = 0;
    if (!simChatAddressing(words, usage, message, error) ||
        !simChatNumber(words[4], 0, UINT32_MAX, "the size", usage, size, error))
        return false;
    message.isFile = true;
    message.fileName = words[3] == "-" ? "" : words[3];
    message.fileSize = uint32_t(size);
    message.selfSend = uint32_t(message.senderId) == core.confApp().myUserId();
    // An own file from a scenario counts as already uploaded, unlike one from upload(), which
    // starts out as sending.
    message.uploaded = message.selfSend;
    SimMeetingChat& chat = core.confApp().chatSim();
    SimMeetingChatMessage& added = chat.add(std::move(message));
    // The file as the meeting's file store keeps it.
    added.fileId = "file-" + added.id;
    // The id and address can be filled in only after add(), which may have changed the message's
    // id. The announcement comes last, so the interface finds them complete.
    added.fileUrl = "https://files.sim.invalid/" + added.id;
    return chat.announce(added.id, error);
}

bool simChatSent(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "chat-sent ID RESULT";
    SimMeetingChatMessage* found = nullptr;
    int64_t result = 0;
    if (words.size() != 2) {
        error = std::string("expected \"") + usage + "\"";
        return false;
    }
    // The words are checked before the message is changed, so a refused line leaves the status as
    // it was. The other file status lines keep this order too.
    if (!simChatNumber(words[1], 0, UINT32_MAX, "the result", usage, result, error) ||
        !simChatKnown(core, words[0], found, error))
        return false;
    // Result 0 marks the file as sent and sets it to 100 percent. With another result the
    // percentage keeps its last value, showing how far the transfer came.
    found->uploaded = result == 0;
    found->status.fileState = result == 0 ? kSimChatFileSent : kSimChatFileSendFailed;
    found->status.error = int32_t(result);
    if (result == 0)
        found->status.percentage = 100;
    return simChatFire(core, 30, {words[0], words[1]}, error);
}

bool simChatProgress(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "chat-progress ID RATIO SIZE SPEED";
    SimMeetingChatMessage* found = nullptr;
    int64_t ratio = 0;
    int64_t size = 0;
    int64_t speed = 0;
    if (words.size() != 4) {
        error = std::string("expected \"") + usage + "\"";
        return false;
    }
    if (!simChatNumber(words[1], 0, 100, "the ratio", usage, ratio, error) ||
        !simChatNumber(words[2], 0, UINT32_MAX, "the size", usage, size, error) ||
        !simChatNumber(words[3], 0, UINT32_MAX, "the speed", usage, speed, error) ||
        !simChatKnown(core, words[0], found, error))
        return false;
    // Updates the figures and not the file state. "chat-progress chat-1 50 512 8000" stores 50
    // percent, 512 transferred and a speed of 8000 bits per second.
    found->status.percentage = uint32_t(ratio);
    found->status.transferredSize = uint32_t(size);
    found->status.bitsPerSecond = uint32_t(speed);
    return simChatFire(core, 31, words, error);
}

bool simChatState(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "chat-state ID STATE";
    SimMeetingChatMessage* found = nullptr;
    int64_t state = 0;
    if (words.size() != 2) {
        error = std::string("expected \"") + usage + "\"";
        return false;
    }
    if (!simChatNumber(words[1], INT32_MIN, INT32_MAX, "the state", usage, state, error) ||
        !simChatKnown(core, words[0], found, error))
        return false;
    found->status.fileState = int32_t(state);
    // Only the received state sets `downloaded`, and a later state does not take it back.
    if (state == kSimChatFileReceived)
        found->downloaded = true;
    // The slot carries just the id, so the interface has to read the new state from the message;
    // it must be stored before this call.
    return simChatFire(core, 32, {words[0]}, error);
}

bool simChatLink(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "chat-link ID RESULT";
    SimMeetingChatMessage* found = nullptr;
    int64_t result = 0;
    if (words.size() != 2) {
        error = std::string("expected \"") + usage + "\"";
        return false;
    }
    if (!simChatNumber(words[1], INT32_MIN, INT32_MAX, "the result", usage, result, error) ||
        !simChatKnown(core, words[0], found, error))
        return false;
    // A success replaces an existing link, unlike requestPublicLink(), which keeps it. A failure
    // leaves the old link in place, and the interface is told the result either way.
    if (result == 0)
        found->publicLink = "https://files.corvane.example/chat/" + found->id;
    return simChatFire(core, 33, words, error);
}

bool simChatPrivilege(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    const char* usage = "chat-privilege 1|2|3|4|5";
    int64_t privilege = 0;
    if (words.size() != 1) {
        error = std::string("expected \"") + usage + "\"";
        return false;
    }
    if (!simChatNumber(words[0], 1, 5, "the privilege", usage, privilege, error))
        return false;
    // The range 1 to 5 was checked above, so narrowing to eight bits loses nothing.
    core.confApp().setAttendeeChatPrivilege(uint8_t(privilege));
    return true;
}

bool simAttendeeChat(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) {
        error = "expected \"attendee-chat on|off\"";
        return false;
    }
    core.confApp().setAttendeeChatAllowed(words[0] == "on");
    return true;
}

} // namespace

void installMeetingChatEvents(SimCore& core)
{
    // The names must match the first words of the usage lines below. Each handler is a plain
    // function that gets the core as an argument, so nothing here has to outlive this call.
    core.addEvent("chat-privilege", &simChatPrivilege);
    core.addEvent("attendee-chat", &simAttendeeChat);
    core.addEvent("chat", &simChatText);
    core.addEvent("chat-file", &simChatFileMessage);
    core.addEvent("chat-sent", &simChatSent);
    core.addEvent("chat-progress", &simChatProgress);
    core.addEvent("chat-state", &simChatState);
    core.addEvent("chat-link", &simChatLink);
}

std::vector<std::string> meetingChatEventUsage()
{
    return {
        "chat FROM TO TYPE TEXT... (a meeting chat message: TO 0 everyone, 1 all panelists, else a user; TYPE 0 "
        "everyone, 1 all panelists, 2 one user and all panelists, 3 private; \"-\" for no text)",
        "chat-file FROM TO TYPE NAME SIZE (a file sent in the meeting chat)",
        "chat-sent ID RESULT (a file of mine sent: 0 done, else the error)",
        "chat-progress ID RATIO SIZE SPEED (a chat file's progress)",
        "chat-state ID STATE (a chat file's state: 13 received, 11 failed)",
        "chat-link ID RESULT (the answer to a download-link request: 0 success)",
        "chat-privilege 1|2|3|4|5 (whom attendees may chat with: everyone, all panelists, host only, no one, host "
        "and public; reported as conference status 29)",
        "attendee-chat on|off (whether webinar attendees may chat; reported as conference status 29)",
    };
}

} // namespace simcore

// --- Chat operations of the other meeting interfaces ----------------------------------

namespace simcore {

void SimConfStatus::SetAttendeeChatPrivilege(uint8_t privilege)
{
    site_.record(18, "SetAttendeeChatPrivilege", {int(privilege)});
    // Uses the same setter as the "chat-privilege" line, so a change by the client and one by a
    // scenario take the same path. Unlike that line, the value is passed on without a range check.
    site_.core().confApp().setAttendeeChatPrivilege(privilege);
}

int SimConfContext::IsSaveChatOff()
{
    return site_.answerInt(101, "IsSaveChatOff", {}, 0);
}

int SimQAComponent::IsAttendeeInMeeting(uint32_t userId)
{
    // The value comes from the current attendee list: 1 when the id is known there, otherwise 0.
    return site_.answerInt(36, "IsAttendeeInMeeting", {userId}, attendee(userId) ? 1 : 0);
}

int32_t SimQAComponent::GetChatSendFailureAction()
{
    return site_.answerInt(42, "GetChatSendFailureAction", {}, 0);
}

} // namespace simcore
