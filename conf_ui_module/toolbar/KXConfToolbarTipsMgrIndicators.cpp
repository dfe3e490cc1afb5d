// The indicator tips of the toolbar tips manager: tip windows known by a tag
// 1 to 9, anchored per tag, shown, re-anchored and removed by any feature.

#include "toolbar/KXConfToolbarTipsMgr.h"

#include "Audio/KLAudioMgr.h"
#include "core/IRnxAudioAPI.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KLBlockView.h"
#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <cmath>

namespace {

// Delayed removals are scheduled and cancelled under this name together with the tip window as
// argument, so cancelling for one tip leaves the timers of the others running. Both sides must use
// the same pair.
constexpr const char* kRemoveIndicatorPerform = "removeIndicatorTipWithWindow";

KXConfToolbarController* indicatorToolbar()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

ns::Rect indicatorButtonFrame(int tag)
{
    // A missing main UI, toolbar or view ends in a zero rectangle rather than a failure, so a tip
    // anchored on it would point at the screen origin.
    KXConfToolbarController* toolbar = indicatorToolbar();
    KXConfToolbarView* view = toolbar ? toolbar->toolbarView() : nullptr;
    return view ? view->buttonFrameWithTag(tag) : ns::Rect();
}

KLShareMgr* indicatorShareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

// The screen the temporarily-unmuted tip shows on.
ns::Ref<ns::Screen> tempUnmuteScreen()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLShareMgr* share = indicatorShareMgr();
    if (helper->isSendingSharing() && share && !share->isEnableShareKeloWindows()) {
        if (auto screen = share->getFITScreen())
            return screen;
    }
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr()) {
        if (auto screen = main->getWindowScreen())
            return screen;
    }
    return ns::Screen::mainScreen();
}

// The anchor on the arrow's edge of the rectangle, by side group.
ns::Point indicatorAnchor(ns::Rect r, int side)
{
    // Sides fall into four groups of three, one for each edge, and y grows upwards. For a
    // rectangle at (100, 50) sized 40 by 20, side 0 gives (100, 60), side 1 gives (120, 50), side
    // 2 gives (140, 60) and side 3 gives (120, 70). An unknown side gives (0, 0).
    switch (side) {
    case 0: case 4: case 5: return ns::Point(r.origin.x, r.origin.y + r.size.height / 2);
    case 1: case 10: case 11: return ns::Point(r.origin.x + r.size.width / 2, r.origin.y);
    case 2: case 6: case 7: return ns::Point(r.origin.x + r.size.width, r.origin.y + r.size.height / 2);
    case 3: case 8: case 9: return ns::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height);
    default: return ns::Point();
    }
}

// Draws the temporarily-unmuted tip: the level image, its top 25 points
// below the view's top, and the text centred in the space below it.
void drawTempUnmuteTip(ns::Rect v)
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    const int level = audio ? audio->GetMicLevel() : 0;
    // Starts at the view's top, so that without a level image the text is centred in the whole
    // height. Once an image is drawn, its bottom edge takes over as the upper limit.
    double textTop = v.origin.y + v.size.height;
    // One picture per level, "temp_talk_0" to "temp_talk_10".
    const std::string levelImage = ns::str::formatv(KXConfToolbarTipsMgr::kTempTalkImageFormat, level);
    if (auto image = KXConfImageHelper::getConfImage(levelImage)) {
        const ns::Size size = image->size();
        // In a view 150 high, an image 60 high gets its bottom at 150 - 25 - 60 = 65. Rounding up
        // keeps the origin on whole points.
        const ns::Rect dest(std::ceil(v.origin.x + v.size.width / 2 - size.width / 2),
                            std::ceil(v.origin.y + v.size.height - 25 - size.height), size.width, size.height);
        image->drawInRect(dest, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0);
        textTop = dest.origin.y;
    }
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Center;
    style->lineBreakMode = ns::LineBreakMode::WordWrapping;
    auto text = ns::AttributedString::create(
        KXBundleHelper::localizedString(KXConfToolbarTipsMgr::kTempUnmuteTip),
        ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(15))},
                 {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white(1))},
                 {ns::ParagraphStyleAttributeName, ns::Value(style)}});
    // Wrapping at 30 points less than the view's width leaves at least 15 points free on both
    // sides of the centred text.
    const ns::Size bound =
        text->boundingRect(ns::Size(v.size.width - 30, 0),
                           ns::StringDrawingUsesLineFragmentOrigin | ns::StringDrawingUsesFontLeading)
            .size;
    // The vertical centring counts from 0, so it relies on bounds that start at y 0. With textTop
    // at 65 and text 18 high, the origin is 23.5, rounded up to 24.
    text->drawInRect(ns::Rect(std::ceil(v.origin.x + v.size.width / 2 - bound.width / 2),
                              std::ceil((textTop - bound.height) / 2), bound.width, bound.height));
}

} // namespace

// --- Registration ----------------------------------------------------------------------------------------

void KXConfToolbarTipsMgr::showIndicatorTip(ns::Ref<KLTipWindow> window, ns::Window* parentWindow, float delayHide)
{
    if (!window)
        return;
    // Keeps the manager alive until the end of the call, in case one of the window calls below
    // leads to its last reference being dropped.
    auto protect = ns::protect(this);
    // Showing a registered window again drops its pending removal and re-anchors it, so a new
    // delay replaces the old one and a delay of 0 leaves it open. A different window with the same
    // tag is appended behind the old one, and lookups by tag find the older. That is why the show
    // methods below remove or reuse an existing tip first.
    if (getIndicatorTipWithTag(window->tag()) == window.get()) {
        ns::cancelPerforms(this, kRemoveIndicatorPerform, ns::Value(ns::Ref<ns::Object>(window)));
        updateIndicatorTipWithTag(window->tag());
    } else {
        indicatorTipArray_.push_back(window);
    }
    // A window must leave its old parent before it can join another. Passing a null parent also
    // detaches it, which turns the tip into a free-standing window.
    if (ns::Window* current = window->parentWindow(); current && current != parentWindow)
        current->removeChildWindow(window.get());
    // The check for an existing parent prevents attaching twice when the tip is shown again on the
    // same window. A hidden parent is not used; the tip is then only ordered front below.
    if (parentWindow && !window->parentWindow() && parentWindow->isVisible())
        parentWindow->addChildWindow(window, ns::WindowOrderingMode::Above);
    if (!window->isVisible())
        window->orderFront();
    // The small threshold treats zero and rounding remnants alike: no timer is set and the tip
    // stays until something removes it.
    if (delayHide > 0.000001f) {
        ns::Weak<KLTipWindow> weak = window;
        ns::perform(
            this, kRemoveIndicatorPerform, delayHide,
            [this, weak] {
                // Removal goes by window, not by tag, so a late timer cannot take down a newer tip
                // that has the same tag.
                if (auto tip = weak.lock())
                    removeIndicatorTipWithWindow(tip.get());
            },
            ns::Value(ns::Ref<ns::Object>(window)));
    }
}

KLTipWindow* KXConfToolbarTipsMgr::getIndicatorTipWithTag(int tag) const
{
    // Tag 0 stands for all tips in updateIndicatorTipWithTag, so it never names a single one here.
    // The returned pointer is borrowed: the array holds the reference, and a caller that goes on
    // to remove the tip must protect it first.
    if (tag == 0)
        return nullptr;
    for (const auto& window : indicatorTipArray_) {
        if (window->tag() == tag)
            return window.get();
    }
    return nullptr;
}

void KXConfToolbarTipsMgr::updateIndicatorTipWithTag(int tag)
{
    // Walks a copy that holds its own references, so the loop stays valid if moving or redrawing a
    // window leads to a tip being added or removed.
    for (const auto& window : std::vector(indicatorTipArray_)) {
        if (tag != 0 && window->tag() != tag)
            continue;
        const int side = window->side();
        // The side is kept and only the point is worked out afresh. A tip's first point must
        // therefore lie on the edge its side stands for, or the tip would jump at the first
        // relayout.
        window->setPoint(indicatorAnchor(getTipArrowBaseRectWithTag(window->tag()), side), side);
        window->reDisplay();
        if (tag != 0)
            return;
    }
}

void KXConfToolbarTipsMgr::removeIndicatorAt(size_t index)
{
    // The local reference keeps the window alive once the array lets go of it. The entry is erased
    // before any window call, so code reached from those calls no longer finds the tip and cannot
    // remove it twice. The index must be in range.
    auto window = indicatorTipArray_[index];
    indicatorTipArray_.erase(indicatorTipArray_.begin() + static_cast<std::ptrdiff_t>(index));
    ns::cancelPerforms(this, kRemoveIndicatorPerform, ns::Value(ns::Ref<ns::Object>(window)));
    if (ns::Window* parent = window->parentWindow())
        parent->removeChildWindow(window.get());
    window->cleanUp();
    window->orderOut();
}

void KXConfToolbarTipsMgr::removeIndicatorTipWithTag(int tag)
{
    for (size_t i = 0; i < indicatorTipArray_.size(); ++i) {
        if (indicatorTipArray_[i]->tag() == tag) {
            // Returning at once matters, because the erase shifts the later entries and the index
            // no longer fits. An unknown tag changes nothing.
            removeIndicatorAt(i);
            return;
        }
    }
}

void KXConfToolbarTipsMgr::removeIndicatorTipWithWindow(KLTipWindow* window)
{
    for (size_t i = 0; i < indicatorTipArray_.size(); ++i) {
        // The pointer is only compared, so null or a window that was already removed is simply not
        // found.
        if (indicatorTipArray_[i].get() == window) {
            removeIndicatorAt(i);
            return;
        }
    }
}

void KXConfToolbarTipsMgr::removeAllIndicatorTip()
{
    // The whole list moves into a local before any window is touched. Code reached from the
    // teardown then sees no registered tips, while the local references keep the windows alive to
    // the end of the loop.
    auto tips = std::move(indicatorTipArray_);
    indicatorTipArray_.clear();
    for (const auto& window : tips) {
        ns::cancelPerforms(this, kRemoveIndicatorPerform, ns::Value(ns::Ref<ns::Object>(window)));
        if (ns::Window* parent = window->parentWindow())
            parent->removeChildWindow(window.get());
        window->cleanUp();
        window->orderOut();
    }
}

// --- Anchors and clicks ----------------------------------------------------------------------------------------

ns::Rect KXConfToolbarTipsMgr::getTipArrowBaseRectWithTag(int tag) const
{
    KXConfToolbarController* toolbar = indicatorToolbar();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Rectangles are looked up afresh on every call, so re-anchoring follows a button that has
    // moved. Whenever the owner of a button is missing, the result is a zero rectangle.
    switch (tag) {
    case kIndicatorTipLiveStream: {
        KXConfButtonContainer* container = toolbar ? toolbar->buttonContainer() : nullptr;
        return container ? container->liveStreamTipRect() : ns::Rect();
    }
    case kIndicatorTipWaitingRoom:
        return indicatorButtonFrame(KXConfToolbarView::kTagParticipants);
    case kIndicatorTipJoinComputerAudio: {
        KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
        return audio ? audio->joinComputerButtonFrame() : ns::Rect();
    }
    case kIndicatorTipSelectAudioDevice:
        return indicatorButtonFrame(KXConfToolbarView::kTagAudioMenu);
    case kIndicatorTipCannotJoinAudioInToolBar:
        return toolbar ? toolbar->audioOptionButtonFrame() : ns::Rect();
    case kIndicatorTipCannotJoinAudioInFitBar: {
        KLShareMgr* share = indicatorShareMgr();
        KLFitMgr* fit = share ? share->getFitMgr() : nullptr;
        return fit ? fit->audioOptionButtonFrame() : ns::Rect();
    }
    case kIndicatorTipTempUnmute: {
        auto screen = tempUnmuteScreen();
        if (!screen)
            return {};
        ns::Rect r = screen->visibleFrame();
        // Flattening the rectangle leaves just the bottom edge of the visible area. A frame at (0,
        // 80) sized 1440 by 795 becomes a line at y 80, so the tip's side 3, which normally takes
        // the top edge, yields (720, 80), the bottom centre.
        r.size.height = 0;
        return r;
    }
    case kIndicatorTipAudioError: {
        ns::Rect r = indicatorButtonFrame(KXConfToolbarView::kTagAudio);
        // While the toolbar is hidden, the button's rectangle is lowered by the toolbar's height:
        // a button at y 300 with a height of 50 gives 250. Without a layout manager it stays where
        // it is.
        if (toolbar && toolbar->isToolbarHidden()) {
            KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
            r.origin.y -= layout ? layout->getToolBarViewHeight() : 0;
        }
        return r;
    }
    case kIndicatorTipInterpretLanguage:
        return indicatorButtonFrame(KXConfToolbarView::kTagInterpretation);
    default:
        return {};
    }
}

void KXConfToolbarTipsMgr::onIndicatorTipAction(int tag)
{
    // The handlers reached from here may tear down the toolbar, which owns this manager, so it is
    // held until the switch is done.
    auto protect = ns::protect(this);
    switch (tag) {
    case kIndicatorTipLiveStream: {
        KXConfToolbarController* toolbar = indicatorToolbar();
        // The click is passed on to the button container, and this method leaves the tip itself in
        // place.
        if (auto container = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
            container->onLiveStreamTipClicked(nullptr);
        break;
    }
    case kIndicatorTipSelectAudioDevice:
        removeIndicatorTipWithTag(tag);
        KXConfHelper::sharedConfHelper()->setSelectAuduioDeviceDone();
        break;
    case kIndicatorTipCannotJoinAudioInToolBar:
    case kIndicatorTipCannotJoinAudioInFitBar:
    case kIndicatorTipInterpretLanguage:
        removeIndicatorTipWithTag(tag);
        break;
    // Clicks on the waiting-room, join-audio, temporarily-unmuted and audio-error tips do nothing
    // here.
    default:
        break;
    }
}

// --- Tips built here -----------------------------------------------------------------------------------------------

ns::Ref<KLTipWindow> KXConfToolbarTipsMgr::buildStandardIndicatorTip(const std::string& text, ns::Point point,
                                                                    ns::Window* parent, int side, double arrowMargin,
                                                                    int tag)
{
    auto content = ns::make<KLDialogTipView>();
    auto attributed = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                       {ns::ForegroundColorAttributeName, ns::Value(ns::Color::srgb(1, 1, 1, 1))}});
    content->setAttributedContent(attributed);
    // The text is measured wrapped at 200 points and the widest line sets the minimum width: a
    // measured 143.2 becomes 144 + 10 = 154. This has to precede updateUI, which lays out the
    // content with it.
    const double w = attributed->boundingRect(ns::Size(200, 0), ns::StringDrawingUsesLineFragmentOrigin).size.width;
    content->setTipMinWidth(std::ceil(w) + 10);
    content->updateUI();
    auto window = ns::make<KLTipWindow>();
    window->initWithView(content, point, parent, side, 5);
    // The tag must be set before the window goes to showIndicatorTip, which looks it up by tag.
    // The window is returned unregistered, so without that call no tag lookup or removal would
    // reach it.
    window->setTag(tag);
    window->setBorderColor(ns::Color::srgb(1, 1, 1));
    window->setViewBackgroundColor(ns::Color::srgb(0.0980392, 0.0980392, 0.0980392, 1.0));
    window->setViewMargin(20);
    window->setBorderWidth(2);
    window->setCornerRadius(8);
    window->setHasArrow(true);
    window->setDrawsRoundCornerBesideArrow(true);
    window->setArrowBaseWidth(22);
    window->setArrowHeight(11);
    window->setArrowMargin(arrowMargin);
    window->setHasShadow(true);
    window->reDisplay();
    return window;
}

void KXConfToolbarTipsMgr::showCannotJoinAudioTip(int tag, ns::Window* parent, int side, double arrowMargin,
                                                 bool bottomAnchor)
{
    auto protect = ns::protect(this);
    // A show call also works as a refresh: once audio is no longer disabled by a phone call, it
    // removes the tip. This comes before the parent check, so a stale tip goes even when its
    // parent is hidden or missing.
    if (!KXConfHelper::sharedConfHelper()->isDisableAudioForInSipCall()) {
        removeIndicatorTipWithTag(tag);
        return;
    }
    if (!parent || !parent->isVisible())
        return;
    // An existing tip is only moved. Its 30 seconds are not restarted, so repeated calls cannot
    // keep it open.
    if (getIndicatorTipWithTag(tag)) {
        updateIndicatorTipWithTag(tag);
        return;
    }
    const ns::Rect r = getTipArrowBaseRectWithTag(tag);
    // The edge has to match the side for later re-anchoring: side 9 belongs to the top edge and
    // side 11 to the bottom. For a button at (200, 10) sized 60 by 40, the toolbar tip points at
    // (230, 50) and the share toolbar's at (230, 10).
    const ns::Point point(r.origin.x + r.size.width / 2, bottomAnchor ? r.origin.y : r.origin.y + r.size.height);
    auto window = buildStandardIndicatorTip(KXBundleHelper::localizedString(kCannotJoinAudioTip), point, parent, side,
                                            arrowMargin, tag);
    // Only this tag points at a button of the meeting toolbar, so only here is that toolbar
    // brought up with the tip.
    if (tag == kIndicatorTipCannotJoinAudioInToolBar) {
        if (auto toolbar = ns::protect(indicatorToolbar()))
            toolbar->showToolbar(4);
    }
    showIndicatorTip(window, parent, static_cast<float>(kCannotJoinAudioTipDelay));
}

void KXConfToolbarTipsMgr::showCannotJoinAudioTipInToolBar()
{
    showCannotJoinAudioTip(kIndicatorTipCannotJoinAudioInToolBar, KXConfUIMgr::sharedMainWindow(), 9, 20, false);
}

void KXConfToolbarTipsMgr::hideCannotJoinAudioTipInToolBar()
{
    removeIndicatorTipWithTag(kIndicatorTipCannotJoinAudioInToolBar);
}

void KXConfToolbarTipsMgr::showCannotJoinAudioTipInFitBar()
{
    KLShareMgr* share = indicatorShareMgr();
    KLFitMgr* fit = share ? share->getFitMgr() : nullptr;
    // Without a share or fit manager the parent is null, and the shared method then shows nothing,
    // though it can still remove an outdated tip.
    ns::Window* parent = fit ? fit->toolbarWindow() : nullptr;
    showCannotJoinAudioTip(kIndicatorTipCannotJoinAudioInFitBar, parent, 11, 50, true);
}

void KXConfToolbarTipsMgr::hideCannotJoinAudioTipInFitBar()
{
    removeIndicatorTipWithTag(kIndicatorTipCannotJoinAudioInFitBar);
}

bool KXConfToolbarTipsMgr::isVisibleOfCannotJoinAudioTipInFitBar() const
{
    return isTipWndVisible(getIndicatorTipWithTag(kIndicatorTipCannotJoinAudioInFitBar));
}

void KXConfToolbarTipsMgr::showAvailableInterpretLanguageTip(const std::string& text)
{
    auto protect = ns::protect(this);
    // The text may differ from the last time, so the old tip is replaced, not reused; this also
    // keeps a single tip under the tag.
    removeIndicatorTipWithTag(kIndicatorTipInterpretLanguage);
    const ns::Rect r = getTipArrowBaseRectWithTag(kIndicatorTipInterpretLanguage);
    ns::Window* parent = KXConfUIMgr::sharedMainWindow();
    auto window = buildStandardIndicatorTip(text, ns::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height),
                                            parent, 3, 50, kIndicatorTipInterpretLanguage);
    if (auto toolbar = ns::protect(indicatorToolbar()))
        toolbar->showToolbar(4);
    // No delay: the tip stays until it is clicked, hidden, replaced or removed along with the
    // others.
    showIndicatorTip(window, parent, 0);
}

void KXConfToolbarTipsMgr::hideAvailableInterpretLanguageTip()
{
    removeIndicatorTipWithTag(kIndicatorTipInterpretLanguage);
}

void KXConfToolbarTipsMgr::showTempUnmuteTip()
{
    auto protect = ns::protect(this);
    if (auto existing = ns::protect(getIndicatorTipWithTag(kIndicatorTipTempUnmute))) {
        // Shown again: re-anchored and redrawn with the current level.
        showIndicatorTip(existing, nullptr, 0);
        // Re-anchoring alone does not ask for new content. Marking the view dirty runs its drawer
        // again, and that is where the microphone level is read.
        if (ns::View* content = existing->tipContentView())
            content->setNeedsDisplay(true);
        return;
    }
    auto content = ns::make<KLBlockView>(ns::Rect(0, 0, 150, 150));
    // The view owns this drawer, so a strong reference back to the view would form a cycle and
    // neither would be freed.
    content->setDrawer([weak = ns::weakRef(content.get())](ns::Rect) {
        if (auto view = weak.lock())
            drawTempUnmuteTip(view->bounds());
    });
    const ns::Rect r = getTipArrowBaseRectWithTag(kIndicatorTipTempUnmute);
    auto window = ns::make<KLTipWindow>();
    window->initWithView(content, ns::Point(r.origin.x + r.size.width / 2, r.origin.y), nullptr, 3, 20);
    // The tip has no parent window to be kept above, so its place in front of other windows comes
    // from the pop-up level.
    window->setLevel(KLUtil::getPopUpWindowLevel());
    window->setTag(kIndicatorTipTempUnmute);
    window->setBorderColor(nullptr);
    window->setBorderWidth(0);
    window->setViewBackgroundColor(ns::Color::srgb(0, 0, 0, 0.3));
    window->setViewMargin(0);
    window->setCornerRadius(8);
    window->setHasArrow(false);
    window->setDrawsRoundCornerBesideArrow(false);
    window->setArrowBaseWidth(0);
    window->setArrowHeight(0);
    window->setArrowMargin(0);
    window->setHasShadow(true);
    window->reDisplay();
    showIndicatorTip(window, nullptr, 0);
}

void KXConfToolbarTipsMgr::hideTempUnmuteTip()
{
    removeIndicatorTipWithTag(kIndicatorTipTempUnmute);
}
