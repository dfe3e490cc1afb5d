#pragma once
// ns::ToolbarItem: one item of a window's toolbar (ns::Toolbar): an
// identifier that names it to the toolbar's delegate, a label under it, an
// image (or a view of its own, such as a search field or a segmented
// control, in place of the image), a tool tip, a tag, whether it is
// enabled, and the action a click on it sends. The two standard spaces
// (ToolbarSpaceItemIdentifier, ToolbarFlexibleSpaceItemIdentifier) are
// items too, drawn as nothing.
//
// Validation: an item that autovalidates (the default) and has no view is
// enabled exactly when its action would be performed now: the target (or,
// without one, whoever the responder chain finds for the action) answers
// ToolbarItemValidation when it adopts it, else it merely has to respond
// to the action; an action closure always counts. The toolbar validates its
// visible items (Toolbar::validateVisibleItems) when its window shows it
// and at each display pass of the window.

#include "ns/Delegate.h"
#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ns {

class Image;
class Toolbar;
class ToolbarItem;
class View;

// The standard spaces' identifiers, spelled as the platform's.
extern const char* const ToolbarSpaceItemIdentifier;          // "NSToolbarSpaceItem"
extern const char* const ToolbarFlexibleSpaceItemIdentifier;  // "NSToolbarFlexibleSpaceItem"

// Adopted by a toolbar item's target that decides when the item is enabled.
class ToolbarItemValidation {
public:
    virtual ~ToolbarItemValidation() = default;
    virtual bool validateToolbarItem(ToolbarItem& item) = 0;
};

class ToolbarItem : public Object {
public:
    using ActionHandler = std::function<void(Object* sender)>;

    explicit ToolbarItem(std::string itemIdentifier);

    // What it is -----------------------------------------------------------------------------
    const std::string& itemIdentifier() const { return identifier_; }
    // The toolbar showing it; null before it is inserted and after removal.
    Toolbar* toolbar() const { return toolbar_.lock().get(); }
    bool isSpace() const;
    bool isFlexibleSpace() const;

    // What it shows (each change lays its toolbar out again) -----------------------------------
    const std::string& label() const { return label_; }
    void setLabel(std::string label);
    // The name a customisation palette would show; the label when unset.
    const std::string& paletteLabel() const { return paletteLabel_.empty() ? label_ : paletteLabel_; }
    void setPaletteLabel(std::string label) { paletteLabel_ = std::move(label); }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip);
    const Ref<Image>& image() const { return image_; }
    void setImage(Ref<Image> image);
    // A view shown in place of the image; it gets the clicks on it.
    const Ref<View>& view() const { return view_; }
    void setView(Ref<View> view);
    // Bounds of a view item's width (0: the view's own width).
    Size minSize() const { return minSize_; }
    void setMinSize(Size size);
    Size maxSize() const { return maxSize_; }
    void setMaxSize(Size size);
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }

    // State and action --------------------------------------------------------------------------
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool autovalidates() const { return autovalidates_; }
    void setAutovalidates(bool on) { autovalidates_ = on; }
    Object* target() const { return target_.get(); }
    void setTarget(Object* target) { target_.set(target); }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    // A closure called with the item as sender, in place of a named action.
    void setActionHandler(ActionHandler handler) { actionHandler_ = std::move(handler); }
    // Sets the enabled state as the description above says (items that do
    // not autovalidate, spaces and view items keep theirs).
    virtual void validate();
    // As a click on the item: its action with the item as sender; false when
    // it is disabled or nobody performed the action.
    bool sendAction();

    // Internal: the toolbar that took the item in, or none.
    void setToolbar(Toolbar* toolbar);

private:
    void changed();

    std::string identifier_;
    Weak<Toolbar> toolbar_;
    std::string label_;
    std::string paletteLabel_;
    std::string toolTip_;
    Ref<Image> image_;
    Ref<View> view_;
    Size minSize_;
    Size maxSize_;
    int64_t tag_ = 0;
    bool enabled_ = true;
    bool autovalidates_ = true;
    WeakDelegate<Object> target_;
    std::string action_;
    ActionHandler actionHandler_;
};

} // namespace ns
