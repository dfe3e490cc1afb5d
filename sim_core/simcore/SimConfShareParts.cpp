// The simulated core's answers about remote control, annotation rights,
// the share setting, support requests, Q&A and polls.
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "core/IKeloQAUI.h"

#include <algorithm>

namespace simcore {

// --- Conference context --------------------------------------------------------------

int SimConfContext::IsQAOff()
{
    // The last argument is the answer used when no other has been set for the slot, so an
    // unscripted core reports Q&A as not off. The getters below follow the same pattern.
    return site_.answerInt(103, "IsQAOff", {}, 0);
}

int SimConfContext::IsSupportCenterEnabled()
{
    return site_.answerInt(136, "IsSupportCenterEnabled", {}, 0);
}

int SimConfContext::IsScreenShareDisabled()
{
    return site_.answerInt(184, "IsScreenShareDisabled", {}, 0);
}

int SimConfContext::IsMultiShareDisabled()
{
    return site_.answerInt(185, "IsMultiShareDisabled", {}, 0);
}

int SimConfContext::IsShareSettingTypeLocked()
{
    return site_.answerInt(186, "IsShareSettingTypeLocked", {}, 0);
}

void SimConfContext::GetShareDeepLinkInfo(Rnx::CStringT<char>& name, Rnx::CStringT<char>& vendor)
{
    // The call is recorded before the answer is looked at, so it is logged even when nothing is
    // returned through the references.
    site_.record(225, "GetShareDeepLinkInfo");
    const ns::Value answer = site_.answer(225, ns::Value());
    // Without an array answer both references keep what the caller put in them; they are not
    // emptied.
    if (!answer.isArray())
        return;
    name = Rnx::CStringT<char>(answer.at(0).toString());
    vendor = Rnx::CStringT<char>(answer.at(1).toString());
}

void SimConfContext::ClearShareDeepLinkInfo()
{
    site_.record(226, "ClearShareDeepLinkInfo");
    // Clears the answer of slot 225, the getter's slot, not of 226. The next GetShareDeepLinkInfo
    // then finds no array and leaves its outputs untouched.
    site_.core().setAnswer(kInterface, 0, 225, ns::Value());
}

// Common body of the four storage URL getters, which differ only in slot, recorded name and home
// page. An unscripted slot yields the home page and an empty extra text; a scripted answer that is
// not an array leaves both outputs as the caller passed them.
void SimConfContext::storagePage(int slot, const char* name, const char* home, Rnx::CStringT<char>& url,
                                 Rnx::CStringT<char>& extra)
{
    site_.record(slot, name);
    const ns::Value answer = site_.answer(slot, ns::Array{home, ""});
    if (!answer.isArray())
        return;
    url = Rnx::CStringT<char>(answer.at(0).toString());
    extra = Rnx::CStringT<char>(answer.at(1).toString());
}

int SimConfContext::CanShareDropbox(int32_t reserved)
{
    return site_.answerInt(370, "CanShareDropbox", {reserved}, 0);
}

void SimConfContext::GetDropboxUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra)
{
    storagePage(371, "GetDropboxUrl", "https://www.dropbox.com/home", url, extra);
}

int SimConfContext::CanShareOneDrive(int32_t reserved)
{
    return site_.answerInt(372, "CanShareOneDrive", {reserved}, 0);
}

void SimConfContext::GetOneDriveUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra)
{
    storagePage(373, "GetOneDriveUrl", "https://onedrive.live.com/", url, extra);
}

int SimConfContext::CanShareGoogleDrive(int32_t reserved)
{
    return site_.answerInt(374, "CanShareGoogleDrive", {reserved}, 0);
}

void SimConfContext::GetGoogleDriveUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra)
{
    storagePage(375, "GetGoogleDriveUrl", "https://drive.google.com/", url, extra);
}

int SimConfContext::CanShareBox(int32_t reserved)
{
    return site_.answerInt(376, "CanShareBox", {reserved}, 0);
}

void SimConfContext::GetBoxUrl(Rnx::CStringT<char>& url, Rnx::CStringT<char>& extra)
{
    storagePage(377, "GetBoxUrl", "https://app.box.com/", url, extra);
}

// --- Support requests --------------------------------------------------------------------

int SimRnxConfMgrAPI::RequestSupportCenterRemoteControl(uint32_t userId, int32_t type)
{
    // The fallback is 1 here, where the yes/no queries above fall back to 0: an unscripted request
    // counts as accepted.
    return site_.answerInt(224, "RequestSupportCenterRemoteControl", {userId, type}, 1);
}

void SimRnxConfMgrAPI::RespondSupportCenterRequest(uint32_t userId, int32_t type, int32_t approved)
{
    // Slots 225 and 226 also occur in SimConfContext with other meanings, so a slot number
    // identifies a call only together with its interface.
    site_.record(225, "RespondSupportCenterRequest", {userId, type, approved});
}

void SimRnxConfMgrAPI::RestartForSupportCenter()
{
    site_.record(226, "RestartForSupportCenter");
}

// --- Q&A ---------------------------------------------------------------------------------

Rnx::CStringT<char> SimQAComponent::GetWebinarQAVersion()
{
    site_.record(1, "GetWebinarQAVersion");
    const ns::Value value = site_.answer(1, ns::Value("2"));
    // A scripted answer of another type, a number for instance, gives an empty version and not the
    // default "2".
    return value.isString() ? Rnx::CStringT<char>(value.stringValue()) : Rnx::CStringT<char>();
}

void SimQAComponent::MarkAllQARead()
{
    site_.record(12, "MarkAllQARead");
    // Slot 27 is GetUnreadCount: its answer becomes 0 from now on, replacing a scripted count
    // until a new one is set.
    site_.core().setAnswer(kInterface, 0, 27, ns::Value(0));
}

int SimQAComponent::IsWebinarAttendee()
{
    return site_.answerInt(21, "IsWebinarAttendee", {}, 0);
}

int32_t SimQAComponent::GetOpenQuestionCount()
{
    return site_.answerInt(24, "GetOpenQuestionCount", {}, 0);
}

int32_t SimQAComponent::GetUnreadCount()
{
    return site_.answerInt(27, "GetUnreadCount", {}, 0);
}

int SimQAComponent::IsStreamConflict()
{
    return site_.answerInt(41, "IsStreamConflict", {}, 0);
}

void SimQAComponent::SetSink(IKeloQAUI* sink)
{
    // Only the presence of a sink is logged, as 1 or 0, because its address would differ from run
    // to run.
    site_.record(0, "SetSink", {sink ? 1 : 0});
    // A borrowed pointer that nothing here deletes. Null is allowed and makes setAttendeeHand
    // change hands without telling anyone.
    sink_ = sink;
}

Rnx::CStringT<char> SimQAComponent::GetJIDByUserId(uint32_t userId)
{
    site_.record(33, "GetJIDByUserId", {userId});
    const SimQAAttendee* found = attendee(userId);
    // A scripted answer wins, so that a known attendee can lose his address.
    const ns::Value jid = site_.answer(33, ns::Value(found ? found->jid() : std::string()));
    // An unknown user gives an empty string, as does a scripted answer that is not a string. A
    // scripted address is not stored in the attendee, so GetAttendeeByJID still searches by the
    // attendee's own one.
    return Rnx::CStringT<char>(jid.isString() ? jid.stringValue() : std::string());
}

IKeloQAAttendee* SimQAComponent::GetAttendeeByJID(const Rnx::CStringT<char>& jid)
{
    const std::string key = jid.c_str();
    site_.record(35, "GetAttendeeByJID", {key});
    for (const auto& each : attendees_) {
        // An empty key matches nobody, even if some attendee has an empty address.
        if (!key.empty() && each->jid() == key)
            return each.get();
    }
    return nullptr;
}

int32_t SimQAComponent::GetAttendeeCount()
{
    // A scripted count replaces only this number. GetAttendeeAt goes by the real list and returns
    // null for indexes beyond it.
    return site_.answerInt(37, "GetAttendeeCount", {}, int(attendees_.size()));
}

IKeloQAAttendee* SimQAComponent::GetAttendeeAt(int32_t index)
{
    site_.record(38, "GetAttendeeAt", {index});
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    if (index < 0 || size_t(index) >= attendees_.size())
        return nullptr;
    return attendees_[size_t(index)].get();
}

// Finds attendees whose name contains the key, ignoring the case of ASCII letters; an empty key
// matches everybody. The matches go into an array made with new[] that nothing here frees, while
// the attendees in it stay owned by attendees_.
int32_t SimQAComponent::GetAttendeesByKey(const Rnx::CStringT<char>& key, IKeloQAAttendee*** list)
{
    const std::string wanted = key.c_str();
    site_.record(43, "GetAttendeesByKey", {wanted});
    auto fold = [](std::string text) {
        for (char& c : text)
            c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        return text;
    };
    const std::string needle = fold(wanted);
    std::vector<IKeloQAAttendee*> matches;
    for (const auto& each : attendees_) {
        if (needle.empty() || fold(each->GetName().c_str()).find(needle) != std::string::npos)
            matches.push_back(each.get());
    }
    // A caller may pass null to get just the count. With no match the list is set to null and no
    // array is allocated.
    if (list) {
        *list = nullptr;
        if (!matches.empty()) {
            *list = new IKeloQAAttendee*[matches.size()];
            std::copy(matches.begin(), matches.end(), *list);
        }
    }
    return int32_t(matches.size());
}

SimQAAttendee& SimQAComponent::addAttendee(uint32_t userId, const std::string& name)
{
    // A known id is only renamed, keeping its address and raised hand, so no id appears twice in
    // the list.
    if (SimQAAttendee* existing = attendee(userId)) {
        existing->setName(name);
        return *existing;
    }
    // Attendees are held by unique_ptr, so they stay in place when the vector grows, and the raw
    // pointers in attendeeById_ remain valid. Anything that removes an attendee must update both
    // containers. User 7 gets the address "attendee-7@webinar".
    attendees_.push_back(
        std::make_unique<SimQAAttendee>(userId, "attendee-" + std::to_string(userId) + "@webinar", name));
    attendeeById_[userId] = attendees_.back().get();
    return *attendees_.back();
}

SimQAAttendee* SimQAComponent::attendeeByJid(const std::string& jid) const
{
    for (const auto& each : attendees_) {
        if (std::string(each->GetJID()) == jid)
            return each.get();
    }
    return nullptr;
}

SimQAAttendee* SimQAComponent::attendee(uint32_t userId) const
{
    const auto found = attendeeById_.find(userId);
    return found == attendeeById_.end() ? nullptr : found->second;
}

void SimQAComponent::setAttendeeHand(SimQAAttendee& attendee, bool raised)
{
    // Setting the same state again sends no event.
    if (attendee.handRaised() == raised)
        return;
    // The state changes before the sink is told, so a sink that asks back already sees the new
    // one.
    attendee.setHandRaised(raised);
    if (!sink_)
        return;
    if (raised)
        sink_->OnWebinarAttendeeRaisedHand(attendee.GetUserID());
    else
        sink_->OnWebinarAttendeeLoweredHand(attendee.GetUserID());
}

void SimQAComponent::lowerAllAttendeeHands()
{
    // A sink may change the list while it is told: walk a copy of the ids.
    std::vector<uint32_t> raised;
    for (const auto& each : attendees_) {
        if (each->handRaised())
            raised.push_back(each->GetUserID());
    }
    for (uint32_t id : raised) {
        // Each id is looked up again because an earlier notification may have removed that
        // attendee; a hand lowered meanwhile is skipped by setAttendeeHand.
        if (SimQAAttendee* each = attendee(id))
            setAttendeeHand(*each, false);
    }
}

int SimQAComponent::raisedAttendeeHands() const
{
    int raised = 0;
    for (const auto& each : attendees_) {
        if (each->handRaised())
            ++raised;
    }
    return raised;
}

// --- Polls -------------------------------------------------------------------------------

Rnx::CStringT<char> SimPollingDoc::GetPollingID()
{
    site_.record(2, "GetPollingID");
    return Rnx::CStringT<char>(id_);
}

int32_t SimPollingDoc::GetPollingState()
{
    site_.record(3, "GetPollingState");
    return state_;
}

int SimPollAPI::IsWebinarHost()
{
    return site_.answerInt(10, "IsWebinarHost", {}, 0);
}

int SimPollAPI::HasPollCapability()
{
    return site_.answerInt(13, "HasPollCapability", {}, 0);
}

int32_t SimPollAPI::GetPollingCount()
{
    // The count is taken from the poll list scripted for slot 16, so it agrees with
    // GetPollingByIndex unless slot 15 has an answer of its own.
    const ns::Value polls = site_.answer(16, ns::Value());
    return site_.answerInt(15, "GetPollingCount", {}, polls.isArray() ? int(polls.arrayValue().size()) : 0);
}

IKeloPollingDoc* SimPollAPI::GetPollingByIndex(int32_t index)
{
    site_.record(16, "GetPollingByIndex", {index});
    const ns::Value polls = site_.answer(16, ns::Value());
    if (!polls.isArray() || index < 0 || size_t(index) >= polls.arrayValue().size())
        return nullptr;
    // A poll is an array of id and state. With [["p1", 1]] scripted, index 0 gives a document with
    // id "p1" and state 1, and index 1 gives null.
    const ns::Value& poll = polls.arrayValue()[size_t(index)];
    if (!poll.isArray() || poll.arrayValue().size() < 2)
        return nullptr;
    // Each successful call makes a new document, even for the same index. docs_ owns them all, so
    // pointers returned earlier survive later calls.
    docs_.push_back(std::make_unique<SimPollingDoc>(site_.core(), poll.at(0).toString(), poll.at(1).toInt32()));
    return docs_.back().get();
}

} // namespace simcore
