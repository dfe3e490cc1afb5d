/*
 * Holds the status items of the meeting window's top bar, finds them by tag and places them by
 * hand. The update methods change which items exist or are hidden and then ask for a relayout,
 * which reads the visible items' sizes, sets a right-hand group, flows the others into rows and
 * finally sizes the container to the rows used. Mouse-down events passed to it close open menus
 * the pointer is not on. initWithToolbarController must come first, because the row positions
 * count on its flipped coordinates.
 */
#include "toolbar/KXConfButtonContainer.h"

#include "controls/KLComImageButton.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/layout/KXRelayoutBatch.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLLiveStreamView.h"
#include "toolbar/KLQuickStartHelper.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Event.h"

#include <cmath>
#include <string>
#include <utility>

void KXConfButtonContainer::initWithToolbarController(KXConfToolbarController* controller)
{
    controller_ = controller;
    // With y growing downwards, row 0 is the top row and further rows are added below it.
    setFlipped(true);
    setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
}

void KXConfButtonContainer::receiveEvent(ns::Event& event)
{
    using T = ns::EventType;
    const T type = event.type();
    if (type != T::LeftMouseDown && type != T::RightMouseDown && type != T::OtherMouseDown)
        return;
    // Closing a menu can run code outside this class, so the container is kept alive until both
    // menus have been looked at.
    auto protect = ns::protect(this);
    if (noVideoUserMenu_ && noVideoUserMenu_->isShowing() && !noVideoUserMenu_->isMouseOnMenu())
        closeMenu();
    auto* live = dynamic_cast<KLLiveStreamView*>(viewWithTag(kLiveStreamViewTag));
    KLMenu* channels = live ? live->liveStreamMenu() : nullptr;
    if (channels && channels->isShowing() && !channels->isMouseOnMenu())
        live->closeLiveSteamMenu();
}

void KXConfButtonContainer::closeMenu()
{
    // The member is emptied before the menu is told to close. If closing calls back into
    // requestCloseMenu, the menu no longer matches the member and is not closed a second time; the
    // local reference keeps it alive until its delegate is cleared.
    auto closing = std::exchange(noVideoUserMenu_, nullptr);
    if (!closing)
        return;
    closing->closeAllMenu();
    closing->setMenuDelegate(nullptr);
}

void KXConfButtonContainer::requestCloseMenu(KLMenu* menu)
{
    if (menu && menu == noVideoUserMenu_.get())
        closeMenu();
}

// --- Status items --------------------------------------------------------------------------

namespace {

constexpr float kContainerFirstX = 10;
constexpr float kContainerGap = 5;
constexpr int kContainerTwoPeople = 2;
constexpr const char* kContainerSelfViewKey = "LN_Show_Self_View_40266";
constexpr const char* kContainerSelfViewImage = "icon_topbar_showMyself_normal";

// The flow group's order, left to right and row by row.
constexpr int kContainerFlowOrder[] = {1014, 1026, 1012, 1025, 1024, 1003, 1015, 1000,
                                       1016, 1002, 1019, 1001, 1010, 1023};

ns::View* containerVisibleItem(ns::View& container, int tag)
{
    ns::View* item = container.viewWithTag(tag);
    // A hidden item is treated like an absent one, so it takes no room and its neighbours close
    // up.
    return item && !item->isHidden() ? item : nullptr;
}

} // namespace

void KXConfButtonContainer::updateUI()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    setHidden(helper && helper->isInSilentMode());
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isShowSharingWithSplitView()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        // Going back needs a received share while the window shows video, outside dual mode. This
        // step only hides the button when that fails; it does not show it again.
        const bool canGoBack = !(registry && registry->isDualMode()) && helper && helper->isReceivingSharing() &&
                               main->isWindowShowingVideo();
        if (!canGoBack) {
            if (ns::View* back = viewWithTag(kBackToSharingTag))
                back->setHidden(true);
        }
    }
    updateShowSelfView();
    relayoutUI();
}

void KXConfButtonContainer::onUserUpdated()
{
    auto protect = ns::protect(this);
    updateKubiButton();
    // The number of users is one of the conditions for the self-view button, so it is worked out
    // again here.
    updateShowSelfView();
    relayoutUI();
}

void KXConfButtonContainer::updateAllButtons()
{
    auto protect = ns::protect(this);
    updateE2EView(false);
    updateBandWidthButton(false);
    updateAudioWatermarkView(false);
    updateLeaderShipStatus(false);
    updateBacktoSharingButton(false);
    updateUnlockButton(false);
    updateKeypad(false);
    updateMeetingInfoButton();
    // Placing comes last because it reads the widths and hidden flags that the updates above may
    // change.
    relayoutUI();
}

ns::Point KXConfButtonContainer::calculationPosition(int& row, float rowWidth, float rowHeight, float& leave,
                                                     float width, float height)
{
    float x = 0;
    // leave is the width left in the current row, and an item needs its own width plus the gap.
    // With a row width of 300 and leave 290, a first item 100 wide goes to x 10 and leaves 185, a
    // second goes to x 115 and leaves 80, and a third does not fit and starts row 1 at x 10. An
    // item wider than the row is not shrunk; it makes leave negative, so the next one wraps.
    if (leave - kContainerGap - width >= 0) {
        x = rowWidth - leave;
        leave -= width + kContainerGap;
    } else {
        ++row;
        x = kContainerFirstX;
        leave = rowWidth - width - kContainerFirstX;
    }
    // Centred in its row: with rows 40 high, an item 20 high in row 1 gets y 50.
    const float y = static_cast<float>(row) * rowHeight + (rowHeight - height) / 2;
    return ns::Point(x, y);
}

void KXConfButtonContainer::relayoutUI()
{
    // The lambda holds a plain this, so a protected reference to the container is handed over
    // along with it.
    KXRelayoutBatch::runOrKeep(ns::protect(this), [this] { relayoutUINow(); });
}

void KXConfButtonContainer::relayoutUINow()
{
    auto protect = ns::protect(this);
    ++relayoutCount_;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const ns::Rect r = layout ? layout->getButtonsContainerViewResizingRect(window()) : ns::Rect();
    const ns::Rect s = superview() ? superview()->bounds() : ns::Rect();
    const float rowHeight = static_cast<float>(KXConfLayoutMgr::kButtonsContainerViewHeight);
    const float rWidth = static_cast<float>(r.size.width);
    const float rHeight = static_cast<float>(r.size.height);
    float available = rWidth;
    // leave stays 10 below available while the right-hand group is placed, which puts the first
    // flow item at x 10 if it fits.
    float leave = available - kContainerFirstX;
    int row = 0;

    // The right-hand group: self view and name watermark 5 points apart,
    // the clock against them.
    for (int tag : {kShowSelfViewTag, kNameWatermarkTag, kClockTag}) {
        ns::View* item = containerVisibleItem(*this, tag);
        if (!item)
            continue;
        const float w = static_cast<float>(item->frame().size.width);
        const float h = static_cast<float>(item->frame().size.height);
        // This group comes before the flow because it narrows the rows. With a width of 800, a
        // self-view button 125 wide goes to x 670 and makes available 670; a clock 60 wide then
        // goes to x 605 and makes it 610. Every flow row, not just the first, uses the narrowed
        // width.
        item->setFrame(ns::Rect(available - w - kContainerGap, (rHeight - h) / 2, w, h));
        const float used = tag == kClockTag ? w : w + kContainerGap;
        available -= used;
        leave -= used;
    }

    for (int tag : kContainerFlowOrder) {
        ns::View* item = containerVisibleItem(*this, tag);
        if (!item)
            continue;
        float w = static_cast<float>(item->frame().size.width);
        float h = static_cast<float>(item->frame().size.height);
        if (tag == kAudioWatermarkTag) {
            // Rounded up so that a fractional size such as 120.3 gets 121 points and is not cut
            // short.
            w = std::ceil(w);
            h = std::ceil(h);
        }
        const ns::Point at = calculationPosition(row, available, rowHeight, leave, w, h);
        item->setFrame(ns::Rect(at.x, at.y, w, h));
        if (tag == kLiveStreamViewTag) {
            KXConfToolbarTipsMgr* tips = controller_ ? controller_->tipsMgr() : nullptr;
            // The tip is updated only after the live-stream view has its new frame.
            if (tips)
                tips->updateIndicatorTipWithTag(1);
        }
    }

    for (int tag : {kNoVideoBannerTag, kAttendeeTalkingBannerTag}) {
        ns::View* banner = containerVisibleItem(*this, tag);
        if (!banner)
            continue;
        float w = static_cast<float>(banner->frame().size.width);
        if (w > rWidth)
            w = std::floor(rWidth);
        // Centred on the superview, then pulled left if it would pass the container's right edge.
        // With a superview 1000 wide, a container 600 wide and a banner of 400, x is first 300,
        // and since 700 exceeds 600 it becomes 200.
        float x = (static_cast<float>(s.size.width) - w) / 2;
        if (x + w > rWidth)
            x = std::floor(rWidth - w);
        banner->setFrame(ns::Rect(x, 0, w, banner->frame().size.height));
    }

    for (int tag : {kBroadcastBarTag, kBreakoutNoticeTag}) {
        ns::View* notice = containerVisibleItem(*this, tag);
        if (!notice)
            continue;
        const float w = static_cast<float>(notice->frame().size.width);
        const float h = static_cast<float>(notice->frame().size.height);
        notice->setFrame(ns::Rect((rWidth - w) / 2, (rHeight - h) / 2, w, h));
    }

    // row is the last row used, counted from 0, so the container stays one row high even when no
    // flow item is visible.
    setFrame(ns::Rect(r.origin.x, r.origin.y, r.size.width, rowHeight * static_cast<float>(row + 1)));
}

void KXConfButtonContainer::updateShowSelfView()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLQuickStartHelper* quickStart = main ? main->quickStartHelper() : nullptr;
    // Offered only when my own video is hidden and none of the other conditions rules it out.
    // Exactly two people rule it out, while one or three do not; a missing helper or main window
    // hides the button too.
    const bool shown = helper && main && !main->isWallViewMode() && !helper->isViewOnly() &&
                       !helper->isShowMySelfVideo() && helper->getUserCount() != kContainerTwoPeople &&
                       !(quickStart && quickStart->isAble2ShowContentQS());
    // The button is made on the first call, even if it is to be hidden at once, and found again by
    // its tag afterwards.
    if (!viewWithTag(kShowSelfViewTag))
        addShowSelfViewButton();
    if (ns::View* item = viewWithTag(kShowSelfViewTag))
        item->setHidden(!shown);
    relayoutUI();
}

void KXConfButtonContainer::addShowSelfViewButton()
{
    auto button = ns::make<KLComImageButton>(ns::Rect(0, 0, 125, 27));
    button->setTag(kShowSelfViewTag);
    button->setBackgroundColor(NSColorFromHexWithAlpha(0x232333, 0.7));
    button->setHoverBackgroundColor(ns::Color::deviceRGB(0.4, 0.4, 0.4, 1));
    button->setPressBackgoundColor(ns::Color::deviceRGB(68.0 / 255, 68.0 / 255, 68.0 / 255, 1));
    button->setTitleColor(ns::Color::deviceRGB(222.0 / 255, 222.0 / 255, 222.0 / 255, 1));
    button->setPressTitleColor(ns::Color::white());
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    // 4 points between the image and the title, 6 after it.
    button->setTitleMargins(4, 6);
    button->setCornerRadius(4);
    button->setButtonStyle(1);
    button->setImage(KXConfImageHelper::getConfImage(kContainerSelfViewImage));
    const std::string text = KXBundleHelper::localizedString(kContainerSelfViewKey);
    button->setTitle(text);
    button->setToolTip(text);
    // Comes after image, title and margins, since the fitted width depends on them and replaces
    // the initial 125.
    button->widthToFit();
    // The container holds the button as a subview, so a strong reference here would keep both
    // alive for good. After the container is gone a click does nothing.
    button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onSwitchShowMyselfView(sender);
    });
    addSubview(button);
}

void KXConfButtonContainer::onSwitchShowMyselfView(ns::Object*)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Only the video manager is told; the button's own visibility changes at the next
    // updateShowSelfView.
    if (auto video = ns::protect(registry ? registry->videoMgr() : nullptr))
        video->toggleShowOrNotMyVideo();
}
