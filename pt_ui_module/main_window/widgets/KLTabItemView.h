#pragma once
// KLTabItemView: the button of one tab: its icon over its title, with the
// unread badge (KLUnreadView) over the icon's top-right corner. Its colours
// follow its state: selected, pressed, hovered, enabled or disabled.
//
// Made by its KLTabItem (which it retains) and owned by the tab bar's row.
// The whole button takes clicks; its subviews never do. Flipped, like
// every button: y grows downward.

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"

#include <string>

namespace ns {
class ImageView;
class TextField;
} // namespace ns

class KLTabItem;
class KLUnreadView;

class KLTabItemView : public KXTrackingButton, public KLForceUpdateUIProtocol {
public:
    // Geometry of the content.
    static constexpr double kImageSide = 20;
    static constexpr double kContentHeight = 35;
    static constexpr double kTitleGap = 2;
    static constexpr double kTitleHeight = 13;
    static constexpr double kDefaultFontSize = 11;

    explicit KLTabItemView(ns::Rect frame = {});

    // Keeps the item and takes its tag, enabled state and tool tip.
    void initWithTabItem(ns::Ref<KLTabItem> item);
    KLTabItem* tabItem() const { return tabItem_.get(); }

    // Parts, each made on first use --------------------------------------------
    ns::ImageView* imageView();
    ns::TextField* textField();
    KLUnreadView* unreadView();
    void setUnreadView(ns::Ref<KLUnreadView> view);

    // State ------------------------------------------------------------------------
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setEnabled(bool enabled) override;
    // Shows the badge the item asks for (or removes it) and relayouts.
    void setupUnreadView();
    // Icon, title colour and alpha for the current state.
    void updateColor();
    void forceUpdateUIImage() override;

    // Geometry and events ---------------------------------------------------------
    bool isFlipped() const override { return true; }
    // An unchanged frame does nothing; otherwise lays out at once.
    void setFrame(ns::Rect frame) override;
    void layout() override;
    void viewWillMoveToWindow(ns::Window* newWindow) override;
    // Any point inside the frame hits the button itself.
    ns::View* hitTest(ns::Point pointInSuperview) override;
    // Only while VoiceOver runs (the row is the key view otherwise).
    bool canBecomeKeyView() const override;
    ns::Rect focusRingMaskBounds() const override;
    void drawFocusRingMask() const override;

    // Accessibility --------------------------------------------------------------------
    // "<position> of <count>" among the tabs of the row's tab view.
    std::string accessibilityLabel() const override;
    // The title with what the badge says, and ", selected".
    ns::Value accessibilityValue() const override;

    std::string dumpSummary() const override;

protected:
    void setHovered(bool hovered) override;

private:
    void setup();

    ns::Ref<KLTabItem> tabItem_;
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextField> textField_;
    ns::Ref<KLUnreadView> unreadView_;
    bool selected_ = false;
};
