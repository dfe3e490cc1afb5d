#include "frame/main_window/KLMainUIMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "StringExtensions.h"
#include "ns/Format.h"

namespace {

constexpr const char* kWindowTitleAppName = "Kelo";
constexpr const char* kWindowTitleMeetingID = "Kelo Meeting ID: %@";
constexpr const char* kWindowTitleCounts = "Panelist(%d)  Attendee(%d)";
constexpr const char* kWindowTitleLocked = "Meeting Locked";

} // namespace

void KLMainUIMgr::updateWindowTitle()
{
    auto window = confWindow_;
    if (!window)
        return;
    const std::string appName = KXBundleHelper::localizedString(kWindowTitleAppName);
    // A hidden toolbar leaves the app name alone, without the lock note.
    if (toolbarController_ && toolbarController_->isToolbarHidden()) {
        window->setTitle(appName);
        return;
    }
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper->isViewOnly())
        return;
    const std::string number = ext::formatMeetingNumber(helper->getMeetingNumber());
    std::string title;
    if (KLProductBuildMgr::isBuildForQWD()) {
        const std::string topic = helper->getMeetingTopic();
        title = ns::str::formatv("[%@] %@", number, topic.empty() ? appName : topic);
    } else if (helper->needShowAttendeeNumber()) {
        // The two texts joined into one format, then filled.
        const std::string format =
            ns::str::formatv("%@     %@", KXBundleHelper::localizedString(kWindowTitleMeetingID),
                             KXBundleHelper::localizedString(kWindowTitleCounts));
        title = ns::str::formatv(format, number, int64_t(helper->getPanelistUserCount()),
                                 int64_t(helper->getViewOnlyUserCount()));
    } else {
        title = ns::str::formatv(KXBundleHelper::localizedString(kWindowTitleMeetingID), number);
    }
    if (helper->isMeetingLocked())
        title += ns::str::formatv(" (%@)", KXBundleHelper::localizedString(kWindowTitleLocked));
    window->setTitle(title);
}
