#pragma once
// KLInnerFocusRingOutlineView: the framework's outline view, with the same
// inner focus ring and selectRow as KLInnerFocusRingTableView. Owned by its
// superview; main thread only.

#include "ns/OutlineView.h"

#include <functional>

class KLInnerFocusRingOutlineView : public ns::OutlineView {
public:
    explicit KLInnerFocusRingOutlineView(ns::Rect frame = {});

    // Makes the row the only selected one and scrolls it into view; rows
    // outside the outline are ignored.
    void selectRow(long row);

    // Keyboard stepping: past either end wraps round when asked unless loop
    // is disabled; stepping up from the first row, and the up arrow there
    // or on the first row that may be selected, run the load-more action
    // instead (nil clears it).
    // A subclass may add to a step (revealing rows past it).
    virtual void selectNextRowLoopBack(bool loopBack);
    virtual void selectPreviousRowLoopBack(bool loopBack);
    void setLoopDisable(bool disable) { loopDisable_ = disable; }
    bool loopDisable() const { return loopDisable_; }
    void setLoadMoreAction(std::function<void()> action) { loadMoreAction_ = std::move(action); }
    bool hasLoadMoreAction() const { return static_cast<bool>(loadMoreAction_); }

    void keyDown(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layout() override;

private:
    bool loopDisable_ = false;
    std::function<void()> loadMoreAction_;
};
