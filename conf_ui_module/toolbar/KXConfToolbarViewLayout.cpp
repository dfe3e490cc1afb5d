// The toolbar's width fitting and placement: which wanted buttons fit the
// window's width, and where the visible ones go.

#include "toolbar/KXConfToolbarView.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "controls/KLMenu.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLButtons.h"

#include "ns/Color.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

using Tag = KXConfToolbarView::Tag;

// The order serves twice: updateButtonState offers room in it, and relayoutUIForNormal places from
// left to right by it. Each menu arrow follows its button, so the button gets room before its
// arrow does.
constexpr std::array<int, 5> kLeftGroup = {Tag::kTagAudioSetting, Tag::kTagAudio, Tag::kTagAudioMenu, Tag::kTagVideo,
                                           Tag::kTagVideoMenu};

// The centre group left to right.
std::vector<int> centreVisualOrder(bool viewOnly)
{
    std::vector<int> order = {Tag::kTagInvite, Tag::kTagParticipants};
    // A view-only attendee gets Chat and Hand ahead of Q&A; for others Chat comes after the share
    // arrow and Hand is left out.
    if (viewOnly)
        order.insert(order.end(), {Tag::kTagChat, Tag::kTagHand});
    order.insert(order.end(), {Tag::kTagQA, Tag::kTagPolling, Tag::kTagShare, Tag::kTagShareMenu});
    if (!viewOnly)
        order.push_back(Tag::kTagChat);
    order.insert(order.end(), {Tag::kTagRecord, Tag::kTagCC, Tag::kTagCCMenu, Tag::kTagBO, Tag::kTagSupport,
                               Tag::kTagInterpretation, Tag::kTagMore});
    return order;
}

// The centre group in the order it keeps its buttons when room is short.
std::vector<int> centrePriorityOrder(bool viewOnly)
{
    // Earlier entries keep their place longest. Interpretation and More are absent because
    // updateButtonState takes their room before it walks this list. A centre button added to the
    // visual order needs an entry here too, or the fitting will not decide on it.
    std::vector<int> order = {Tag::kTagShare, Tag::kTagShareMenu, Tag::kTagInvite, Tag::kTagParticipants};
    if (viewOnly)
        order.insert(order.end(), {Tag::kTagChat, Tag::kTagHand});
    order.insert(order.end(), {Tag::kTagQA, Tag::kTagPolling});
    if (!viewOnly)
        order.push_back(Tag::kTagChat);
    order.insert(order.end(), {Tag::kTagRecord, Tag::kTagCC, Tag::kTagCCMenu, Tag::kTagBO, Tag::kTagSupport});
    return order;
}

// The step from one placed button to the next: the width plus a one-point gap, rounded up so
// positions stay whole. A width of 40.2 gives 41.2, so 42.
double slotOf(const ns::View* button)
{
    return std::ceil(button->frame().size.width + 1);
}

// The same width and gap without the rounding, used when updateButtonState counts down the room: a
// width of 40.2 costs 41.2.
double costOf(const ns::View* button)
{
    return button->frame().size.width + 1;
}

KLBreakoutSessionMgr* layoutBOMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->BOMgr() : nullptr;
}

} // namespace

// Counts a wanted button even while it is hidden, so the result tells what the toolbar would like
// to show. An unwanted or missing button counts 0.
double KXConfToolbarView::getViewWidthByTag(int tag) const
{
    KLButton* button = buttonWithTag(tag);
    return button && isWanted(tag) ? slotOf(button) : 0;
}

// Counts what is visible at this moment, wanted or not, so the result changes with each fitting.
double KXConfToolbarView::getViewWidthIgnoreHiddenByTag(int tag) const
{
    KLButton* button = buttonWithTag(tag);
    return button && !button->isHidden() ? slotOf(button) : 0;
}

// Covers the left group, interpretation, More and Leave, but no other centre button, since those
// may give way. In relayoutUI it runs before updateButtonState, so it sees the hidden flags as
// they stood before the new fitting.
double KXConfToolbarView::getMinWidthNeededForToolbar() const
{
    double width = getViewWidthIgnoreHiddenByTag(kTagAudioSetting) + 5;
    for (int tag : {kTagAudio, kTagAudioMenu, kTagVideo, kTagVideoMenu, kTagInterpretation, kTagMore})
        width += getViewWidthIgnoreHiddenByTag(tag);
    return width + 12 + getViewWidthIgnoreHiddenByTag(kTagLeave);
}

float KXConfToolbarView::getTotalWidthNeededForToolbar() const
{
    // Every wanted button counts, the interpretation button and the caption
    // arrow included: leaving either out lets the fitting hide it while More
    // stays hidden, and a hidden wanted button must always be under More.
    float width = static_cast<float>(getViewWidthByTag(kTagAudioSetting));
    width += 5.0f;
    // The sum uses rounded slots plus 5 and 12 for margins. updateButtonState asks for it only
    // when More is not wanted, so the More entry further down adds 0 there.
    for (int tag : {kTagAudio, kTagAudioMenu, kTagVideo, kTagVideoMenu})
        width += static_cast<float>(getViewWidthByTag(tag));
    width += 12.0f;
    for (int tag : {kTagLeave, kTagInvite, kTagParticipants, kTagShare, kTagShareMenu, kTagChat, kTagRecord, kTagQA,
                    kTagPolling, kTagBO, kTagHand, kTagCC, kTagSupport, kTagMore, kTagInterpretation, kTagCCMenu})
        width += static_cast<float>(getViewWidthByTag(tag));
    return width;
}

// Reads the hidden flags, so it must run after updateButtonState has settled them;
// relayoutUIForNormal uses the result to centre the group.
float KXConfToolbarView::getCenterButtonsWidth() const
{
    float width = 0;
    for (int tag : {kTagInvite, kTagParticipants, kTagShare, kTagShareMenu, kTagChat, kTagRecord, kTagQA, kTagPolling,
                    kTagMore, kTagBO, kTagHand, kTagCC, kTagSupport, kTagInterpretation})
        width += static_cast<float>(getViewWidthIgnoreHiddenByTag(tag));
    return width;
}

void KXConfToolbarView::relayoutUI()
{
    auto protect = ns::protect(this);
    // Without a layout manager the rectangle starts empty, and its width then comes from the
    // minimum alone.
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    ns::Rect rect = layout ? layout->getToolbarViewResizingRect(window()) : ns::Rect();
    // The toolbar may be wider than its window: what must always show does.
    rect.size.width = std::max(rect.size.width, getMinWidthNeededForToolbar());
    if (!ns::equalRects(frame(), rect))
        setFrame(rect);
    // The order matters: the fitting reads bounds(), so the frame is set first; the placement
    // reads the hidden flags, so it follows the fitting; the tips are moved last, once the buttons
    // have their places.
    updateButtonState();
    relayoutUIForNormal();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* controller = main ? main->toolbarController() : nullptr;
    if (auto tips = ns::protect(controller ? controller->tipsMgr() : nullptr))
        tips->updateWindowTipPosition();
}

// Hands out the width greedily. room starts as the whole width and shrinks with each button shown:
// More and interpretation first, then the left group, the margin and Leave, and the centre group
// from what remains. Only visibility changes here; relayoutUIForNormal does the moving.
void KXConfToolbarView::updateButtonState()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool webinar = helper->isWebinar();
    KLBreakoutSessionMgr* bo = layoutBOMgr();
    const bool breakout = bo && bo->isBOSession();
    const bool viewOnly = helper->isViewOnly();
    double room = std::floor(bounds().size.width);

    if (KLButton* more = buttonWithTag(kTagMore)) {
        if (isWanted(kTagMore)) {
            more->setHidden(false);
            room -= costOf(more);
        } else if (room >= getTotalWidthNeededForToolbar()) {
            more->setHidden(true);
        } else {
            more->setHidden(false);
            room -= more->frame().size.width;
        }
    }
    if (KLButton* interpretation = buttonWithTag(kTagInterpretation);
        interpretation && isWanted(kTagInterpretation) && room - costOf(interpretation) >= 0) {
        interpretation->setHidden(false);
        room -= costOf(interpretation);
    }
    // A button that does not fit does not stop the ones after it. With 50 left and costs of 61 and
    // 21, the first is hidden and the second shown, leaving 29.
    for (int tag : kLeftGroup) {
        KLButton* button = buttonWithTag(tag);
        if (!button || !isWanted(tag))
            continue;
        const bool fits = room - costOf(button) >= 0;
        button->setHidden(!fits);
        if (fits)
            room -= costOf(button);
    }
    // room may drop below zero from here on, and then no wanted centre button fits. Leave is never
    // hidden by the fitting; its width is simply taken off.
    room -= 12;
    if (KLButton* leave = buttonWithTag(kTagLeave); leave && !leave->isHidden())
        room -= costOf(leave);

    // Once a button fails to fit, all later ones are hidden, even narrower ones, so the priority
    // order holds. With 100 left and costs of 61, 51 and 21, only the first is shown, although 21
    // would fit in the remaining 39. Hand is the exception: it can be hidden without ending the
    // fitting.
    bool fitting = true;
    for (int tag : centrePriorityOrder(viewOnly)) {
        KLButton* button = buttonWithTag(tag);
        if (!button)
            continue;
        // Unwanted buttons keep the state they have, except the caption arrow, which is hidden
        // here.
        if (!isWanted(tag)) {
            if (tag == kTagCCMenu)
                button->setHidden(true);
            continue;
        }
        // Kept wanted, so More offers them.
        if ((tag == kTagInvite && (breakout || webinar)) || (tag == kTagRecord && webinar)) {
            // Takes no room and leaves fitting alone, so the buttons after it can still be shown.
            button->setHidden(true);
            continue;
        }
        const bool fits = fitting && room - costOf(button) >= 0;
        // Support is last in the priority order, so nothing after it needs the remaining room and
        // its cost is not taken off.
        if (tag == kTagSupport) {
            button->setHidden(!fits);
            continue;
        }
        button->setHidden(!fits);
        if (fits)
            room -= costOf(button);
        else if (tag != kTagHand)
            fitting = false;
    }
}

void KXConfToolbarView::relayoutUIForNormal()
{
    const ns::Rect b = bounds();
    const double height = b.size.height;
    // Centres each button vertically by its own height: a height of 40 in a toolbar of 52 gives y
    // = 6.
    auto place = [height](ns::View* button, double x) {
        const ns::Size size = button->frame().size;
        button->setFrameOrigin(ns::Point(x, (height - size.height) / 2));
    };
    double x = 0;
    for (int tag : kLeftGroup) {
        KLButton* button = buttonWithTag(tag);
        if (!button || button->isHidden())
            continue;
        place(button, x);
        x += slotOf(button);
    }
    // With Leave hidden the centre group may use the space up to the toolbar's right edge.
    double right = b.size.width;
    if (KLButton* leave = buttonWithTag(kTagLeave); leave && !leave->isHidden()) {
        right = b.size.width - leave->frame().size.width;
        place(leave, right);
    }
    // x is where the left group ended. Half of the free space goes before the centre group: with
    // the left group ending at 200, Leave starting at 900 and a centre width of 500, it starts at
    // 300 and ends at 800, 100 from either side.
    x = std::ceil((std::floor(right) + x - getCenterButtonsWidth()) / 2);
    for (int tag : centreVisualOrder(KXConfHelper::sharedConfHelper()->isViewOnly())) {
        KLButton* button = buttonWithTag(tag);
        if (!button || button->isHidden())
            continue;
        place(button, x);
        x += slotOf(button);
    }
}

void KXConfToolbarView::updateMoreButtonBackground()
{
    KLButton* more = buttonWithTag(kTagMore);
    KLButton* chat = buttonWithTag(kTagChat);
    if (!more || !chat)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfChatMgr* chatMgr = registry ? registry->chatMgr() : nullptr;
    const int unread = chatMgr ? chatMgr->getUnreadChatCount() : 0;
    // Orange is used only when the Chat button is wanted but had no room; a visible or unwanted
    // Chat leaves More in its normal colours. The result depends on chat's hidden flag, so it is
    // out of date after a new fitting until this runs again.
    if (unread != 0 && isWanted(kTagChat) && chat->isHidden()) {
        // Unread chat waits under More.
        more->setNormalBackgroundColor(ns::Color::deviceRGB(1.0, 0.431, 0.0));
        more->setHoverBackgroundColor(ns::Color::deviceRGB(1.0, 0.514, 0.149));
        more->setPressBackgoundColor(ns::Color::deviceRGB(1.0, 0.514, 0.149));
        more->setTitleColor(ns::Color::white());
        more->setPressTitleColor(ns::Color::deviceRGB(0.4, 0.188, 0.0));
    } else {
        // While its menu is open, More keeps the hover shade as its normal background; otherwise
        // null leaves it without one. closeMoreMenu empties its slot before calling this, so the
        // shade goes away with the menu.
        const bool menuOpen = moreMenu() && moreMenu()->isShowing();
        more->setNormalBackgroundColor(menuOpen ? ns::Color::calibratedWhite(1.0, 0.15) : nullptr);
        more->setHoverBackgroundColor(ns::Color::calibratedWhite(1.0, 0.15));
        more->setPressBackgoundColor(ns::Color::calibratedWhite(1.0, 0.15));
        more->setTitleColor(ns::Color::calibratedWhite(220.0 / 255));
        more->setPressTitleColor(ns::Color::calibratedWhite(145.0 / 255));
    }
    more->setNeedsDisplay(true);
}
