#pragma once
// KLChatCheckDownAndUpScrollView: a scroll view that tells its controller
// when the wheel pushes past the top or the bottom of its document (a
// code-snippet preview, a contacts list of the settings); the controller
// then pages more in. Other wheel scrolls scroll as usual. Owned by its
// superview; main thread only.

#include "ns/ScrollView.h"

class KLChatCheckDownAndUpScrollView;

// The controller's side; each edge is optional.
class KLChatCheckDownAndUpScrollController {
public:
    virtual ~KLChatCheckDownAndUpScrollController() = default;
    virtual bool respondsToScrolledToTheTop() const { return false; }
    virtual void scrolledToTheTop(KLChatCheckDownAndUpScrollView* /*scrollView*/) {}
    virtual bool respondsToScrolledToTheEnd() const { return false; }
    virtual void scrolledToTheEnd(KLChatCheckDownAndUpScrollView* /*scrollView*/) {}
};

class KLChatCheckDownAndUpScrollView : public ns::ScrollView {
public:
    explicit KLChatCheckDownAndUpScrollView(ns::Rect frame = {}) : ns::ScrollView(frame) {}
    ~KLChatCheckDownAndUpScrollView() override { myController_ = nullptr; }

    // Not kept alive; its owner clears it before it goes.
    KLChatCheckDownAndUpScrollController* myController() const { return myController_; }
    void setMyController(KLChatCheckDownAndUpScrollController* controller) { myController_ = controller; }

    void scrollWheel(ns::Event& event) override;
    std::string className() const override { return "KLChatCheckDownAndUpScrollView"; }

private:
    KLChatCheckDownAndUpScrollController* myController_ = nullptr;
};
