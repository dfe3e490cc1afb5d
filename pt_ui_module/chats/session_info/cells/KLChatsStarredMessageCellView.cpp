/*
 * Keeps a starred message row's hover buttons in the top right corner of the cell. Setup states
 * that position as constraints and also works it out as an explicit frame, which each later layout
 * pass applies again after the base row has laid itself out. The accessibility frames come last in
 * that pass, because they depend on where the cell now sits on screen.
 */
#include "chats/session_info/cells/KLChatsStarredMessageCellView.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLStackView.h"

#include "ns/Button.h"
#include "ns/LayoutConstraint.h"
#include "ns/Window.h"

KLChatsStarredMessageCellView::~KLChatsStarredMessageCellView() = default;

void KLChatsStarredMessageCellView::updateUI()
{
    KLChatMsgItemView::updateUI();
    setNeedsLayout(true);
}

void KLChatsStarredMessageCellView::setupButtonsView()
{
    KLChatMsgItemView::setupButtonsView();
    ns::View* buttons = buttonsView();
    if (!buttons)
        return;
    // Pinned by its top and trailing edges; it keeps the size its buttons
    // need (the more button becomes the wider "Jump" here).
    buttons->setTranslatesAutoresizingMaskIntoConstraints(false);
    using A = ns::LayoutAttribute;
    using R = ns::LayoutRelation;
    ns::LayoutConstraint::activateConstraints({
        ns::LayoutConstraint::constraintWithItem(buttons, A::Top, R::Equal, this, A::Top, 1, kButtonsTopInset),
        ns::LayoutConstraint::constraintWithItem(buttons, A::Trailing, R::Equal, this, A::Trailing, 1,
                                                 -kButtonsTrailingInset),
    });
    placeButtonsView();
}

void KLChatsStarredMessageCellView::layout()
{
    KLChatMsgItemView::layout();
    placeButtonsView();
    updateAccessibilityFrames();
}

// The constraints' answer, also for a cell that no window lays out yet.
void KLChatsStarredMessageCellView::placeButtonsView()
{
    ns::View* buttons = buttonsView();
    if (!buttons)
        return;
    // The size its buttons need ("Jump" is wider than the more icon).
    auto* stack = dynamic_cast<KLStackView*>(buttons);
    // A stack that calculates its own frames reports the size it needs; otherwise the buttons view
    // keeps its present size.
    const ns::Size size = stack && stack->usesFrameCalculation() ? stack->intrinsicContentSize() : buttons->frame().size;
    const ns::Rect cell = bounds();
    // In a cell 300 wide and 80 high with buttons of 60 by 20, x is 300 - 15 - 60 = 225. y is 2
    // when flipped, else 80 - 2 - 20 = 58.
    const double x = cell.size.width - kButtonsTrailingInset - size.width;
    const double y = isFlipped() ? kButtonsTopInset : cell.size.height - kButtonsTopInset - size.height;
    buttons->setFrame(ns::Rect{{x, y}, size});
}

void KLChatsStarredMessageCellView::updateAccessibilityFrames()
{
    const std::pair<ns::Button*, ns::Point> buttons[] = {{starButton(), kStarAccessibilityOrigin},
                                                         {moreButton(), kMoreAccessibilityOrigin}};
    for (const auto& [button, origin] : buttons) {
        if (!button)
            continue;
        ns::Rect frame = button->frame();
        frame.origin = origin;
        ns::Window* window = this->window();
        // Without a window there is no screen position, so an empty frame replaces any earlier
        // one.
        const ns::Rect onScreen = window ? window->convertRectToScreen(convertRectToView(frame, nullptr)) : ns::Rect();
        button->setAccessibilityFrame(onScreen);
    }
}
