#pragma once
// KLQAUIMgr: Q&A of one meeting, created by the registry. It answers the
// counts and conditions the toolbar and menus show from the core's Q&A
// component (0, or YES for the blocking conditions, without it) and shows
// the Q&A window, which marks everything read. From its creation to its end
// its sink (KLQAUISink) is registered with the component and brings the
// core's Q&A events here. The questions inside the window come with Q&A.

#include "ns/Object.h"

#include <optional>
#include <string>

#include <cstdint>
#include <memory>

class KLQAUISink;

namespace ns {
class Window;
}

class KLQAUIMgr : public ns::Object {
public:
    // Registers the sink with the core's Q&A component (when there is one).
    KLQAUIMgr();
    // Unregisters the sink.
    ~KLQAUIMgr() override;

    // The Q&A settings or questions changed.
    virtual void reloadQAUI() {}
    virtual void resortAllQuestion() {}
    virtual void closeQAWindow();
    // Closes and releases the window.
    virtual void cleanUp();

    // --- What the toolbar and menus read ---------------------------------------------

    // The JID of a webinar user (Q&A component slot 33); nil when empty or
    // without the component.
    static std::optional<std::string> getJIDByUserId(uint32_t userId);
    int getOpenQuestionCount() const;
    int getUnreadCount() const;
    // The meeting switches Q&A off (NO without the conference context).
    bool isQAOff() const;
    // YES when the component is missing or reports the condition.
    bool isStreamConflict() const;
    bool isOldWebinar() const;
    bool isWebinarAttendee() const;

    // --- Commands ---------------------------------------------------------------------

    // Shows the window at floating level, marks all Q&A read and refreshes
    // the Q&A buttons of the toolbar and the floating share toolbar.
    void showQAWindow();
    bool isQAWindowVisible() const;
    ns::Window* qaWindow() const { return qaWindow_.get(); }
    // The host's controls of the window follow. Least form: the window has
    // no host controls yet.
    void becomeHost() {}
    void loseHost() {}

    // --- Events from the core's Q&A component -------------------------------------------

    // A webinar attendee's hand went up or down: the participants panel
    // hears of it.
    void webinarAttendeeRaisedHandWithUserId(uint32_t userId);
    void webinarAttendeeLoweredHandWithUserId(uint32_t userId);

private:
    ns::Ref<ns::Window> qaWindow_;
    std::unique_ptr<KLQAUISink> sink_;
};
