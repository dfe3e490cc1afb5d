#pragma once
// KLCompanionView: what a meeting window shows instead of its videos in
// companion mode (the meeting joined as a companion to another device): the
// meeting's topic, large and centred, on the meeting background. It fills
// its parent and follows its size; a double click toggles the window's full
// screen. Owned by a KLCompanionViewController, which calls cleanUp before
// releasing it. Main thread only.

#include "ns/View.h"

namespace ns {
class TextField;
class Window;
}

class KLCompanionView : public ns::View {
public:
    static constexpr double kTopicFontSize = 36;
    // The topic keeps this much of the view's width free, half on each side.
    static constexpr double kTopicMargin = 10;

    // Fills the parent (nothing else without one), with the topic field.
    void initWithParentView(ns::View* parent);
    // Shows the current topic, then unhides.
    void showCompanionView();
    void hideCompanionView();
    // The field takes the meeting's topic (empty without one), fitted to it,
    // at most the view's width less the margin, centred.
    void resetTopic();
    // Toggles the window's full screen; the meeting window records it as the
    // user's choice.
    void switchFullscreen();
    ns::Window* getCurrentWindow() const;
    ns::TextField* meetingTopic() const { return meetingTopic_.get(); }
    void cleanUp();

    void drawRect(ns::Rect dirtyRect) override;
    bool wantsUpdateLayer() const override { return false; }
    void updateLayer() override;
    // A double click switches full screen; other clicks are ignored.
    void mouseDown(ns::Event& event) override;

private:
    ns::Ref<ns::TextField> meetingTopic_;
};
