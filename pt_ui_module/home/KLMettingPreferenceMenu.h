#pragma once
// KLMettingPreferenceMenu: the meeting options menu that drops down from
// the arrow beside the Home tab's New Meeting button. One instance for the
// process (sharedMenu), released when the module unloads. Its items are
// rebuilt at every popup from the current settings: the start-with-video
// switch, a separator, the use-my-PMI switch and, when the user has a
// personal meeting ID, an entry showing it with a submenu to copy it, copy
// its invitation or open its settings. Its delegate (the Home tab) hears
// when the start-with-video choice changed and, as the menu's delegate,
// when the menu closes.

#include "KCommonUI/KLHMenu.h"

#include "ns/Delegate.h"

class KLCheckButton;

class KLMettingPreferenceMenuDelegate : public KLHMenuDelegate {
public:
    // The start-with-video default was changed in the menu.
    virtual void meetingTypeDidChanged() {}
};

class KLMettingPreferenceMenu : public KLHMenu {
public:
    static constexpr double kSwitchHeight = 30;
    static constexpr double kSwitchPadding = 16;
    static constexpr double kPMIEntryLeastWidth = 230;
    static constexpr double kCopyIDLeastWidth = 180;

    static KLMettingPreferenceMenu* sharedMenu();
    // The shared menu when it was made; never makes one.
    static KLMettingPreferenceMenu* existingMenu();
    // The module is unloading: the menu goes with it.
    static void releaseSharedMenu();
    // The PMI entry's least width for switches of those widths.
    static double pmiEntryMinimumWidth(double videoSwitchWidth, double pmiSwitchWidth);

    KLMettingPreferenceMenu();
    ~KLMettingPreferenceMenu() override;
    // Makes the two switches (once, right after make).
    void init();

    // Rebuilds the items, then pops up as the base does.
    bool popupAtPosition(ns::Point position, ns::View* view, int anchorCorner);
    void setupItems();

    // --- Actions ---------------------------------------------------------------------------
    void onToggleWithoutVideo(ns::Object* sender);
    void onToggleUsePMI(ns::Object* sender);
    void onCopyPMI(ns::Object* sender);
    void onCopyPMIInvitation(ns::Object* sender);
    void onEditPMI(ns::Object* sender);

    // The delegate is also the menu's own (closing) delegate; null clears both.
    KLMettingPreferenceMenuDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLMettingPreferenceMenuDelegate* delegate);

    KLCheckButton* checkWithVideo() const { return checkWithVideo_.get(); }
    KLCheckButton* checkUsePMI() const { return checkUsePMI_.get(); }

private:
    ns::Ref<KLCheckButton> makeSwitch(const std::string& identifier, const std::string& title,
                                      void (KLMettingPreferenceMenu::*action)(ns::Object*));
    ns::Ref<ns::MenuItem> switchItem(const ns::Ref<KLCheckButton>& check);
    ns::Ref<ns::MenuItem> subItem(const std::string& title, void (KLMettingPreferenceMenu::*action)(ns::Object*));

    ns::WeakDelegate<KLMettingPreferenceMenuDelegate> delegate_;
    ns::Ref<KLCheckButton> checkWithVideo_;
    ns::Ref<KLCheckButton> checkUsePMI_;
};
