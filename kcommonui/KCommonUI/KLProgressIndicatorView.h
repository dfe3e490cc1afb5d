#pragma once
// KLProgressIndicatorView: a white cover with a spinner in its middle,
// placed over content that is still loading (the invitation window's pages,
// the join-audio window). Its owner adds it in the content's place and
// removes it once the content is ready. Main thread only.

#include "ns/View.h"

namespace ns {
class ProgressIndicator;
}

class KLProgressIndicatorView : public ns::View {
public:
    explicit KLProgressIndicatorView(ns::Rect frame = {});
    ~KLProgressIndicatorView() override;
    // Puts the spinner in place (call right after make).
    void initial();

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;
    // The spinner turns: the cover is up for content still loading.
    bool isShowing() const { return isAnimating(); }
    ns::ProgressIndicator* indicator() const { return indicator_.get(); }

    void drawRect(ns::Rect dirtyRect) override;

private:
    ns::Ref<ns::ProgressIndicator> indicator_;
};
