/*
 * Keeps a tree of layers with their geometry and look, lays them out, draws them into a graphics
 * context and runs their animations. Setters store into state_ and call didChange, which climbs to
 * the root and marks its host view for redraw. Layout and display requests also wait in one shared
 * list until commitPendingLayers, or until render reaches the layer first. Running animations
 * leave state_ alone: presentationLayer applies them to a copy. The shared lists have no lock, so
 * the code counts on one thread at a time.
 */
#include "ca/Layer.h"

#include "ca/Animation.h"
#include "ca/Transaction.h"
#include "ca/Transition.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/RunLoop.h"
#include "ns/Shadow.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ca {

// One animation the layer runs: its copy, when it began, and what waits
// for it. Settling (stop or completion) happens once.
struct Layer::AnimationRun {
    std::string key;
    ns::Ref<Animation> animation;
    // On the clock of currentMediaTime; it may lie in the future when the animation asks for a
    // later begin time.
    double begin = 0;
    // The transaction work enlisted when the animation was added; it is finished only after the
    // delegate has been told.
    std::shared_ptr<TransactionWork> work;
    bool started = false;
    bool settled = false;

    // The flag goes up before the delegate is called, so a delegate that removes animations or
    // drops the layer from its callback can't cause a second settling.
    void settle(bool finished)
    {
        if (settled)
            return;
        settled = true;
        if (auto d = ns::protect(animation->weakDelegate()))
            d->animationDidStop(animation.get(), finished);
        if (work)
            work->finish();
    }
};

namespace {

// Layers waiting for layout or display at the end of the pass.
std::vector<ns::Weak<Layer>>& pendingLayerList()
{
    // Allocated once and not destroyed, so layers that change while statics are torn down still
    // find a live list. The entries are weak: waiting here doesn't keep a layer alive.
    static auto* layers = new std::vector<ns::Weak<Layer>>;
    return *layers;
}

// Roots of layer trees being drawn now: their changes are part of the drawing.
std::vector<const Layer*>& pausedLayerRoots()
{
    // Raw pointers that are only compared, not followed. A root is listed once per active pause,
    // so nested drawings of the same tree make duplicates.
    static auto* roots = new std::vector<const Layer*>;
    return *roots;
}

// Stores a property's new value; false when it already held it (colours
// compare as the same object), so that the host's drawing, which only reads
// what the layer holds, stays as it is.
template <class T, class U>
bool setIfDiffers(T& held, U&& value)
{
    if (held == value)
        return false;
    held = std::forward<U>(value);
    return true;
}

// Control-point distance of a quarter circle drawn as one cubic.
constexpr double kLayerCornerKappa = 0.5522847498307936;

// Rotation is in radians. There is no field for skew, so a skewed transform can't be described
// fully by these parts.
struct LayerTransformParts {
    double tx = 0, ty = 0, rotation = 0, sx = 1, sy = 1;
};

// The first row of the matrix gives sx as its length and the rotation as its angle; the
// determinant then gives sy with its sign. For m11 = 0, m12 = 2, m21 = -3, m22 = 0 this yields sx
// = 2, a quarter turn, and sy = 6 / 2 = 3. A mirrored transform shows up as a negative sy, since
// sx is a length and can't be negative.
LayerTransformParts layerTransformParts(const ns::AffineTransform& t)
{
    LayerTransformParts p;
    p.tx = t.tX;
    p.ty = t.tY;
    p.sx = std::hypot(t.m11, t.m12);
    p.rotation = std::atan2(t.m12, t.m11);
    double det = t.m11 * t.m22 - t.m12 * t.m21;
    // With sx at 0 the division is impossible, so the length of the second row stands in, without
    // a sign.
    p.sy = p.sx != 0 ? det / p.sx : std::hypot(t.m21, t.m22);
    return p;
}

// The inverse of layerTransformParts for transforms without skew: scaling is applied first, then
// rotation, then translation. The parts sx = 2, sy = 3 and a quarter turn give back the rows (0,
// 2) and (-3, 0).
ns::AffineTransform layerTransformFromParts(const LayerTransformParts& p)
{
    double c = std::cos(p.rotation), s = std::sin(p.rotation);
    return {p.sx * c, p.sx * s, -p.sy * s, p.sy * c, p.tx, p.ty};
}

// One key path of the layer's own properties.
struct LayerKeyAccessor {
    const char* keyPath;
    ns::Value (*get)(const Layer&);
    void (*set)(Layer&, const ns::Value&);
};

// Changes one part by taking the transform apart and building it again, so the other parts keep
// their values but a skew is lost. Going through setTransform also means that an unchanged result
// causes no redraw.
template <class Change>
void changeLayerTransform(Layer& layer, Change change)
{
    auto parts = layerTransformParts(layer.transform());
    change(parts);
    layer.setTransform(layerTransformFromParts(parts));
}

// Setters go through the layer's public methods, so values written by key path are clamped,
// compared and reported like direct calls. Entries for a single component read the whole value
// first and write it back with one part replaced. An entry must match the key path in full; a key
// path that isn't listed is kept in the layer's free-form values instead.
const LayerKeyAccessor kLayerKeyTable[] = {
    {"bounds", [](const Layer& l) { return ns::Value(l.bounds()); },
     [](Layer& l, const ns::Value& v) { l.setBounds(v.rectValue()); }},
    {"bounds.origin", [](const Layer& l) { return ns::Value(l.bounds().origin); },
     [](Layer& l, const ns::Value& v) { l.setBounds(ns::Rect(v.pointValue(), l.bounds().size)); }},
    {"bounds.origin.x", [](const Layer& l) { return ns::Value(l.bounds().origin.x); },
     [](Layer& l, const ns::Value& v) {
         auto b = l.bounds();
         b.origin.x = v.toDouble();
         l.setBounds(b);
     }},
    {"bounds.origin.y", [](const Layer& l) { return ns::Value(l.bounds().origin.y); },
     [](Layer& l, const ns::Value& v) {
         auto b = l.bounds();
         b.origin.y = v.toDouble();
         l.setBounds(b);
     }},
    {"bounds.size", [](const Layer& l) { return ns::Value(l.bounds().size); },
     [](Layer& l, const ns::Value& v) { l.setBounds(ns::Rect(l.bounds().origin, v.sizeValue())); }},
    {"bounds.size.width", [](const Layer& l) { return ns::Value(l.bounds().size.width); },
     [](Layer& l, const ns::Value& v) {
         auto b = l.bounds();
         b.size.width = v.toDouble();
         l.setBounds(b);
     }},
    {"bounds.size.height", [](const Layer& l) { return ns::Value(l.bounds().size.height); },
     [](Layer& l, const ns::Value& v) {
         auto b = l.bounds();
         b.size.height = v.toDouble();
         l.setBounds(b);
     }},
    {"position", [](const Layer& l) { return ns::Value(l.position()); },
     [](Layer& l, const ns::Value& v) { l.setPosition(v.pointValue()); }},
    {"position.x", [](const Layer& l) { return ns::Value(l.position().x); },
     [](Layer& l, const ns::Value& v) { l.setPosition({v.toDouble(), l.position().y}); }},
    {"position.y", [](const Layer& l) { return ns::Value(l.position().y); },
     [](Layer& l, const ns::Value& v) { l.setPosition({l.position().x, v.toDouble()}); }},
    {"anchorPoint", [](const Layer& l) { return ns::Value(l.anchorPoint()); },
     [](Layer& l, const ns::Value& v) { l.setAnchorPoint(v.pointValue()); }},
    {"zPosition", [](const Layer& l) { return ns::Value(l.zPosition()); },
     [](Layer& l, const ns::Value& v) { l.setZPosition(v.toDouble()); }},
    {"frame", [](const Layer& l) { return ns::Value(l.frame()); },
     [](Layer& l, const ns::Value& v) { l.setFrame(v.rectValue()); }},
    {"opacity", [](const Layer& l) { return ns::Value(l.opacity()); },
     [](Layer& l, const ns::Value& v) { l.setOpacity(v.toDouble()); }},
    {"hidden", [](const Layer& l) { return ns::Value(l.isHidden()); },
     [](Layer& l, const ns::Value& v) { l.setHidden(v.toBool()); }},
    {"masksToBounds", [](const Layer& l) { return ns::Value(l.masksToBounds()); },
     [](Layer& l, const ns::Value& v) { l.setMasksToBounds(v.toBool()); }},
    {"cornerRadius", [](const Layer& l) { return ns::Value(l.cornerRadius()); },
     [](Layer& l, const ns::Value& v) { l.setCornerRadius(v.toDouble()); }},
    {"maskedCorners", [](const Layer& l) { return ns::Value(l.maskedCorners()); },
     [](Layer& l, const ns::Value& v) { l.setMaskedCorners(unsigned(v.toUInt64())); }},
    {"borderWidth", [](const Layer& l) { return ns::Value(l.borderWidth()); },
     [](Layer& l, const ns::Value& v) { l.setBorderWidth(v.toDouble()); }},
    {"borderColor", [](const Layer& l) { return ns::Value(l.borderColor()); },
     [](Layer& l, const ns::Value& v) { l.setBorderColor(v.objectAs<ns::Color>()); }},
    {"backgroundColor", [](const Layer& l) { return ns::Value(l.backgroundColor()); },
     [](Layer& l, const ns::Value& v) { l.setBackgroundColor(v.objectAs<ns::Color>()); }},
    {"shadowColor", [](const Layer& l) { return ns::Value(l.shadowColor()); },
     [](Layer& l, const ns::Value& v) { l.setShadowColor(v.objectAs<ns::Color>()); }},
    {"shadowOpacity", [](const Layer& l) { return ns::Value(l.shadowOpacity()); },
     [](Layer& l, const ns::Value& v) { l.setShadowOpacity(v.toDouble()); }},
    {"shadowOffset", [](const Layer& l) { return ns::Value(l.shadowOffset()); },
     [](Layer& l, const ns::Value& v) { l.setShadowOffset(v.sizeValue()); }},
    {"shadowRadius", [](const Layer& l) { return ns::Value(l.shadowRadius()); },
     [](Layer& l, const ns::Value& v) { l.setShadowRadius(v.toDouble()); }},
    {"shadowPath", [](const Layer& l) { return ns::Value(l.shadowPath()); },
     [](Layer& l, const ns::Value& v) { l.setShadowPath(v.objectAs<ns::BezierPath>().get()); }},
    {"contents", [](const Layer& l) { return ns::Value(l.contents()); },
     [](Layer& l, const ns::Value& v) { l.setContents(v.objectAs<ns::Image>()); }},
    {"contentsGravity", [](const Layer& l) { return ns::Value(l.contentsGravity()); },
     [](Layer& l, const ns::Value& v) { l.setContentsGravity(v.toString()); }},
    {"name", [](const Layer& l) { return ns::Value(l.name()); },
     [](Layer& l, const ns::Value& v) { l.setName(v.toString()); }},
    {"transform.rotation", [](const Layer& l) { return ns::Value(layerTransformParts(l.transform()).rotation); },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) { p.rotation = v.toDouble(); });
     }},
    {"transform.rotation.z", [](const Layer& l) { return ns::Value(layerTransformParts(l.transform()).rotation); },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) { p.rotation = v.toDouble(); });
     }},
    {"transform.scale",
     [](const Layer& l) {
         // One number has to stand for both axes, so reading gives their mean: scales 2 and 4 read
         // as 3. Writing sets both axes alike, so writing back what was read can change an uneven
         // scale.
         auto p = layerTransformParts(l.transform());
         return ns::Value((p.sx + p.sy) / 2);
     },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) { p.sx = p.sy = v.toDouble(); });
     }},
    {"transform.scale.x", [](const Layer& l) { return ns::Value(layerTransformParts(l.transform()).sx); },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) { p.sx = v.toDouble(); });
     }},
    {"transform.scale.y", [](const Layer& l) { return ns::Value(layerTransformParts(l.transform()).sy); },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) { p.sy = v.toDouble(); });
     }},
    {"transform.translation",
     [](const Layer& l) { return ns::Value(ns::Size{l.transform().tX, l.transform().tY}); },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) {
             p.tx = v.sizeValue().width;
             p.ty = v.sizeValue().height;
         });
     }},
    {"transform.translation.x", [](const Layer& l) { return ns::Value(l.transform().tX); },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) { p.tx = v.toDouble(); });
     }},
    {"transform.translation.y", [](const Layer& l) { return ns::Value(l.transform().tY); },
     [](Layer& l, const ns::Value& v) {
         changeLayerTransform(l, [&](LayerTransformParts& p) { p.ty = v.toDouble(); });
     }},
};

// A null result is not an error: the callers take it as a sign to use state_.values.
const LayerKeyAccessor* findLayerKey(std::string_view keyPath)
{
    for (const auto& entry : kLayerKeyTable)
        if (keyPath == entry.keyPath)
            return &entry;
    return nullptr;
}

// Moves a recorded op from the space it was drawn in to the context's current one. The op's own
// transform applies first and the context's after it, the clips of both are combined, and the
// alphas multiply, so 0.5 inside 0.5 gives 0.25.
ns::DrawOp rebaseLayerOp(const ns::DrawOp& op, const ns::GraphicsState& state)
{
    ns::DrawOp out = op;
    out.state.transform.append(state.transform);
    ns::GraphicsState clipState;
    clipState.clip = state.clip;
    for (const auto& path : op.state.clip) {
        // Paths are held by reference and the recorded ops are drawn again on later passes, so the
        // transform must go to a copy; otherwise the clip would shift further with each drawing.
        auto moved = path->copy();
        moved->transform(state.transform);
        clipState.clip.push_back(std::move(moved));
    }
    // The bounds must be taken before the clip list is moved out on the next line.
    out.state.clipBounds = clipState.clipBounds();
    out.state.clip = std::move(clipState.clip);
    out.state.alpha = op.state.alpha * state.alpha;
    if (auto* group = out.as<ns::DrawOp::Group>()) {
        // Children carry a full state of their own, so each is rebased against the same context
        // state and not against its parent op.
        for (auto& child : group->children)
            child = rebaseLayerOp(child, state);
    }
    return out;
}

} // namespace

// The run loop's clock, so that begin times can be subtracted from it to give delays for the run
// loop's timers.
double currentMediaTime()
{
    return ns::RunLoop::now();
}

Layer::Layer()
{
    state_.borderColor = ns::Color::black();
    state_.shadowColor = ns::Color::black();
}

Layer::~Layer()
{
    // Animations of a layer that goes away stop unfinished.
    for (auto& run : runs_)
        if (!run->settled)
            ns::RunLoop::main().async([run] { run->settle(false); });
}

// Geometry -------------------------------------------------------------------------------------

void Layer::setBounds(ns::Rect bounds)
{
    if (bounds == state_.bounds)
        return;
    // Only a new size asks for layout and possibly display. A new origin shifts what is shown, for
    // which a redraw by the host is enough.
    bool resized = bounds.size != state_.bounds.size;
    state_.bounds = bounds;
    if (resized) {
        setNeedsLayout();
        if (needsDisplayOnBoundsChange_)
            setNeedsDisplay();
    }
    didChange();
}

void Layer::setPosition(ns::Point position)
{
    if (position == state_.position)
        return;
    state_.position = position;
    didChange();
}

void Layer::setAnchorPoint(ns::Point anchor)
{
    if (anchor == state_.anchorPoint)
        return;
    state_.anchorPoint = anchor;
    didChange();
}

// The z position orders a layer among its siblings and leaves its own drawing alone, so the change
// is reported through the parent; without a parent there is nothing to reorder.
void Layer::setZPosition(double z)
{
    if (z == state_.zPosition)
        return;
    state_.zPosition = z;
    if (Layer* parent = superlayer())
        parent->didChange();
}

void Layer::setTransform(const ns::AffineTransform& transform)
{
    if (transform == state_.transform)
        return;
    state_.transform = transform;
    didChange();
}

// Read from the last step to the first: a point is shifted so that the anchor lies at zero, then
// transformed, then moved to position. That is why rotation and scale turn about the anchor point.
// With bounds 100 by 50 at zero, anchor (0.5, 0.5), position (60, 45) and no transform, the corner
// (0, 0) lands at (10, 20).
ns::AffineTransform Layer::transformToSuperlayer() const
{
    const auto& b = state_.bounds;
    auto m = ns::AffineTransform::translation(state_.position.x, state_.position.y);
    m.prepend(state_.transform);
    m.translate(-b.origin.x - state_.anchorPoint.x * b.size.width, -b.origin.y - state_.anchorPoint.y * b.size.height);
    return m;
}

ns::Rect Layer::frame() const
{
    return transformToSuperlayer().transformRect(state_.bounds);
}

// The frame isn't stored; it is split into a bounds size and a position, and the bounds origin is
// kept. A frame at (10, 20) of 100 by 50 with a centred anchor gives position (60, 45). The sums
// leave the transform out, so frame() gives the same rectangle back when the transform is the
// identity.
void Layer::setFrame(ns::Rect frame)
{
    ns::Rect bounds(state_.bounds.origin, frame.size);
    setBounds(bounds);
    setPosition({frame.origin.x + state_.anchorPoint.x * frame.size.width,
                 frame.origin.y + state_.anchorPoint.y * frame.size.height});
}

// Hierarchy ------------------------------------------------------------------------------------

Layer* Layer::superlayer() const
{
    // The link upwards is weak, so a child doesn't keep its parent alive. The raw pointer is good
    // only as long as someone else owns the parent.
    return superlayer_.lock().get();
}

// The common path for adding, inserting and moving. It keeps three things in step: the layer is in
// at most one sublayer list, its superlayer_ points to the owner of that list, and the links
// upwards form no loop. A null layer is ignored.
void Layer::placeSublayer(ns::Ref<Layer> layer, size_t index)
{
    if (!layer)
        return;
    // Refuses the layer itself and any of its descendants, also when the way up leads through a
    // mask. Such a loop would make rootForInvalidation climb forever.
    for (const Layer* ancestor = this; ancestor; ancestor = ancestor->parentForInvalidation())
        if (ancestor == layer.get())
            return;
    if (layer->superlayer() == this) {
        auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
        size_t old = size_t(it - sublayers_.begin());
        sublayers_.erase(it);
        // The index counts places before the layer was taken out. Moving A to index 2 in [A, B, C]
        // leaves [B, C] after the erase, so the index drops to 1 and the result is [B, A, C],
        // still just before C.
        if (index > old)
            --index;
    } else if (Layer* old = layer->superlayer()) {
        old->detachSublayer(layer.get());
    }
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + long(index), layer);
    // Needs this layer to be owned by a shared reference already; shared_from_this throws
    // otherwise, so sublayers can't be added from a constructor.
    layer->superlayer_ = std::static_pointer_cast<Layer>(shared_from_this());
    setNeedsLayout();
    didChange();
}

void Layer::detachSublayer(const Layer* layer)
{
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const ns::Ref<Layer>& l) { return l.get() == layer; });
    if (it == sublayers_.end())
        return;
    // The list may hold the last reference, and superlayer_ is still to be reset after the erase.
    ns::Ref<Layer> keep = *it;
    sublayers_.erase(it);
    keep->superlayer_.reset();
    setNeedsLayout();
    didChange();
}

void Layer::addSublayer(ns::Ref<Layer> layer)
{
    placeSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(ns::Ref<Layer> layer, size_t index)
{
    placeSublayer(std::move(layer), index);
}

// When the sibling isn't in the list, the layer goes to the bottom here and to the top in
// insertSublayerAbove.
void Layer::insertSublayerBelow(ns::Ref<Layer> layer, const Layer* sibling)
{
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const ns::Ref<Layer>& l) { return l.get() == sibling; });
    placeSublayer(std::move(layer), it == sublayers_.end() ? 0 : size_t(it - sublayers_.begin()));
}

void Layer::insertSublayerAbove(ns::Ref<Layer> layer, const Layer* sibling)
{
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const ns::Ref<Layer>& l) { return l.get() == sibling; });
    placeSublayer(std::move(layer), it == sublayers_.end() ? sublayers_.size() : size_t(it - sublayers_.begin()) + 1);
}

void Layer::replaceSublayer(const Layer* oldLayer, ns::Ref<Layer> newLayer)
{
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const ns::Ref<Layer>& l) { return l.get() == oldLayer; });
    if (it == sublayers_.end() || !newLayer)
        return;
    size_t index = size_t(it - sublayers_.begin());
    // The old layer leaves first, so its index is then the gap to fill. If the new layer is
    // already a sublayer further down, placeSublayer corrects the index: replacing C by A in [A,
    // B, C] gives [B, A].
    detachSublayer(oldLayer);
    placeSublayer(std::move(newLayer), index);
}

void Layer::removeFromSuperlayer()
{
    if (Layer* parent = superlayer())
        parent->detachSublayer(this);
}

void Layer::setSublayers(std::vector<ns::Ref<Layer>> layers)
{
    // detachSublayer erases from sublayers_, so the loop runs over a copy. The copy also keeps the
    // old layers alive until the new ones are in place.
    auto old = sublayers_;
    for (auto& layer : old)
        detachSublayer(layer.get());
    for (auto& layer : layers)
        addSublayer(layer);
}

void Layer::setMask(ns::Ref<Layer> mask)
{
    if (mask == mask_)
        return;
    if (mask_)
        mask_->maskedLayer_.reset();
    mask_ = std::move(mask);
    if (mask_) {
        // A mask must not be a sublayer at the same time: it would be drawn as well, and
        // parentForInvalidation would follow the superlayer and not the masked layer.
        mask_->removeFromSuperlayer();
        // A weak link back, through which changes inside the mask reach this layer's root and its
        // host view.
        mask_->maskedLayer_ = std::static_pointer_cast<Layer>(shared_from_this());
    }
    didChange();
}

// Look -----------------------------------------------------------------------------------------

void Layer::setName(std::string name)
{
    if (name == state_.name)
        return;
    state_.name = std::move(name);
    didChange();
}

void Layer::setHidden(bool hidden)
{
    if (hidden == state_.hidden)
        return;
    state_.hidden = hidden;
    didChange();
    // A hidden layer is not part of the drawing; its parent's is what changes.
    if (hidden)
        if (Layer* parent = superlayer())
            parent->didChange();
}

// Clamping comes before the comparison, so setting 1.5 on a layer already at 1 counts as no change
// and causes no redraw.
void Layer::setOpacity(double opacity)
{
    if (!setIfDiffers(state_.opacity, std::clamp(opacity, 0.0, 1.0)))
        return;
    didChange();
}

void Layer::setMasksToBounds(bool on)
{
    if (!setIfDiffers(state_.masksToBounds, on))
        return;
    didChange();
}

void Layer::setBackgroundColor(ns::Ref<ns::Color> color)
{
    if (!setIfDiffers(state_.backgroundColor, std::move(color)))
        return;
    didChange();
}

void Layer::setCornerRadius(double radius)
{
    if (!setIfDiffers(state_.cornerRadius, radius < 0 ? 0 : radius))
        return;
    didChange();
}

// Bits outside LayerAllCorners are dropped before the comparison, so they neither reach state_ nor
// cause a redraw.
void Layer::setMaskedCorners(unsigned corners)
{
    if (!setIfDiffers(state_.maskedCorners, corners & LayerAllCorners))
        return;
    didChange();
}

void Layer::setBorderWidth(double width)
{
    if (!setIfDiffers(state_.borderWidth, width < 0 ? 0 : width))
        return;
    didChange();
}

void Layer::setBorderColor(ns::Ref<ns::Color> color)
{
    if (!setIfDiffers(state_.borderColor, std::move(color)))
        return;
    didChange();
}

void Layer::setShadowColor(ns::Ref<ns::Color> color)
{
    if (!setIfDiffers(state_.shadowColor, std::move(color)))
        return;
    didChange();
}

void Layer::setShadowOpacity(double opacity)
{
    if (!setIfDiffers(state_.shadowOpacity, std::clamp(opacity, 0.0, 1.0)))
        return;
    didChange();
}

void Layer::setShadowOffset(ns::Size offset)
{
    if (!setIfDiffers(state_.shadowOffset, offset))
        return;
    didChange();
}

void Layer::setShadowRadius(double radius)
{
    if (!setIfDiffers(state_.shadowRadius, radius < 0 ? 0 : radius))
        return;
    didChange();
}

// Keeps a copy, so later edits to the caller's path have no effect here. Each call reports a
// change, even for an equal path.
void Layer::setShadowPath(const ns::BezierPath* path)
{
    state_.shadowPath = path ? path->copy() : nullptr;
    didChange();
}

// There is no comparison here, so setting the same image again still makes the host redraw.
void Layer::setContents(ns::Ref<ns::Image> image)
{
    state_.contents = std::move(image);
    didChange();
}

void Layer::setContentsGravity(std::string gravity)
{
    if (!setIfDiffers(state_.contentsGravity, std::move(gravity)))
        return;
    didChange();
}

// Without an image, with an empty one, or with a gravity that matches no known name, the full
// bounds are used.
ns::Rect Layer::contentsRectInBounds() const
{
    const ns::Rect& b = state_.bounds;
    if (!state_.contents)
        return b;
    ns::Size s = state_.contents->size();
    const std::string& g = state_.contentsGravity;
    if (g == GravityResize || s.width <= 0 || s.height <= 0)
        return b;
    if (g == GravityResizeAspect || g == GravityResizeAspectFill) {
        double sx = b.size.width / s.width, sy = b.size.height / s.height;
        // The smaller scale fits the whole image inside, the larger one covers the bounds. A 200
        // by 100 image in bounds of 100 by 100 has scales 0.5 and 1: fitting gives 100 by 50,
        // filling gives 200 by 100. The latter reaches past the bounds, and is cut only when
        // masksToBounds is set.
        double scale = g == GravityResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        ns::Size fitted{s.width * scale, s.height * scale};
        return ns::Rect(ns::midX(b) - fitted.width / 2, ns::midY(b) - fitted.height / 2, fitted.width, fitted.height);
    }
    // Placement by edges: -1 the min edge, 0 centred, 1 the max edge.
    struct GravityPlacement {
        const char* gravity;
        int x, y;
    };
    static constexpr GravityPlacement kPlacements[] = {
        {GravityCenter, 0, 0},       {GravityTop, 0, 1},          {GravityBottom, 0, -1},
        {GravityLeft, -1, 0},        {GravityRight, 1, 0},        {GravityTopLeft, -1, 1},
        {GravityTopRight, 1, 1},     {GravityBottomLeft, -1, -1}, {GravityBottomRight, 1, -1},
    };
    for (const auto& placement : kPlacements) {
        if (g != placement.gravity)
            continue;
        // The image keeps its own size here and is only aligned. An image wider than the bounds
        // gets a negative offset when centred or set against the max edge.
        double x = placement.x < 0 ? ns::minX(b) : placement.x > 0 ? ns::maxX(b) - s.width : ns::midX(b) - s.width / 2;
        double y = placement.y < 0 ? ns::minY(b) : placement.y > 0 ? ns::maxY(b) - s.height : ns::midY(b) - s.height / 2;
        return ns::Rect(x, y, s.width, s.height);
    }
    return b;
}

// Builds the shape shared by the background, the clip, the default mask and, with an inset, the
// border. The radius shrinks with the inset so that inner and outer corners stay concentric, and
// is capped at half the shorter side. Bounds of 100 by 40 with corner radius 30 give 20; with an
// inset of 1 the rectangle is 98 by 38 and the radius 19.
ns::Ref<ns::BezierPath> Layer::outlinePath(double inset) const
{
    ns::Rect r = ns::insetRect(state_.bounds, inset, inset);
    // A large inset can turn the size negative; it is held at 0 and gives an empty rectangle.
    r.size.width = std::max(0.0, r.size.width);
    r.size.height = std::max(0.0, r.size.height);
    double radius = std::min(state_.cornerRadius - inset, std::min(r.size.width, r.size.height) / 2);
    unsigned corners = state_.maskedCorners & LayerAllCorners;
    if (radius <= 0 || corners == 0)
        return ns::BezierPath::withRect(r);
    if (corners == LayerAllCorners)
        return ns::BezierPath::withRoundedRect(r, radius, radius);
    // A square corner has radius 0: its two straight edges then meet in the corner point and the
    // curve is left out. The path starts after the min-x, min-y corner and goes along the min-y
    // edge first.
    double bl = corners & LayerMinXMinYCorner ? radius : 0;
    double br = corners & LayerMaxXMinYCorner ? radius : 0;
    double tl = corners & LayerMinXMaxYCorner ? radius : 0;
    double tr = corners & LayerMaxXMaxYCorner ? radius : 0;
    double x0 = ns::minX(r), x1 = ns::maxX(r), y0 = ns::minY(r), y1 = ns::maxY(r);
    double k = kLayerCornerKappa;
    auto path = ns::BezierPath::create();
    path->moveTo({x0 + bl, y0});
    path->lineTo({x1 - br, y0});
    if (br > 0)
        path->curveTo({x1, y0 + br}, {x1 - br + k * br, y0}, {x1, y0 + br - k * br});
    path->lineTo({x1, y1 - tr});
    if (tr > 0)
        path->curveTo({x1 - tr, y1}, {x1, y1 - tr + k * tr}, {x1 - tr + k * tr, y1});
    path->lineTo({x0 + tl, y1});
    if (tl > 0)
        path->curveTo({x0, y1 - tl}, {x0 + tl - k * tl, y1}, {x0, y1 - tl + k * tl});
    path->lineTo({x0, y0 + bl});
    if (bl > 0)
        path->curveTo({x0 + bl, y0}, {x0, y0 + bl - k * bl}, {x0 + bl - k * bl, y0});
    path->closePath();
    return path;
}

// Display and layout ------------------------------------------------------------------------

void Layer::registerPending()
{
    if (pending_ || presentation_)
        return;
    // A layer still under construction has no owner yet and can't be listed. Its needs flags stay
    // set, so a later render still lays it out and displays it.
    auto weak = weak_from_this();
    if (weak.expired())
        return;
    pending_ = true;
    pendingLayerList().push_back(std::static_pointer_cast<Layer>(weak.lock()));
    transaction_detail::ensureCommitObserver();
}

void Layer::setNeedsDisplay()
{
    needsDisplay_ = true;
    registerPending();
    didChange();
}

void Layer::displayIfNeeded()
{
    if (!needsDisplay_)
        return;
    // Lowered before display runs, so a request made while drawing raises it again and isn't lost.
    needsDisplay_ = false;
    display();
}

// Either the delegate takes over the display completely, in which case drawn_ keeps its earlier
// ops, or drawInContext is recorded and the ops replace drawn_. The pixels are not kept, only the
// ops, which render replays through renderOwnContent.
void Layer::display()
{
    needsDisplay_ = false;
    ++displayCount_;
    // Delegate code may drop the last reference to the layer; this holds it until the method is
    // done.
    auto protect = ns::protect(this);
    if (auto d = ns::protect(delegate_); d && d->implementsDisplayLayer()) {
        d->displayLayer(this);
        return;
    }
    auto context = ns::GraphicsContext::create(state_.bounds.size, false);
    {
        ns::GraphicsContext::Scope scope(context);
        drawInContext(*context);
    }
    // A new list is made each time and the old one is not altered, so presentation copies that
    // share it keep what they had.
    drawn_ = std::make_shared<const std::vector<ns::DrawOp>>(context->ops());
    didChange();
}

void Layer::drawInContext(ns::GraphicsContext& context)
{
    auto protect = ns::protect(this);
    if (auto d = ns::protect(delegate_))
        d->drawLayer(this, context);
}

void Layer::setNeedsLayout()
{
    needsLayout_ = true;
    registerPending();
}

// Parents go before children, since a parent's layout may resize its children and so mark them.
// The walk goes down even when this layer needs nothing, because a flag deeper in the tree isn't
// passed upwards.
void Layer::layoutIfNeeded()
{
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSublayers();
    }
    // Layout code may add or remove sublayers, so the loop runs over a copy, which also keeps the
    // children alive.
    auto children = sublayers_;
    for (auto& child : children)
        child->layoutIfNeeded();
}

void Layer::layoutSublayers()
{
    auto protect = ns::protect(this);
    if (auto d = ns::protect(delegate_))
        d->layoutSublayersOfLayer(this);
}

void Layer::commitPendingLayers()
{
    // Layout and display may ask for more; a few rounds settle any real tree.
    for (int round = 0; round < 8 && !pendingLayerList().empty(); ++round) {
        // Strong references keep the layers alive through the round, whatever the delegates
        // release.
        std::vector<ns::Ref<Layer>> layers;
        for (auto& weak : pendingLayerList())
            if (auto layer = weak.lock())
                layers.push_back(std::move(layer));
        // The list and the flags are cleared before any work is done, so layers that ask again are
        // queued for the next round. Requests still open after the eighth round stay in the list
        // for the next call.
        pendingLayerList().clear();
        for (auto& layer : layers)
            layer->pending_ = false;
        // All layout comes before any display, because a resize during layout may ask for display.
        // The other way round, such a layer could be drawn twice.
        for (auto& layer : layers)
            layer->layoutIfNeeded();
        for (auto& layer : layers)
            layer->displayIfNeeded();
    }
}

// Empties the queue without doing the work. The layers' own needs flags remain, so they can still
// be laid out and displayed by render.
void Layer::resetPendingLayersForTesting()
{
    for (auto& weak : pendingLayerList())
        if (auto layer = weak.lock())
            layer->pending_ = false;
    pendingLayerList().clear();
}

// Host view ------------------------------------------------------------------------------------

const Layer* Layer::parentForInvalidation() const
{
    if (Layer* parent = superlayer())
        return parent;
    return maskedLayer_.lock().get();
}

const Layer* Layer::rootForInvalidation() const
{
    const Layer* root = this;
    while (const Layer* parent = root->parentForInvalidation())
        root = parent;
    return root;
}

// Only the root's host view is told. With no host, or while the root is being drawn, the call has
// no effect.
void Layer::didChange()
{
    const Layer* root = rootForInvalidation();
    const auto& paused = pausedLayerRoots();
    if (std::find(paused.begin(), paused.end(), root) != paused.end())
        return;
    if (root->hostView_)
        root->hostView_->setNeedsDisplay(true);
}

Layer::HostInvalidationPause::HostInvalidationPause(const Layer* layer)
    : root_(layer ? layer->rootForInvalidation() : nullptr)
{
    // A null layer adds a null entry, which can't match a real root; it keeps the pushes and
    // removals paired.
    pausedLayerRoots().push_back(root_);
}

Layer::HostInvalidationPause::~HostInvalidationPause()
{
    auto& paused = pausedLayerRoots();
    // Searches from the back to remove just one entry, so an outer pause on the same root stays in
    // force. The step with next and base turns the reverse iterator into the forward one for the
    // same element.
    auto it = std::find(paused.rbegin(), paused.rend(), root_);
    if (it != paused.rend())
        paused.erase(std::next(it).base());
}

// Conversions and hit testing --------------------------------------------------------------

ns::AffineTransform Layer::transformToRoot() const
{
    ns::AffineTransform m;
    for (const Layer* layer = this; layer->superlayer(); layer = layer->superlayer())
        m.append(layer->transformToSuperlayer());
    return m;
}

// Goes through the root's space, so both layers need the same root for the result to mean
// anything. A null layer stands for the root's space.
ns::Point Layer::convertPointToLayer(ns::Point p, const Layer* layer) const
{
    ns::Point inRoot = transformToRoot().transformPoint(p);
    return layer ? layer->transformToRoot().inverted().transformPoint(inRoot) : inRoot;
}

ns::Point Layer::convertPointFromLayer(ns::Point p, const Layer* layer) const
{
    ns::Point inRoot = layer ? layer->transformToRoot().transformPoint(p) : p;
    return transformToRoot().inverted().transformPoint(inRoot);
}

ns::Rect Layer::convertRectToLayer(ns::Rect r, const Layer* layer) const
{
    // Joined into one transform, so the rectangle is transformed once and not again at the root.
    auto m = transformToRoot();
    if (layer)
        m.append(layer->transformToRoot().inverted());
    return m.transformRect(r);
}

ns::Rect Layer::convertRectFromLayer(ns::Rect r, const Layer* layer) const
{
    auto m = layer ? layer->transformToRoot() : ns::AffineTransform();
    m.append(transformToRoot().inverted());
    return m.transformRect(r);
}

bool Layer::containsPoint(ns::Point p) const
{
    return ns::pointInRect(p, state_.bounds);
}

// The point is in the superlayer's space and is turned into this layer's for the test and for the
// sublayers. The deepest match wins; sublayers outside the bounds can be hit unless masksToBounds
// is set. Opacity plays no part.
Layer* Layer::hitTest(ns::Point pointInSuperlayer)
{
    if (state_.hidden)
        return nullptr;
    auto toLocal = transformToSuperlayer();
    // A transform that flattens the layer, such as a scale of 0, has no inverse, and there is no
    // area to hit.
    if (!toLocal.invert())
        return nullptr;
    ns::Point local = toLocal.transformPoint(pointInSuperlayer);
    bool inside = containsPoint(local);
    if (state_.masksToBounds && !inside)
        return nullptr;
    auto ordered = sublayers_;
    // The same order as in renderSublayers, then walked backwards, so the layer drawn last is
    // asked first. The sort is stable: at equal z the later sublayer is on top in both.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ns::Ref<Layer>& a, const ns::Ref<Layer>& b) { return a->zPosition() < b->zPosition(); });
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if (Layer* hit = (*it)->hitTest(local))
            return hit;
    return inside ? this : nullptr;
}

// Key-value access -----------------------------------------------------------------------------

ns::Value Layer::valueForKeyPath(std::string_view keyPath) const
{
    if (const auto* accessor = findLayerKey(keyPath))
        return accessor->get(*this);
    return ns::valueFor(state_.values, keyPath);
}

// Listed keys report their change through their setters; other keys are stored here and must
// report it themselves. Nil removes a free-form value, so reading it finds no entry of its own.
void Layer::setValueForKeyPath(const ns::Value& value, std::string_view keyPath)
{
    if (const auto* accessor = findLayerKey(keyPath)) {
        accessor->set(*this, value);
    } else {
        if (value.isNil())
            state_.values.erase(std::string(keyPath));
        else
            state_.values[std::string(keyPath)] = value;
        didChange();
    }
    if (needsDisplayForKey(keyPath))
        setNeedsDisplay();
}

bool Layer::needsDisplayForKey(std::string_view) const
{
    return false;
}

// Animations -----------------------------------------------------------------------------------

void Layer::addAnimation(const ns::Ref<Animation>& animation, std::string key)
{
    if (!animation)
        return;
    auto copy = animation->copy();
    // Transitions share one fixed key whatever the caller passed, so a layer holds at most one at
    // a time.
    if (dynamic_cast<Transition*>(copy.get()))
        key = TransitionKey;
    copy->setKey(key);
    // A length must be set before activeDuration is used below for the completion timer.
    if (copy->duration() <= 0)
        copy->setDuration(Transaction::animationDuration());
    if (!key.empty()) {
        auto it = std::find_if(runs_.begin(), runs_.end(), [&](const auto& run) { return run->key == key; });
        if (it != runs_.end())
            stopRun(size_t(it - runs_.begin()));
    }
    double now = currentMediaTime();
    auto run = std::make_shared<AnimationRun>();
    run->key = key;
    run->animation = copy;
    run->begin = copy->beginTime() > 0 ? copy->beginTime() : now;
    run->work = TransactionWork::enlist();
    runs_.push_back(run);

    ns::RunLoop::main().after(run->begin - now, [run] {
        // A run stopped before its begin time has been settled by then and doesn't announce a
        // start.
        if (run->settled || run->started)
            return;
        run->started = true;
        if (auto d = ns::protect(run->animation->weakDelegate()))
            d->animationDidStart(run->animation.get());
    });
    // An endless run has no completion; it settles only when it is removed or replaced, or when
    // the layer goes away.
    if (copy->repeatsForever())
        return;
    ns::Weak<Layer> weak = std::static_pointer_cast<Layer>(shared_from_this());
    // The delay counts from now and not from the begin time: a run that begins in 2 seconds and
    // lasts 3 completes after 5. The weak reference keeps the timer from holding the layer alive.
    ns::RunLoop::main().after(run->begin + copy->activeDuration() - now, [weak, run] {
        // A layer that went away stops its animations itself.
        if (auto self = weak.lock())
            self->runCompleted(run);
    });
}

void Layer::runCompleted(const std::shared_ptr<AnimationRun>& run)
{
    auto it = std::find(runs_.begin(), runs_.end(), run);
    if (it == runs_.end() || run->settled)
        return;  // removed before its end
    // The run leaves the list before the delegate hears of it, so the delegate can add an
    // animation under the same key without stopping this one. If it isn't removed, it stays listed
    // as settled and presentationLayer goes on applying it.
    if (run->animation->isRemovedOnCompletion())
        runs_.erase(it);
    run->settle(true);
}

// The run is out of the list at once, but its delegate is told later from the run loop. Callers
// that are in the middle of changing runs_ are thus not interrupted by delegate code.
void Layer::stopRun(size_t index)
{
    auto run = runs_[index];
    runs_.erase(runs_.begin() + long(index));
    if (!run->settled)
        ns::RunLoop::main().async([run] { run->settle(false); });
}

ns::Ref<Animation> Layer::animationForKey(std::string_view key) const
{
    if (key.empty())
        return nullptr;
    for (const auto& run : runs_)
        if (run->key == key)
            return run->animation;
    return nullptr;
}

void Layer::removeAnimationForKey(std::string_view key)
{
    if (key.empty())
        return;
    auto it = std::find_if(runs_.begin(), runs_.end(), [&](const auto& run) { return run->key == key; });
    if (it != runs_.end())
        stopRun(size_t(it - runs_.begin()));
}

void Layer::removeAllAnimations()
{
    while (!runs_.empty())
        stopRun(0);
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& run : runs_)
        if (!run->key.empty())
            keys.push_back(run->key);
    return keys;
}

ns::Ref<Layer> Layer::makePresentationCopy() const
{
    auto copy = ns::make<Layer>();
    copyLayerStateTo(*copy);
    return copy;
}

// Sublayers, mask, delegate and runs are not carried over. The drawn ops are shared, not
// duplicated.
void Layer::copyLayerStateTo(Layer& other) const
{
    other.state_ = state_;
    other.drawn_ = drawn_;
}

ns::Ref<Layer> Layer::presentationLayer() const
{
    auto copy = makePresentationCopy();
    // Set before the animations write their values, so that a setter asking for layout or display
    // doesn't queue the copy.
    copy->presentation_ = true;
    double now = currentMediaTime();
    // Applied in the order they were added, so of two that write the same property the later one
    // wins. The elapsed time is negative for a run that has yet to begin.
    for (const auto& run : runs_)
        run->animation->applyTo(*copy, now - run->begin);
    return copy;
}

// Rendering ------------------------------------------------------------------------------------

void Layer::renderInContext(ns::GraphicsContext& context)
{
    render(context, nullptr);
}

// The callback takes the place of the layer's recorded ops; background, contents, sublayers and
// border are drawn as usual. An empty function falls back to the recorded ops.
void Layer::renderInContext(ns::GraphicsContext& context, const std::function<void()>& content)
{
    render(context, &content);
}

void Layer::appendRebasedOps(ns::GraphicsContext& context, const std::vector<ns::DrawOp>& ops)
{
    std::vector<ns::DrawOp> rebased;
    rebased.reserve(ops.size());
    for (const auto& op : ops)
        rebased.push_back(rebaseLayerOp(op, context.state()));
    context.appendOps(rebased);
}

void Layer::renderOwnContent(ns::GraphicsContext& context)
{
    if (drawn_)
        appendRebasedOps(context, *drawn_);
}

// The sublayer draws in its own space; saving and restoring keeps its transform from reaching the
// siblings drawn after it.
void Layer::renderSublayerTree(ns::GraphicsContext& context, Layer& sublayer)
{
    if (sublayer.isHidden())
        return;
    context.saveGraphicsState();
    context.concat(sublayer.transformToSuperlayer());
    sublayer.render(context, nullptr);
    context.restoreGraphicsState();
}

void Layer::renderSublayers(ns::GraphicsContext& context)
{
    // Sorting a copy leaves sublayers_ in insertion order, on which the indexes of the insert
    // methods depend.
    auto ordered = sublayers_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ns::Ref<Layer>& a, const ns::Ref<Layer>& b) { return a->zPosition() < b->zPosition(); });
    for (auto& sublayer : ordered)
        renderSublayerTree(context, *sublayer);
}

ns::Ref<ns::BezierPath> Layer::maskingPath() const
{
    return outlinePath();
}

// Draws from back to front: shadow and background, contents, own ops, sublayers and last the
// border. Layout and display are brought up to date first, so a layer can be rendered without
// waiting for the commit.
void Layer::render(ns::GraphicsContext& context, const std::function<void()>* content)
{
    if (state_.hidden)
        return;
    // Layout and display below change layers and so call didChange. Without the pause each drawing
    // would ask the host for another one.
    HostInvalidationPause pause(this);
    layoutIfNeeded();
    displayIfNeeded();
    context.beginGroup("layer " + className() + (state_.name.empty() ? "" : " " + state_.name));
    context.saveGraphicsState();
    // Multiplied into the inherited alpha, so a layer at 0.5 inside one at 0.5 draws at 0.25.
    context.setAlpha(context.state().alpha * state_.opacity);
    auto outline = outlinePath();

    bool shadowed = state_.shadowOpacity > 0 && state_.shadowColor;
    if (shadowed) {
        auto shadow = ns::make<ns::Shadow>();
        shadow->setShadowColor(state_.shadowColor->withAlpha(state_.shadowColor->alphaComponent() * state_.shadowOpacity));
        shadow->setShadowOffset(state_.shadowOffset);
        shadow->setShadowBlurRadius(state_.shadowRadius);
        context.setShadow(shadow);
        // With a path of its own the shadow is dealt with here and switched off, so that the
        // background and contents don't cast a second one. Otherwise it stays on for the
        // background, contents and own ops.
        if (state_.shadowPath) {
            context.setFillColor(ns::Color::clear());
            context.fillPath(*state_.shadowPath);
            context.setShadow(nullptr);
            shadowed = false;
        }
    }
    if (state_.backgroundColor) {
        context.setFillColor(state_.backgroundColor);
        context.fillPath(*outline);
    }

    // An inner state for the clips, so that the border drawn after its restore isn't cut by the
    // mask or the bounds.
    context.saveGraphicsState();
    if (state_.masksToBounds)
        context.clipToPath(*outline);
    if (mask_ && !mask_->isHidden()) {
        // The mask works by its outline, not by its pixels. The path is copied because it is then
        // moved from the mask's space into this layer's.
        auto maskPath = mask_->maskingPath()->copy();
        auto toLayer = mask_->transformToSuperlayer();
        if (!toLayer.isIdentity())
            maskPath->transform(toLayer);
        context.clipToPath(*maskPath);
    }
    // Contents stand upright whichever way the layer's space runs.
    if (state_.contents)
        context.drawImage(*state_.contents, contentsRectInBounds(), ns::Rect(), ns::CompositingOperation::SourceOver,
                          1.0, true, std::nullopt);
    if (content && *content)
        (*content)();
    else
        renderOwnContent(context);
    // Sublayers must not inherit this layer's shadow.
    if (shadowed)
        context.setShadow(nullptr);
    renderSublayers(context);
    context.restoreGraphicsState();

    // The restore above brought back the state saved while the shadow was on, so it has to be
    // switched off again for the border.
    if (shadowed)
        context.setShadow(nullptr);
    if (state_.borderWidth > 0 && state_.borderColor) {
        // A stroke lies half on each side of its path. Moving the path in by half the width keeps
        // the border inside the bounds: width 4 runs along a path 2 inside and covers 0 to 4 from
        // the edge.
        auto border = outlinePath(state_.borderWidth / 2);
        border->setLineWidth(state_.borderWidth);
        context.setStrokeColor(state_.borderColor);
        context.strokePath(*border);
    }
    context.restoreGraphicsState();
    context.endGroup();
}

} // namespace ca
