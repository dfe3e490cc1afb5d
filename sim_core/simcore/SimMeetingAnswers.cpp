/*
 * Plays a meeting's life as a chain of delayed steps on the main run loop. A request sets the
 * state and schedules the first step, and a step fires core events and may schedule the next.
 * Starting runs from Idle through Joining to InMeeting (joinStep, readyStep); leaving runs through
 * Leaving back to Idle (leavingStep, leftStep). `generation_` ties the steps to their request: a
 * new request or switching off raises it, and steps scheduled under an older number do nothing.
 */
#include "simcore/SimMeetingAnswers.h"

#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include "ns/RunLoop.h"

#include <string>
#include <utility>

namespace simcore {

namespace {

// The conf-ui slots and values of a meeting's life, and the main-window
// module's call-status event.
constexpr const char* kStatusSlot = "8";      // the meeting's status changed
constexpr const char* kStatusReady = "8";
constexpr const char* kStatusLeaving = "0";
constexpr const char* kStatusLeft = "1";
constexpr const char* kJoinSlot = "9";        // the join window's progress
constexpr const char* kJoinConnecting = "6";
constexpr const char* kCallStatusEvent = "22";
constexpr const char* kCallStatusNone = "0";
constexpr const char* kCallStatusInMeeting = "2";
// The participant this client is, when the meeting has not named one.
constexpr uint32_t kMyUserId = 1;

std::string instantMeetingTopic()
{
    return std::string(SimCVPTAppAPI::kDemoDisplayName) + "'s Meeting";
}

std::string personalMeetingTopic()
{
    return std::string(SimCVPTAppAPI::kDemoDisplayName) + "'s Personal Meeting Room";
}

} // namespace

// Pending answers hold this weakly: the core may go before they are due.
struct SimMeetingAnswers::Alive {
    SimMeetingAnswers* answers;
};

// `alive_` lives as long as this object, so once the object is destroyed the weak pointers held by
// pending steps no longer lock.
SimMeetingAnswers::SimMeetingAnswers(SimCore& core) : core_(core), alive_(std::make_shared<Alive>(Alive{this})) {}

SimMeetingAnswers::~SimMeetingAnswers() = default;

void SimMeetingAnswers::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled)
        return;
    // Pending steps carry the old number and will return without acting. That is why the state
    // must be settled here: no step will come to do it.
    ++generation_;
    // What was under way stays where it stood: a join never came, a leave
    // did not happen.
    if (state_ == State::Joining)
        state_ = State::Idle;
    else if (state_ == State::Leaving)
        state_ = State::InMeeting;
}

// --- Requests ---------------------------------------------------------------------------

void SimMeetingAnswers::startInstantMeeting()
{
    // Requests outside Idle are dropped, not queued, so a second start during a join changes
    // nothing.
    if (!enabled_ || state_ != State::Idle)
        return;
    // The counter is raised after use: the first instant meeting is 5550100300, the next
    // 5550100301.
    begin(kFirstInstantMeetingNumber + instantMeetings_++, instantMeetingTopic());
}

void SimMeetingAnswers::startMeeting(int64_t meetingNumber)
{
    if (!enabled_ || state_ != State::Idle || meetingNumber <= 0)
        return;
    std::string topic;
    // The search runs to the end of the list, so with a repeated number the last entry gives the
    // topic. An entry with an empty topic falls through to the default below.
    for (const auto& item : core_.meetingHelper().meetings()) {
        if (item->meetingNumber == meetingNumber)
            topic = item->text(20);
    }
    if (topic.empty())
        topic = meetingNumber == SimCVPTAppAPI::kDemoPersonalMeetingNumber ? personalMeetingTopic()
                                                                            : instantMeetingTopic();
    begin(meetingNumber, std::move(topic));
}

void SimMeetingAnswers::joinMeeting(int64_t meetingNumber)
{
    startMeeting(meetingNumber);
}

void SimMeetingAnswers::leaveMeeting()
{
    // A meeting a scenario built by hand is left as well: the module has its
    // user interface.
    if (!enabled_ || state_ == State::Leaving || (state_ == State::Idle && !core_.confApp().confUI()))
        return;
    // Leaving is also accepted during a join. Raising the number cancels the pending join step,
    // which could otherwise put the state back to InMeeting.
    ++generation_;
    state_ = State::Leaving;
    after(kLeavingDelay, &SimMeetingAnswers::leavingStep);
}

// --- Steps ------------------------------------------------------------------------------

void SimMeetingAnswers::begin(int64_t meetingNumber, std::string topic)
{
    // Must come before after(), which copies the current number into the scheduled step.
    ++generation_;
    state_ = State::Joining;
    meetingNumber_ = meetingNumber;
    topic_ = std::move(topic);
    // The first meeting gives 16778240, the second 16778241, whether or not the join completes.
    participantID_ = kFirstParticipantID + static_cast<uint32_t>(meetingsJoined_++);
    after(kJoinDelay, &SimMeetingAnswers::joinStep);
}

void SimMeetingAnswers::after(double delay, void (SimMeetingAnswers::*step)())
{
    std::weak_ptr<Alive> weak = alive_;
    const uint64_t generation = generation_;
    ns::RunLoop::main().after(delay, [weak, generation, step] {
        const std::shared_ptr<Alive> alive = weak.lock();
        // The order matters: `answers` may be followed only once the lock has shown that the
        // object still exists.
        if (!alive || alive->answers->generation_ != generation)
            return;
        (alive->answers->*step)();
    });
}

void SimMeetingAnswers::joinStep()
{
    // The meeting's facts, as the meeting process reports them from now on.
    core_.setAnswer("IRnxConfContext", 0, 40, std::to_string(meetingNumber_));
    core_.setAnswer("ICVMeetingItem", 0, 20, topic_);
    SimRnxConfMgrAPI& conf = core_.confApp();
    // A participant that a scenario has already set up as this client is kept; one is added just
    // when none is there.
    if (!conf.myUserId() || !conf.user(conf.myUserId())) {
        if (!fire("participant", {std::to_string(kMyUserId), SimCVPTAppAPI::kDemoDisplayName, "me"}))
            return;
    }
    if (SimConfUser* me = conf.user(conf.myUserId()))
        me->set(54, int64_t{participantID_});
    // The join window event fires only if the meeting's interface came up. Going back to Idle on
    // failure lets a later request start again.
    if (!fire("meeting-ui", {}) || !fire("conf-ui", {kJoinSlot, kJoinConnecting})) {
        state_ = State::Idle;
        return;
    }
    after(kReadyDelay, &SimMeetingAnswers::readyStep);
}

void SimMeetingAnswers::readyStep()
{
    // State and active number change before the events, so whoever reacts to them already sees the
    // meeting as running. leftStep keeps the same order. Failed events do not stop either step;
    // they are just recorded by fire().
    state_ = State::InMeeting;
    static_cast<SimCVPTAppAPI*>(core_.appAPI())->setActiveMeetingNumber(meetingNumber_);
    fire("conf-ui", {kStatusSlot, kStatusReady, "0"});
    fire("app-event", {kCallStatusEvent, kCallStatusInMeeting});
}

void SimMeetingAnswers::leavingStep()
{
    fire("conf-ui", {kStatusSlot, kStatusLeaving, "0"});
    after(kLeftDelay, &SimMeetingAnswers::leftStep);
}

void SimMeetingAnswers::leftStep()
{
    state_ = State::Idle;
    static_cast<SimCVPTAppAPI*>(core_.appAPI())->setActiveMeetingNumber(0);
    fire("conf-ui", {kStatusSlot, kStatusLeft, "1"});
    fire("app-event", {kCallStatusEvent, kCallStatusNone});
}

bool SimMeetingAnswers::fire(const std::string& name, const std::vector<std::string>& words)
{
    std::string line = name;
    for (const std::string& word : words)
        line += " " + word;
    std::string error;
    // The result is recorded whether or not the event fired, so firedEvents() keeps the order of
    // the attempts.
    const bool fired = core_.fireEvent(name, words, error);
    fired_.push_back(fired ? line : line + " failed: " + error);
    return fired;
}

} // namespace simcore
