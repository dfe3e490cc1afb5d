/*
 * Shows a menu as a borderless child window with one row view for each visible item.
 * popupAtPosition builds the rows, places the window and, for a root menu only, installs the
 * observers that close it on an outside click or when the application loses focus. Rows and window
 * turn hovering, clicks and keys into highlightItemAtIndex and chooseItemAtIndex, which open a
 * submenu or close the whole chain and send the action. Rows, window and search field point back
 * at the menu with raw pointers, so they must be told to forget it before it goes away.
 */
#include "KCommonUI/KLHMenu.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Font.h"
#include "ns/BezierPath.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHMenuRightTextGap = 24;
constexpr double kHMenuImageGap = 8;
constexpr double kHMenuSubmenuArrowRoom = 16;
constexpr double kHMenuVerticalPadding = 6;
// The search field's row: a field of this height with the text inset around it.
constexpr double kHMenuSearchFieldHeight = 24;
constexpr double kHMenuSearchRowHeight = kHMenuSearchFieldHeight + 8;

// Cuts the items of a menu and its submenus off from targets, actions and handlers. Delegates are
// cleared only on the submenus; the caller deals with the menu it passes in.
void detachItems(ns::Menu& menu)
{
    // A copy: clearing an item may call out to code that edits the menu.
    const std::vector<ns::Ref<ns::MenuItem>> items = menu.itemArray();
    for (const auto& item : items) {
        item->setTarget(nullptr);
        item->setAction({});
        item->setActionHandler(nullptr);
        if (ns::Menu* submenu = item->submenu()) {
            if (auto* hmenu = dynamic_cast<KLHMenu*>(submenu))
                hmenu->setMenuDelegate(nullptr);
            detachItems(*submenu);
        }
    }
}

// Only a KLHMenuItem carries paddings; a plain menu item gets zero on all sides.
ns::EdgeInsets hmenuPaddings(const ns::MenuItem& item)
{
    const auto* hitem = dynamic_cast<const KLHMenuItem*>(&item);
    return hitem ? hitem->edgePaddings() : ns::EdgeInsets();
}

// An item's own view sets the height together with its paddings: a view 40 high with 5 above and 5
// below gives a row of 50. The height is taken when the row is made, so a view resized later needs
// its rows rebuilt.
double hmenuRowHeight(const ns::MenuItem& item)
{
    if (item.isSeparatorItem())
        return KLHMenu::kSeparatorHeight;
    if (ns::View* view = item.view()) {
        const ns::EdgeInsets pad = hmenuPaddings(item);
        return view->frame().size.height + pad.top + pad.bottom;
    }
    const auto* hitem = dynamic_cast<const KLHMenuItem*>(&item);
    return hitem && !hitem->informativeText().empty() ? KLHMenu::kInformativeRowHeight : KLHMenu::kTitleRowHeight;
}

// One row: a separator line, the item's own view, or its image, title,
// informative line and right-hand text over the highlight colour.
class KLHMenuRowView : public KLTrackingBaseView {
public:
    KLHMenuRowView(KLHMenu* menu, int64_t index, ns::Ref<ns::MenuItem> item)
        : KLTrackingBaseView(ns::Rect(0, 0, KLHMenu::kDefaultWidth, hmenuRowHeight(*item))), menu_(menu),
          index_(index), item_(std::move(item))
    {
        setFlipped(true);
    }

    std::string className() const override { return "KLHMenuRowView"; }
    ns::MenuItem* item() const { return item_.get(); }

    // Separate from the constructor, and to be called once before the row is laid out, since it
    // creates the subviews that the width methods measure.
    void build()
    {
        if (item_->isSeparatorItem()) {
            setAccessibilityRole("AXSplitter");
            return;
        }
        setAccessibilityRole("AXMenuItem");
        setAccessibilityLabel(item_->title());
        if (ns::View* view = item_->view()) {
            auto own = ns::refOf(view);
            // The view belongs to the item and is used again at each showing, so it first leaves
            // whatever parent it still has.
            own->removeFromSuperview();
            const ns::EdgeInsets pad = hmenuPaddings(*item_);
            own->setFrameOrigin(ns::Point(pad.left, pad.top));
            addSubview(own);
        } else {
            buildTitleRow();
        }
        // Only entering a row moves the highlight. Leaving it changes nothing, so the highlight
        // stays while the mouse travels to an open submenu.
        setHoverHandler([this](bool hovered) {
            if (hovered && menu_)
                menu_->highlightItemAtIndex(index_);
        });
    }

    // Mirrors the state to the item, the image, the title colour and the item's own view. The
    // early return keeps that view from being told the same state twice.
    void setHighlight(bool on)
    {
        if (highlight_ == on)
            return;
        highlight_ = on;
        item_->setHighlighted(on);
        // The alternate image shows only while highlighted; without one the normal image stays.
        if (auto* hitem = dynamic_cast<KLHMenuItem*>(item_.get()); hitem && imageView_)
            imageView_->setImage(on && hitem->alternateImage() ? ns::refOf(hitem->alternateImage())
                                                               : ns::refOf(item_->image()));
        if (title_)
            title_->setTextColor(on ? ns::Color::white() : normalTitleColor());
        if (auto* selecting = dynamic_cast<KLHMenuItemViewSelecting*>(item_->view()))
            selecting->enclosingMenuItemSelected(on);
        setNeedsDisplay(true);
    }
    bool isHighlight() const { return highlight_; }

    // Stretches an item's own view to the row less its side paddings, never below zero: a row of
    // 200 with 10 on each side leaves 180. The height is left alone.
    void setRowWidth(double width)
    {
        setFrameSize(ns::Size(width, frame().size.height));
        if (ns::View* view = item_->view()) {
            const ns::EdgeInsets pad = hmenuPaddings(*item_);
            view->setFrameSize(ns::Size(std::max(0.0, width - pad.left - pad.right), view->frame().size.height));
        }
        layoutTitleRow(width);
    }

    double naturalWidth() const
    {
        // A separator asks for no width, so it cannot widen the menu.
        if (item_->isSeparatorItem())
            return 0;
        const auto* hitem = dynamic_cast<const KLHMenuItem*>(item_.get());
        const double least = hitem ? hitem->minimumWidth() : 0;
        if (ns::View* view = item_->view()) {
            const ns::EdgeInsets pad = hmenuPaddings(*item_);
            return std::max(least, view->frame().size.width + pad.left + pad.right);
        }
        return std::max(least, contentWidth());
    }

    // Must reserve the same gaps as layoutTitleRow, or titles would be cut off at the menu's
    // natural width. A title of 80 over an informative line of 110, with a right-hand text of 30
    // and a submenu, needs 110 + 24 + 30 + 16 = 180 beyond the two insets.
    double contentWidth() const
    {
        double width = KLHMenu::kTextInset * 2;
        if (item_->image())
            width += KLHMenu::kImageSize + kHMenuImageGap;
        double text = title_ ? title_->intrinsicContentSize().width : 0;
        if (info_)
            text = std::max(text, info_->intrinsicContentSize().width);
        width += text;
        if (right_)
            width += kHMenuRightTextGap + right_->intrinsicContentSize().width;
        if (item_->hasSubmenu())
            width += kHMenuSubmenuArrowRoom;
        return std::ceil(width);
    }

    // Title rows take the click; an item view's controls get their own.
    ns::View* hitTest(ns::Point pointInSuperview) override
    {
        if (isHidden() || !ns::pointInRect(pointInSuperview, frame()))
            return nullptr;
        if (item_->view()) {
            ns::View* inside = KLTrackingBaseView::hitTest(pointInSuperview);
            // The padding around an item's view still belongs to the row, so a click there does
            // not fall through to what lies behind.
            return inside ? inside : this;
        }
        return this;
    }
    bool acceptsFirstMouse(ns::Event*) const override { return true; }
    // The press is taken and nothing more; the choice is made on release, so the user can still
    // drag off the row to change their mind.
    void mouseDown(ns::Event&) override {}
    void mouseUp(ns::Event& event) override
    {
        const ns::Point point = convertPointFromView(event.locationInWindow(), nullptr);
        // A row with its own view does not choose itself: that view's controls decide what a click
        // does. The menu may rebuild or drop its rows during this call, so nothing follows it.
        if (menu_ && ns::pointInRect(point, bounds()) && !item_->view())
            menu_->chooseItemAtIndex(index_);
    }

    void drawRect(ns::Rect dirtyRect) override
    {
        KLTrackingBaseView::drawRect(dirtyRect);
        if (item_->isSeparatorItem()) {
            NSColorFromHex(0xEBEEF4)->setFill();
            ns::BezierPath::fillRect(ns::Rect(0, std::floor(bounds().size.height / 2), bounds().size.width, 1));
            return;
        }
        // Item views get no highlight fill; they are told through enclosingMenuItemSelected and
        // draw their own.
        if (highlight_ && !item_->view() && item_->isEnabled()) {
            kl_color::klBlue()->setFill();
            ns::BezierPath::fillRect(bounds());
        }
        if (item_->state() == ns::MenuItemState::On && !item_->view()) {
            // The tick sits in the left inset, before the title.
            const double y = std::floor(KLHMenu::kTitleRowHeight / 2);
            auto tick = ns::make<ns::BezierPath>();
            tick->moveTo(ns::Point(4, y));
            tick->lineTo(ns::Point(7, y + 3));
            tick->lineTo(ns::Point(12, y - 4));
            tick->setLineWidth(1.5);
            (highlight_ ? ns::Color::white() : normalTitleColor())->setStroke();
            tick->stroke();
        }
        if (item_->hasSubmenu() && !item_->view()) {
            const double x = bounds().size.width - KLHMenu::kTextInset;
            const double y = bounds().size.height / 2;
            auto arrow = ns::make<ns::BezierPath>();
            arrow->moveTo(ns::Point(x - 4, y - 4));
            arrow->lineTo(ns::Point(x, y));
            arrow->lineTo(ns::Point(x - 4, y + 4));
            arrow->setLineWidth(1.5);
            (highlight_ ? ns::Color::white() : kl_color::klGrey())->setStroke();
            arrow->stroke();
        }
    }

    // A checked item says so, as a checked button does.
    std::string dumpSummary() const override
    {
        if (item_->view() || item_->isSeparatorItem())
            return {};
        const int64_t state = item_->state();
        return state == ns::MenuItemState::On ? "state=on" : state == ns::MenuItemState::Mixed ? "state=mixed" : "";
    }
    bool dumpSummaryReadsOtherObjects() const override { return true; }

    // Run before the row is dropped. The menu pointer goes first, so that code called while the
    // highlight is cleared cannot reach the menu through this row.
    void detach()
    {
        menu_ = nullptr;
        setHighlight(false);
        cleanup();
        // The view may already sit in a newer row or in another menu; it is removed only while
        // this row still holds it.
        if (ns::View* view = item_->view())
            if (view->superview() == this)
                view->removeFromSuperview();
    }

private:
    void buildTitleRow()
    {
        const bool enabled = item_->isEnabled();
        if (item_->image()) {
            imageView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, KLHMenu::kImageSize, KLHMenu::kImageSize));
            imageView_->setImage(ns::refOf(item_->image()));
            addSubview(imageView_);
        }
        title_ = ns::TextField::labelWithString(item_->title());
        title_->setFont(ns::Font::systemFont(13));
        title_->setTextColor(enabled ? normalTitleColor() : kl_color::klGrey());
        title_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
        addSubview(title_);
        if (auto* hitem = dynamic_cast<KLHMenuItem*>(item_.get())) {
            if (!hitem->informativeText().empty()) {
                info_ = ns::TextField::labelWithString(hitem->informativeText());
                info_->setFont(ns::Font::systemFont(11));
                info_->setTextColor(kl_color::klGrey());
                addSubview(info_);
            }
            if (!hitem->rightText().empty()) {
                right_ = ns::TextField::labelWithString(hitem->rightText());
                right_->setFont(ns::Font::systemFont(12));
                right_->setTextColor(kl_color::klGrey());
                right_->setAlignment(ns::TextAlignment::Right);
                addSubview(right_);
            }
        }
        layoutTitleRow(frame().size.width);
    }

    // An item's own title colour wins over the default dark one, and setHighlight comes back to it
    // when the highlight ends.
    ns::Ref<ns::Color> normalTitleColor() const
    {
        const auto* hitem = dynamic_cast<const KLHMenuItem*>(item_.get());
        return hitem && hitem->titleColor() ? ns::refOf(hitem->titleColor()) : kl_color::klDark();
    }

    // Works from both ends towards the middle: the image pushes the left edge in, the submenu
    // arrow and the right-hand text pull the right edge in, and the title takes what remains, cut
    // with an ellipsis when that is too little.
    void layoutTitleRow(double width)
    {
        if (!title_)
            return;
        const double height = frame().size.height;
        double x = KLHMenu::kTextInset;
        if (imageView_) {
            imageView_->setFrame(ns::Rect(x, std::floor((KLHMenu::kTitleRowHeight - KLHMenu::kImageSize) / 2),
                                          KLHMenu::kImageSize, KLHMenu::kImageSize));
            x += KLHMenu::kImageSize + kHMenuImageGap;
        }
        double rightEdge = width - KLHMenu::kTextInset - (item_->hasSubmenu() ? kHMenuSubmenuArrowRoom : 0);
        if (right_) {
            const double rightWidth = std::ceil(right_->intrinsicContentSize().width);
            right_->setFrame(ns::Rect(rightEdge - rightWidth, std::floor((KLHMenu::kTitleRowHeight - 16) / 2),
                                      rightWidth, 16));
            // A right-hand text 30 wide takes 30 + 24 = 54 points away from the title.
            rightEdge -= rightWidth + kHMenuRightTextGap;
        }
        const double textWidth = std::max(0.0, rightEdge - x);
        title_->setFrame(ns::Rect(x, std::floor((KLHMenu::kTitleRowHeight - 17) / 2), textWidth, 17));
        // The informative line starts 22 points above the row's lower edge and is 14 high, which
        // leaves 8 points below it.
        if (info_)
            info_->setFrame(ns::Rect(x, height - kHMenuVerticalPadding - 14 - 2, textWidth, 14));
    }

    // Not owned. The menu clears it through detach in removeRows, which its destructor runs too.
    KLHMenu* menu_;
    // The position in the menu's item array, not among the rows: the two differ once an item is
    // hidden or filtered out.
    int64_t index_;
    ns::Ref<ns::MenuItem> item_;
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextField> title_;
    ns::Ref<ns::TextField> info_;
    ns::Ref<ns::TextField> right_;
    bool highlight_ = false;
};

// The menu's search field: every change the user makes filters the menu.
class KLHMenuSearchField : public ns::TextField {
public:
    KLHMenuSearchField(KLHMenu* menu, ns::Rect frame) : ns::TextField(frame), menu_(menu)
    {
        setIdentifier("menuSearchField");
        setFont(ns::Font::systemFont(13));
    }
    std::string className() const override { return "KLHMenuSearchField"; }
    void forgetMenu() { menu_ = nullptr; }

protected:
    // Rebuilds the rows under the field but leaves the field itself in place, so typing goes on
    // undisturbed.
    void editorTextDidChange() override
    {
        if (menu_)
            menu_->filterItemsWithText(stringValue());
    }

private:
    KLHMenu* menu_;
};

} // namespace

// --- Item ----------------------------------------------------------------------------------------

KLHMenuItem::KLHMenuItem(std::string title, std::string action) : ns::MenuItem(std::move(title), std::move(action))
{
}

ns::Ref<KLHMenuItem> KLHMenuItem::itemWithView(ns::Ref<ns::View> view)
{
    auto item = ns::make<KLHMenuItem>();
    item->setView(std::move(view));
    return item;
}

ns::Ref<KLHMenuItem> KLHMenuItem::itemWithTitle(std::string title, std::string informative, ns::Ref<ns::Image> image)
{
    auto item = ns::make<KLHMenuItem>(std::move(title));
    item->setInformativeText(std::move(informative));
    item->setImage(std::move(image));
    return item;
}

// Builds a fresh submenu at each call, and setItems takes the items out of any menu they were in.
// An empty list removes the submenu, so the row loses its arrow.
void KLHMenuItem::setSubItems(const std::vector<ns::Ref<ns::MenuItem>>& items)
{
    if (items.empty()) {
        setSubmenu(nullptr);
        return;
    }
    auto submenu = ns::make<KLHMenu>();
    submenu->setItems(items);
    setSubmenu(submenu);
}

std::vector<ns::Ref<ns::MenuItem>> KLHMenuItem::subItems() const
{
    ns::Menu* submenu = this->submenu();
    return submenu ? submenu->itemArray() : std::vector<ns::Ref<ns::MenuItem>>();
}

// --- Window --------------------------------------------------------------------------------------

KLHMenuWindow::KLHMenuWindow(KLHMenu* menu)
    : ns::Panel(ns::Rect(0, 0, KLHMenu::kDefaultWidth, KLHMenu::kTitleRowHeight), ns::WindowStyleMask::Borderless),
      menu_(menu)
{
    // The window itself is clear so that the rounded corners of the content view show.
    setOpaque(false);
    setBackgroundColor(ns::Color::clear());
    setHasShadow(true);
    setLevel(KLUtil::getPopUpMenuLevel());
    // The menu holds the window by reference, so closing it must not release it as well.
    setReleasedWhenClosed(false);
    registerAction("cancelOperation:", [this](const ns::Value&) {
        if (menu_)
            menu_->close();
    });
}

void KLHMenuWindow::keyDown(ns::Event& event)
{
    namespace mod = ns::EventModifier;
    // Keys pressed with Command, Control or Option are not the menu's and go on to the panel;
    // Shift makes no difference.
    if (menu_ && !(event.modifierFlags() & (mod::Command | mod::Control | mod::Option))) {
        switch (event.keyCode()) {
        case ns::KeyCode::DownArrow:
            menu_->selectNextItem();
            return;
        case ns::KeyCode::UpArrow:
            menu_->selectPreviousItem();
            return;
        case ns::KeyCode::Return:
        case ns::KeyCode::KeypadEnter:
            // Without a highlighted item, Return is passed on to the panel.
            if (menu_->highlightedIndex() >= 0) {
                menu_->chooseItemAtIndex(menu_->highlightedIndex());
                return;
            }
            break;
        case ns::KeyCode::Escape:
            menu_->close();
            return;
        default:
            break;
        }
    }
    ns::Panel::keyDown(event);
}

// --- Menu ----------------------------------------------------------------------------------------

KLHMenu::KLHMenu(std::string title) : ns::Menu(std::move(title))
{
}

// Takes everything down without close(), which would protect an object that is already being
// destroyed and call its delegate.
KLHMenu::~KLHMenu()
{
    removeObservers();
    removeRows();
    discardWindow();
}

// The members are emptied before anything is called, so code reached from here finds no window.
// The field and the window are told to forget the menu because other references may keep them
// alive longer than it.
void KLHMenu::discardWindow()
{
    auto window = std::move(window_);
    content_ = nullptr;
    if (auto field = std::move(searchField_)) {
        static_cast<KLHMenuSearchField*>(field.get())->forgetMenu();
        field->removeFromSuperview();
    }
    if (!window)
        return;
    window->forgetMenu();
    if (ns::Window* parent = window->parentWindow())
        parent->removeChildWindow(window.get());
    window->orderOut();
}

void KLHMenu::cleanUp()
{
    // Closing and clearing call out to delegates and items, which may drop the last outside
    // reference to the menu.
    auto protect = ns::protect(this);
    // Closed while the delegate is still set, so that it hears of the closing; the delegates are
    // cleared after that.
    close();
    detachItems(*this);
    setDelegate(nullptr);
    menuDelegate_.set(nullptr);
    representedObject_ = ns::Value();
    removeAllItems();
}

void KLHMenu::setItems(const std::vector<ns::Ref<ns::MenuItem>>& items)
{
    auto protect = ns::protect(this);
    const bool wasShown = shown();
    // The rows go before the items do, since a row still works on its item when it is detached.
    // The window stays up and is refilled at the end.
    if (wasShown)
        removeRows();
    removeAllItems();
    for (const auto& item : items) {
        if (!item)
            continue;
        // An item moved here from another menu (the views are reused).
        if (ns::Menu* old = item->menu())
            old->removeItem(item.get());
        addItem(item);
    }
    if (wasShown)
        buildRows();
}

bool KLHMenu::shown() const
{
    return window_ && window_->isVisible();
}

// Asks down the chain of open submenus, so the mouse counts as on the menu when it is over a
// submenu's window.
bool KLHMenu::isMouseOnMenu() const
{
    if (!shown())
        return false;
    if (ns::pointInRect(ns::Event::mouseLocation(), window_->frame()))
        return true;
    return openSubmenu_ && openSubmenu_->isMouseOnMenu();
}

// The one test for what can be highlighted or chosen; callers may pass -1 for no item.
bool KLHMenu::isSelectable(int64_t index) const
{
    ns::MenuItem* item = itemAtIndex(index);
    return item && !item->isSeparatorItem() && !item->isHidden() && item->isEnabled();
}

// The widest of the minimum and the rows: a minimum of 150 with rows of 140 and 210 gives 210.
// Only a result of zero falls back to the default. The cap from maxSize_ is applied by buildRows,
// not here.
double KLHMenu::menuWidth() const
{
    double width = std::max(minimumWidth(), 0.0);
    for (const auto& row : rows_)
        if (auto* view = dynamic_cast<KLHMenuRowView*>(row.get()))
            width = std::max(width, view->naturalWidth());
    return width > 0 ? width : kDefaultWidth;
}

bool KLHMenu::matchesFilter(const ns::MenuItem& item) const
{
    if (filterText_.empty())
        return true;
    // Separators are dropped while a filter is set, as they would divide groups that are no longer
    // whole.
    return !item.isSeparatorItem() && ns::str::containsCaseInsensitive(item.title(), filterText_);
}

// While the menu is hidden the text is only stored, and popupAtPosition clears it, so each showing
// starts unfiltered.
void KLHMenu::filterItemsWithText(const std::string& text)
{
    if (text == filterText_)
        return;
    auto protect = ns::protect(this);
    filterText_ = text;
    if (!shown())
        return;
    removeRows();
    buildRows();
}

// Expects rows_ to be empty: callers run removeRows first, or the menu was closed, which does the
// same. The window and its content view are made once and kept for later showings.
void KLHMenu::buildRows()
{
    if (!window_) {
        window_ = ns::make<KLHMenuWindow>(this);
        content_ = ns::make<KLBaseView>(ns::Rect(0, 0, kDefaultWidth, kTitleRowHeight));
        content_->setFlipped(true);
        static_cast<KLBaseView*>(content_.get())->setBackgroundColor(ns::Color::white());
        static_cast<KLBaseView*>(content_.get())->setCornerRadius(8);
        window_->setContentView(content_);
    }
    const auto& items = itemArray();
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index]->isHidden() || !matchesFilter(*items[index]))
            continue;
        auto row = ns::make<KLHMenuRowView>(this, int64_t(index), items[index]);
        row->build();
        rows_.push_back(row);
    }
    // Rows stand in item order; a hidden item has no row, so look rows up
    // by their item.
    double width = menuWidth();
    if (maxSize_.width > 0)
        width = std::min(width, maxSize_.width);
    const double searchHeight = enableSearch_ ? kHMenuSearchRowHeight : 0;
    if (enableSearch_) {
        const ns::Rect fieldFrame(KLHMenu::kTextInset / 2, kHMenuVerticalPadding + 4,
                                  std::max(0.0, width - KLHMenu::kTextInset), kHMenuSearchFieldHeight);
        // The field survives a rebuild, because replacing it while the user types a filter would
        // lose the focus and the caret.
        if (!searchField_) {
            searchField_ = ns::make<KLHMenuSearchField>(this, fieldFrame);
            content_->addSubview(searchField_);
        }
        searchField_->setFrame(fieldFrame);
    } else if (auto field = std::move(searchField_)) {
        static_cast<KLHMenuSearchField*>(field.get())->forgetMenu();
        field->removeFromSuperview();
    }
    double rowsHeight = 0;
    for (const auto& row : rows_)
        rowsHeight += row->frame().size.height;
    // The rows start 6 points down, or 6 + 32 = 38 with the search row. Rows of 300 in total then
    // make a height of 38 + 300 + 6 = 344.
    const double top = kHMenuVerticalPadding + searchHeight;
    double height = top + rowsHeight + kHMenuVerticalPadding;
    const bool scrolls = maxSize_.height > 0 && height > maxSize_.height;
    rowsHost_ = content_;
    double y = top;
    // With a maximum of 200, those 300 points of rows scroll in a view 200 - 38 - 6 = 156 high,
    // while the search field stays outside it. Inside the scrolled document the rows count from
    // zero.
    if (scrolls) {
        height = maxSize_.height;
        auto scroller = ns::make<ns::ScrollView>(
            ns::Rect(0, top, width, std::max(0.0, height - top - kHMenuVerticalPadding)));
        scroller->setHasVerticalScroller(true);
        scroller->setDrawsBackground(false);
        auto document = ns::make<KLBaseView>(ns::Rect(0, 0, width, rowsHeight));
        document->setFlipped(true);
        scroller->setDocumentView(document);
        content_->addSubview(scroller);
        scroller_ = scroller;
        rowsHost_ = document;
        y = 0;
    }
    for (const auto& row : rows_) {
        auto* view = static_cast<KLHMenuRowView*>(row.get());
        view->setRowWidth(width);
        view->setFrameOrigin(ns::Point(0, y));
        y += view->frame().size.height;
        rowsHost_->addSubview(row);
    }
    // Screen coordinates grow upwards, so the top edge is kept by moving the origin: a window at
    // 400 and 344 high has its top at 744, and shrinking to 200 puts the origin at 544.
    const ns::Rect frame = window_->frame();
    window_->setFrame(ns::Rect(frame.origin.x, ns::maxY(frame) - height, width, height), true);
}

// The list is moved out first, so that code called while rows are detached finds none. The
// highlight is reset as well, because it means nothing without rows.
void KLHMenu::removeRows()
{
    const std::vector<ns::Ref<ns::View>> rows = std::move(rows_);
    rows_.clear();
    for (const auto& row : rows) {
        if (auto* view = dynamic_cast<KLHMenuRowView*>(row.get()))
            view->detach();
        row->removeFromSuperview();
    }
    if (auto scroller = std::move(scroller_))
        scroller->removeFromSuperview();
    rowsHost_ = nullptr;
    highlighted_ = -1;
}

ns::View* KLHMenu::rowViewForItem(const ns::MenuItem* item) const
{
    for (const auto& row : rows_)
        if (auto* view = dynamic_cast<KLHMenuRowView*>(row.get()); view && view->item() == item)
            return view;
    return nullptr;
}

// Needs a view that is in a window; otherwise it returns false and nothing changes. A menu already
// shown is closed first, with its delegate calls, and opened anew.
bool KLHMenu::popupAtPosition(ns::Point position, ns::View* view, int anchorCorner)
{
    ns::Window* parent = view ? view->window() : nullptr;
    if (!parent)
        return false;
    auto protect = ns::protect(this);
    if (shown())
        close();
    filterText_.clear();
    if (searchField_)
        searchField_->setStringValue({});
    buildRows();
    const ns::Size size = window_->frame().size;
    // The position counts from the view's top-left corner.
    const ns::Point local =
        view->isFlipped() ? position : ns::Point(position.x, view->bounds().size.height - position.y);
    const ns::Point inWindow = view->convertPointToView(local, nullptr);
    const ns::Point onScreen = parent->convertRectToScreen(ns::Rect(inWindow.x, inWindow.y, 0, 0)).origin;
    double x = onScreen.x;
    // A window's origin is its lower left corner. For a point at (100, 500) and a menu of 200 x
    // 120, the top left anchor puts the origin at (100, 380) and the bottom right one at (-100,
    // 500), before the screen limits apply.
    double y = onScreen.y - size.height;
    switch (anchorCorner) {
    case kAnchorTopRight:
        x -= size.width;
        break;
    case kAnchorBottomLeft:
        y = onScreen.y;
        break;
    case kAnchorBottomRight:
        x -= size.width;
        y = onScreen.y;
        break;
    default:
        break;
    }
    ns::Ref<ns::Screen> screen = parent->screen() ? parent->screen() : ns::Screen::mainScreen();
    if (screen) {
        const ns::Rect visible = screen->visibleFrame();
        // On a screen visible from 0 to 1440, a menu 200 wide wanted at 1300 moves to 1240. The
        // inner max keeps the upper bound from falling below the lower one, which std::clamp does
        // not allow, when the menu is larger than the screen.
        x = std::clamp(x, visible.origin.x, std::max(visible.origin.x, ns::maxX(visible) - size.width));
        y = std::clamp(y, visible.origin.y, std::max(visible.origin.y, ns::maxY(visible) - size.height));
    }
    window_->setFrame(ns::Rect(x, y, size.width, size.height), true);
    // Told after the rows are built and placed, but before the window is brought to the front.
    if (KLHMenuDelegate* delegate = menuDelegate_.get())
        delegate->menuWillShow(this);
    if (window_->parentWindow() != parent) {
        if (ns::Window* old = window_->parentWindow())
            old->removeChildWindow(window_.get());
        parent->addChildWindow(window_, ns::WindowOrderingMode::Above);
    }
    window_->makeKeyAndOrderFront();
    if (searchField_)
        window_->makeFirstResponder(searchField_.get());
    // One set of observers on the root serves the whole chain: a submenu is closed by its
    // supermenu.
    if (!supermenu_.lock())
        installObservers();
    return true;
}

// Climbs the supermenu links, which are set only while a submenu is open; a menu opened by itself
// is its own root.
KLHMenu* KLHMenu::rootMenu()
{
    KLHMenu* menu = this;
    while (auto super = menu->supermenu_.lock())
        menu = super.get();
    return menu;
}

void KLHMenu::closeSubmenu()
{
    // Moved out first, so that a call coming back in during the closing finds no open submenu.
    if (auto submenu = std::move(openSubmenu_)) {
        submenu->close();
        // Without this link the menu counts as a root again and would install its own observers if
        // it were popped up by itself.
        submenu->supermenu_.reset();
        // A sub-window is made again when it opens again: none stays behind.
        submenu->discardWindow();
    }
}

// Closes from the top down: the delegate hears first, then submenus, observers and rows go, and
// the window last. The closing_ flag stops a delegate or a submenu from starting the same closing
// again.
void KLHMenu::close()
{
    if (!shown() || closing_)
        return;
    auto protect = ns::protect(this);
    closing_ = true;
    if (KLHMenuDelegate* delegate = menuDelegate_.get())
        delegate->menuWillClose(this);
    closeSubmenu();
    removeObservers();
    removeRows();
    // The key window goes back to the parent only if the menu still has it; if the user has moved
    // to another window, that one keeps it.
    if (ns::Window* parent = window_->parentWindow()) {
        parent->removeChildWindow(window_.get());
        // The user goes on where the menu was opened.
        if (window_->isKeyWindow() && parent->isVisible())
            parent->makeKeyWindow();
    }
    window_->orderOut();
    // Cleared before the last delegate call, so the delegate may open the menu again from there.
    closing_ = false;
    if (KLHMenuDelegate* delegate = menuDelegate_.get())
        delegate->menuDidClosed(this);
}

// An index that cannot be selected clears the highlight. An open submenu is left alone in that
// case and closes only when another item is highlighted.
void KLHMenu::highlightItemAtIndex(int64_t index)
{
    if (!isSelectable(index))
        index = -1;
    if (index == highlighted_)
        return;
    auto protect = ns::protect(this);
    const int64_t previous = highlighted_;
    // Stored before the rows are changed, because a row tells the item's own view, whose code may
    // ask for the highlighted index.
    highlighted_ = index;
    ns::MenuItem* old = itemAtIndex(previous);
    if (auto* row = old ? dynamic_cast<KLHMenuRowView*>(rowViewForItem(old)) : nullptr)
        row->setHighlight(false);
    if (index < 0)
        return;
    if (auto* row = dynamic_cast<KLHMenuRowView*>(rowViewForItem(itemAtIndex(index))))
        row->setHighlight(true);
    // Moving onto another item closes a submenu that belongs to the old one.
    if (openSubmenu_ && itemAtIndex(index)->submenu() != openSubmenu_.get())
        closeSubmenu();
}

// With nothing highlighted this starts at item 0; past the last selectable item the highlight
// stays put and does not wrap.
void KLHMenu::selectNextItem()
{
    const int64_t count = numberOfItems();
    for (int64_t index = highlighted_ + 1; index < count; ++index)
        if (isSelectable(index))
            return highlightItemAtIndex(index);
}

void KLHMenu::selectPreviousItem()
{
    // With nothing highlighted the search starts at the last item. From item 0 the start is -1, so
    // the loop does not run and the highlight stays.
    const int64_t start = highlighted_ < 0 ? numberOfItems() - 1 : highlighted_ - 1;
    for (int64_t index = start; index >= 0; --index)
        if (isSelectable(index))
            return highlightItemAtIndex(index);
}

void KLHMenu::chooseItemAtIndex(int64_t index)
{
    if (!isSelectable(index))
        return;
    auto protect = ns::protect(this);
    // Held by reference, since the delegate or the closing may remove the item from the menu
    // before its action is sent.
    ns::Ref<ns::MenuItem> item = ns::refOf(itemAtIndex(index));
    if (auto* submenu = dynamic_cast<KLHMenu*>(item->submenu())) {
        ns::View* row = rowViewForItem(item.get());
        // Choosing an item whose submenu is already open changes nothing.
        if (!row || openSubmenu_.get() == submenu)
            return;
        closeSubmenu();
        if (KLHMenuDelegate* delegate = menuDelegate_.get())
            delegate->menuWillShowSubWindowWithItem(this, item.get());
        // The delegate may have given the item another submenu or closed the menu, for instance
        // when it fills submenus on demand; the pointer taken above is then out of date.
        if (item->submenu() != submenu || !shown())
            return;
        openSubmenu_ = std::static_pointer_cast<KLHMenu>(submenu->shared_from_this());
        // Must be set before the popup, which looks at this link to decide whether to install
        // observers.
        submenu->supermenu_ = std::static_pointer_cast<KLHMenu>(shared_from_this());
        // Rows are flipped, so (width, 0) is the row's top right corner and the submenu's top left
        // corner goes there.
        submenu->popupAtPosition(ns::Point(row->bounds().size.width, 0), row, kAnchorTopLeft);
        return;
    }
    // The order is delegate, closing, action: the action runs with the whole chain gone, so it can
    // open a window or another menu without this one in the way.
    if (KLHMenuDelegate* delegate = menuDelegate_.get())
        delegate->menuClickedItem(this, item.get());
    ns::Ref<KLHMenu> root = std::static_pointer_cast<KLHMenu>(rootMenu()->shared_from_this());
    root->close();
    item->sendAction();
}

// Searches the chain of open submenus, so a click in a submenu does not count as outside the root.
// A null window belongs to no menu.
bool KLHMenu::ownsWindow(const ns::Window* window) const
{
    if (window && window == window_.get())
        return true;
    return openSubmenu_ && openSubmenu_->ownsWindow(window);
}

void KLHMenu::installObservers()
{
    if (!mouseMonitor_) {
        namespace mask = ns::EventMask;
        // The monitor holds the menu weakly; a strong reference would form a cycle, because the
        // menu owns the monitor.
        ns::Weak<KLHMenu> weak = std::static_pointer_cast<KLHMenu>(shared_from_this());
        mouseMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
            mask::LeftMouseDown | mask::RightMouseDown | mask::OtherMouseDown,
            [weak](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
                auto self = weak.lock();
                if (self && event && !self->ownsWindow(event->window()))
                    self->close();
                // The event is passed on even when it closed the menu, so the click still reaches
                // what the user clicked.
                return event;
            });
    }
    if (!observingResign_) {
        observingResign_ = true;
        ns::Weak<KLHMenu> weak = std::static_pointer_cast<KLHMenu>(shared_from_this());
        ns::NotificationCenter::defaultCenter().addObserver(this, ns::ApplicationDidResignActiveNotification, nullptr,
                                                            [weak](const ns::Notification&) {
                                                                if (auto self = weak.lock())
                                                                    self->close();
                                                            });
    }
}

// May run repeatedly: both parts note that they are done, so close and the destructor can each
// call it.
void KLHMenu::removeObservers()
{
    if (auto monitor = std::move(mouseMonitor_))
        ns::Application::shared().removeMonitor(monitor.get());
    if (observingResign_) {
        observingResign_ = false;
        ns::NotificationCenter::defaultCenter().removeObserver(this, ns::ApplicationDidResignActiveNotification);
    }
}
