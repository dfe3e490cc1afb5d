#pragma once
// SimMeetingAnswers: the simulated core's answers to a person's meeting
// requests, as a real core gives them. Asked to start or join a meeting, a
// real core launches its meeting process: the meeting module builds its user
// interface, the join window shows while the process connects, and a moment
// later the meeting is ready with its number, topic and this client's
// participant id, and the main-window module hears that a call is on. Asked
// to leave, it reports the leaving, then the meeting left, and the call off.
//
// Every answer goes through the core's named events (the ones scenarios
// fire: "meeting-ui", "conf-ui", "participant", "app-event"), on the main run
// loop after short delays, so a module sees what a scenario would have
// fired by hand. Off until switched on: the host switches it on, while unit
// tests and scenarios that script the core keep a silent core. Switching off
// drops the answers still pending. Owned by SimCore; main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace simcore {

class SimCore;

class SimMeetingAnswers {
public:
    // The delays of a real core's answers, in seconds after the request.
    static constexpr double kJoinDelay = 0.3;   // the meeting process starts and connects
    static constexpr double kReadyDelay = 1.0;  // then the meeting is ready
    static constexpr double kLeavingDelay = 0.1;
    static constexpr double kLeftDelay = 0.3;
    // Instant meetings get fresh numbers from here, one each.
    static constexpr int64_t kFirstInstantMeetingNumber = 5550100300;
    // The participant id the first meeting gives this client; later ones
    // get the next.
    static constexpr uint32_t kFirstParticipantID = 16778240;

    explicit SimMeetingAnswers(SimCore& core);
    ~SimMeetingAnswers();
    SimMeetingAnswers(const SimMeetingAnswers&) = delete;
    SimMeetingAnswers& operator=(const SimMeetingAnswers&) = delete;

    // --- Switch ----------------------------------------------------------------

    bool isEnabled() const { return enabled_; }
    // Off drops the pending answers: a join under way never comes, a leave
    // under way does not happen.
    void setEnabled(bool enabled);

    // --- Requests (the core's interfaces call these) -------------------------------

    // A new meeting of the user's own (instant): a fresh number, the user's
    // default topic.
    void startInstantMeeting();
    // A meeting of the user's list, or one joined by its number; its topic
    // comes from the list when the meeting is there.
    void startMeeting(int64_t meetingNumber);
    void joinMeeting(int64_t meetingNumber);
    // This client leaves (or ends) the meeting.
    void leaveMeeting();

    // --- State --------------------------------------------------------------------

    enum class State { Idle, Joining, InMeeting, Leaving };
    State state() const { return state_; }
    int64_t meetingNumber() const { return meetingNumber_; }
    const std::string& topic() const { return topic_; }
    uint32_t participantID() const { return participantID_; }
    // The events fired so far, each as its scenario line ("conf-ui 8 8 0"),
    // with " failed: REASON" after one the core could not fire.
    const std::vector<std::string>& firedEvents() const { return fired_; }

private:
    struct Alive;
    void begin(int64_t meetingNumber, std::string topic);
    // Runs `step` after `delay` unless the answers were switched off or a
    // newer request replaced this one meanwhile.
    void after(double delay, void (SimMeetingAnswers::*step)());
    void joinStep();
    void readyStep();
    void leavingStep();
    void leftStep();
    bool fire(const std::string& name, const std::vector<std::string>& words);

    SimCore& core_;
    std::shared_ptr<Alive> alive_;
    bool enabled_ = false;
    State state_ = State::Idle;
    uint64_t generation_ = 0;
    int64_t meetingNumber_ = 0;
    std::string topic_;
    uint32_t participantID_ = 0;
    int64_t instantMeetings_ = 0;
    int64_t meetingsJoined_ = 0;
    std::vector<std::string> fired_;
};

} // namespace simcore
