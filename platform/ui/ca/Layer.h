#pragma once
// ca::Layer: a rectangle of content in a layer tree, as the platform's
// layers. It keeps geometry (bounds, position, anchor point, an affine
// transform; the frame is derived from them), a look (background, corner
// radius with masked corners, border, shadow, opacity, hidden, a contents
// image with its gravity, masks-to-bounds, a mask layer), sublayers, drawn
// content (display / drawInContext / the delegate), layout, and the
// animations it runs.
//
// Ownership: a layer owns its sublayers and its mask; its superlayer, the
// layer it masks and its delegate are weak. A layer-backed or layer-hosting
// ns::View owns its layer; any change to what a layer tree shows marks that
// view for display, so the window's next display records the new look.
//
// Geometry: a layer's bounds are its own coordinates; the point at
// anchorPoint (unit coordinates of the bounds, (0.5, 0.5) by default) sits
// at position in the superlayer's coordinates, and the transform applies
// about that point. frame() is the box of the transformed bounds in the
// superlayer's coordinates; setFrame() sets the size of the bounds and the
// position (the transform is ignored when setting it). y grows upwards, as
// in an unflipped view; the layer of a flipped view shares the view's
// flipped coordinates.
//
// Display and layout: setNeedsDisplay() asks for display() at the end of
// the current run-loop pass (or when the tree is next rendered); the
// default display() records drawInContext() (the delegate's drawLayer) as
// the layer's drawn content. setNeedsLayout() (also caused by a change of
// the bounds' size or of the sublayers) asks for layoutSublayers() at the
// same moment.
//
// Rendering is recorded: renderInContext() appends to an ns::GraphicsContext
// in the layer's own coordinates, one group per visible layer labelled
// "layer <className>[ <name>]" holding, in order: the shadow (when its
// opacity is above 0, on the background, contents and drawn content; a
// shadow path draws its own clear fill that carries it), the background
// (filled with the outline: the bounds rounded at the masked corners), the
// contents image placed by its gravity, the drawn content, the sublayers
// (by zPosition, then in order), and the border on top, stroked inside the
// outline. Masks-to-bounds clips the content and sublayers to the outline;
// a mask clips them to the mask's path (a shape layer) or its outline.
//
// Animations: see ca::Animation. addAnimation() runs a copy under a key (a
// new animation under a key replaces the old one, which stops with
// finished = false, as removeAnimationForKey does); delegates hear of stops
// by removal at the next run-loop pass, of completions on time.
// presentationLayer() is a copy of the layer (without sublayers) showing
// what the running animations show at the current clock time.

#include "ns/AffineTransform.h"
#include "ns/Delegate.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class BezierPath;
class Color;
class GraphicsContext;
class Image;
class View;
struct DrawOp;
} // namespace ns

namespace ca {

class Animation;
class Layer;

// Corners of maskedCorners, with the platform's bit values.
inline constexpr unsigned LayerMinXMinYCorner = 1;
inline constexpr unsigned LayerMaxXMinYCorner = 2;
inline constexpr unsigned LayerMinXMaxYCorner = 4;
inline constexpr unsigned LayerMaxXMaxYCorner = 8;
inline constexpr unsigned LayerAllCorners = 15;

// Contents gravities, as the platform spells them.
inline constexpr const char* GravityCenter = "center";
inline constexpr const char* GravityTop = "top";
inline constexpr const char* GravityBottom = "bottom";
inline constexpr const char* GravityLeft = "left";
inline constexpr const char* GravityRight = "right";
inline constexpr const char* GravityTopLeft = "topLeft";
inline constexpr const char* GravityTopRight = "topRight";
inline constexpr const char* GravityBottomLeft = "bottomLeft";
inline constexpr const char* GravityBottomRight = "bottomRight";
inline constexpr const char* GravityResize = "resize";
inline constexpr const char* GravityResizeAspect = "resizeAspect";
inline constexpr const char* GravityResizeAspectFill = "resizeAspectFill";

// All optional.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    // Whether displayLayer replaces the layer's own display.
    virtual bool implementsDisplayLayer() const { return false; }
    virtual void displayLayer(Layer*) {}
    virtual void drawLayer(Layer*, ns::GraphicsContext&) {}
    virtual void layoutSublayersOfLayer(Layer*) {}
};

class Layer : public ns::Object {
public:
    Layer();
    ~Layer() override;
    static ns::Ref<Layer> layer() { return ns::make<Layer>(); }

    // Geometry ----------------------------------------------------------------------
    ns::Rect bounds() const { return state_.bounds; }
    void setBounds(ns::Rect bounds);
    ns::Point position() const { return state_.position; }
    void setPosition(ns::Point position);
    ns::Point anchorPoint() const { return state_.anchorPoint; }
    // Keeps the position, so the frame moves.
    void setAnchorPoint(ns::Point anchor);
    double zPosition() const { return state_.zPosition; }
    void setZPosition(double z);
    const ns::AffineTransform& transform() const { return state_.transform; }
    void setTransform(const ns::AffineTransform& transform);
    ns::Rect frame() const;
    virtual void setFrame(ns::Rect frame);
    // Maps the layer's bounds coordinates to its superlayer's.
    ns::AffineTransform transformToSuperlayer() const;

    // Hierarchy -----------------------------------------------------------------------
    Layer* superlayer() const;
    const std::vector<ns::Ref<Layer>>& sublayers() const { return sublayers_; }
    void setSublayers(std::vector<ns::Ref<Layer>> layers);
    // Adding a layer takes it from its old superlayer first. A layer never
    // becomes its own ancestor (such calls do nothing).
    void addSublayer(ns::Ref<Layer> layer);
    void insertSublayer(ns::Ref<Layer> layer, size_t index);
    // Next to a sibling; at the bottom / top when the sibling is not a sublayer.
    void insertSublayerBelow(ns::Ref<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(ns::Ref<Layer> layer, const Layer* sibling);
    void replaceSublayer(const Layer* oldLayer, ns::Ref<Layer> newLayer);
    void removeFromSuperlayer();
    // The mask's outline (or path, for a shape layer) limits what this layer
    // shows; the mask is in this layer's coordinates.
    Layer* mask() const { return mask_.get(); }
    void setMask(ns::Ref<Layer> mask);

    // Look ----------------------------------------------------------------------------
    const std::string& name() const { return state_.name; }
    void setName(std::string name);
    bool isHidden() const { return state_.hidden; }
    void setHidden(bool hidden);
    double opacity() const { return state_.opacity; }
    void setOpacity(double opacity);  // clamped to 0...1
    bool masksToBounds() const { return state_.masksToBounds; }
    void setMasksToBounds(bool on);
    const ns::Ref<ns::Color>& backgroundColor() const { return state_.backgroundColor; }
    void setBackgroundColor(ns::Ref<ns::Color> color);
    double cornerRadius() const { return state_.cornerRadius; }
    void setCornerRadius(double radius);
    // Which corners cornerRadius rounds (LayerMinXMinYCorner | ...); all by default.
    unsigned maskedCorners() const { return state_.maskedCorners; }
    void setMaskedCorners(unsigned corners);
    double borderWidth() const { return state_.borderWidth; }
    void setBorderWidth(double width);
    // Opaque black by default.
    const ns::Ref<ns::Color>& borderColor() const { return state_.borderColor; }
    void setBorderColor(ns::Ref<ns::Color> color);
    // Opaque black, opacity 0, offset (0, -3), radius 3 by default.
    const ns::Ref<ns::Color>& shadowColor() const { return state_.shadowColor; }
    void setShadowColor(ns::Ref<ns::Color> color);
    double shadowOpacity() const { return state_.shadowOpacity; }
    void setShadowOpacity(double opacity);
    ns::Size shadowOffset() const { return state_.shadowOffset; }
    void setShadowOffset(ns::Size offset);
    double shadowRadius() const { return state_.shadowRadius; }
    void setShadowRadius(double radius);
    // Kept as a copy.
    const ns::Ref<ns::BezierPath>& shadowPath() const { return state_.shadowPath; }
    void setShadowPath(const ns::BezierPath* path);
    const ns::Ref<ns::Image>& contents() const { return state_.contents; }
    void setContents(ns::Ref<ns::Image> image);
    const std::string& contentsGravity() const { return state_.contentsGravity; }
    void setContentsGravity(std::string gravity);
    // Where the contents image goes in the bounds, by the gravity.
    ns::Rect contentsRectInBounds() const;
    // The bounds rounded at the masked corners by the corner radius
    // (clamped to half the shorter side), inset on every side by `inset`.
    ns::Ref<ns::BezierPath> outlinePath(double inset = 0) const;

    // Display -------------------------------------------------------------------------
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded();
    // The delegate's displayLayer when it implements it; else records
    // drawInContext() as the drawn content.
    virtual void display();
    // Draws the layer's content in its bounds coordinates; the default asks
    // the delegate's drawLayer.
    virtual void drawInContext(ns::GraphicsContext& context);
    // Pixels per point of the layer's own content (1 by default); not animated.
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale) { contentsScale_ = scale > 0 ? scale : 1; }
    // A change of the bounds' size asks for display.
    bool needsDisplayOnBoundsChange() const { return needsDisplayOnBoundsChange_; }
    void setNeedsDisplayOnBoundsChange(bool on) { needsDisplayOnBoundsChange_ = on; }
    // What the last display drew (null before any).
    std::shared_ptr<const std::vector<ns::DrawOp>> drawnContent() const { return drawn_; }
    uint64_t displayCount() const { return displayCount_; }

    // Layout --------------------------------------------------------------------------
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this layer when it asked, then its sublayers that asked.
    void layoutIfNeeded();
    // The default asks the delegate's layoutSublayersOfLayer.
    virtual void layoutSublayers();

    LayerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(LayerDelegate* delegate) { delegate_.set(delegate); }

    // Conversions and hit testing ----------------------------------------------------------
    // Between this layer's bounds coordinates and another layer's (null:
    // the coordinates of this layer's root). Layers of different trees are
    // taken to share their roots' coordinates.
    ns::Point convertPointFromLayer(ns::Point p, const Layer* layer) const;
    ns::Point convertPointToLayer(ns::Point p, const Layer* layer) const;
    ns::Rect convertRectFromLayer(ns::Rect r, const Layer* layer) const;
    ns::Rect convertRectToLayer(ns::Rect r, const Layer* layer) const;
    // The frontmost visible layer of this tree under p (in the superlayer's
    // coordinates): sublayers front to back, then this layer when its
    // bounds contain the point. Sublayers outside the bounds are found
    // unless the layer masks to its bounds. Null when none.
    virtual Layer* hitTest(ns::Point pointInSuperlayer);
    // Whether p (in the bounds coordinates) is inside the bounds.
    virtual bool containsPoint(ns::Point p) const;

    // Key-value access ---------------------------------------------------------------------
    // The property named by a key path, as the platform's layers answer it:
    // "bounds" (and ".origin", ".size", ".size.width", ...), "position"
    // (".x", ".y"), "anchorPoint", "zPosition", "frame", "opacity", "hidden",
    // "masksToBounds", "cornerRadius", "maskedCorners", "borderWidth",
    // "borderColor", "backgroundColor", "shadowColor", "shadowOpacity",
    // "shadowOffset", "shadowRadius", "shadowPath", "contents",
    // "contentsGravity", "name", "transform.rotation" (= ".rotation.z",
    // radians), "transform.scale" (".x", ".y"), "transform.translation"
    // (".x", ".y"). Any other key holds whatever was set under it (nil
    // until then), as layers keep arbitrary keys. Subclasses add their own.
    virtual ns::Value valueForKeyPath(std::string_view keyPath) const;
    // Setting a key for which needsDisplayForKey answers true also asks for
    // display.
    virtual void setValueForKeyPath(const ns::Value& value, std::string_view keyPath);
    // Whether a change of the key changes what display() draws; false by
    // default (subclasses that draw a property of their own say so).
    virtual bool needsDisplayForKey(std::string_view key) const;
    // True for the copies presentationLayer() makes.
    bool isPresentationLayer() const { return presentation_; }

    // Animations ---------------------------------------------------------------------------
    // Runs a copy of animation under key (see the class comment). A
    // transition always runs under "transition".
    void addAnimation(const ns::Ref<Animation>& animation, std::string key = {});
    // The running copy, or null.
    ns::Ref<Animation> animationForKey(std::string_view key) const;
    void removeAnimationForKey(std::string_view key);
    void removeAllAnimations();
    // Keys of the running animations, in the order they were added.
    std::vector<std::string> animationKeys() const;
    // Running animations, with or without a key.
    size_t animationCount() const { return runs_.size(); }
    // A copy showing the animated values now (see the class comment).
    ns::Ref<Layer> presentationLayer() const;

    // Rendering ----------------------------------------------------------------------------
    // Records the layer tree into context (see the class comment); a hidden
    // layer records nothing.
    void renderInContext(ns::GraphicsContext& context);
    // For layer-backed views: the same, with `content` drawn in place of the
    // layer's drawn content (a view's drawRect).
    void renderInContext(ns::GraphicsContext& context, const std::function<void()>& content);

    // Internal: the view that owns this layer (the root of its tree). The
    // view clears it when it lets the layer go or dies.
    ns::View* hostView() const { return hostView_; }
    void setHostView(ns::View* view) { hostView_ = view; }
    // Internal: while one lives, changes in the given layer's tree do not
    // mark the host view for display (the view is drawing the tree now).
    class HostInvalidationPause {
    public:
        explicit HostInvalidationPause(const Layer* layer);
        ~HostInvalidationPause();
        HostInvalidationPause(const HostInvalidationPause&) = delete;
        HostInvalidationPause& operator=(const HostInvalidationPause&) = delete;

    private:
        const Layer* root_;
    };
    // Internal: lays out and displays the layers that asked (the end of a
    // run-loop pass).
    static void commitPendingLayers();
    // Internal: forgets pending layout and display requests.
    static void resetPendingLayersForTesting();

protected:
    // A new layer of this class with this layer's state (without sublayers,
    // animations or delegate), for presentationLayer(). Subclasses that
    // keep state of their own override both.
    virtual ns::Ref<Layer> makePresentationCopy() const;
    void copyLayerStateTo(Layer& other) const;
    // Draws what the layer itself shows between its contents image and its
    // sublayers; the default replays the drawn content. Shape, gradient and
    // text layers draw their own.
    virtual void renderOwnContent(ns::GraphicsContext& context);
    // What a layer used as a mask lets through, in its own coordinates: its
    // outline; a shape layer's path.
    virtual ns::Ref<ns::BezierPath> maskingPath() const;
    // Draws the sublayers; the replicator layer draws its copies here.
    virtual void renderSublayers(ns::GraphicsContext& context);
    void renderSublayerTree(ns::GraphicsContext& context, Layer& sublayer);
    // A property that changes what the tree shows was set.
    void didChange();
    // Replays recorded ops into context with its current state in force.
    static void appendRebasedOps(ns::GraphicsContext& context, const std::vector<ns::DrawOp>& ops);

private:
    struct AnimationRun;
    struct State {
        std::string name;
        ns::Rect bounds;
        ns::Point position;
        ns::Point anchorPoint{0.5, 0.5};
        double zPosition = 0;
        ns::AffineTransform transform;
        bool hidden = false;
        double opacity = 1;
        bool masksToBounds = false;
        ns::Ref<ns::Color> backgroundColor;
        double cornerRadius = 0;
        unsigned maskedCorners = LayerAllCorners;
        double borderWidth = 0;
        ns::Ref<ns::Color> borderColor;
        ns::Ref<ns::Color> shadowColor;
        double shadowOpacity = 0;
        ns::Size shadowOffset{0, -3};
        double shadowRadius = 3;
        ns::Ref<ns::BezierPath> shadowPath;
        ns::Ref<ns::Image> contents;
        std::string contentsGravity = GravityResize;
        ns::Dict values;  // keys of no property
    };

    void render(ns::GraphicsContext& context, const std::function<void()>* content);
    void detachSublayer(const Layer* layer);
    void placeSublayer(ns::Ref<Layer> layer, size_t index);
    const Layer* parentForInvalidation() const;
    const Layer* rootForInvalidation() const;
    ns::AffineTransform transformToRoot() const;
    void stopRun(size_t index);
    void runCompleted(const std::shared_ptr<AnimationRun>& run);
    void registerPending();

    State state_;
    ns::Weak<Layer> superlayer_;
    std::vector<ns::Ref<Layer>> sublayers_;
    ns::Ref<Layer> mask_;
    ns::Weak<Layer> maskedLayer_;
    ns::View* hostView_ = nullptr;
    bool presentation_ = false;  // a presentation copy: never displayed, never marks a view
    ns::WeakDelegate<LayerDelegate> delegate_;
    bool needsDisplay_ = false;
    bool needsLayout_ = false;
    bool needsDisplayOnBoundsChange_ = false;
    double contentsScale_ = 1;
    bool pending_ = false;
    uint64_t displayCount_ = 0;
    std::shared_ptr<const std::vector<ns::DrawOp>> drawn_;
    std::vector<std::shared_ptr<AnimationRun>> runs_;
};

} // namespace ca
