#pragma once
// KLPTMessagesOutlineView: the outline of a session's message list. Beside
// the user outline's keys it reveals the top date row and the bottom blank
// row when keyboard stepping reaches the rows next to them, copies and
// takes dropped files through its delegate (the session's list), enables
// only the Copy command and only while the list has something to copy,
// and says whether the list follows its end (within 70 points). Clicks on
// rows do nothing here: the list handles them from the window's mouse
// events. Owned by its scroll view; main thread only.

#include "main_window/widgets/KLPTUserOutlineView.h"

#include "ns/MenuItem.h"

namespace ns {
class DraggingInfo;
}

// What the outline asks of its delegate beside the outline delegate's
// questions; each is optional.
class KLPTMessagesOutlineViewDelegate {
public:
    virtual ~KLPTMessagesOutlineViewDelegate() = default;
    virtual bool respondsToOnMenuCopyMessage() const { return false; }
    virtual void onMenuCopyMessage(ns::Object* /*sender*/) {}
    virtual bool respondsToPerformDragOperation() const { return false; }
    // YES when the delegate took the drop.
    virtual bool performDragOperation(ns::DraggingInfo& /*info*/, ns::OutlineView* /*outline*/) { return false; }
};

class KLPTMessagesOutlineView : public KLPTUserOutlineView, public ns::MenuItemValidation {
public:
    // The Edit menu's Copy and Select All.
    static constexpr int64_t kCopyItemTag = 1001;
    static constexpr int64_t kSelectAllItemTag = 1002;
    // Within this many points of its end the list follows new content.
    static constexpr double kFollowDistance = 70;

    explicit KLPTMessagesOutlineView(ns::Rect frame = {});

    // --- Keyboard stepping ------------------------------------------------------------------
    void selectNextRowLoopBack(bool loopBack) override;
    void selectPreviousRowLoopBack(bool loopBack) override;
    void keyDown(ns::Event& event) override;

    // --- Commands ---------------------------------------------------------------------------
    // The delegate's onMenuCopyMessage with nil, when it has one.
    void copy(ns::Object* sender);
    // Only Copy (tag 1001), and only when copying is allowed and the list
    // has a selection to copy.
    bool validateMenuItem(ns::MenuItem* item) override;

    // --- Mouse, focus and drops ----------------------------------------------------------------
    void mouseDown(ns::Event& event) override;
    void mouseDragged(ns::Event& event) override;
    bool becomeFirstResponder() override { return true; }
    bool resignFirstResponder() override { return true; }
    ns::DragOperation draggingUpdated(ns::DraggingInfo& info) override;
    bool performDragOperation(ns::DraggingInfo& info) override;

    // --- Queries ----------------------------------------------------------------------------
    // YES when the visible bottom is within 70 points of the end (or the
    // outline is in no scroll view).
    bool shouldAutoScroll() const override;
    std::string className() const override { return "KLPTMessagesOutlineView"; }

private:
    KLPTMessagesOutlineViewDelegate* messagesDelegate() const;
    void revealBottomBlankRow();
    void revealTopDateRow();
};
