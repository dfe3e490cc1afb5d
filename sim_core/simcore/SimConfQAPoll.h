#pragma once
// The simulated meeting core's Q&A component and poll interface. Every call
// is recorded and answered from the SimCore answer table (interface as named
// by kInterface, base 0). The polls are scripted as the answer of poll slot
// 16: an array of [id, state] pairs, one per poll, in the meeting's order;
// slot 15 counts them unless answered itself. The webinar's attendees are
// records the component keeps (addAttendee, from the scenario line
// "attendee"); raising or lowering a hand calls the registered Q&A sink.
// SimRnxConfMgrAPI owns both. Main thread only.

#include "simcore/SimConfObjects.h"

#include "core/IKeloQAAttendee.h"
#include "core/IKeloQAComponent.h"
#include "core/IRnxPollAPI.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace simcore {

// One webinar attendee: JID, name, user id, hidden and hand flags.
class SimQAAttendee final : public IKeloQAAttendee {
public:
    SimQAAttendee(uint32_t userId, std::string jid, std::string name)
        : jid_(std::move(jid)), name_(std::move(name)), userId_(userId)
    {
    }

    const Rnx::CStringT<char>& GetJID() override { return jid_; }
    const Rnx::CStringT<char>& GetName() override { return name_; }
    uint32_t GetUserID() override { return userId_; }
    int IsHidden() override { return hidden_ ? 1 : 0; }
    int IsHandRaised() override { return handRaised_ ? 1 : 0; }
    const Rnx::CStringT<char>& GetTooltip() override { return tooltip_; }
    int IsPromoteBlocked() override { return field(7); }
    int IsExcludedFromChat() override { return field(9); }
    // Attention is on until the core hears otherwise.
    uint8_t IsPayingAttention() override { return uint8_t(fields_.count(13) ? field(13) : 1); }
    int CanBeAllowedToTalk() override { return field(14); }
    int IsAllowedToTalk() override { return field(15); }
    int IsUnmuted() override { return field(16); }
    int IsTelephoneUser() override { return field(19); }

    // A record slot's answer (7, 9, 13 to 16, 19); the tool tip text.
    void setField(int slot, int value) { fields_[slot] = value; }
    void setTooltip(std::string text) { tooltip_ = Rnx::CStringT<char>(std::move(text)); }

    int field(int slot) const
    {
        const auto it = fields_.find(slot);
        return it == fields_.end() ? 0 : it->second;
    }
    std::string jid() const { return jid_.c_str(); }
    bool handRaised() const { return handRaised_; }
    void setHandRaised(bool raised) { handRaised_ = raised; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    void setName(std::string name) { name_ = Rnx::CStringT<char>(std::move(name)); }

private:
    Rnx::CStringT<char> jid_;
    Rnx::CStringT<char> name_;
    Rnx::CStringT<char> tooltip_;
    uint32_t userId_;
    std::map<int, int> fields_;
    bool hidden_ = false;
    bool handRaised_ = false;
};

class SimQAComponent final : public IKeloQAComponent {
public:
    static constexpr const char* kInterface = "IKeloQAComponent";
    explicit SimQAComponent(SimCore& core) : site_(core, kInterface) {}

    // Recorded as "SetSink(1)" or "SetSink(0)".
    void SetSink(IKeloQAUI* sink) override;
    IKeloQAUI* sink() const { return sink_; }

    // Default "2" (a current webinar).
    Rnx::CStringT<char> GetWebinarQAVersion() override;
    // Recorded; the unread count (slot 27) is 0 afterwards unless answered.
    void MarkAllQARead() override;
    // Defaults 0.
    int IsWebinarAttendee() override;
    int32_t GetOpenQuestionCount() override;
    int32_t GetUnreadCount() override;
    int IsStreamConflict() override;
    // 1 while an attendee with that id is known, unless the table says.
    int IsAttendeeInMeeting(uint32_t userId) override;
    // Default 0: a failed chat send keeps the input.
    int32_t GetChatSendFailureAction() override;
    // Empty for an id no attendee has.
    Rnx::CStringT<char> GetJIDByUserId(uint32_t userId) override;
    IKeloQAAttendee* GetAttendeeByJID(const Rnx::CStringT<char>& jid) override;
    // The attendees in the order they joined; a count answered in the
    // table wins (GetAttendeeAt still hands out only real records).
    int32_t GetAttendeeCount() override;
    IKeloQAAttendee* GetAttendeeAt(int32_t index) override;
    // The attendees whose name holds the key, ignoring ASCII case (all for
    // an empty key), in the order they joined.
    int32_t GetAttendeesByKey(const Rnx::CStringT<char>& key, IKeloQAAttendee*** list) override;

    // --- Scripting ---------------------------------------------------------------------

    // The attendee with that user id joins (JID "attendee-ID@webinar"), or
    // takes the new name when he is here already.
    SimQAAttendee& addAttendee(uint32_t userId, const std::string& name);
    SimQAAttendee* attendee(uint32_t userId) const;
    SimQAAttendee* attendeeByJid(const std::string& jid) const;
    // Raises or lowers his hand and tells the sink (slot 24 or 25) when one
    // is registered and the hand changed.
    void setAttendeeHand(SimQAAttendee& attendee, bool raised);
    int raisedAttendeeHands() const;
    // Every raised hand goes down, each told as setAttendeeHand tells it.
    void lowerAllAttendeeHands();

private:
    SimAnswerSite site_;
    IKeloQAUI* sink_ = nullptr;
    std::vector<std::unique_ptr<SimQAAttendee>> attendees_;
    // The same by user id, so a webinar of thousands answers at once.
    std::unordered_map<uint32_t, SimQAAttendee*> attendeeById_;
};

class SimPollingDoc final : public IKeloPollingDoc {
public:
    SimPollingDoc(SimCore& core, std::string id, int32_t state)
        : site_(core, "IKeloPollingDoc"), id_(std::move(id)), state_(state)
    {
    }

    Rnx::CStringT<char> GetPollingID() override;
    int32_t GetPollingState() override;

private:
    SimAnswerSite site_;
    std::string id_;
    int32_t state_;
};

class SimPollAPI final : public IRnxPollAPI {
public:
    static constexpr const char* kInterface = "IRnxPollAPI";
    explicit SimPollAPI(SimCore& core) : site_(core, kInterface) {}

    // Defaults 0.
    int IsWebinarHost() override;
    int HasPollCapability() override;
    int32_t GetPollingCount() override;
    // Null outside the scripted polls or for an entry that is not a pair.
    IKeloPollingDoc* GetPollingByIndex(int32_t index) override;

private:
    SimAnswerSite site_;
    // The documents handed out, kept for the simulated meeting's life.
    std::vector<std::unique_ptr<SimPollingDoc>> docs_;
};

} // namespace simcore
