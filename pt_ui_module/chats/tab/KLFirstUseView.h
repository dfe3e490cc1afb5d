#pragma once
// KLFirstUseView: the "Start a new chat" hint over the chat list, shown to
// new users. The chat list makes it hidden in its scroll view and places
// and shows it; closing it hides it and records in the user defaults
// ("kKLIsNotFirstUser") that the user has seen it, so the list never makes
// it again. A click on the bubble itself does nothing. Owned by its
// superview; main thread only.
//
// Least form: the bubble's drawing and its close button join with the
// first-use view; the hint is a label.

#include "ns/View.h"

class KLFirstUseView : public ns::View {
public:
    static constexpr const char* kNotFirstUserKey = "kKLIsNotFirstUser";
    static constexpr const char* kTextKey = "Start a new chat";

    explicit KLFirstUseView(ns::Rect frame = {});
    // A hint with its text.
    static ns::Ref<KLFirstUseView> hintWithFrame(ns::Rect frame);

    bool isClosed() const { return isClosed_; }
    void setIsClosed(bool closed) { isClosed_ = closed; }
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool shadow);
    // Hides the hint for good.
    void closeView(ns::Object* sender);
    void cleanUp();

    void mouseDown(ns::Event&) override {}
    bool acceptsFirstResponder() const override { return true; }
    std::string className() const override { return "KLFirstUseView"; }

private:
    bool isClosed_ = false;
    bool hasShadow_ = false;
};
