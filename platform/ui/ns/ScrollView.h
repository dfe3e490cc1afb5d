#pragma once
// ns::ScrollView: shows part of a document view through its clip view,
// with optional vertical and horizontal scrollers, and scrolls it for
// wheel and trackpad events.
//
// Owns its clip view (which owns the document) and its scrollers. Wheel
// events move the clip view's bounds by their deltas (line deltas times the
// line scroll, precise ones as they are), constrained to the document. A
// gesture (phase Began ... Ended, then perhaps momentum Began ... Ended)
// posts, with the scroll view as object, WillStartLiveScroll once at its
// start, DidLiveScroll after each step, and DidEndLiveScroll once when the
// last phase ends; wheels without phases post none. A press on a scroller
// is a live scroll too, from the press to the release. Bounds changes of the
// clip view are posted by the clip view as ViewBoundsDidChangeNotification.

#include "ns/Scroller.h"
#include "ns/View.h"

namespace ns {

class ClipView;
class Color;
class RulerView;

extern const char* const ScrollViewWillStartLiveScrollNotification;  // "NSScrollViewWillStartLiveScrollNotification"
extern const char* const ScrollViewDidLiveScrollNotification;        // "NSScrollViewDidLiveScrollNotification"
extern const char* const ScrollViewDidEndLiveScrollNotification;     // "NSScrollViewDidEndLiveScrollNotification"

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});

    // Content -------------------------------------------------------------------
    // Made on first use (a view cannot adopt subviews while being made).
    ClipView* contentView() const;
    // Replaces the clip view (a subclass's, say), keeping the document.
    void setContentView(Ref<ClipView> clipView);
    View* documentView() const;
    void setDocumentView(Ref<View> view);
    // The part of the document shown, in the document's coordinates.
    Rect documentVisibleRect() const;
    // The size the clip view gets inside the frame, after legacy scrollers.
    Size contentSize() const;
    EdgeInsets contentInsets() const;
    void setContentInsets(EdgeInsets insets);

    // Scrollers ----------------------------------------------------------------------
    bool hasVerticalScroller() const { return hasVertical_; }
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return hasHorizontal_; }
    void setHasHorizontalScroller(bool has);
    // On, a scroller shows only while its axis has more document than room.
    bool autohidesScrollers() const { return autohides_; }
    void setAutohidesScrollers(bool on);
    // Whether scrolling past an edge may stretch (Automatic: when the axis
    // has a scroller or more document than room). Kept for the owner; the
    // scrolling here stops at the edges.
    enum class Elasticity : int { Automatic = 0, None = 1, Allowed = 2 };
    Elasticity verticalScrollElasticity() const { return elasticity_[1]; }
    void setVerticalScrollElasticity(Elasticity e) { elasticity_[1] = e; }
    Elasticity horizontalScrollElasticity() const { return elasticity_[0]; }
    void setHorizontalScrollElasticity(Elasticity e) { elasticity_[0] = e; }
    // Made on first need; shown (a subview, not hidden) when tile() says so.
    Scroller* verticalScroller();
    Scroller* horizontalScroller();
    ScrollerStyle scrollerStyle() const { return style_; }
    virtual void setScrollerStyle(ScrollerStyle style);
    // How much of the old page a page scroll (a click in a scroller's
    // track) keeps in view.
    double verticalPageScroll() const { return pageScroll_[1]; }
    void setVerticalPageScroll(double points) { pageScroll_[1] = points; }
    double horizontalPageScroll() const { return pageScroll_[0]; }
    void setHorizontalPageScroll(double points) { pageScroll_[0] = points; }
    // How far one line of a wheel moves.
    double verticalLineScroll() const { return lineScroll_[1]; }
    void setVerticalLineScroll(double points) { lineScroll_[1] = points; }
    double horizontalLineScroll() const { return lineScroll_[0]; }
    void setHorizontalLineScroll(double points) { lineScroll_[0] = points; }
    // Shows overlay scrollers for a moment (as a scroll does); legacy ones
    // always show.
    void flashScrollers();
    // Lays out the clip view and the scrollers.
    virtual void tile();
    // Brings the scrollers in line with the clip view's position.
    virtual void reflectScrolledClipView(ClipView* clipView);
    // Called by a scroller of this view as the user works it (see
    // Scroller::hitPart): a knob drag scrolls to the scroller's value, a
    // click in the track by a page; the whole press is one live scroll.
    void scrollerDidTrack(Scroller* scroller);

    // Rulers --------------------------------------------------------------------------
    // A ruler shows above (horizontal) or left of (vertical) the clip view
    // while the view has it and rulers are visible; made on first need.
    bool hasHorizontalRuler() const { return hasRuler_[0]; }
    void setHasHorizontalRuler(bool has);
    bool hasVerticalRuler() const { return hasRuler_[1]; }
    void setHasVerticalRuler(bool has);
    bool rulersVisible() const { return rulersVisible_; }
    void setRulersVisible(bool visible);
    RulerView* horizontalRulerView();
    RulerView* verticalRulerView();
    // A ruler of one's own (a subclass's); null drops the current one.
    void setHorizontalRulerView(Ref<RulerView> ruler);
    void setVerticalRulerView(Ref<RulerView> ruler);

    // Magnification -------------------------------------------------------------------
    // A magnification m shows the document m times larger: the clip view's
    // bounds are its frame divided by m. Clamped to the minimum and maximum.
    bool allowsMagnification() const { return allowsMagnification_; }
    void setAllowsMagnification(bool on) { allowsMagnification_ = on; }
    double magnification() const { return magnification_; }
    void setMagnification(double magnification);
    double minMagnification() const { return minMagnification_; }
    // Magnifications and limits that are not finite and above zero are
    // refused (logged).
    void setMinMagnification(double value);
    double maxMagnification() const { return maxMagnification_; }
    void setMaxMagnification(double value);

    // Scrolls to the top / the bottom of the document (the actions
    // "scrollToBeginningOfDocument:" and "scrollToEndOfDocument:", which the
    // Home and End keys send), keeping the horizontal position.
    void scrollToBeginningOfDocument();
    void scrollToEndOfDocument();

    // Background ----------------------------------------------------------------------
    // When on, the view fills its bounds with the background colour under
    // its clip view. Off until an owner turns it on, so scroll views made
    // without a look of their own stay transparent.
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool on);
    Color* backgroundColor() const { return backgroundColor_.get(); }
    void setBackgroundColor(Ref<Color> color);
    void drawRect(Rect dirtyRect) override;

    // Live scrolling --------------------------------------------------------------------
    bool isInLiveScroll() const { return liveScroll_; }

    void scrollWheel(Event& event) override;
    void setFrame(Rect frame) override;
    std::string className() const override { return "NSScrollView"; }

private:
    void beginLiveScroll();
    void endLiveScroll();
    bool showsScroller(bool vertical, Size room) const;
    Scroller* scroller(Ref<Scroller>& slot);
    ClipView* clip() const;
    RulerView* ruler(int axis);
    void setRuler(int axis, Ref<RulerView> ruler);
    // The ruler of the axis when it shows, else null.
    RulerView* shownRuler(int axis) const;

    Ref<ClipView> clipView_;
    Ref<Color> backgroundColor_;
    bool drawsBackground_ = false;
    Ref<Scroller> vertical_;
    Ref<Scroller> horizontal_;
    bool hasVertical_ = false;
    bool hasHorizontal_ = false;
    Ref<RulerView> rulers_[2];  // horizontal, vertical
    bool hasRuler_[2] = {false, false};
    bool rulersVisible_ = false;
    bool autohides_ = false;
    Elasticity elasticity_[2] = {Elasticity::Automatic, Elasticity::Automatic};
    ScrollerStyle style_;
    double lineScroll_[2] = {10, 10};
    double pageScroll_[2] = {10, 10};
    bool allowsMagnification_ = false;
    double magnification_ = 1;
    double minMagnification_ = 0.25;
    double maxMagnification_ = 4;
    bool liveScroll_ = false;
};

} // namespace ns
