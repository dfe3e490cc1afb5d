#pragma once
// The user profile card: the contact detail in a compact layout
// (KLUserProfileFloatViewController), shown three ways: as a popover next to
// an avatar or a name that opens after the pointer rests there and closes
// once it has left both anchor and card (KLUserProfileFloat), as a panel
// laid over a window with its close button (KLUserProfilePannelManager),
// and as a bare view for the phone interface to embed
// (KLSipUserProfileFloat). Each owner makes one card and reuses it for
// every user. Main thread only.

#include "contacts/KLContactsDetailViewController.h"

#include <functional>
#include <string>

class KLPopoverController;
namespace ns {
class Window;
}

class KLUserProfileFloatViewController : public KLContactsDetailViewController {
public:
    static constexpr double kCardWidth = 375;
    static constexpr double kBaseHeight = 361;
    static constexpr const char* kCloseImage = "NewUI_Search_Close";

    KLUserProfileFloatViewController() = default;
    // 1: the panel's card with its close button and its chat that removes
    // the panel; any other type: the plain card. Loads the view at once.
    void initWithType(int type);
    void cleanUp() override;
    // Gives the window's focus to the first shown of star, chat, meet, call.
    void viewAppear(Completion completion) override;

    double topConstraint() const override { return 24; }
    double leadingConstraint() const override { return 24; }
    double trailinConstraint() const override { return 2; }
    double bottomConstraint() const override { return 24; }
    ns::Size avatarSize() const override { return {96, 96}; }
    double minimumLabelColumnWidth() const override { return 110; }
    double name2SignTextSpace() const { return name2SignTextSpace_; }

    // The card's size for the user (width 375).
    ns::Size calContentSizeWithUid(const std::string& uid) const;
    void updateViewWhenShowData() override;
    void updateViewWhenFrameChange() override;
    void chatButtonClick(ns::Object* sender) override;
    void closeButtonAction(ns::Object* sender);

    // What Chat does with the user's id; Chat does nothing without one.
    std::function<void(const std::string& userId)> openChat;
    ns::Button* closeButton() const { return closeButton_.get(); }
    ns::LayoutConstraint* nameHeightLayout() const { return nameHeightLayout_.get(); }
    ns::LayoutConstraint* signHeightLayout() const { return signHeightLayout_.get(); }
    std::string className() const override { return "KLUserProfileFloatViewController"; }

protected:
    void setupNameTextField() override;
    void setupSignTextField() override;
    void setupOnlineStatusView() override;
    void setupToolButton() override;
    void setupInfoTableview() override;

private:
    void configUI();
    void configOpenChatBlock();
    // The name and status texts of a user id (buddy, else phone contact).
    void textsForUid(const std::string& uid, std::string& name, std::string& status, bool& bot) const;

    double name2SignTextSpace_ = 8;
    ns::Ref<ns::Button> closeButton_;
    ns::Ref<ns::LayoutConstraint> nameHeightLayout_;
    ns::Ref<ns::LayoutConstraint> signHeightLayout_;
};

class KLUserProfileFloat : public ns::Object {
public:
    static constexpr double kShowDelay = 0.2;
    static constexpr double kCloseCheckInterval = 0.5;
    static constexpr double kCardGap = 8;
    static constexpr double kRelativeRectGap = 16;
    static constexpr const char* kAccessibilityKey = "View Profile";

    KLUserProfileFloat() = default;
    ~KLUserProfileFloat() override;

    void showUser(const std::string& uid, ns::View* positioningView);
    void showUser(const std::string& uid, ns::View* positioningView, bool autoClose);
    // rect: the real target inside the view, in its coordinates.
    void showUser(const std::string& uid, ns::View* positioningView, ns::Rect relativeRect);
    void closePopover();
    void cleanUp();

    void schedule2ShowPopoverByUser(const std::string& uid, ns::View* positioningView);
    void try2ShowPopover();
    void showPopover();
    void schedule2ClosePopover();
    void try2ClosePopover();

    KLPopoverController* popoverController();
    KLUserProfileFloatViewController* profileFloatViewController();
    bool isPopoverVisible() const;
    ns::View* positioningView() const { return positioningView_.lock().get(); }
    const std::string& uid() const { return uid_; }
    ns::View* preparePositioningView() const { return preparePositioningView_.lock().get(); }
    const std::string& prepareUid() const { return prepareUid_; }
    ns::Rect relativeRect() const { return relativeRect_; }
    // The point the card was last shown at, in the anchor's coordinates.
    ns::Point lastAnchorPoint() const { return lastAnchorPoint_; }

private:
    ns::Ref<KLPopoverController> popoverController_;
    ns::Ref<KLUserProfileFloatViewController> profileFloatViewController_;
    ns::Weak<ns::View> positioningView_;
    std::string uid_;
    ns::Weak<ns::View> preparePositioningView_;
    std::string prepareUid_;
    ns::Rect relativeRect_;
    ns::Point lastAnchorPoint_;
};

class KLSipUserProfileFloat : public KLUserProfileFloat {
public:
    // The card sized and framed at 0, 0 for the user, for the caller to
    // embed; no popover is shown. Null for an empty id.
    ns::Ref<ns::View> getSipUserProfileView(const std::string& uid);
};

class KLUserProfilePannelManager : public ns::Object {
public:
    KLUserProfilePannelManager() = default;
    ~KLUserProfilePannelManager() override;

    // The card over the window's host window (else the window, else the
    // main window) as its alert view. Nothing for an empty id.
    void showUserProfilePannelOnWindow(ns::Window* window, const std::string& userId);
    KLUserProfileFloatViewController* userProfilerFloatViewController();
    void cleanUp();

private:
    ns::Ref<KLUserProfileFloatViewController> userProfilerFloatViewController_;
};
