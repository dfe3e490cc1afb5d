#pragma once
// KLSidePanelViewController: the side panel's root view and the split view
// that stacks its sections: participants (tag 240) on top, chat (241) below,
// or the captions transcript (242) alone. It moves the features' views in
// and out of the sections, keeps at least one section expanded, holds the
// divider where collapsed sections need it, answers whether each section is
// docked or collapsed, and runs each section's manage menu (close, minimise
// or expand, pop out). The chat is kept from adjusting its own split while
// sections are rearranged. Owned by the side-panel manager, which calls
// cleanUp before releasing it; main thread only.

#include "frame/layout/KXViewController.h"
#include "frame/second_window/KLSidePanelSessionView.h"

#include "ns/SplitView.h"

#include <cstdint>
#include <optional>

namespace ns {
class Menu;
class Object;
}

class KLSidePanelViewController : public KXViewController,
                                  public ns::SplitViewDelegate,
                                  public KLSidePanelSessionActionDelegate {
public:
    // Section tags.
    static constexpr int kParticipantTag = 240;
    static constexpr int kChatTag = 241;
    static constexpr int kCloseCaptionTag = 242;
    // Manage menu item tags.
    static constexpr int kMenuCloseTag = 243;
    static constexpr int kMenuMinimizeTag = 244;
    static constexpr int kMenuPopOutTag = 245;
    // The height of a new section and the room the divider keeps.
    static constexpr double kNewSessionHeight = 200;
    static constexpr double kParticipantMinHeight = 400;
    static constexpr double kChatMinHeight = 200;
    // Keeps the chat's current receiver.
    static constexpr uint32_t kKeepChatReceiver = 0xFFFFFFFE;
    // The chat's split permission comes back this long after a rearrangement.
    static constexpr double kChatSplitPermissionDelay = 0.01;

    // --- Lifecycle -----------------------------------------------------------------------

    // createView.
    void init() { createView(); }
    void createView() override;
    // The split view again at the root's bounds inset by 1 on the left (the
    // root starts 0 wide, so the split view cannot follow it by resizing).
    void fitSplitViewToRoot();
    // Drops the split view's delegate and a showing menu, removes the views.
    void cleanUp() override;

    // --- Sections --------------------------------------------------------------------------

    ns::SplitView* getSplitView() const { return splitView_.get(); }
    int getSessionViewsCount() const;
    KLSidePanelSessionView* sessionViewWithTag(int tag) const;
    void addParticipantView();
    void addChatView();
    void addCloseCaptionView();
    void removeParticipantView();
    void removeChatView();
    void removeCloseCaptionView();
    bool isParticipantViewInSidePanel() const;
    bool isChatViewInSidePanel() const;
    bool isCloseCaptionViewInSidePanel() const;
    bool isParticipantViewCollapsed() const { return isSessionCollapsed(kParticipantTag); }
    bool isChatViewCollapsed() const { return isSessionCollapsed(kChatTag); }
    // The section's title strip height; 0 without the section.
    double getParticipantViewTitleHeight() const { return titleHeightOf(kParticipantTag); }
    double getChatViewTitleHeight() const { return titleHeightOf(kChatTag); }
    // Both toggle: callers use them right after opening a section.
    void collapseParticipantView() { expandCollapseSessionViewWithTag(kParticipantTag); }
    void collapseChatView() { expandCollapseSessionViewWithTag(kChatTag); }

    // --- Actions of the sections and the manage menu ------------------------------------------

    void expandCollapseSessionViewWithTag(int tag) override;
    // Pops the section's menu up under its manage button; it runs until
    // dismissed.
    void managePanelWithTag(int tag) override;
    ns::Ref<ns::Menu> getManagePanelMenuWithTag(int tag);
    // A menu item chosen (sender: the item).
    void onMenuAction(ns::Object* sender);
    void closeSessionViewWithTag(int tag) override;
    // Turns the section's pop-out flag on, then closes and reopens the panel
    // so that it opens in its own window.
    void popupSessionWindowWithTag(int tag);
    bool isManagePanelMenuShowing() const { return isManagePanelMenuShowing_; }
    ns::Menu* managePanelMenu() const { return managePanelMenu_; }

    // --- Layout ---------------------------------------------------------------------------------

    void updateParticipantTitle();
    // With two sections, divider 0 at half the height.
    void relayoutUI() override;
    // Pinned to the superview's right edge at full height.
    void relayoutSplitView();
    void relayoutContentViewWithTag(int tag);
    // A lone collapsed section expands (participants first).
    void resetSessionViewStatus();

    // --- Split view delegate -----------------------------------------------------------------------

    bool splitViewCanCollapseSubview(ns::SplitView*, ns::View*) override { return false; }
    bool splitViewShouldCollapseSubviewForDoubleClickOnDividerAtIndex(ns::SplitView*, ns::View*, long) override
    {
        return false;
    }
    double splitViewConstrainMinCoordinate(ns::SplitView*, double proposedMinimum, long) override;
    double splitViewConstrainMaxCoordinate(ns::SplitView*, double proposedMaximum, long) override;
    bool splitViewShouldAdjustSizeOfSubview(ns::SplitView*, ns::View* subview) override;
    void splitViewDidResizeSubviews(const ns::Notification&) override;

private:
    bool isSessionCollapsed(int tag) const;
    double titleHeightOf(int tag) const;
    // A section with its strip and content, delegate and tag, not yet placed.
    ns::Ref<KLSidePanelSessionView> makeSessionView(int tag);
    void removeSessionView(int tag);
    // The divider's fixed coordinate while a section is collapsed; nullopt
    // with both expanded.
    std::optional<double> collapsedDividerCoordinate() const;
    void setChatCanChangeSplitView(bool can);
    // The chat may adjust its split again after the short delay.
    void raiseChatSplitPermissionLater();

    ns::Ref<ns::SplitView> splitView_;
    ns::Menu* managePanelMenu_ = nullptr;
    bool isManagePanelMenuShowing_ = false;
};
