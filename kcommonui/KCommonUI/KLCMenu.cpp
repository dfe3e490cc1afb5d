/*
 * Shows a pop-up menu made of ordinary views in a borderless panel of its own. The menu takes
 * items, builds a row view for each one when it is needed, and places the panel next to an anchor
 * view; the pointer and the arrow keys move one shared highlight. Releasing the mouse in a row or
 * pressing Return leads to chooseRow, which closes the menu before running the item's action,
 * while the ways to dismiss it lead to cancelMenu. A row number indexes both items_ and the
 * document view's subviews, so the two must keep the same order. Window and rows point back to the
 * menu with raw pointers, which are cut before the menu goes.
 */
#include "KCommonUI/KLCMenu.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/Value.h"

#include <algorithm>

namespace {

constexpr double kTitleInset = 16;

// One row of the menu: the item's view (or its title) over the hover colour.
class KLCMenuRowView : public KLTrackingBaseView {
public:
    // Only stores its arguments. The subviews and the hover handler wait for build, so a row is
    // usable only after both steps, as buildRows does them.
    KLCMenuRowView(KLCMenu* menu, size_t row, ns::Ref<KLCMenuItem> item, bool dark)
        : KLTrackingBaseView(ns::Rect(0, 0, KLCMenu::kDefaultWidth, item->itemHeight())), menu_(menu), row_(row),
          item_(std::move(item)), dark_(dark)
    {
    }

    // Adds the item's view (or its title); the row must be owned by then.
    void build()
    {
        const bool dark = dark_;
        setAccessibilityRole("AXMenuItem");
        setAccessibilityLabel(item_->title());
        cell_ = item_->view() ? ns::refOf(item_->view())
                              : ns::make<KLCMenuTableCellView>(ns::Rect(0, 0, KLCMenu::kDefaultWidth, item_->itemHeight()));
        // A caller's view may still sit in a row of an earlier build, so it is taken out of there
        // before this row adopts it.
        cell_->removeFromSuperview();
        if (!item_->view()) {
            auto label = ns::TextField::labelWithString(item_->title());
            label->setFont(ns::Font::systemFont(13));
            label->setTextColor(dark ? ns::Color::white() : ns::Color::black());
            // The label is at most 18 points high and centred: an item 30 high gets a label of 18
            // at y 6, an item 10 high one of 10 at y 0.
            const double height = std::min(18.0, item_->itemHeight());
            label->setFrame(ns::Rect(kTitleInset, (item_->itemHeight() - height) / 2,
                                     KLCMenu::kDefaultWidth - 2 * kTitleInset, height));
            // The label follows the cell when setRowWidth widens it, which keeps kTitleInset free
            // on both sides.
            label->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
            cell_->addSubview(label);
        }
        addSubview(cell_);
        // An item without a hover colour gets neither background nor highlighted text, but the
        // menu is still told, so that Return can choose the row. The handler captures the row
        // itself, and menu_ is tested because detach clears it.
        setHoverHandler([this](bool hovered) {
            ns::Color* hover = item_->hoverColor();
            setBackgroundColor(hovered && hover ? ns::refOf(hover) : nullptr);
            cell_->setHighlighted(hovered && hover);
            if (menu_)
                menu_->rowHovered(row_, hovered);
        });
    }

    std::string className() const override { return "KLCMenuRowView"; }
    KLCMenuItem* item() const { return item_.get(); }

    void setRowWidth(double width)
    {
        setFrameSize(ns::Size(width, item_->itemHeight()));
        // The caller's view keeps its own size; the title row fills the row.
        if (!item_->view())
            cell_->setFrameSize(ns::Size(width, item_->itemHeight()));
    }

    // Coordinates are the superview's, hence the test against frame. The row answers for its whole
    // area, so controls inside an item's view get no clicks of their own and mouseUp sees the
    // release.
    ns::View* hitTest(ns::Point pointInSuperview) override
    {
        return ns::pointInRect(pointInSuperview, frame()) && !isHidden() ? this : nullptr;
    }
    // Lets the first click on the menu count even when its window is not key.
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    // The press is consumed here; the choice is made on release, so the user can still drag out of
    // the row to change their mind.
    void mouseDown(ns::Event&) override {}
    void mouseUp(ns::Event& event) override
    {
        const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
        // Nothing may follow chooseRow here: the action it runs can refill or drop the menu, and
        // this row with it.
        if (menu_ && ns::pointInRect(point, bounds()))
            menu_->chooseRow(row_);
    }

    // Uses the pointer's hover state, so a row highlighted by the keys looks the same as one under
    // the pointer.
    void setHighlight(bool on) { setHovered(on); }

    // Cuts the row off from the menu and gives the item's view back in its resting colours, ready
    // for another row. Needs build to have run, because it uses cell_.
    void detach()
    {
        // Cleared before cleanup, so that a hover change during the teardown cannot call back into
        // the menu.
        menu_ = nullptr;
        cleanup();
        cell_->setHighlighted(false);
        cell_->removeFromSuperview();
    }

private:
    // Not owned; null after detach.
    KLCMenu* menu_;
    size_t row_;
    ns::Ref<KLCMenuItem> item_;
    bool dark_;
    // The item's own view or the title cell made in build; null until then.
    ns::Ref<KLCMenuTableCellView> cell_;
};

} // namespace

// --- Row view --------------------------------------------------------------------------------

KLCMenuTableCellView::KLCMenuTableCellView(ns::Rect frame) : KLBaseView(frame)
{
}

// Turns the text fields white and later restores their colours. Only direct subviews are covered;
// fields nested deeper keep their colour.
void KLCMenuTableCellView::setHighlighted(bool highlighted)
{
    // Without this test a second highlight in a row would save white as the resting colour, and
    // the original would be lost.
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    for (const auto& view : subviews()) {
        auto* field = dynamic_cast<ns::TextField*>(view.get());
        if (!field)
            continue;
        if (highlighted) {
            restColors_[field] = field->textColor();
            // A field added while the cell is highlighted has no saved colour, so the restoring
            // branch leaves it alone.
            field->setTextColor(ns::Color::white());
        } else if (auto it = restColors_.find(field); it != restColors_.end()) {
            field->setTextColor(it->second ? it->second : ns::Color::black());
        }
    }
    // The keys are plain field pointers, so they are kept no longer than one highlight.
    if (!highlighted)
        restColors_.clear();
}

// --- Item --------------------------------------------------------------------------------------

KLCMenuItem::KLCMenuItem(std::string title) : title_(std::move(title))
{
}

void KLCMenuItem::setItemHeight(double height)
{
    // Heights below 1, zero and negative ones included, become 1, so a row cannot vanish or pull
    // the following rows upwards in layoutRows.
    itemHeight_ = std::max(1.0, height);
}

void KLCMenuItem::setTarget(ns::Object* target)
{
    target_ = target ? target->weakSelf() : ns::Weak<ns::Object>();
    // Remembers that a target was set, since an empty weak reference alone cannot tell a target
    // that has died from one never given.
    hasTarget_ = target != nullptr;
}

// Returns whether the action ran. It does not run without an action or when the target that was
// set has died; an item that never had a target runs its action all the same.
bool KLCMenuItem::sendAction()
{
    if (!action_)
        return false;
    // This strong reference lasts to the end of the method, so the target stays alive during the
    // action.
    auto target = target_.lock();
    if (hasTarget_ && !target)
        return false;
    // The action may refill the menu and release this item while it is still running.
    auto protect = ns::protect(this);
    action_(this);
    return true;
}

// --- Window ------------------------------------------------------------------------------------

KLCMenuWindow::KLCMenuWindow(KLCMenu* menu)
    : ns::Panel(ns::Rect(0, 0, KLCMenu::kDefaultWidth, KLCMenuItem::kDefaultHeight), ns::WindowStyleMask::Borderless),
      menu_(menu)
{
    setOpaque(false);
    setBackgroundColor(ns::Color::clear());
    setHasShadow(true);
    setLevel(KLUtil::getPopUpMenuLevel());
    // The menu's reference decides the window's lifetime, so closing must not release it as well.
    setReleasedWhenClosed(false);
    // Escape arrives in AppKit as this action; it dismisses the menu without a choice.
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
}

// Called because the window is its own delegate. A menu that loses the keyboard closes, even when
// cancelMenu itself caused the loss; cancelMenu copes with that second call.
void KLCMenuWindow::windowDidResignKey(ns::Window*)
{
    if (menu_)
        menu_->cancelMenu();
}

void KLCMenuWindow::keyDown(ns::Event& event)
{
    namespace mod = ns::EventModifier;
    // Keys with Command, Control or Option go on to the panel, so shortcuts are not taken for menu
    // navigation. Shift does not matter here.
    if (menu_ && !(event.modifierFlags() & (mod::Command | mod::Control | mod::Option))) {
        switch (event.keyCode()) {
        case ns::KeyCode::DownArrow:
            menu_->moveHighlight(1);
            return;
        case ns::KeyCode::UpArrow:
            menu_->moveHighlight(-1);
            return;
        case ns::KeyCode::Return:
        case ns::KeyCode::KeypadEnter:
            if (menu_->highlightedRow() >= 0) {
                // Returns straight afterwards, because the action may have released the menu and
                // this window with it.
                menu_->chooseRow(static_cast<size_t>(menu_->highlightedRow()));
                return;
            }
            // Return without a highlighted row is left to the panel's own handling.
            break;
        default:
            break;
        }
    }
    ns::Panel::keyDown(event);
}

void KLCMenuWindow::cancelOperation()
{
    if (menu_)
        menu_->cancelMenu();
}

// --- Menu ----------------------------------------------------------------------------------------

KLCMenu::KLCMenu()
{
    // The window gets a raw pointer to the menu, which the destructor has it forget.
    window_ = ns::make<KLCMenuWindow>(this);
    window_->setDelegate(window_.get());
    background_ = ns::make<KLBaseView>(ns::Rect(0, 0, kDefaultWidth, KLCMenuItem::kDefaultHeight));
    background_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    window_->setContentView(background_);
    scrollView_ = ns::make<ns::ScrollView>(background_->bounds());
    scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setAutohidesScrollers(true);
    // One wheel line moves one row of the usual height.
    scrollView_->setVerticalLineScroll(KLCMenuItem::kDefaultHeight);
    background_->addSubview(scrollView_);
    // Flipped, so that the first row sits at the top and a scroll offset of
    // 0 shows it.
    document_ = ns::make<ns::View>(ns::Rect(0, 0, kDefaultWidth, 0));
    document_->setFlipped(true);
    scrollView_->setDocumentView(document_);
    applyLook();
}

// Order matters: observers go first, then the window forgets the menu and loses its delegate, and
// only then is it ordered out. Otherwise losing key on the way out would call cancelMenu on a menu
// being destroyed.
KLCMenu::~KLCMenu()
{
    removeObservers();
    if (window_) {
        window_->forgetMenu();
        window_->setDelegate(nullptr);
        if (ns::Window* parent = window_->parentWindow())
            parent->removeChildWindow(window_.get());
        window_->orderOut();
    }
    // Rows may outlive the menu if something else holds them, so their back pointers are cut too.
    for (const auto& view : document_->subviews())
        if (auto* row = dynamic_cast<KLCMenuRowView*>(view.get()))
            row->detach();
}

void KLCMenu::setCornerRadius(double radius)
{
    cornerRadius_ = std::max(0.0, radius);
    applyLook();
}

void KLCMenu::setDark(bool dark)
{
    dark_ = dark;
    applyLook();
}

void KLCMenu::applyLook()
{
    background_->setBackgroundColor(dark_ ? NSColorFromHex(0x2E2E38) : ns::Color::white());
    background_->setCornerRadius(cornerRadius_);
}

// Replaces the items and resets selection and highlight. Null items are dropped, so row numbers
// count the kept ones: of A, null, B, item B is row 1. An open menu keeps its present width, as
// only popupMenuForView computes a new one.
void KLCMenu::setItems(std::vector<ns::Ref<KLCMenuItem>> items)
{
    // A copy, because removing views changes the list being walked.
    const std::vector<ns::Ref<ns::View>> old = document_->subviews();
    for (const auto& view : old) {
        if (auto* row = dynamic_cast<KLCMenuRowView*>(view.get()))
            row->detach();
        view->removeFromSuperview();
    }
    items_.clear();
    for (auto& item : items)
        if (item)
            items_.push_back(std::move(item));
    selectedRow_ = -1;
    highlightedRow_ = -1;
    // A closed menu builds its rows when they are first needed: forms refill
    // long menus (time zones, half hours) far more often than they open them.
    rowsBuilt_ = false;
    // An open menu cannot wait for the next popupMenuForView, so its rows are made now.
    if (isShown())
        buildRows();
    fitOpenWindow();
    layoutRows(width_);
}

void KLCMenu::buildRows()
{
    // Rows are built once per setItems; later openings reuse them.
    if (rowsBuilt_)
        return;
    rowsBuilt_ = true;
    for (size_t row = 0; row < items_.size(); ++row) {
        auto view = ns::make<KLCMenuRowView>(this, row, items_[row], dark_);
        view->build();
        document_->addSubview(view);
    }
    layoutRows(width_);
}

void KLCMenu::setMaxVisibleItemCount(int count)
{
    // Negative counts become 0, which menuHeight takes as no limit.
    maxVisibleItemCount_ = std::max(0, count);
    fitOpenWindow();
    layoutRows(width_);
}

// An open menu keeps its top edge and takes the height of its rows.
void KLCMenu::fitOpenWindow()
{
    if (!isShown())
        return;
    ns::Rect frame = window_->frame();
    const double top = ns::maxY(frame);
    frame.size = ns::Size(width_, menuHeight());
    // Screen y grows upwards, so keeping the top means moving the origin: a menu from 500 to 700
    // that shrinks to a height of 120 gets origin 580.
    frame.origin.y = top - frame.size.height;
    window_->setFrame(frame, true);
}

void KLCMenu::rowHovered(size_t row, bool hovered)
{
    const int index = static_cast<int>(row);
    if (!hovered) {
        // Only the highlighted row may clear the number. The exit of an old row can arrive after
        // the entry of a new one and must not wipe the new highlight.
        if (highlightedRow_ == index)
            highlightedRow_ = -1;
        return;
    }
    const int previous = highlightedRow_;
    // Set before the old row is switched off. Going from row 2 to row 4, a report that row 2 is no
    // longer hovered then finds 4 here and changes nothing.
    highlightedRow_ = index;
    // One highlight at a time, whether the pointer or the keys put it there.
    if (previous >= 0 && previous != index && static_cast<size_t>(previous) < document_->subviews().size())
        if (auto* old = dynamic_cast<KLCMenuRowView*>(document_->subviews()[size_t(previous)].get()))
            old->setHighlight(false);
}

// Highlights a row and scrolls it into view, building the rows first if necessary. A number out of
// range, such as -1, removes the highlight instead.
void KLCMenu::highlightRow(int row)
{
    buildRows();
    const auto& rows = document_->subviews();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) {
        if (highlightedRow_ >= 0 && static_cast<size_t>(highlightedRow_) < rows.size())
            if (auto* old = dynamic_cast<KLCMenuRowView*>(rows[size_t(highlightedRow_)].get()))
                old->setHighlight(false);
        highlightedRow_ = -1;
        return;
    }
    auto* view = dynamic_cast<KLCMenuRowView*>(rows[size_t(row)].get());
    if (!view)
        return;
    view->setHighlight(true);
    highlightedRow_ = row;
    view->scrollRectToVisible(view->bounds());
}

void KLCMenu::moveHighlight(int delta)
{
    const int count = static_cast<int>(items_.size());
    if (count == 0 || delta == 0)
        return;
    // With nothing highlighted, Down starts at the first row and Up at the last. The clamp stops
    // at the ends without wrapping: in 5 rows, Down on row 4 gives 5 and stays at 4.
    int row = highlightedRow_ < 0 ? (delta > 0 ? 0 : count - 1) : highlightedRow_ + delta;
    highlightRow(std::clamp(row, 0, count - 1));
}

// The widest item view decides, and titles are then not counted. Only when no item view has a
// width does the menu match the anchor, with kDefaultWidth as the minimum.
double KLCMenu::menuWidth(const ns::View* anchor) const
{
    double width = 0;
    for (const auto& item : items_)
        if (item->view())
            width = std::max(width, item->view()->frame().size.width);
    if (width > 0)
        return width;
    return anchor ? std::max(anchor->frame().size.width, kDefaultWidth) : kDefaultWidth;
}

// Adds up the heights of the rows visible at scroll offset 0. With a limit of 3 and heights 30,
// 30, 40, 30 the result is 100, and the fourth row is reached by scrolling.
double KLCMenu::menuHeight() const
{
    size_t shown = items_.size();
    if (maxVisibleItemCount_ > 0)
        shown = std::min(shown, static_cast<size_t>(maxVisibleItemCount_));
    double height = 0;
    for (size_t row = 0; row < shown; ++row)
        height += items_[row]->itemHeight();
    return height;
}

// Stacks the rows from the top and sizes the document to their sum: heights 30, 40, 30 give tops
// 0, 30, 70 and a document 100 high. Before the rows are built the document has height 0.
void KLCMenu::layoutRows(double width)
{
    double top = 0;
    for (const auto& view : document_->subviews()) {
        auto* row = dynamic_cast<KLCMenuRowView*>(view.get());
        if (!row)
            continue;
        row->setRowWidth(width);
        row->setFrameOrigin(ns::Point(0, top));
        top += row->item()->itemHeight();
    }
    document_->setFrame(ns::Rect(0, 0, width, top));
}

bool KLCMenu::isShown() const
{
    return window_ && window_->isVisible();
}

// Opens the menu below the view, or above it when there is no room. Does nothing for a null view
// or one outside a window. The menu must already be owned by a shared reference, because
// installObservers calls shared_from_this.
void KLCMenu::popupMenuForView(ns::View* view)
{
    ns::Window* parent = view ? view->window() : nullptr;
    if (!parent)
        return;
    // Width and height are fixed before placing, as both decide where the menu fits.
    width_ = menuWidth(view);
    const double height = menuHeight();
    // The view's lower-left corner on the screen.
    const ns::Rect inWindow = view->convertRectToView(view->bounds(), nullptr);
    const ns::Rect onScreen = parent->convertRectToScreen(inWindow);
    ns::Ref<ns::Screen> screen = parent->screen() ? parent->screen() : ns::Screen::mainScreen();
    const ns::Rect visible = screen ? screen->visibleFrame() : ns::Rect();
    // y is the menu's lower edge. With the view's bottom at 150, a height of 200 and a visible
    // area starting at 0, y falls below 0 and the menu moves above the view.
    double y = onScreen.origin.y - kGap - height;
    if (screen && y < visible.origin.y)
        y = ns::maxY(onScreen) + kGap;
    double x = onScreen.origin.x;
    // Shifts the menu left to fit: x 1300 and width 200 on a screen ending at 1440 give x 1240.
    if (screen && x + width_ > ns::maxX(visible))
        x = ns::maxX(visible) - width_;
    // Done last, so that a menu wider than the screen keeps its left edge in view.
    if (screen)
        x = std::max(x, visible.origin.x);
    window_->setFrame(ns::Rect(x, y, width_, height), true);
    buildRows();
    // Needed besides buildRows, which returns early for existing rows, while the width may differ
    // from the last opening.
    layoutRows(width_);
    // Each opening starts at the first row.
    document_->scrollPoint(ns::Point(0, 0));
    // The menu may have last been opened from another window; as a child window it moves with its
    // present parent.
    if (window_->parentWindow() != parent) {
        if (ns::Window* old = window_->parentWindow())
            old->removeChildWindow(window_.get());
        parent->addChildWindow(window_, ns::WindowOrderingMode::Above);
    }
    window_->makeKeyAndOrderFront();
    installObservers();
}

// Closes the menu without choosing. It may be called on a closed menu or again while it is
// running, since each step first checks that there is something left to undo.
void KLCMenu::cancelMenu()
{
    // Closing can make others release the menu, which has to last until the end of this method.
    auto protect = ns::protect(this);
    removeObservers();
    if (!window_)
        return;
    for (const auto& view : document_->subviews())
        if (auto* row = dynamic_cast<KLCMenuRowView*>(view.get()))
            row->setHighlight(false);
    highlightedRow_ = -1;
    if (ns::Window* parent = window_->parentWindow()) {
        // Detached before the parent becomes key: if that makes this window resign key and call
        // cancelMenu again, the inner call finds no parent and skips this block.
        parent->removeChildWindow(window_.get());
        // The user goes on where the menu was opened.
        if (window_->isKeyWindow() && parent->isVisible())
            parent->makeKeyWindow();
    }
    if (window_->isVisible())
        window_->orderOut();
}

void KLCMenu::chooseRow(size_t row)
{
    if (row >= items_.size())
        return;
    auto protect = ns::protect(this);
    // Held by its own reference, since closing or the action may replace items_.
    ns::Ref<KLCMenuItem> item = items_[row];
    // The menu closes first, so the action runs with the keyboard back at the parent and may open
    // windows or this menu again.
    cancelMenu();
    // Set before the action, so that the action can already ask for the selected row.
    selectedRow_ = static_cast<int>(row);
    item->sendAction();
}

void KLCMenu::installObservers()
{
    // Opening a menu that is already open must not add a second monitor.
    if (!mouseMonitor_) {
        namespace mask = ns::EventMask;
        // A weak reference, so that the monitor does not keep the menu alive.
        ns::Weak<KLCMenu> weak = std::static_pointer_cast<KLCMenu>(shared_from_this());
        mouseMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
            mask::LeftMouseDown | mask::RightMouseDown | mask::OtherMouseDown,
            [weak](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
                auto self = weak.lock();
                if (self && event && event->window() != self->window_.get())
                    self->cancelMenu();
                // The event is passed on, so the click that closes the menu also acts where it
                // landed.
                return event;
            });
    }
    // The local monitor sees only this application's events; switching to another application is
    // noticed through this notification.
    if (!observingResign_) {
        observingResign_ = true;
        ns::Weak<KLCMenu> weak = std::static_pointer_cast<KLCMenu>(shared_from_this());
        ns::NotificationCenter::defaultCenter().addObserver(this, ns::ApplicationDidResignActiveNotification, nullptr,
                                                            [weak](const ns::Notification&) {
                                                                if (auto self = weak.lock())
                                                                    self->cancelMenu();
                                                            });
    }
}

void KLCMenu::removeObservers()
{
    // Moving the monitor out empties the member first, so a repeated call finds nothing to remove
    // and the next opening installs a new one.
    if (auto monitor = std::move(mouseMonitor_))
        ns::Application::shared().removeMonitor(monitor.get());
    if (observingResign_) {
        observingResign_ = false;
        ns::NotificationCenter::defaultCenter().removeObserver(this, ns::ApplicationDidResignActiveNotification);
    }
}
