#pragma once
// KLShareScreenPreferenceMenu: the direct-share bar's option menu, one item
// holding the "Share computer sound" check box. One shared instance for the
// module (sharedMenu), released when the module unloads. It is rebuilt from
// the core's sound setting on every pop-up, so it always shows the live
// state; a change the core accepts is told to shareScreendelegate.

#include "KCommonUI/KLHMenu.h"

#include "ns/Delegate.h"

class KLCheckButton;

class KLShareScreenPreferenceMenuDelegate {
public:
    virtual ~KLShareScreenPreferenceMenuDelegate() = default;
    virtual void shareComputerSoundDidChanged() {}
};

class KLShareScreenPreferenceMenu : public KLHMenu {
public:
    static KLShareScreenPreferenceMenu* sharedMenu();
    // The shared menu when it was made; never makes one.
    static KLShareScreenPreferenceMenu* existingMenu();
    // The module is unloading: the menu goes with it.
    static void releaseSharedMenu();

    KLShareScreenPreferenceMenu();
    ~KLShareScreenPreferenceMenu() override;
    // Makes the check box (sharedMenu calls it right after make).
    void init();

    // Rebuilds the item, then pops up at position in view.
    bool popupAtPosition(ns::Point position, ns::View* view, int anchorCorner);
    void setupItems();
    // The check box's action.
    void onShareComputerSound(ns::Object* sender);

    KLCheckButton* checkWithComputerSound() const { return checkWithComputerSound_.get(); }
    KLShareScreenPreferenceMenuDelegate* shareScreendelegate() const { return shareScreendelegate_.get(); }
    void setShareScreendelegate(KLShareScreenPreferenceMenuDelegate* delegate) { shareScreendelegate_.set(delegate); }

private:
    ns::Ref<KLCheckButton> checkWithComputerSound_;
    ns::WeakDelegate<KLShareScreenPreferenceMenuDelegate> shareScreendelegate_;
};
