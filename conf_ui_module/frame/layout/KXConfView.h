#pragma once
// KXConfView: the base of every root view of a meeting-window region. It is
// flipped (origin top-left, y downwards), draws nothing itself, and keeps a
// plain back-pointer to the controller that made it: valid from creation
// until the view's cleanUp, never owning the controller.

#include "ns/View.h"

#include <memory>

class KXViewController;

class KXConfView : public ns::View {
public:
    explicit KXConfView(ns::Rect frame = {}) : ns::View(frame) {}

    // Called right after make: remembers the controller (not retained).
    void initWithController(KXViewController* controller);

    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect) override {}

    // Forgets the controller.
    virtual void cleanUp();

    // The controller, or null after cleanUp or once it died.
    KXViewController* controller() const;
    void setController(KXViewController* controller);

private:
    std::weak_ptr<ns::Object> controller_;
};
