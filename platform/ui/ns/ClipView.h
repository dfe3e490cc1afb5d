#pragma once
// ns::ClipView: the view through which a scroll view shows part of its
// document. Its bounds origin is the scroll position, in the document
// view's superview coordinates (the clip view's own); its bounds size is
// the area shown. Every scroll goes through constrainBoundsRect, so the
// bounds never leave the document (plus the content insets); the enclosing
// ns::ScrollView is told after each scroll so that its scrollers follow.
//
// Owned by its scroll view (or any superview); it owns its document view,
// its only subview. It is flipped when its document view is.

#include "ns/View.h"

namespace ns {

class ScrollView;

class ClipView : public View {
public:
    explicit ClipView(Rect frame = {});
    ~ClipView() override;

    // Document ----------------------------------------------------------------
    View* documentView() const { return documentView_.get(); }
    // Replaces the document (null removes it) and scrolls to its start.
    void setDocumentView(Ref<View> view);
    // The document's frame, grown to at least the clip view's size.
    Rect documentRect() const;
    // The part of the document shown, in the document's coordinates.
    Rect documentVisibleRect() const;

    // Scrolling ---------------------------------------------------------------
    // Scrolls so that the bounds origin is `point`, as constrained.
    void scrollToPoint(Point point);
    // The bounds a proposed scroll may take: the origin kept so that the
    // shown area stays within the document and its insets; when the document
    // is smaller than the clip view, at the document's start.
    virtual Rect constrainBoundsRect(Rect proposedBounds) const;
    // Margins around the document that scrolling can reach (a bar laid over
    // the top, say).
    EdgeInsets contentInsets() const { return contentInsets_; }
    void setContentInsets(EdgeInsets insets);

    bool isFlipped() const override;
    void setFrame(Rect frame) override;
    std::string className() const override { return "NSClipView"; }

private:
    // The scroll view whose clip view this is; null otherwise.
    ScrollView* owningScrollView() const;
    void documentFrameDidChange();

    Ref<View> documentView_;
    EdgeInsets contentInsets_;
};

} // namespace ns
