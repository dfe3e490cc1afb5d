/*
 * Runs a text field that switches between a narrow idle state and a wide active one, with a tint
 * drawn over the control and hover tracked by its own tracking area. Clicks, keyboard focus and
 * toggleWidth all lead to setIsCollapsed, which flips the flag first, then settles focus and
 * hover, animates the width and repaints. The tint follows from two flags, collapsed and hovered,
 * so a change to either is followed by remakeBackgroundColor. The tracking area is rebuilt as the
 * view's geometry or window changes and must be removed before the field dies.
 */
#include "search/KLPTSearchField.h"

#include "frame/KLPTUIMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/PlatformExtensions.h"
#include "search/KLPTSearchFieldCell.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/MediaTimingFunction.h"
#include "ns/AnimationContext.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/LayoutConstraint.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

ns::Ref<ns::Color> collapsedTint()
{
    return ns::Color::srgb(116.0 / 255, 116.0 / 255, 135.0 / 255, 0.1);
}

// Also used for a collapsed field under the pointer, not just for an expanded one.
ns::Ref<ns::Color> expandedTint()
{
    return NSColorFromHexWithAlpha(0x232333, 0.08);
}

} // namespace

KLPTSearchField::KLPTSearchField(ns::Rect frame) : ns::SearchField(frame)
{
    // The cell goes in before the look settings, because in AppKit a control keeps settings such
    // as bezel and border in its cell, and a later swap would lose them.
    setCell(ns::make<KLPTSearchFieldCell>());
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
    setBackgroundColor(ns::Color::clear());
    setFocusRingType(ns::FocusRingType::None);
    setAccessibilityLabel(KXBundleHelper::localizedString("Search"));
    bgColor_ = collapsedTint();
}

KLPTSearchField::~KLPTSearchField()
{
    destroyTrackingArea();
}

KLPTSearchFieldCell* KLPTSearchField::searchCell() const
{
    return dynamic_cast<KLPTSearchFieldCell*>(cell());
}

KLPTSearchFieldDelegate* KLPTSearchField::searchFieldDelegate() const
{
    return dynamic_cast<KLPTSearchFieldDelegate*>(delegate());
}

// --- State ---------------------------------------------------------------------------------------

double KLPTSearchField::satisfiedWidth() const
{
    // A header maximum of 0, also used when a manager is absent, means no limit. With a maximum of
    // 220 the expanded field gets 220 and the collapsed one keeps 136.
    const double natural = isCollapsed_ ? kCollapsedWidth : kExpandedWidth;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    KLMainTabsMgr* tabs = main ? main->mainTabsMgr() : nullptr;
    const double maxWidth = tabs ? tabs->searchFieldMaxWidth() : 0;
    return maxWidth != 0 ? std::min(natural, maxWidth) : natural;
}

// The full change of 164 points (300 - 136) gives power 1 and so 0.2 s; 82 points give about
// 0.966, hence 0.17 s. The 0.005 rounds to hundredths before the truncation. Below about 2 points
// the result is 0, and d = 0 would come out negative without the final max.
double KLPTSearchField::animationDuration(double d)
{
    // Computed in single precision, as the width constants are.
    const float power = std::pow(static_cast<float>(d / 164), 0.05f);
    const float difference = 0.2f - (1.0f - power);
    const double duration = std::trunc((difference + 0.005) * 100) / 100;
    return std::max(0.0, duration);
}

void KLPTSearchField::toggleWidth()
{
    // The text is cleared here, while the field is still expanded; setIsCollapsed itself does not
    // touch the string.
    if (!isCollapsed_)
        setStringValue("");
    setIsCollapsed(!isCollapsed_);
}

void KLPTSearchField::setIsCollapsed(bool collapsed)
{
    if (collapsed == isCollapsed_)
        return;
    // Keeps the field alive to the end of the call, since changing the first responder can run
    // outside code that releases it.
    auto protect = ns::protect(this);
    // Set before the focus change and satisfiedWidth: a nested call for the same state returns
    // early, and the target width is that of the new state.
    isCollapsed_ = collapsed;
    if (collapsed) {
        if (ns::Window* w = window())
            w->makeFirstResponder(nullptr);
    } else if (KLPTSearchFieldCell* c = searchCell()) {
        // The pointer may still be over the field, so the hint is taken down here instead of
        // waiting for mouseExited.
        c->setIsHover(false);
    }
    const double target = satisfiedWidth();
    // Measured from the width on screen, so the duration fits the distance really left, even under
    // a header maximum.
    const double d = std::fabs(target - frame().size.width);
    ns::Ref<ns::LayoutConstraint> width =
        layout_constraint_filter::constraintForAttribute(*this, long(ns::LayoutAttribute::Width));
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    ns::AnimationContext::runAnimationGroup(
        [&](ns::AnimationContext& context) {
            context.setDuration(animationDuration(d));
            context.setTimingFunction(ca::MediaTimingFunction::easeOut());
            if (width)
                width->animator().setConstant(target);
        },
        [weakSelf, collapsed] {
            // The field may be gone when the animation ends, so the completion holds it weakly. It
            // reports the state captured for this change, not the one current by then.
            auto self = std::dynamic_pointer_cast<KLPTSearchField>(weakSelf.lock());
            if (!self)
                return;
            if (KLPTSearchFieldDelegate* delegate = self->searchFieldDelegate()) {
                if (collapsed)
                    delegate->searchFieldDidCollapse(nullptr);
                else
                    delegate->searchFieldDidExpand(nullptr);
            }
        });
    remakeBackgroundColor();
}

// --- Look ----------------------------------------------------------------------------------------

void KLPTSearchField::remakeBackgroundColor()
{
    bgColor_ = isCollapsed_ && !mouseHovered_ ? collapsedTint() : expandedTint();
    setNeedsDisplay(true);
}

void KLPTSearchField::drawRect(ns::Rect dirtyRect)
{
    // The base class draws first and the tint goes over it; its low alpha lets the text show
    // through.
    ns::SearchField::drawRect(dirtyRect);
    if (!bgColor_)
        return;
    bgColor_->setFill();
    ns::BezierPath::withRoundedRect(dirtyRect, kCornerRadius, kCornerRadius)->fill();
}

void KLPTSearchField::drawFocusRingMask() const
{
    ns::BezierPath::withRoundedRect(bounds(), kCornerRadius, kCornerRadius)->fill();
}

// --- Events and focus ----------------------------------------------------------------------------

void KLPTSearchField::mouseDown(ns::Event& event)
{
    if (!isEnabled())
        return;
    // Expanding first means that when the base class gives the field focus, becomeFirstResponder
    // finds it expanded already.
    if (isCollapsed_)
        setIsCollapsed(false);
    ns::SearchField::mouseDown(event);
}

void KLPTSearchField::rightMouseDown(ns::Event& event)
{
    if (!isEnabled())
        return;
    if (isCollapsed_)
        setIsCollapsed(false);
    ns::SearchField::rightMouseDown(event);
}

bool KLPTSearchField::canBecomeKeyView() const
{
    // Accepts key view status only while a Tab key event is being handled, so focus passed along
    // at other times, such as when a window opens, does not expand the field.
    ns::Window* w = window();
    ns::Event* current = w ? ns::Application::shared().currentEvent() : nullptr;
    if (!current || current->keyCode() != ns::KeyCode::Tab ||
        (current->type() != ns::EventType::KeyDown && current->type() != ns::EventType::KeyUp))
        return false;
    return ns::SearchField::canBecomeKeyView();
}

bool KLPTSearchField::becomeFirstResponder()
{
    const bool became = ns::SearchField::becomeFirstResponder();
    ns::Event* current = ns::Application::shared().currentEvent();
    // The focus ring appears only when a key press brought the focus; a click leaves the field
    // without one.
    setFocusRingType(current && current->type() == ns::EventType::KeyDown ? ns::FocusRingType::Exterior
                                                                           : ns::FocusRingType::None);
    if (became && isCollapsed_)
        setIsCollapsed(false);
    return became;
}

void KLPTSearchField::mouseEntered(ns::Event&)
{
    mouseHovered_ = true;
    // The hint belongs to the collapsed state, so entering an expanded field turns it off.
    if (KLPTSearchFieldCell* c = searchCell())
        c->setIsHover(isCollapsed_);
    remakeBackgroundColor();
}

void KLPTSearchField::mouseExited(ns::Event&)
{
    mouseHovered_ = false;
    if (KLPTSearchFieldCell* c = searchCell())
        c->setIsHover(false);
    remakeBackgroundColor();
}

void KLPTSearchField::createTrackingArea()
{
    // At most one area exists at a time; a second would deliver each enter and exit twice.
    if (trackingArea_)
        return;
    namespace opt = ns::TrackingAreaOption;
    trackingArea_ = ns::make<ns::TrackingArea>(
        visibleRect(), opt::MouseEnteredAndExited | opt::ActiveInKeyWindow | opt::InVisibleRect, this);
    addTrackingArea(trackingArea_);
}

void KLPTSearchField::destroyTrackingArea()
{
    if (!trackingArea_)
        return;
    removeTrackingArea(trackingArea_.get());
    trackingArea_ = nullptr;
}

void KLPTSearchField::updateTrackingAreas()
{
    ns::SearchField::updateTrackingAreas();
    // The old area has to go first, as createTrackingArea does nothing while one is held.
    destroyTrackingArea();
    if (window())
        createTrackingArea();
}

void KLPTSearchField::viewWillMoveToWindow(ns::Window* newWindow)
{
    ns::SearchField::viewWillMoveToWindow(newWindow);
    // Tests the coming window, because window() still returns the old one at this point.
    if (!newWindow)
        destroyTrackingArea();
}

void KLPTSearchField::viewDidMoveToWindow()
{
    ns::SearchField::viewDidMoveToWindow();
    if (window())
        createTrackingArea();
}
