#pragma once
// ns::RulerView: a strip along a scroll view's content that measures the
// document and carries markers (a text view's indents, say). A ruler is
// made for one scroll view and one orientation; the scroll view shows it,
// above or left of its clip view, while it has a ruler of that orientation
// and its rulers are visible, and the ruler follows the clip view's scrolling.
//
// The client view (the document, usually) gives the markers and hears of
// them: a press on a movable marker drags it along the ruler, asking the
// client first and letting it adjust each location; dragged off the ruler
// a removable marker is removed. Hash marks and labels come from
// drawHashMarksAndLabelsInRect, which subclasses replace (line numbers,
// say); markers are drawn over them.

#include "ns/View.h"

#include <vector>

namespace ns {

class Image;
class RulerView;
class ScrollView;

enum class RulerOrientation : int { Horizontal = 0, Vertical = 1 };

// A marker on a ruler: an image at a location along it (the client view's
// x for a horizontal ruler, y for a vertical one).
class RulerMarker : public Object {
public:
    RulerMarker(RulerView* ruler, double location, Ref<Image> image, Point imageOrigin);

    RulerView* ruler() const { return ruler_.lock().get(); }
    double markerLocation() const { return location_; }
    void setMarkerLocation(double location);
    Image* image() const { return image_.get(); }
    // The point of the image that sits at the location, in the image's
    // coordinates.
    Point imageOrigin() const { return imageOrigin_; }
    bool isMovable() const { return movable_; }
    void setMovable(bool on) { movable_ = on; }
    bool isRemovable() const { return removable_; }
    void setRemovable(bool on) { removable_ = on; }
    // What the marker stands for, for the client.
    const Value& representedObject() const { return represented_; }
    void setRepresentedObject(Value value) { represented_ = std::move(value); }
    bool isDragging() const { return dragging_; }
    // Where its image is drawn, in the ruler's coordinates.
    Rect imageRectInRuler() const;
    // How much of the ruler's thickness it needs.
    double thicknessRequiredInRuler() const;

private:
    friend class RulerView;
    Weak<RulerView> ruler_;
    double location_ = 0;
    Ref<Image> image_;
    Point imageOrigin_;
    bool movable_ = false;
    bool removable_ = false;
    bool dragging_ = false;
    Value represented_;
};

// What a ruler asks of and tells its client view. Default bodies allow
// everything and change nothing.
class RulerClient {
public:
    virtual ~RulerClient() = default;
    virtual bool rulerViewShouldMoveMarker(RulerView*, RulerMarker*) { return true; }
    // The location the marker goes to (the client may snap or clamp it).
    virtual double rulerViewWillMoveMarker(RulerView*, RulerMarker*, double location) { return location; }
    virtual void rulerViewDidMoveMarker(RulerView*, RulerMarker*) {}
    virtual bool rulerViewShouldRemoveMarker(RulerView*, RulerMarker*) { return true; }
    virtual void rulerViewDidRemoveMarker(RulerView*, RulerMarker*) {}
    // A press on the ruler away from any marker.
    virtual void rulerViewHandleMouseDown(RulerView*, Event&) {}
};

class RulerView : public View {
public:
    RulerView(ScrollView* scrollView, RulerOrientation orientation);

    // ---- Setting ----
    ScrollView* scrollView() const { return scrollView_.lock().get(); }
    RulerOrientation orientation() const { return orientation_; }
    // The band the hash marks and labels take.
    double ruleThickness() const { return ruleThickness_; }
    void setRuleThickness(double thickness);
    // The band kept for markers beside the rule.
    double reservedThicknessForMarkers() const { return reservedForMarkers_; }
    void setReservedThicknessForMarkers(double thickness);
    // The whole thickness: the rule, the markers' band (widened for a
    // marker that needs more) and the accessory view's.
    double requiredThickness() const;
    // Where 0 of the client's coordinates lies, from the client view's origin.
    double originOffset() const { return originOffset_; }
    void setOriginOffset(double offset);
    View* clientView() const { return client_.lock().get(); }
    // A new client drops the markers of the old one.
    void setClientView(View* client);
    View* accessoryView() const { return accessory_.get(); }
    void setAccessoryView(Ref<View> view);

    // ---- Markers ----
    const std::vector<Ref<RulerMarker>>& markers() const { return markers_; }
    void setMarkers(std::vector<Ref<RulerMarker>> markers);
    void addMarker(Ref<RulerMarker> marker);
    void removeMarker(RulerMarker* marker);

    // ---- Drawing ----
    // Along the ruler: where a location of the client view lies in the
    // ruler's coordinates (the scrolled position included).
    double rulerPositionForLocation(double location) const;
    double locationForRulerPosition(double position) const;
    // The default draws a tick every 10 points of the client and a label
    // every 50; subclasses draw their own.
    virtual void drawHashMarksAndLabelsInRect(Rect rect);
    virtual void drawMarkersInRect(Rect rect);
    // The hash marks changed (units, origin, the client's content): redraws.
    void invalidateHashMarks() { setNeedsDisplay(true); }

    void drawRect(Rect dirtyRect) override;
    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    bool isFlipped() const override { return true; }
    std::string className() const override { return "NSRulerView"; }

private:
    RulerClient* client() const;
    // The thickness changed: the scroll view lays itself out again.
    void thicknessChanged();
    double along(Point pointInRuler) const;
    void endDrag(Event& event);

    Weak<ScrollView> scrollView_;
    RulerOrientation orientation_;
    double ruleThickness_ = 16;
    double reservedForMarkers_ = 15;
    double originOffset_ = 0;
    Weak<View> client_;
    Ref<View> accessory_;
    std::vector<Ref<RulerMarker>> markers_;
    Ref<RulerMarker> dragged_;
    double dragOffset_ = 0;  // from the press to the marker's location
    bool offRuler_ = false;
};

} // namespace ns
