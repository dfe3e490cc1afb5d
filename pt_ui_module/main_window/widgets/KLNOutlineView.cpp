/*
 * Extends the outline with hooks for its owner: keys, right clicks, focus changes and the choice
 * of views that may take the keyboard focus. Key presses pass the delegate, then the block, then
 * the outline, stopping at the first that takes them. Right clicks and control-clicks both end in
 * showMenuWithEvent, which reports the point to the delegate. The extra delegate calls go through
 * klDelegate, while the ordinary outline delegate stays the single place where the delegate is
 * stored.
 */
#include "main_window/widgets/KLNOutlineView.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/TableRowView.h"

#include <typeinfo>

KLNOutlineView::KLNOutlineView(ns::Rect frame) : ns::OutlineView(frame) {}

KLNOutlineView::~KLNOutlineView()
{
    cleanUp();
}

KLNOutlineViewDelegate* KLNOutlineView::klDelegate() const
{
    // Null when there is no delegate or it lacks the extended interface, so callers must check.
    return dynamic_cast<KLNOutlineViewDelegate*>(outlineDelegate());
}

ns::Ref<ns::View> KLNOutlineView::makeViewWithIdentifier(const std::string& identifier, ns::Object* owner)
{
    // Giving no view for this key leaves the rows without a disclosure button.
    if (identifier == ns::OutlineViewDisclosureButtonKey)
        return {};
    return ns::OutlineView::makeViewWithIdentifier(identifier, owner);
}

ns::View* KLNOutlineView::accessibilityCellForColumn(long column, long row)
{
    ns::View* view = viewAtColumn(column, row, false);
    if (view && !ignoredClasses_.empty()) {
        // Compares the exact runtime class: a view derived from an ignored class is still
        // returned.
        const std::type_index type(typeid(*view));
        for (const auto& ignored : ignoredClasses_)
            if (ignored == type)
                return nullptr;
    }
    return view;
}

std::vector<ns::Ref<ns::View>> KLNOutlineView::canBecomeKeySubViews()
{
    if (numberOfRows() == 0)
        return {};
    KLNOutlineViewDelegate* delegate = klDelegate();
    if (delegate) {
        // An answer from the delegate is final, even an empty list; the rules below apply only
        // when it gives none.
        if (auto views = delegate->outlineViewCanBecomeKeyViews(this))
            return *views;
    }
    std::vector<ns::Ref<ns::View>> views;
    // Without a per-row rule the selected rows are offered, wherever they are; with one, the
    // visible rows are asked about.
    if (!delegate || !delegate->respondsToShouldBecomeKeyView()) {
        for (size_t row : selectedRowIndexes()) {
            // The selection may still hold indexes past the current last row.
            if (long(row) >= numberOfRows())
                continue;
            // Passing false asks for existing row views only, so a row without one is skipped.
            if (auto* rowView = rowViewAtRow(long(row), false))
                views.push_back(ns::protect(static_cast<ns::View*>(rowView)));
        }
        return views;
    }
    const ns::Range visible = rowsInRect(visibleRect());
    for (size_t row = visible.location; row < visible.location + visible.length; ++row) {
        auto* rowView = rowViewAtRow(long(row), false);
        if (rowView && delegate->outlineViewShouldBecomeKeyView(this, itemAtRow(long(row))))
            views.push_back(ns::protect(static_cast<ns::View*>(rowView)));
    }
    return views;
}

void KLNOutlineView::keyDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    if (auto* delegate = klDelegate(); delegate && delegate->outlineViewInterceptKeyDown(this, event))
        return;
    if (auto block = interceptKeyDownBlock_; block && block(event))
        return;
    ns::OutlineView::keyDown(event);
}

void KLNOutlineView::mouseDown(ns::Event& event)
{
    // Tested before the control key, so second and later control-clicks are dropped too.
    if (ignoreDoubleClick_ && event.clickCount() > 1)
        return;
    auto protect = ns::protect(this);
    if (!(event.modifierFlags() & ns::EventModifier::Control)) {
        ns::OutlineView::mouseDown(event);
        return;
    }
    // The outline's own handling of a control-click (its right-click one),
    // without this class's right-click steps, which would report twice.
    ns::OutlineView::rightMouseDown(event);
    showMenuWithEvent(event);
}

void KLNOutlineView::mouseUp(ns::Event& event)
{
    // The release of a dropped double click goes too, so no double action.
    if (ignoreDoubleClick_ && event.clickCount() > 1)
        return;
    ns::OutlineView::mouseUp(event);
}

void KLNOutlineView::rightMouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    // Lets the delegate refresh its hover state before the outline handles the click.
    if (auto* delegate = klDelegate())
        delegate->updateHoverCell();
    ns::OutlineView::rightMouseDown(event);
    showMenuWithEvent(event);
}

void KLNOutlineView::showMenuWithEvent(ns::Event& event)
{
    const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (auto* delegate = klDelegate())
        delegate->outlineViewRightMouseDown(this, point);
}

bool KLNOutlineView::becomeFirstResponder()
{
    const bool became = ns::OutlineView::becomeFirstResponder();
    // Told of a refusal as well, with false. The copy lets the block replace itself.
    if (auto block = becomeBlock_)
        block(became);
    return became;
}

void KLNOutlineView::applyMessagingListLook(const std::string& identifier)
{
    setIdentifier(identifier);
    setIntercellSpacing(ns::Size{0, 0});
    setIndentationMarkerFollowsCell(true);
    // Nested rows start at the same left edge as their parents.
    setIndentationPerLevel(0);
    setFloatsGroupRows(true);
    setBackgroundColor(ns::Color::white());
    // The outline paints no highlight, so a selected row must show its state itself.
    setSelectionHighlightStyle(ns::TableViewSelectionHighlightStyle::None);
}

void KLNOutlineView::cleanUp()
{
    interceptKeyDownBlock_ = nullptr;
    becomeBlock_ = nullptr;
    ignoredClasses_.clear();
    // The typed null selects the setter for an outline data source; the delegate below is cleared
    // the same way.
    setDataSource(static_cast<ns::OutlineViewDataSource*>(nullptr));
    setDelegate(static_cast<ns::OutlineViewDelegate*>(nullptr));
    setAction(nullptr);
    setDoubleAction(nullptr);
}
