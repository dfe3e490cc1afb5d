/*
 * Decides when the participants' videos float in a window of their own and in which type, then
 * drives that window and the strip hosted in it. Share, full-screen, gallery and user events lead
 * to showWindowType or hideCurrentWindow, and shouldEnterFloatingMode and needShowTalkingView are
 * asked afresh on the way. displayingVideoType_ is the shared state: showing writes it, hiding
 * leaves it, recovering and recording read it. Per-user updates go to the window's single video
 * and to the strip's views. initWithUserList has to run before anything can float; cleanup ends
 * that.
 */
#include "video/KLFloatingVideoMgr.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KLConfStyleActionProtocol.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"
#include "video/KLConfBaseVideoView.h"
#include "video/KLConfWallViewController.h"
#include "video/KLThumbnailVideoView.h"
#include "video/KXConfVideoMgr.h"
#include "video/KLFloatingSingleVideoView.h"
#include "video/KXFloatVideoPListWindow.h"
#include "video/KXFloatVideoPanel.h"
#include "video/KXUserListVideosMgr.h"

#include "ns/Screen.h"
#include "ns/View.h"

#include <vector>

namespace {

// Ids are matched by the helper rather than with ==, so two different numbers may still count as
// one user.
bool floatingVideoMgrSameUser(int a, int b)
{
    return KXConfHelper::sharedConfHelper()->isSameUser(a, b);
}

// Without a main window manager this is false, so callers take the windowed path.
bool floatingVideoMgrMainFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

// Without a UI manager the meeting is treated as single-screen.
bool floatingVideoMgrDualMode()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isDualMode();
}

// I send a share that leaves this application's windows out.
bool floatingVideoMgrSendingWithoutOwnWindows()
{
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    // A missing share manager counts as leaving the windows out: only a share manager that reports
    // the option as enabled makes this false while sending.
    return !(share && share->isEnableShareKeloWindows());
}

void floatingVideoMgrRefreshRecording()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

// The strip's video views, protected against changes while they are called.
std::vector<ns::Ref<KLThumbnailVideoView>> floatingVideoMgrViews(KXFloatVideoPanel* list)
{
    if (!list)
        return {};
    // The layout call comes before the views are read, so whatever it changes is already in the
    // copy. Callers loop over that copy of references and not over the strip's own list, which a
    // called view might alter.
    list->layoutIfKept();
    return list->videoViews();
}

} // namespace

// Defined here and not in the header, because releasing the window reference needs the complete
// KXFloatVideoPListWindow type, which the header only forward-declares.
KLFloatingVideoMgr::~KLFloatingVideoMgr() = default;

void KLFloatingVideoMgr::initWithUserList(KXFloatVideoPanel* userList, KXUserListVideosMgr* manager)
{
    userList_ = userList;
    videoMgr_ = manager;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // Without a layout manager the window starts with an empty rectangle. The strip is not put
    // into the window here; floatUserList does that later.
    floatingVideoWindow_ = ns::make<KXFloatVideoPListWindow>(layout ? layout->getFloatingViewRect() : ns::Rect());
    floatingVideoWindow_->initWithManager(manager);
}

void KLFloatingVideoMgr::cleanup()
{
    // The window is moved into a local first, so it stays alive through both calls while the
    // member no longer offers it to code that calls back. The strip's view is taken out before the
    // window cleans up, since the view belongs to the owner and outlives the window.
    if (auto window = std::move(floatingVideoWindow_)) {
        window->removePlistView();
        window->cleanUp();
    }
    videoMgr_ = nullptr;
    userList_ = nullptr;
}

// --- Queries ------------------------------------------------------------------------------------

int KLFloatingVideoMgr::floatingUserCount()
{
    int host = 0;
    int coHost = 0;
    int waiting = 0;
    int tempTalk = 0;
    // The call fills the four counters by reference, so waiting is valid only after it returns.
    // Example: 5 participants in all with 2 in the waiting room give 3.
    const int all = KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk);
    return all - waiting;
}

bool KLFloatingVideoMgr::needShowTalkingView() const
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    if ((main && main->isMinimalVideoMode()) || (audio && audio->isJoin3rdPartyTele()))
        return false;
    if ((video && video->isProjectMode()) || !helper.isNoVideoMeeting())
        return false;
    // A view-only attendee may be shown the line from one participant on, others need two. This
    // overload's count is used as it comes, without the waiting-room subtraction of
    // floatingUserCount.
    if (KLUserHelper::getAllUserCount() < (helper.isViewOnly() ? 1 : 2))
        return false;
    if (!helper.isSendingSharing() && !helper.isReceivingSharing2MainWnd())
        return false;
    // With one screen the line belongs to a windowed meeting and disappears in full screen. With
    // two screens full screen does not matter, but a share must be arriving in the second window,
    // on top of the sent share or main-window share required above.
    return floatingVideoMgrDualMode() ? helper.isReceivingSharing2AuxWnd() : !floatingVideoMgrMainFullScreen();
}

// Answers from the current meeting state without changing anything. Conditions that forbid
// floating come first, then one rule set for a single screen and one for two. The order of the
// branches matters, because each later one relies on the earlier ones having returned.
bool KLFloatingVideoMgr::shouldEnterFloatingMode() const
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isMinimalVideoMode())
        return false;
    KLConfStyleHelper* style = registry ? registry->confStyleHelper() : nullptr;
    KLConfStyleActionProtocol* action = style ? style->styleAction() : nullptr;
    if (action && !action->respondsMeetingUIEvents())
        return false;
    if ((main && main->isShowSharingWithSplitView()) || helper.isInVideoCompanionMode())
        return false;
    if (isHostInProjectorModeForAttendee() || isFloatingVideosAllDisabled())
        return false;
    const bool noVideo = helper.isNoVideoMeeting();
    const bool fullScreen = floatingVideoMgrMainFullScreen();
    const bool wall = main && main->isWallViewMode();
    // Counting walks the participants: only the rules that need it count.
    auto users = [] { return floatingUserCount(); };
    auto talking = [this] { return needShowTalkingView(); };
    if (!floatingVideoMgrDualMode()) {
        // Here a meeting with video floats regardless of full screen, gallery or head count, as
        // the sent share does not include the window.
        if (floatingVideoMgrSendingWithoutOwnWindows())
            return noVideo ? talking() : true;
        // For a received share, video floats only in full screen. In a windowed meeting with video
        // talking() is false too, because needShowTalkingView demands a meeting without video.
        if (helper.isReceivingSharing())
            return fullScreen && !noVideo ? true : talking();
        if (noVideo)
            return talking();
        if (helper.isViewOnly())
            return false;
        // No share is received here and the meeting has video, so talking() comes out false: in
        // gallery view nothing floats. Outside it two participants in full screen are enough.
        if (fullScreen && users() >= 2)
            return wall ? talking() : true;
        return talking();
    }
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    // Own share on two screens: a lone participant gets nothing. With video, a share arriving in
    // the second window floats at once; otherwise the second window must be in full screen and not
    // already showing the video wall.
    if (floatingVideoMgrSendingWithoutOwnWindows()) {
        if (users() < 2)
            return false;
        if (noVideo)
            return talking();
        if (helper.isReceivingSharing2AuxWnd())
            return true;
        if (aux && aux->isInWallVideo4SendingSharing())
            return false;
        return aux && aux->isFullScreen();
    }
    if (!helper.isReceivingSharing2AuxWnd()) {
        KLConfWallViewController* auxGallery = aux ? aux->wallViewController() : nullptr;
        // With no share in the second window, both windows can show people, so floating starts
        // only at three participants, in main full screen and with neither window in gallery view.
        // Example: 3 participants give true, 2 give false.
        return !noVideo && fullScreen && !wall && !(auxGallery && auxGallery->isWallViewMode()) && users() >= 3;
    }
    if (noVideo)
        return talking();
    // With a share in the main window as well, gallery view is not consulted; with the main window
    // free of shares, the last rule lets gallery view rule floating out.
    if (helper.isReceivingSharing2MainWnd())
        return fullScreen && users() >= 2;
    return fullScreen && !wall && users() >= 2;
}

bool KLFloatingVideoMgr::isInFloatingModeNow() const
{
    // The window's own visibility is asked because displayingVideoType_ alone proves nothing: it
    // keeps its value after hiding.
    return floatingVideoWindow_ && floatingVideoWindow_->isVisible() && displayingVideoType_ != kFloatingNone;
}

int KLFloatingVideoMgr::getWindowDisplayingVideoType() const
{
    // Reads the mode from the window itself, which may differ from displayingVideoType_ while a
    // switch is under way.
    return floatingVideoWindow_ ? floatingVideoWindow_->displayingMode() : int(kFloatingNone);
}

bool KLFloatingVideoMgr::isUserListFloating() const
{
    return userList_ && floatingVideoWindow_ && userList_->window() == floatingVideoWindow_.get();
}

bool KLFloatingVideoMgr::isVerticalUserList() const
{
    return floatingVideoWindow_ && floatingVideoWindow_->isVerticalLayout();
}

// --- Showing and hiding -------------------------------------------------------------------------

void KLFloatingVideoMgr::showWindowType(int type, bool resetOrigin)
{
    // Holds a reference to this object, since the calls below reach the window, the strip and the
    // recording and could drop the last one.
    auto protect = ns::protect(this);
    // Returning here leaves a visible window and the stored type as they are; callers that want it
    // gone use hideCurrentWindow.
    if (!shouldEnterFloatingMode())
        return;
    int shown = kFloatingTalking;
    // The talking line overrides any requested type. Otherwise the corrections run in order: no
    // videos allowed turns 1, 2 or 3 into 0, and only a list that survived this is reduced to a
    // small single video. Example: 3 with one video user becomes 1, but becomes 0 if videos may
    // not be shown.
    if (!needShowTalkingView()) {
        shown = type;
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (shown != kFloatingMinimal && registry && !registry->isAble2ShowVideosInMeeting())
            shown = kFloatingMinimal;
        if (shown == kFloatingUserList && KXConfHelper::sharedConfHelper()->getCountOfVideoUserList() == 1)
            shown = kFloatingSingleSmall;
        // The old window is hidden before it changes type. displayingVideoType_ still holds the
        // old type here and until the end of the method.
        if (shown != displayingVideoType_ && displayingVideoType_ != kFloatingNone)
            hideCurrentWindow();
        // Has to come before resetDisplayingMode, because the host's list layout is answered with
        // the mode the window has now.
        shown = followHostFloatingType(shown);
    }
    if (shown == kFloatingUserList) {
        showUserListWindow(resetOrigin);
    } else {
        // Leaving the list also hides the strip's videos. This works only because the stored type
        // is updated after the switch.
        if (displayingVideoType_ == kFloatingUserList && userList_)
            ns::protect(userList_)->hideVideos(true);
        if (shown == kFloatingMinimal) {
            showMinimalWindow(resetOrigin);
        } else if (auto window = floatingVideoWindow_) {
            window->resetDisplayingMode(shown);
            // A single video's window goes back to its place only when asked.
            KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
            if (shown == kFloatingSingleSmall && resetOrigin && layout)
                window->onFrameChanged(layout->getFloatingViewRect());
            window->hideWindow(false);
        }
    }
    // Stored after the window has changed and before the recording refresh, since
    // getVideosArrayForRecording chooses its answer by this type.
    displayingVideoType_ = shown;
    isFloatingVideoVisible_ = true;
    floatingVideoMgrRefreshRecording();
}

void KLFloatingVideoMgr::showMinimalWindow(bool resetOrigin)
{
    if (!floatingVideoWindow_)
        return;
    auto window = floatingVideoWindow_;
    window->resetDisplayingMode(kFloatingMinimal);
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // The speaker line has its own place in the layout, different from the rectangle used for a
    // single video. Without resetOrigin the window stays where it is.
    if (resetOrigin && layout)
        window->onFrameChanged(layout->getFloatingActiveSpeakerViewRect());
    window->hideWindow(false);
}

void KLFloatingVideoMgr::showUserListWindow(bool resetOrigin)
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (auto window = floatingVideoWindow_) {
        window->resetDisplayingMode(kFloatingUserList);
        if (resetOrigin && layout)
            window->onFrameChanged(layout->getUserListRect());
        window->hideWindow(false);
    }
    // The strip's videos are turned on after the window has its mode and frame and is on screen.
    // The type is not stored here; showWindowType does that.
    if (userList_)
        ns::protect(userList_)->hideVideos(false);
}

void KLFloatingVideoMgr::hideCurrentWindow()
{
    // The talking line stays.
    if (needShowTalkingView())
        return;
    if (floatingVideoWindow_)
        floatingVideoWindow_->hideWindow(true);
    // The window is already hidden here, so a request for the recording blocks of a single video
    // or the list now yields nullopt.
    floatingVideoMgrRefreshRecording();
    isFloatingVideoVisible_ = false;
}

void KLFloatingVideoMgr::recoverCurrentWindow()
{
    int type = displayingVideoType_;
    // A stored talking line must not come back once the meeting has left that state, so 4 is
    // replaced by the list like 5. The check below brings 4 back only if it still applies.
    // Example: stored 4 with the share ended asks for 3.
    if (type == kFloatingNone || type == kFloatingTalking)
        type = kFloatingUserList;
    if (needShowTalkingView())
        type = kFloatingTalking;
    showWindowType(type, false);
}

void KLFloatingVideoMgr::startFloatingVideos()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Floating is switched off here for the whole strip: hiding the window alone would leave the
    // list running, so it is stopped too. In the other case showWindowType still decides whether
    // anything appears.
    if (isFloatingVideosAllDisabled() || (main && main->isShowSharingWithSplitView())) {
        hideCurrentWindow();
        if (userList_)
            ns::protect(userList_)->stopShowingVideoList();
        return;
    }
    recoverCurrentWindow();
}

// Compares what is on screen with what the meeting calls for. Hidden and rightly hidden needs
// nothing; visible and rightly visible still goes through showWindowType, because the fitting type
// may have changed.
void KLFloatingVideoMgr::updateFloatingModeStatus()
{
    const bool now = isInFloatingModeNow();
    const bool should = shouldEnterFloatingMode();
    if (now && !should) {
        hideCurrentWindow();
        if (userList_)
            ns::protect(userList_)->stopShowingVideoList();
    } else if (!now && should) {
        recoverCurrentWindow();
    } else if (now && should) {
        updateCurrentWindowStyle();
    }
}

void KLFloatingVideoMgr::updateCurrentWindowStyle()
{
    if (displayingVideoType_ != kFloatingNone)
        showWindowType(displayingVideoType_, false);
}

// --- Hosting the strip's view ---------------------------------------------------------------------

void KLFloatingVideoMgr::floatUserList()
{
    // A strip that already has a superview is left alone, so a view hosted elsewhere is not pulled
    // away and a second call does nothing.
    if (!userList_ || !floatingVideoWindow_ || userList_->superview())
        return;
    auto list = ns::protect(userList_);
    floatingVideoWindow_->addPListView(list);
    // The strip only runs its videos while the list is the shown type; for the others it is hosted
    // but stopped. Its frame is reset last, when it is inside the window.
    if (displayingVideoType_ != kFloatingUserList)
        list->stopShowingVideoList();
    list->resetFrameForFloating();
}

void KLFloatingVideoMgr::restoreUserList()
{
    if (userList_ && userList_->superview() && floatingVideoWindow_)
        floatingVideoWindow_->removePlistView();
}

void KLFloatingVideoMgr::dockUserListWindow(ns::Rect rect)
{
    if (auto window = floatingVideoWindow_)
        window->dockUserListWindow(rect);
}

// --- Meeting events ---------------------------------------------------------------------------------

void KLFloatingVideoMgr::windowDidEnterFullScreen()
{
    // Full screen on a share and full screen on the videos float alike.
    startFloatingVideos();
}

void KLFloatingVideoMgr::windowDidExitFullScreen()
{
    // Leaving full screen does not always end floating: a windowed meeting without video may now
    // need the talking line, and a sent share keeps its floating videos.
    if (needShowTalkingView() || shouldEnterFloatingMode())
        recoverCurrentWindow();
    else
        hideCurrentWindow();
}

void KLFloatingVideoMgr::switch2Sharing(bool sharing, bool sending)
{
    // The end of a share is ignored here; onSharingStopped handles it.
    if (!sharing)
        return;
    auto protect = ns::protect(this);
    startFloatingVideos();
    if (sending) {
        // Attendees following the host learn what floats now.
        if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
            ns::protect(main)->sendSharingLayoutModeToAttendee();
        return;
    }
    if (auto window = floatingVideoWindow_)
        window->updateShowVideoWhenSharingButton();
}

void KLFloatingVideoMgr::onSharingStopped(bool fromSending)
{
    auto protect = ns::protect(this);
    // Floating is settled first, so the button updates below act on the window's new state. The
    // local reference keeps the window alive through both.
    updateFloatingModeStatus();
    auto window = floatingVideoWindow_;
    if (!fromSending && window)
        window->updateShowVideoWhenSharingButton();
    // With one screen the share no longer takes the single video's place.
    if (!floatingVideoMgrDualMode() && window)
        window->onSwitchShowVideoWhenSharing(false);
}

void KLFloatingVideoMgr::onSwitchIsShowedWithSplitView(bool split)
{
    auto protect = ns::protect(this);
    // The window learns of the split view before it is hidden. Leaving split view does not show it
    // again here.
    if (auto window = floatingVideoWindow_)
        window->onSwitchIsShowedWithSplitView(split);
    if (split)
        hideCurrentWindow();
}

void KLFloatingVideoMgr::onSwitchShowVideoWhenSharing(bool show)
{
    if (auto window = floatingVideoWindow_)
        window->onSwitchShowVideoWhenSharing(show);
}

void KLFloatingVideoMgr::onUserUpdated()
{
    auto protect = ns::protect(this);
    // The window takes in the new users first, as the status update may show it or change its type
    // by the new head count.
    if (auto window = floatingVideoWindow_)
        window->onUsersChanged();
    updateFloatingModeStatus();
}

void KLFloatingVideoMgr::onSwitch2WallView(bool isWallView)
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    const bool special = helper.isSendingSharing() && floatingVideoMgrDualMode() && helper.isNoVideoMeeting() &&
                         helper.getUserCount() > 1;
    if (!helper.isFloatingVideoMode() && !special)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    const bool floatingNow = isInFloatingModeNow();
    // Split view hides the window whichever way the gallery switched. Otherwise entering the
    // gallery hides only a visible window and leaving it recovers only a hidden one, so repeated
    // events change nothing.
    if ((isWallView && floatingNow) || (main && main->isShowSharingWithSplitView()))
        hideCurrentWindow();
    else if (!isWallView && !floatingNow)
        recoverCurrentWindow();
}

void KLFloatingVideoMgr::onSharingOnlyVideoUpdated()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // A missing UI manager counts as being able to show videos.
    if (!registry || registry->isAble2ShowVideosInMeeting()) {
        showWindowType(kFloatingUserList, false);
        return;
    }
    showWindowType(kFloatingMinimal, false);
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    if (helper.isSendingSharing() || helper.isReceivingSharing()) {
        // The speaker line is shown and then hidden during a share on purpose of order: the stored
        // type becomes 0 unless the meeting or host overrides it, so a later recovery asks for the
        // speaker line and not for the list.
        if (floatingVideoWindow_)
            floatingVideoWindow_->hideWindow(true);
        floatingVideoMgrRefreshRecording();
    }
}

// --- Per-user updates ---------------------------------------------------------------------------------

void KLFloatingVideoMgr::activeSpeakerChanged()
{
    if (auto window = floatingVideoWindow_)
        window->activeSpeakerChanged();
}

void KLFloatingVideoMgr::activeVideoChanged()
{
    if (auto window = floatingVideoWindow_)
        window->activeVideoChanged();
}

// The single video when it shows that user.
ns::Ref<KLConfBaseVideoView> KLFloatingVideoMgr::singleVideoOf(int userId) const
{
    // Null when there is no window, no single video or another user in it. The result is a counted
    // reference, so the view survives the call made on it.
    KLConfBaseVideoView* single = floatingVideoWindow_ ? floatingVideoWindow_->singleVideoView() : nullptr;
    if (!single || !floatingVideoMgrSameUser(int(single->userID()), userId))
        return nullptr;
    return ns::protect(single);
}

void KLFloatingVideoMgr::forceUpdateAllVideos(uint64_t flags)
{
    if (auto window = floatingVideoWindow_)
        window->forceUpdateAllVideos(flags);
    for (const auto& view : floatingVideoMgrViews(userList_))
        view->forceUpdateVideoView(flags);
}

void KLFloatingVideoMgr::updateVideoWithId(int userId, int type)
{
    if (auto window = floatingVideoWindow_; window && singleVideoOf(userId))
        window->updateWithType(type);
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId)) {
            view->updateWithType(type);
            // The strip is searched only up to the first match, unlike the raise-hand methods,
            // which go through all views.
            return;
        }
    }
}

void KLFloatingVideoMgr::destroyAllRenders()
{
    if (auto window = floatingVideoWindow_)
        window->destroyAllRenders();
    for (const auto& view : floatingVideoMgrViews(userList_))
        view->destroyRender();
}

void KLFloatingVideoMgr::userRaiseHandById(int userId)
{
    if (auto single = singleVideoOf(userId))
        single->showRaiseHandButton();
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId))
            view->showRaiseHandButton();
    }
}

void KLFloatingVideoMgr::userLowerHandById(int userId)
{
    if (auto single = singleVideoOf(userId))
        single->hideRaiseHandButton();
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId))
            view->hideRaiseHandButton();
    }
}

void KLFloatingVideoMgr::lowerAllUsersHand()
{
    // Only the strip's views are reached here, not the single video in the window.
    for (const auto& view : floatingVideoMgrViews(userList_))
        view->hideRaiseHandButton();
}

void KLFloatingVideoMgr::updateKubiStatusWithUserId(int userId)
{
    if (auto single = singleVideoOf(userId))
        single->updateKubiButtonIfRelayout(true);
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        if (floatingVideoMgrSameUser(int(view->userID()), userId)) {
            view->updateKubiButtonIfRelayout(true);
            return;
        }
    }
}

std::optional<std::vector<KLRecordBlockInfo>> KLFloatingVideoMgr::getVideosArrayForRecording() const
{
    switch (displayingVideoType_) {
    case kFloatingMinimal:
        return std::nullopt;
    // Answered before visibility is checked, so a hidden talking line still gives an empty list
    // and not nullopt.
    case kFloatingTalking:
    case kFloatingNone:
        return std::vector<KLRecordBlockInfo>{};
    default:
        break;
    }
    if (!floatingVideoWindow_ || !floatingVideoWindow_->isVisible())
        return std::nullopt;
    ns::Ref<ns::Screen> screen = floatingVideoWindow_->screen();
    const double screenHeight = screen ? screen->frame().size.height : 0;
    auto fromScreenTop = [screenHeight](ns::Rect r) {
        // Turns a rectangle measured from the bottom into one measured from the top. Example:
        // height 900, y 100 and rectangle height 200 give 900 - 100 - 200 = 600.
        r.origin.y = screenHeight - r.origin.y - r.size.height;
        return r;
    };
    std::vector<KLRecordBlockInfo> blocks;
    if (displayingVideoType_ != kFloatingUserList) {
        KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
        const int user = helper.getUserCount() == 2 ? 1 : (videoMgr_ ? videoMgr_->getFloatSingleVideoID() : 0);
        // getVideoFrame goes straight into the flip, so it has to be in screen coordinates
        // already. The id is the constant 1 with exactly two users, else the manager's
        // single-video id, or 0 without a manager.
        blocks.push_back({int32_t(user), fromScreenTop(floatingVideoWindow_->getVideoFrame())});
        return blocks;
    }
    for (const auto& view : floatingVideoMgrViews(userList_)) {
        ns::View* parent = view->superview();
        // A view's frame is relative to its superview, so it is converted to window coordinates,
        // then to the screen, and flipped last.
        const ns::Rect inWindow = parent ? parent->convertRectToView(view->frame(), nullptr) : view->frame();
        blocks.push_back({int32_t(view->userID()), fromScreenTop(floatingVideoWindow_->convertRectToScreen(inWindow))});
    }
    return blocks;
}
