// The meeting window's title: the app name, the meeting ID, the meeting's
// length, the breakout room, the participant ID for phone callers, the
// webinar counts and the lock note, composed afresh from the meeting's facts
// on every call.
#include "frame/main_window/KLMainUIMgr.h"

#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLSplitViewOnMainViewController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "StringExtensions.h"
#include "ns/Format.h"
#include "ns/View.h"

#include <optional>

namespace {

// These texts are lookup keys as well as wording: windowTitleText passes each to localizedString.
// Where a key holds placeholders, the text found for it must hold the same ones in the same order,
// because the arguments are filled in by position.
constexpr const char* kWindowTitleAppName = "Kelo";
constexpr const char* kWindowTitleMeetingIDWithApp = "Kelo Meeting ID: %@";
constexpr const char* kWindowTitleCounts = "Panelist(%d)  Attendee(%d)";
constexpr const char* kWindowTitleParticipantID = "Participant ID:";
constexpr const char* kWindowTitleMeetingID = "Meeting ID";
constexpr const char* kWindowTitleMinutes = "-Minutes";
constexpr const char* kWindowTitleLocked = "Meeting Locked";

std::string windowTitleText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The title of a view-only attendee: the meeting ID, with the panelist and
// attendee counts when the meeting shows them.
std::string windowTitleForViewOnly(const std::string& number)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->needShowAttendeeNumber())
        return ns::str::formatv(windowTitleText(kWindowTitleMeetingIDWithApp), number);
    // The two texts are joined into one format first, then filled.
    const std::string format = ns::str::formatv("%@     %@", windowTitleText(kWindowTitleMeetingIDWithApp),
                                                windowTitleText(kWindowTitleCounts));
    // The number fills the first placeholder, then come the panelist and attendee counts. With the
    // texts as written above, number 123, 3 panelists and 40 attendees give "Kelo Meeting ID: 123
    // Panelist(3)  Attendee(40)".
    return ns::str::formatv(format, number, int64_t(helper->getPanelistUserCount()),
                            int64_t(helper->getViewOnlyUserCount()));
}

// What windowTitleParts works out before the title is composed. An empty breakoutRoom means no
// breakout session. The separator matters only while the meeting's length is 0; titles with a
// length use fixed gaps instead.
struct WindowTitleParts {
    std::optional<std::string> breakoutRoom;
    std::string appPart;
    std::string separator;
};

// The title of anybody else. edition: the edition's short form replaces the
// whole title outside breakout rooms.
std::string windowTitleForParticipant(const std::string& number, const WindowTitleParts& parts, bool edition)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const std::string idPart = ns::str::formatv("%@: %@", windowTitleText(kWindowTitleMeetingID), number);
    // Shared by the branches with and without a length. A meeting without a topic shows the app
    // name instead, as in "[123] Kelo".
    const auto editionTitle = [&] {
        const std::string topic = helper->getMeetingTopic();
        return ns::str::formatv("[%@] %@", number, topic.empty() ? windowTitleText(kWindowTitleAppName) : topic);
    };
    // A length of 0 counts as nothing to show, so the title then leaves that part out altogether.
    const int duration = helper->getMeetingDuration();
    if (duration != 0) {
        // A length of 45 becomes "45-Minutes"; the hyphen belongs to the looked-up text, not to
        // the format.
        const std::string lengthPart =
            ns::str::formatv("%d%@", int64_t(duration), windowTitleText(kWindowTitleMinutes));
        // The breakout test has to stay ahead of the edition test, or the short form would hide
        // the room's name. Room "A" with a length of 45 gives "A   Kelo  45-Minutes  Meeting ID:
        // 123".
        if (parts.breakoutRoom)
            return ns::str::formatv("%@   %@  %@  %@", *parts.breakoutRoom, parts.appPart, lengthPart, idPart);
        if (edition)
            return editionTitle();
        return ns::str::formatv("%@   %@  %@", parts.appPart, lengthPart, idPart);
    }
    if (parts.breakoutRoom)
        return ns::str::formatv("%@   %@%@%@", *parts.breakoutRoom, parts.appPart, parts.separator, idPart);
    if (edition)
        return editionTitle();
    return ns::str::formatv("%@%@%@", parts.appPart, parts.separator, idPart);
}

WindowTitleParts windowTitleParts(const std::string& appName)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    WindowTitleParts parts;
    // A missing registry or breakout manager reads as no breakout session. Inside a session the
    // room is set even if its name is empty, so the title still takes the breakout form.
    if (KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr; breakout && breakout->isBOSession())
        parts.breakoutRoom = breakout->getMeetingName();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    // Computer audio needs no participant ID in the title. Without an audio manager the test fails
    // and the participant ID setting decides.
    if (audio && audio->isJoinAudioByVoip()) {
        parts.appPart = appName;
        parts.separator = " ";
    } else if (KLUserHelper::isEnableParticipantID()) {
        // A phone caller matches the computer by this number.
        parts.appPart = windowTitleText(kWindowTitleAppName) +
                        ns::str::formatv(" %@ %d", windowTitleText(kWindowTitleParticipantID),
                                         int64_t(helper->getMyAttendeeID()));
        // The wider gap keeps the two numbers apart: "Kelo Participant ID: 12    Meeting ID: 123".
        parts.separator = "    ";
    } else {
        parts.appPart = appName;
        parts.separator = " ";
    }
    return parts;
}

// Extends the finished title in place, so it must run after the title is composed: "Kelo" becomes
// "Kelo (Meeting Locked)".
void windowTitleAppendLockNote(std::string& title)
{
    if (KXConfHelper::sharedConfHelper()->isMeetingLocked())
        title += ns::str::formatv(" (%@)", windowTitleText(kWindowTitleLocked));
}

} // namespace

// Changes nothing despite its name; it looks the app name up afresh on each call.
std::string KLMainUIMgr::updateAppNameOEX() const
{
    return windowTitleText(kWindowTitleAppName);
}

// Picks the title by precedence: a hidden toolbar first, then view-only attendees, then everybody
// else. Call it again whenever one of these facts changes, since nothing here is cached.
void KLMainUIMgr::updateWindowTitle()
{
    auto window = confWindow_;
    if (!window)
        return;
    const std::string appName = updateAppNameOEX();
    // A hidden toolbar leaves the app name alone, without the lock note.
    if (toolbarController_ && toolbarController_->isToolbarHidden()) {
        window->setTitle(windowTitleText(kWindowTitleAppName));
        return;
    }
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const std::string number = ext::formatMeetingNumber(helper->getMeetingNumber());
    const bool edition = KLProductBuildMgr::isBuildForQWD();
    std::string title;
    if (helper->isViewOnly()) {
        // View-only attendees of this edition get the same short form as its participants, without
        // the panelist and attendee counts.
        if (edition) {
            const std::string topic = helper->getMeetingTopic();
            title = ns::str::formatv("[%@] %@", number, topic.empty() ? windowTitleText(kWindowTitleAppName) : topic);
        } else {
            title = windowTitleForViewOnly(number);
        }
    } else {
        title = windowTitleForParticipant(number, windowTitleParts(appName), edition);
    }
    windowTitleAppendLockNote(title);
    window->setTitle(title);
}

// Takes the number as ready text and shows it without formatMeetingNumber. Unlike
// updateWindowTitle it does not look at the toolbar or the edition.
void KLMainUIMgr::updateSDKWindowTitle(const std::string& meetingNumber)
{
    auto window = confWindow_;
    if (!window)
        return;
    std::string title;
    // The text "0" stands for no meeting number and leaves the app name alone, though the lock
    // note below can still follow it.
    if (meetingNumber == "0") {
        title = windowTitleText(kWindowTitleAppName);
    } else if (KXConfHelper::sharedConfHelper()->isViewOnly()) {
        title = windowTitleForViewOnly(meetingNumber);
    } else {
        // Embedding builds always start from the app name itself.
        title = windowTitleForParticipant(meetingNumber, windowTitleParts(windowTitleText(kWindowTitleAppName)),
                                          false);
    }
    windowTitleAppendLockNote(title);
    window->setTitle(title);
}

// The title depends on whether the toolbar is hidden, so it is composed again here, after the
// split view, if there is one, is marked for redrawing.
void KLMainUIMgr::toolbarHiddenStatusChanged()
{
    auto protect = ns::protect(this);
    if (sharingVideoSplitViewController_) {
        if (ns::View* view = sharingVideoSplitViewController_->view())
            view->setNeedsDisplay(true);
    }
    updateWindowTitle();
}
