#pragma once
// KLNOutlineView: the module's outline view. Its delegate (and then its
// owner's handler) may take key presses first; it can ignore double
// clicks; control and right clicks ask the delegate for a menu at the click
// point; it tells the framework's keyboard navigation which row views may
// take focus; and it can hide cells of given classes from accessibility.
// It makes no disclosure buttons. Delegate and data source are weak; owned
// by its superview; main thread only.

#include "KCommonUI/KLkeyViewProtocal.h"

#include "ns/Cell.h"
#include "ns/OutlineView.h"

#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

class KLNOutlineView;

// The outline delegate's further questions; all optional.
class KLNOutlineViewDelegate : public ns::OutlineViewDelegate {
public:
    // True: the key is handled.
    virtual bool outlineViewInterceptKeyDown(KLNOutlineView*, ns::Event&) { return false; }
    virtual void updateHoverCell() {}
    // The click point in the outline view's coordinates.
    virtual void outlineViewRightMouseDown(KLNOutlineView*, ns::Point) {}
    // The views that may take focus; nullopt: the delegate does not say.
    virtual std::optional<std::vector<ns::Ref<ns::View>>> outlineViewCanBecomeKeyViews(KLNOutlineView*)
    {
        return std::nullopt;
    }
    // Whether the delegate answers outlineViewShouldBecomeKeyView.
    virtual bool respondsToShouldBecomeKeyView() const { return false; }
    virtual bool outlineViewShouldBecomeKeyView(KLNOutlineView*, ns::Object* /*item*/) { return false; }
};

class KLNOutlineView : public ns::OutlineView, public KLkeyViewProtocal {
public:
    using InterceptKeyDownBlock = std::function<bool(ns::Event& event)>;
    using BecomeFirstResponderBlock = std::function<void(bool became)>;

    explicit KLNOutlineView(ns::Rect frame = {});
    ~KLNOutlineView() override;

    // The look of the messaging lists: rows edge to edge without indentation,
    // floating group rows on white, no system selection highlight; the
    // delegate and data source are the list's owner.
    template <class Owner>
    void setUpMessagingList(const std::string& identifier, Owner* owner)
    {
        applyMessagingListLook(identifier);
        setDataSource(static_cast<ns::OutlineViewDataSource*>(owner));
        setDelegate(static_cast<ns::OutlineViewDelegate*>(owner));
    }

    // Handlers and options ---------------------------------------------------------------------
    void setInterceptKeyDownBlock(InterceptKeyDownBlock block) { interceptKeyDownBlock_ = std::move(block); }
    void setBecomeFirstResponsederBlock(BecomeFirstResponderBlock block) { becomeBlock_ = std::move(block); }
    bool hasHandlers() const { return interceptKeyDownBlock_ || becomeBlock_; }
    bool ignoreDoubleClick() const { return ignoreDoubleClick_; }
    void setIgnoreDoubleClick(bool ignore) { ignoreDoubleClick_ = ignore; }
    // Cell views of exactly these classes (not subclasses) are hidden from
    // accessibility.
    std::vector<std::type_index>& accessibilityIgnoredClasses() { return ignoredClasses_; }

    // Views --------------------------------------------------------------------------------------
    // Null for the disclosure button's identifier (ns::OutlineViewDisclosureButtonKey),
    // so rows show no triangle; else the outline's answer.
    ns::Ref<ns::View> makeViewWithIdentifier(const std::string& identifier, ns::Object* owner) override;
    // The cell view at a column and row (none made), or null when its class
    // is ignored.
    ns::View* accessibilityCellForColumn(long column, long row) override;
    std::vector<ns::Ref<ns::View>> canBecomeKeySubViews() override;

    // Events ---------------------------------------------------------------------------------------
    void keyDown(ns::Event& event) override;
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void rightMouseDown(ns::Event& event) override;
    bool becomeFirstResponder() override;
    // Tells the delegate of a menu request at the event's point.
    void showMenuWithEvent(ns::Event& event);

    // Drops the handlers and ignored classes and clears the delegate, data
    // source and actions.
    void cleanUp();

private:
    void applyMessagingListLook(const std::string& identifier);
    KLNOutlineViewDelegate* klDelegate() const;

    InterceptKeyDownBlock interceptKeyDownBlock_;
    BecomeFirstResponderBlock becomeBlock_;
    bool ignoreDoubleClick_ = false;
    std::vector<std::type_index> ignoredClasses_;
};
