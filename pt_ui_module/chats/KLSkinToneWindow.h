#pragma once
// KLSkinToneWindow: the skin-tone chooser, a borderless, shadowed child
// window one level above normal windows that holds a KLSkinToneView. A
// click anywhere in the application outside it closes it (the click still
// goes where it was aimed). Owned by its KLSkinToneButton, which shows it
// over itself; closing only hides it. cleanUp (run by deallocation too)
// withdraws the click monitor. Main thread only.

#include "ns/Window.h"

namespace ns {
class EventMonitor;
}
class KLSkinToneView;

class KLSkinToneWindow : public ns::Window {
public:
    static constexpr int kLevel = 1;

    // The style, backing and defer arguments of the design are not used:
    // the chooser is always borderless.
    explicit KLSkinToneWindow(ns::Rect contentRect);
    ~KLSkinToneWindow() override;
    // make + initWithContentRect.
    static ns::Ref<KLSkinToneWindow> create(ns::Rect contentRect);
    // Looks, the row of tone buttons as content, and the click monitor.
    void initWithContentRect(ns::Rect contentRect);

    // Installs the click-outside monitor (once).
    void addLocalMouseEvt();
    // Marker read by screen sharing; no behaviour of its own.
    void invisibleInSharing() const {}
    KLSkinToneView* toneView() const { return view_.get(); }
    // Withdraws the monitor, empties the window and cleans the row up.
    void cleanUp();

private:
    ns::Ref<ns::EventMonitor> localMouseEventMonitor_;
    ns::Ref<KLSkinToneView> view_;
};
