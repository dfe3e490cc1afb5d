#pragma once
// KLMettingPreferenceMenu: the meeting options menu that drops down from
// the arrow beside the Home tab's New Meeting button. One instance for the
// process (sharedMenu), released when the module unloads. Its delegate
// (the Home tab) hears when the start-with-video choice changed and, as
// the menu's delegate, when the menu closes.
//
// Least form: the menu pops up with no items; the video and personal
// meeting ID switches and the personal meeting ID entry come with the
// meeting options menu.

#include "KCommonUI/KLHMenu.h"

#include "ns/Delegate.h"

class KLMettingPreferenceMenuDelegate : public KLHMenuDelegate {
public:
    // The start-with-video default was changed in the menu.
    virtual void meetingTypeDidChanged() {}
};

class KLMettingPreferenceMenu : public KLHMenu {
public:
    static KLMettingPreferenceMenu* sharedMenu();
    // The shared menu when it was made; never makes one.
    static KLMettingPreferenceMenu* existingMenu();
    // The module is unloading: the menu goes with it.
    static void releaseSharedMenu();

    KLMettingPreferenceMenu();
    ~KLMettingPreferenceMenu() override;

    // Rebuilds the items, then pops up as the base does.
    bool popupAtPosition(ns::Point position, ns::View* view, int anchorCorner);
    // Least form: no items yet.
    void setupItems();

    // The delegate is also the menu's own (closing) delegate; null clears both.
    KLMettingPreferenceMenuDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLMettingPreferenceMenuDelegate* delegate);

private:
    ns::WeakDelegate<KLMettingPreferenceMenuDelegate> delegate_;
};
