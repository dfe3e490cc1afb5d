#pragma once
// The two breakout transition windows the loader shows while the meeting
// window is replaced: KLBOJoiningDlg while the user moves into a breakout
// room (green arrow, the room's name or the host's move), KLBOLeavingDlg
// while the user returns to the main session (red arrow). Each is a small
// borderless, see-through window built in code by init (called right
// after make), hidden and centred until the loader shows it; the tile
// animation runs from then on. The loader closes and releases both
// together, so the next show builds a fresh window with the room's name
// and the join reason read anew.
//
// invisibleInSharing marks windows that a shared screen and remote control
// leave alone.

#include "ns/Window.h"

#include <string>

class KLBOF4AnimationView;
class KLBOLabelView;

class KLBOTransitionWindow : public ns::Window {
public:
    static constexpr double kWidth = 480;
    static constexpr double kHeight = 270;

    KLBOTransitionWindow();
    void invisibleInSharing() {}

    // The views the window is made of; null before init.
    KLBOF4AnimationView* animationView() const { return animation_.get(); }
    KLBOLabelView* titleLabel() const { return title_.get(); }
    KLBOLabelView* subtitleLabel() const { return subtitle_.get(); }
    KLBOLabelView* roomLabel() const { return room_.get(); }

protected:
    // Builds the panel, the animation, the arrow and the labels (room name
    // may be empty: no room label).
    void build(bool joining, const std::string& title, const std::string& roomName, bool roomLayout);

private:
    ns::Ref<KLBOF4AnimationView> animation_;
    ns::Ref<KLBOLabelView> title_;
    ns::Ref<KLBOLabelView> subtitle_;
    ns::Ref<KLBOLabelView> room_;
};

class KLBOJoiningDlg : public KLBOTransitionWindow {
public:
    std::string className() const override { return "KLBOJoiningDlg"; }
    void init();
};

class KLBOLeavingDlg : public KLBOTransitionWindow {
public:
    std::string className() const override { return "KLBOLeavingDlg"; }
    void init();
};
