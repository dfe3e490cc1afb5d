#pragma once
// KLTabContent: the content area of a tab control. It holds the tabs'
// content views, all at its own bounds, and shows only the one its delegate
// (held weakly) names, laying out again whenever its frame changes. Flipped.
// Owned by its superview; main thread only.

#include "frame/second_window/KLTabContentDelegate.h"

#include "ns/Delegate.h"
#include "ns/View.h"

#include <vector>

class KLTabContent : public ns::View {
public:
    explicit KLTabContent(ns::Rect frame = {});
    ~KLTabContent() override;

    // Starts observing its own frame changes.
    void init();
    void setDelegate(KLTabContentDelegate* delegate) { delegate_.set(delegate); }

    // Adds a content view (null is ignored); it shows after the next layout.
    void addContentView(ns::Ref<ns::View> view);
    // Removes a content view (null is ignored).
    void removeContentView(ns::View* view);
    void removeAllContentViews();
    const std::vector<ns::Ref<ns::View>>& contentViews() const { return contentViews_; }

    // Every content view at the bounds, only the delegate's one shown;
    // nothing without a delegate.
    void adjustLayout();
    void update() { adjustLayout(); }
    // The frame-change observer.
    void viewResized() { adjustLayout(); }

    bool isFlipped() const override { return true; }

private:
    std::vector<ns::Ref<ns::View>> contentViews_;
    ns::WeakDelegate<KLTabContentDelegate> delegate_;
};
