#pragma once
// KLFirstUseView: the "Start a new chat" hint over the chat list, shown to
// new users: a white speech bubble (its pointer on the top edge) with the
// text and a close button. The chat list makes it hidden in its scroll
// view and places and shows it; closing it hides it and records in the
// user defaults ("kKLIsNotFirstUser") that the user has seen it, so the
// list never makes it again. A click on the bubble itself does nothing.
// Owned by its superview; main thread only.

#include "ns/View.h"

class KLIMOnlyImageButton;
namespace ns {
class TextField;
}

class KLFirstUseView : public ns::View {
public:
    static constexpr const char* kNotFirstUserKey = "kKLIsNotFirstUser";
    static constexpr const char* kTextKey = "Start a new chat";
    // The bubble: label width + kBubbleExtraWidth wide, kBubbleHeight high,
    // of which the body is kBodyHeight and the rest the pointer.
    static constexpr double kBubbleExtraWidth = 56;
    static constexpr double kBubbleHeight = 43;
    static constexpr double kBodyHeight = 36;

    explicit KLFirstUseView(ns::Rect frame = {});
    // initWithFrame: the view built by constructView (which sizes it to
    // its text).
    static ns::Ref<KLFirstUseView> hintWithFrame(ns::Rect frame);
    void constructView();

    bool isClosed() const { return isClosed_; }
    void setIsClosed(bool closed) { isClosed_ = closed; }
    KLIMOnlyImageButton* closeButton() const { return closeButton_.get(); }
    void setCloseButton(ns::Ref<KLIMOnlyImageButton> button);
    ns::TextField* label() const { return label_.get(); }
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool shadow);
    // Hides the hint for good.
    void closeView(ns::Object* sender);
    void cleanUp();

    // The bubble's outline for a label that wide.
    static ns::Ref<ns::BezierPath> bubblePathForLabelWidth(double width);

    ns::Ref<ca::Layer> makeBackingLayer() override;
    void mouseDown(ns::Event&) override {}
    bool acceptsFirstResponder() const override { return true; }
    std::string className() const override { return "KLFirstUseView"; }

private:
    bool isClosed_ = false;
    bool hasShadow_ = false;
    ns::Ref<KLIMOnlyImageButton> closeButton_;
    ns::Ref<ns::TextField> label_;
};
