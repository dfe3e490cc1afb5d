#pragma once
// KLTokenItem: one token of a token field: a remove mark and a title in a
// rounded box, no wider than the width it was made with (a long title is
// cut with an ellipsis). The remove mark, and Delete while the token has the
// keyboard focus, ask the action delegate to remove the token; focus shows
// as the highlighted look. Flipped. Owned by its token view; main thread
// only.

#include "main_window/widgets/KLMouseDetectBox.h"

#include "ns/Delegate.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
class TextField;
} // namespace ns

class KLTokenItem;

// What a token shows of its model object.
class KLTokenViewModelObject {
public:
    virtual ~KLTokenViewModelObject() = default;
    virtual std::string title() const = 0;
};

// The model objects of the invitation view: a person (or room) with an
// identifier and an invitation status; detail and image are optional.
class KLInviteModelObject : public KLTokenViewModelObject {
public:
    virtual std::string identifier() const = 0;
    virtual uint64_t status() const = 0;
    virtual std::string detail() const { return {}; }
    virtual ns::Ref<ns::Image> image() const { return {}; }
};

class KLTokenItemDelegate {
public:
    virtual ~KLTokenItemDelegate() = default;
    // The user asked to remove this token.
    virtual void tokenItemPerformRemove(KLTokenItem* item) = 0;
};

class KLTokenItem : public KLMouseDetectBox {
public:
    // The token for the object (a KLTokenViewModelObject; anything else
    // shows an empty title), at most maxWidth wide.
    static ns::Ref<KLTokenItem> create(ns::Ref<ns::Object> representedObject, double maxWidth);
    // Use create(); public for ns::make.
    explicit KLTokenItem(ns::Ref<ns::Object> representedObject);
    ~KLTokenItem() override;
    // Builds the title and the remove mark and sizes the item (create()
    // calls it).
    void initWithMaxWidth(double maxWidth);

    static double standardHeight() { return 25.0; }

    ns::TextField* textField() const { return textField_.get(); }
    ns::Button* imageButton() const { return imageButton_.get(); }
    const ns::Ref<ns::Object>& representedObject() const { return representedObject_; }
    KLTokenItemDelegate* actionDelegate() const { return actionDelegate_.get(); }
    void setActionDelegate(KLTokenItemDelegate* delegate) { actionDelegate_.set(delegate); }

    // The remove mark's action: asks the action delegate to remove the item.
    void performRemove(ns::Object* sender = nullptr);
    // White on blue when highlighted, dark grey on light blue otherwise.
    void setHighlight(bool highlight);
    bool isHighlight() const { return highlight_; }

    bool isFlipped() const override { return true; }
    // Delete removes the token; other keys go to the box.
    void keyDown(ns::Event& event) override;
    // Focus shows as selected and highlighted.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

protected:
    // A click makes the token first responder (when it may be).
    void didFinishMouseTracking() override;

private:
    ns::Ref<ns::TextField> textField_;
    ns::Ref<ns::Button> imageButton_;
    ns::Ref<ns::Image> removeImage_;  // untinted; each look tints a copy
    ns::Ref<ns::Object> representedObject_;
    ns::WeakDelegate<KLTokenItemDelegate> actionDelegate_;
    bool highlight_ = false;
};
