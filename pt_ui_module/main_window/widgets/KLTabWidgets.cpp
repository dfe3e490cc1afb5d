/*
 * Shows the tab view's tabs as buttons and turns clicks and keys into selection changes. updateUI
 * fetches the buttons, and didArrangeSubview wires each one to onTabButton with its index as tag.
 * The selected index lives in the tab view alone: a handler asks the tab view to select, then
 * updateSelection reads the index back and marks the buttons. Call setTabView before updateUI,
 * which without a tab view empties the row.
 */
#include "main_window/widgets/KLTabWidgets.h"

#include "main_window/widgets/KLHTabView.h"
#include "main_window/widgets/KLTabItem.h"
#include "main_window/widgets/KLTabItemView.h"

#include "KCommonUI/KLAXHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Range.h"
#include "ns/Value.h"

namespace {

constexpr const char* kTabWidgetsButtonAction = "onTabButton:";
constexpr double kTabWidgetsFocusInset = 2;
constexpr double kTabWidgetsFocusRadius = 8;

} // namespace

KLTabWidgets::KLTabWidgets(ns::Rect frame) : KLLinearView(frame)
{
    setWantsLayer(true);
    registerAction(kTabWidgetsButtonAction, [this](const ns::Value& sender) { onTabButton(sender.objectValue().get()); });
    registerAction("moveLeft:", [this](const ns::Value& sender) { moveLeft(sender.objectValue().get()); });
    registerAction("moveRight:", [this](const ns::Value& sender) { moveRight(sender.objectValue().get()); });
    initOEXNotification();
}

KLTabWidgets::~KLTabWidgets()
{
    cleanUpOEX();
}

void KLTabWidgets::setBackgroundColor(ns::Ref<ns::Color> color)
{
    backgroundColor_ = std::move(color);
    setNeedsDisplay(true);
}

KLHTabView* KLTabWidgets::tabView() const
{
    return tabView_.lock().get();
}

void KLTabWidgets::setTabView(KLHTabView* tabView)
{
    tabView_ = ns::weakRef(tabView);
}

void KLTabWidgets::drawRect(ns::Rect dirtyRect)
{
    KLLinearView::drawRect(dirtyRect);
    if (!backgroundColor_)
        return;
    backgroundColor_->setFill();
    // Source-atop paints only where the view already has opaque pixels, so the fill keeps the
    // transparency of what lies beneath.
    ns::rectFillUsingOperation(dirtyRect, ns::CompositingOperation::SourceAtop);
}

void KLTabWidgets::updateUI()
{
    std::vector<ns::Ref<ns::View>> buttons;
    if (KLHTabView* tabs = tabView())
        for (const auto& item : tabs->tabItems())
            buttons.push_back(item->itemView());
    setArrangedSubviews(buttons);
    updateSelection();
}

void KLTabWidgets::didArrangeSubview(ns::View* view, size_t index)
{
    // Replaces the tag the item supplied; onTabButton passes it on as the tab index, so it has to
    // match the position in the row.
    view->setTag(static_cast<int64_t>(index));
    if (auto* control = dynamic_cast<ns::Control*>(view)) {
        control->setTarget(this);
        control->setAction(kTabWidgetsButtonAction);
    }
}

void KLTabWidgets::onTabButton(ns::Object* sender)
{
    auto* button = dynamic_cast<KLTabItemView*>(sender);
    if (!button || !button->tabItem() || !button->tabItem()->enable())
        return;
    if (KLHTabView* tabs = tabView())
        tabs->selectTabItemAtIndex(static_cast<size_t>(button->tag()));
    onTabButtonOEX(button->tag());
    // Read back from the tab view, so the marks are right even if it kept another tab selected.
    updateSelection();
}

void KLTabWidgets::updateSelection()
{
    KLHTabView* tabs = tabView();
    const size_t selected = tabs ? tabs->indexOfSelectedTabItem() : ns::NotFound;
    const auto buttons = arrangedSubviews();
    // ns::NotFound matches no index here, so without a selection or a tab view every button is
    // unmarked.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (auto* button = dynamic_cast<KLTabItemView*>(buttons[i].get()))
            button->setSelected(i == selected);
}

// With three tabs and the last, index 2, selected, a step right goes to 0 when wrapping and stays
// at 2 otherwise; a step left from 0 goes to 2 or stays at 0.
void KLTabWidgets::moveSelectionToNextPositionRight(bool right, bool wrapAround)
{
    KLHTabView* tabs = tabView();
    if (!tabs)
        return;
    const size_t count = tabs->tabItems().size();
    const size_t selected = tabs->indexOfSelectedTabItem();
    if (selected == ns::NotFound) {
        tabs->selectTabItemAtIndex(0);
    } else if (right) {
        if (selected + 1 < count)
            tabs->selectTabItemAtIndex(selected + 1);
        else
            tabs->selectTabItemAtIndex(wrapAround ? 0 : selected);
    } else {
        // Tested before subtracting because the index is unsigned and 0 - 1 would wrap to a huge
        // value.
        if (selected > 0)
            tabs->selectTabItemAtIndex(selected - 1);
        else
            tabs->selectTabItemAtIndex(wrapAround ? count - 1 : 0);
    }
    updateSelection();
}

void KLTabWidgets::moveLeft(ns::Object*)
{
    moveSelectionToNextPositionRight(false, true);
}

void KLTabWidgets::moveRight(ns::Object*)
{
    moveSelectionToNextPositionRight(true, true);
}

void KLTabWidgets::keyDown(ns::Event& event)
{
    if (canBecomeKeyView() && event.characters() == " ") {
        moveSelectionToNextPositionRight(true, true);
        return;
    }
    // AppKit sets this flag on the arrow keys as well; interpreting the event turns them into the
    // moveLeft: and moveRight: actions registered in the constructor.
    if (event.modifierFlags() & ns::EventModifier::NumericPad) {
        interpretKeyEvents(event);
        return;
    }
    KLLinearView::keyDown(event);
}

bool KLTabWidgets::canBecomeKeyView() const
{
    if (KLAXHelper::isVoiceOverOn())
        return false;
    return ns::Control::isFullKeyboardAccessEnabled();
}

ns::Rect KLTabWidgets::focusRingMaskBounds() const
{
    return ns::insetRect(bounds(), kTabWidgetsFocusInset, kTabWidgetsFocusInset);
}

void KLTabWidgets::drawFocusRingMask() const
{
    ns::BezierPath::withRoundedRect(focusRingMaskBounds(), kTabWidgetsFocusRadius, kTabWidgetsFocusRadius)->fill();
}
