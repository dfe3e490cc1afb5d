/*
 * Asks a user who is already in a meeting whether to leave it for another join or a direct share,
 * and carries out the answer. A request sets the item and the kind before the window is shown, and
 * the buttons lead to onYES() or onNO(). A join answer goes straight to the join helper, while Yes
 * on a direct share only sets a flag and forces the leave. The manager's leave report, heard
 * through the listener from init(), then finds that flag and schedules the share.
 */
#include "home/KXWebJoinConfirmWindowController.h"

#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "home/KLPTMeetingManager.h"
#include "home/KXJoinConfHelper.h"
#include "home/KXMeetingItemAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/ImageView.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace web_join_confirm_detail {

constexpr char kScreenSharePerform[] = "screenShare";
constexpr double kWebJoinWindowWidth = 420;
constexpr double kWebJoinWindowHeight = 150;

std::string webJoinText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace web_join_confirm_detail

KXWebJoinConfirmWindowController::KXWebJoinConfirmWindowController() = default;

KXWebJoinConfirmWindowController::~KXWebJoinConfirmWindowController()
{
    // A pending share holds a bare pointer to this controller, so it must be cancelled before the
    // object goes.
    ns::cancelPerforms(this);
    if (okButton_)
        okButton_->setActionHandler({});
    if (cancelButton_)
        cancelButton_->setActionHandler({});
}

void KXWebJoinConfirmWindowController::init(KLPTMeetingManager* manager)
{
    if (!manager)
        return;
    manager_ = std::static_pointer_cast<KLPTMeetingManager>(manager->self());
    // The listener holds a weak reference, so the manager does not keep the controller alive and a
    // late report does nothing.
    ns::Weak<KXWebJoinConfirmWindowController> weak =
        std::static_pointer_cast<KXWebJoinConfirmWindowController>(self());
    manager->addListenMeetingLeaveByTarget(this, [weak](const std::string&, const ns::Value&, const ns::Error*) {
        if (auto controller = weak.lock())
            controller->didLeaveMeeting();
    });
}

void KXWebJoinConfirmWindowController::manualLoadWindow()
{
    using namespace web_join_confirm_detail;
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, kWebJoinWindowWidth, kWebJoinWindowHeight), ns::WindowStyleMask::Titled);
    window->setClassName(kWindowClassName);
    // Each answer calls close(), and the same window must survive that to serve the next request.
    window->setReleasedWhenClosed(false);
    ns::View* content = window->contentView();

    imageView_ = ns::make<ns::ImageView>(ns::Rect(20, 70, 48, 48));
    imageView_->setIdentifier("imageView");
    content->addSubview(imageView_);

    infoTitle_ = ns::TextField::labelWithString("");
    infoTitle_->setIdentifier("infoTitle");
    // The text starts at x 84 and is 420 - 104 = 316 wide, so it ends at 400, level with the right
    // edge of the Yes button (320 + 80).
    infoTitle_->setFrame(ns::Rect(84, 100, kWebJoinWindowWidth - 104, 20));
    content->addSubview(infoTitle_);

    info_ = ns::TextField::wrappingLabelWithString("");
    info_->setIdentifier("info");
    info_->setFrame(ns::Rect(84, 50, kWebJoinWindowWidth - 104, 44));
    content->addSubview(info_);

    ns::Weak<KXWebJoinConfirmWindowController> weak =
        std::static_pointer_cast<KXWebJoinConfirmWindowController>(self());
    okButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object*) {
        if (auto controller = weak.lock())
            controller->onYES();
    });
    okButton_->setIdentifier("okButton");
    okButton_->setFrame(ns::Rect(kWebJoinWindowWidth - 100, 12, 80, 28));
    // Return answers Yes, and Escape, set below, answers No.
    okButton_->setKeyEquivalent("\r");
    content->addSubview(okButton_);

    cancelButton_ = ns::Button::buttonWithTitle("", [weak](ns::Object*) {
        if (auto controller = weak.lock())
            controller->onNO();
    });
    cancelButton_->setIdentifier("cancelButton");
    cancelButton_->setFrame(ns::Rect(kWebJoinWindowWidth - 190, 12, 80, 28));
    cancelButton_->setKeyEquivalent("\x1b");
    content->addSubview(cancelButton_);

    setWindow(window);
}

void KXWebJoinConfirmWindowController::windowDidLoad()
{
    using namespace web_join_confirm_detail;
    // Needs the window and controls that manualLoadWindow() made; none of them is checked for null
    // here.
    adjustWindowInfo();
    imageView_->setImage(KXBundleHelper::resBundleImageForResource("warningIcon", "png"));
    const std::string title = webJoinText(kTitleKey);
    window()->setTitle(title);
    infoTitle_->setStringValue(title);
    info_->setStringValue(webJoinText(kInfoKey));
    okButton_->setTitle(webJoinText("Yes"));
    cancelButton_->setTitle(webJoinText("No"));
}

void KXWebJoinConfirmWindowController::adjustWindowInfo()
{
    ns::Window* confirm = window();
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        confirm->setLevel(util->getPopUpWindowLevel());
    ns::Rect screen;
    if (auto main = ns::Screen::mainScreen())
        screen = main->frame();
    ns::Rect frame = confirm->frame();
    // Half of the leftover space goes on each side: a 420 x 150 frame with a 1440 x 900 screen
    // gets the origin (510, 375).
    frame.origin = {(screen.size.width - frame.size.width) / 2, (screen.size.height - frame.size.height) / 2};
    confirm->setFrame(frame, true);
}

void KXWebJoinConfirmWindowController::cleanUp()
{
    // Cancels a share that is already scheduled; clearing the flag below stops one that still
    // waits for the leave report. Once the listener is removed, only another init() brings leave
    // reports back.
    ns::cancelPerforms(this);
    close();
    meetingItem_.reset();
    needDirectShareWhenLeaveMeeting_ = false;
    if (auto manager = manager_.lock())
        manager->removeAllListenByTarget(this);
}

void KXWebJoinConfirmWindowController::setMeetingItem(ns::Ref<KXMeetingItemAdapter> item)
{
    meetingItem_ = std::move(item);
}

// --- Answers and events ----------------------------------------------------------------------------

void KXWebJoinConfirmWindowController::onYES()
{
    // Keeps the controller alive to the end of the method, even if closing or the extra action
    // drops the last outside reference.
    auto protect = ns::protect(this);
    close();
    // Runs a copy, so the action may replace or clear yesAction_ while it is running.
    if (auto action = yesAction_)
        action();
    if (directShare_) {
        // Set before the leave is forced, so a report that arrives during that call already finds
        // it.
        needDirectShareWhenLeaveMeeting_ = true;
        if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
            util->forceLeavingCurrentConference();
    } else {
        KXLoader* loader = KXLoader::sharedInstance();
        if (KXJoinConfHelper* join = loader ? loader->joinConfHelper() : nullptr)
            join->webJoinConfirm(meetingItem_, true);
    }
    // The kind lasts for one answer; the next request counts as a join unless setDirectShare(true)
    // is called again.
    directShare_ = false;
}

void KXWebJoinConfirmWindowController::onNO()
{
    auto protect = ns::protect(this);
    close();
    // No on a join must still reach the join helper, with false, whereas a declined direct share
    // has set nothing in motion. The item stays stored until it is replaced or cleanUp() runs.
    if (!directShare_) {
        KXLoader* loader = KXLoader::sharedInstance();
        if (KXJoinConfHelper* join = loader ? loader->joinConfHelper() : nullptr)
            join->webJoinConfirm(meetingItem_, false);
    }
    directShare_ = false;
}

void KXWebJoinConfirmWindowController::didLeaveMeeting()
{
    using namespace web_join_confirm_detail;
    // Meetings also end for other reasons, and without a Yes to a direct share those reports are
    // ignored.
    if (!needDirectShareWhenLeaveMeeting_)
        return;
    ns::cancelPerforms(this, kScreenSharePerform);
    ns::perform(this, kScreenSharePerform, kScreenShareDelay, [this] { screenShare(); });
    // Makes the share one-shot: with reports at 0 s and 1 s, the second returns early and the
    // share still opens once, at 2.0 s.
    needDirectShareWhenLeaveMeeting_ = false;
}

void KXWebJoinConfirmWindowController::screenShare()
{
    KLPTUIApi::screenShare();
}
