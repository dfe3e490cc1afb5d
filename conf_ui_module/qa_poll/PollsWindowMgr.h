#pragma once
// PollsWindowMgr: the process-wide owner of the poll launch and result
// windows. It shows the window the poll's state and my role call for; the
// windows are made on first need and released when the meeting closes them
// all. The polls' contents come with polls.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Window;
}

class PollsWindowMgr : public ns::Object {
public:
    // Result window types: 0 the host's running poll, 1 the host's shared
    // results, 2 shared results for others, 3 voting.
    static constexpr int kResultHostRunning = 0;
    static constexpr int kResultHostSharing = 1;
    static constexpr int kResultViewerSharing = 2;
    static constexpr int kResultVoting = 3;

    static PollsWindowMgr* sharedInstance();
    // Puts a manager of the test's in place of the shared one (null: the
    // shared one again).
    static void setSharedInstanceForTesting(ns::Ref<PollsWindowMgr> mgr);

    // The poll button of the toolbar, the sharing toolbar and the status
    // menu: the launch window for a host without an unfinished poll, else
    // the result window of that poll.
    void showPollWindow();
    void showPollLaunchWindow(const std::optional<std::string>& pollId);
    void showPollResultWindow(const std::string& pollId, int type);
    // Brings the existing result window back.
    void showPollResultWindow();
    // Closes the poll launch window and the poll result window.
    void closeAllPollWindow();

    ns::Window* pollLaunchWindow() const { return launchWindow_.get(); }
    ns::Window* pollResultWindow() const { return resultWindow_.get(); }
    int resultType() const { return resultType_; }
    const std::string& resultPollId() const { return resultPollId_; }

    // The poll windows follow the host and co-hosts.
    virtual void onHostChanged(uint32_t) {}
    virtual void onCoHostChanged(uint32_t) {}
    // The number of view-only attendees (who may vote) changed.
    virtual void voteUserCountChanged() {}

private:
    ns::Ref<ns::Window> launchWindow_;
    ns::Ref<ns::Window> resultWindow_;
    int resultType_ = 0;
    std::string resultPollId_;
};
