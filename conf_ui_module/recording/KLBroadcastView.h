#pragma once
// KLBroadcastView: the webinar's practice-session bar over the meeting's
// video (status item 1011 of the button container, which owns it): the
// practice-session text and, for those who may start it, the Broadcast
// button.

#include "ns/View.h"

#include <string>

namespace ns {
class TextField;
}

class KLButton;

class KLBroadcastView : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KLBroadcastView"; }

    // Places the text and the button in the bar's width.
    void resetLayout();
    void showBroadcastButton();
    void hideBroadcastButton();
    bool isBroadcastButtonShown() const;
    KLButton* broadcastButton() const { return broadcastButton_.get(); }
    // Least form: the core's start-broadcast request comes with the
    // webinar's practice session; until then the click only hides the button.
    void onBroadcastButtonClicked(ns::Object* sender);

private:
    void build();

    ns::Ref<ns::TextField> label_;
    ns::Ref<KLButton> broadcastButton_;
};
