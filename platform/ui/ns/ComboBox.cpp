/*
 * Implements an editable text field joined to a pop-up list of items, which come either from the
 * box's own vector or from a data source. Row clicks, arrow keys and the select methods all end in
 * changeSelection, which puts the item into the field, stores the index and posts the change. The
 * list window exists only while the list is open, and rebuildList remakes its visible rows after
 * changes to items, selection, scroll position or size. Typing arrives through
 * editorTextDidChange, which drops a selection that no longer matches and may complete the text. A
 * shared flag marks text that the box sets itself, so that it isn't taken for typing.
 */
#include "ns/ComboBox.h"

#include "ns/Accessibility.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Formatter.h"
#include "ns/GraphicsContext.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

// These strings reach observers and also choose the delegate method in postComboNotification, so
// they must stay distinct from one another.
const char* const ComboBoxSelectionDidChangeNotification = "NSComboBoxSelectionDidChangeNotification";
const char* const ComboBoxWillPopUpNotification = "NSComboBoxWillPopUpNotification";
const char* const ComboBoxWillDismissNotification = "NSComboBoxWillDismissNotification";

namespace {

// The open list: it never takes the keyboard from the field being edited.
class ComboBoxListWindow : public Window {
public:
    explicit ComboBoxListWindow(Rect frame) : Window(frame, WindowStyleMask::Borderless) {}
    std::string className() const override { return "ComboBoxListWindow"; }
    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }
};

// One row of the list; a click on it picks its item.
class ComboBoxRow : public View {
public:
    // The row keeps only a weak reference to its box, so an open list doesn't keep the box alive.
    // Text and selected state are fixed at construction; a change shows only when rebuildList
    // makes new rows.
    ComboBoxRow(Rect frame, Weak<ComboBox> box, int64_t index, std::string text, Ref<Font> font, bool selected)
        : View(frame), box_(std::move(box)), index_(index), text_(std::move(text)), font_(std::move(font)),
          selected_(selected)
    {
    }
    std::string className() const override { return "ns::ComboBoxRow"; }
    bool isAccessibilityElement() const override { return true; }
    std::string accessibilityRole() const override { return "AXStaticText"; }
    std::string accessibilityLabel() const override { return text_; }
    void mouseDown(Event&) override
    {
        // Picking an item replaces the rows and closes the list, which may release this row, so
        // nothing of the row is used after the call. The locked reference keeps the box alive
        // until it returns.
        if (auto box = box_.lock())
            box->pickItemFromList(index_);
    }
    void drawRect(Rect) override
    {
        auto* context = GraphicsContext::current();
        if (!context)
            return;
        if (selected_) {
            context->setFillColor(Color::alternateSelectedControlColor());
            context->fillRect(bounds());
        }
        Dict attributes;
        attributes[FontAttributeName] = Value(font_);
        attributes[ForegroundColorAttributeName] =
            Value(selected_ ? Color::system("alternateSelectedControlTextColor") : Color::controlTextColor());
        // Centres the text vertically: a row 20 high with text 14 high gives y = 3.
        const double y = (bounds().size.height - font_->sizeOfString(text_).height) / 2;
        AttributedString::create(text_, attributes)->drawAtPoint(Point(4, y));
    }
    std::string dumpSummary() const override { return "text=" + dumpQuoted(text_) + (selected_ ? " selected" : ""); }

private:
    Weak<ComboBox> box_;
    int64_t index_;
    std::string text_;
    Ref<Font> font_;
    bool selected_;
};

} // namespace

ComboBox::ComboBox(Rect frame) : TextField(frame)
{
    setCell(make<ComboBoxCell>());
}

ComboBox::~ComboBox()
{
    // Closes the window directly instead of through dismissList, which would protect this box and
    // pass it to observers while it is already being destroyed.
    if (list_)
        list_->close();
}

ComboBoxCell* ComboBox::comboBoxCell() const
{
    // Null when the cell has been replaced by one of another kind, so callers must check before
    // using the button.
    return dynamic_cast<ComboBoxCell*>(cell());
}

ComboBoxDelegate* ComboBox::comboDelegate() const
{
    // A delegate that doesn't implement the combo box interface gives null here; the notification
    // then goes to the notification center alone.
    return dynamic_cast<ComboBoxDelegate*>(delegate());
}

void ComboBox::postComboNotification(const char* name)
{
    Notification note(name, this);
    if (ComboBoxDelegate* d = comboDelegate()) {
        auto protectDelegate = ns::protect(dynamic_cast<Object*>(d));
        // Held as a std::string so that the comparisons below match the text of the name, not its
        // address.
        const std::string n = name;
        if (n == ComboBoxSelectionDidChangeNotification)
            d->comboBoxSelectionDidChange(note);
        else if (n == ComboBoxWillPopUpNotification)
            d->comboBoxWillPopUp(note);
        else if (n == ComboBoxWillDismissNotification)
            d->comboBoxWillDismiss(note);
    }
    NotificationCenter::defaultCenter().postNotification(note);
}

// Items ---------------------------------------------------------------------------------------------

void ComboBox::setUsesDataSource(bool on)
{
    usesDataSource_ = on;
    reloadData();
}

void ComboBox::setDataSource(ComboBoxDataSource* source)
{
    dataSource_.set(source);
    reloadData();
}

void ComboBox::noteNumberOfItemsChanged()
{
    reloadData();
}

void ComboBox::reloadData()
{
    // After the data shrinks, an index past the end is dropped without a notification and without
    // touching the field's text. An index still in range is kept, even if another item now stands
    // there.
    if (selected_ >= numberOfItems())
        selected_ = kNotFound;
    rebuildList();
}

void ComboBox::addItemWithObjectValue(Value value)
{
    items_.push_back(std::move(value));
    rebuildList();
}

void ComboBox::addItemsWithObjectValues(const std::vector<Value>& values)
{
    items_.insert(items_.end(), values.begin(), values.end());
    rebuildList();
}

void ComboBox::insertItemWithObjectValue(Value value, int64_t index)
{
    if (index < 0 || index > int64_t(items_.size()))
        return;
    items_.insert(items_.begin() + index, std::move(value));
    // Keeps the same item selected: with item 2 selected, an insertion at 2 moves the selection to
    // 3. When a data source is in use the index refers to its items, so editing the box's own
    // vector must leave it alone.
    if (!usesDataSource_ && selected_ >= index)
        ++selected_;
    rebuildList();
}

void ComboBox::removeItemWithObjectValue(const Value& value)
{
    const auto found = std::find(items_.begin(), items_.end(), value);
    if (found != items_.end())
        removeItemAtIndex(found - items_.begin());
}

void ComboBox::removeItemAtIndex(int64_t index)
{
    if (index < 0 || index >= int64_t(items_.size()))
        return;
    items_.erase(items_.begin() + index);
    if (!usesDataSource_) {
        // The index is adjusted directly, not through changeSelection, so no notification is
        // posted and the field keeps its text. With item 3 selected, removing item 1 leaves 2
        // selected.
        if (selected_ == index)
            selected_ = kNotFound;
        else if (selected_ > index)
            --selected_;
    }
    rebuildList();
}

void ComboBox::removeAllItems()
{
    items_.clear();
    if (!usesDataSource_)
        selected_ = kNotFound;
    rebuildList();
}

int64_t ComboBox::numberOfItems() const
{
    if (!usesDataSource_)
        return int64_t(items_.size());
    ComboBoxDataSource* source = dataSource_.get();
    // A missing source counts as no items and a negative answer is raised to 0, so callers can use
    // the result as a loop bound. The const_cast is there because the source interface takes a
    // non-const box.
    return source ? std::max<int64_t>(0, source->numberOfItemsInComboBox(const_cast<ComboBox*>(this))) : 0;
}

Value ComboBox::itemObjectValueAtIndex(int64_t index) const
{
    if (index < 0 || index >= numberOfItems())
        return Value();
    if (!usesDataSource_)
        return items_[size_t(index)];
    ComboBoxDataSource* source = dataSource_.get();
    return source ? source->comboBoxObjectValueForItemAtIndex(const_cast<ComboBox*>(this), index) : Value();
}

std::string ComboBox::itemStringAtIndex(int64_t index) const
{
    const Value value = itemObjectValueAtIndex(index);
    if (Formatter* f = formatter()) {
        // A formatter that can't format the value gives no text, and the value's plain string is
        // used instead.
        if (auto text = f->stringForObjectValue(value))
            return *text;
    }
    return value.toString();
}

int64_t ComboBox::indexOfItemWithObjectValue(const Value& value) const
{
    if (usesDataSource_) {
        if (ComboBoxDataSource* source = dataSource_.get()) {
            const int64_t index = source->comboBoxIndexOfItemWithStringValue(const_cast<ComboBox*>(this),
                                                                              value.toString());
            // The source's answer is used only if it is a valid index. Otherwise the search goes
            // on below, comparing the items one by one, and the first equal one wins.
            if (index >= 0 && index < numberOfItems())
                return index;
        }
    }
    const int64_t count = numberOfItems();
    for (int64_t i = 0; i < count; ++i) {
        if (itemObjectValueAtIndex(i) == value)
            return i;
    }
    return kNotFound;
}

// Selection ------------------------------------------------------------------------------------------

void ComboBox::changeSelection(int64_t index, bool showText)
{
    // An index out of range becomes "no selection", so a failed lookup can be passed straight in.
    // Such a call clears the selection but leaves the field's text as it is.
    if (index < 0 || index >= numberOfItems())
        index = kNotFound;
    // Setting the text and posting notifications can run outside code that drops the last
    // reference to the box, so it is held until the method ends.
    auto protect = ns::protect(this);
    if (showText && index != kNotFound) {
        // With a formatter the item's value goes in, and it shows it.
        settingText_ = true;
        if (formatter())
            setObjectValue(itemObjectValueAtIndex(index));
        else
            setStringValue(itemStringAtIndex(index));
        settingText_ = false;
    }
    // This test comes after the text is set: selecting the current item again restores its text in
    // the field but posts no change.
    if (index == selected_)
        return;
    selected_ = index;
    if (list_ && index != kNotFound)
        scrollItemAtIndexToVisible(index);
    // Needed even after scrolling, because the scroll rebuilds only when the item was out of view,
    // and the highlight has to move in either case.
    rebuildList();
    accessibilityPostNotification(this, AccessibilityValueChangedNotification);
    postComboNotification(ComboBoxSelectionDidChangeNotification);
}

void ComboBox::selectItemAtIndex(int64_t index)
{
    changeSelection(index, true);
}

void ComboBox::deselectItemAtIndex(int64_t index)
{
    if (index == selected_ && index != kNotFound)
        changeSelection(kNotFound, false);
}

void ComboBox::selectItemWithObjectValue(const Value& value)
{
    changeSelection(indexOfItemWithObjectValue(value), true);
}

Value ComboBox::objectValueOfSelectedItem() const
{
    return itemObjectValueAtIndex(selected_);
}

// The list --------------------------------------------------------------------------------------------

void ComboBox::setNumberOfVisibleItems(int64_t count)
{
    visibleItems_ = std::max<int64_t>(1, count);
    rebuildList();
}

void ComboBox::setItemHeight(double height)
{
    // Written as a negation so that NaN is rejected along with zero and negative heights.
    if (!(height > 0))
        return;
    itemHeight_ = height;
    rebuildList();
}

bool ComboBox::isButtonBordered() const
{
    ComboBoxCell* c = comboBoxCell();
    return c && c->isButtonBordered();
}

void ComboBox::setButtonBordered(bool on)
{
    if (ComboBoxCell* c = comboBoxCell())
        c->setButtonBordered(on);
}

void ComboBox::scrollItemAtIndexToTop(int64_t index)
{
    // The last page is the limit: with 10 items and 4 visible, asking for item 8 puts item 6 at
    // the top.
    listTop_ = std::clamp<int64_t>(index, 0, std::max<int64_t>(0, numberOfItems() - visibleItems_));
    rebuildList();
}

void ComboBox::scrollItemAtIndexToVisible(int64_t index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    // Scrolls by the least amount needed. With top 2 and 4 visible rows, items 2 to 5 show; asking
    // for 7 moves the top to 4, so 7 becomes the last row.
    if (index < listTop_)
        scrollItemAtIndexToTop(index);
    else if (index >= listTop_ + visibleItems_)
        scrollItemAtIndexToTop(index - visibleItems_ + 1);
}

void ComboBox::rebuildList()
{
    if (!list_)
        return;
    const int64_t count = numberOfItems();
    // An open list never stays up empty: when the last item goes, it is dismissed with the usual
    // notification.
    if (count == 0) {
        dismissList();
        return;
    }
    const int64_t shown = std::min(count, visibleItems_);
    // Items may have gone since the last build, so the top is pulled back until the shown rows
    // fit. Callers may therefore leave listTop_ too large.
    listTop_ = std::clamp<int64_t>(listTop_, 0, count - shown);
    const double height = double(shown) * itemHeight_;
    if (window()) {
        // Its top edge on the field's lower edge, as wide as the field.
        const Rect field = window()->convertRectToScreen(convertRectToView(bounds(), nullptr));
        list_->setFrame(Rect(field.origin.x, field.origin.y - height, field.size.width, height), true);
    }
    View* content = list_->contentView();
    std::vector<Ref<View>> rows;
    const auto weakBox = std::static_pointer_cast<ComboBox>(self());
    const Ref<Font> rowFont = font() ? font() : Font::systemFont(Font::systemFontSize());
    for (int64_t i = 0; i < shown; ++i) {
        const int64_t index = listTop_ + i;
        // y grows upward, so the first row gets the highest origin: three rows of height 20 lie at
        // 40, 20 and 0.
        rows.push_back(make<ComboBoxRow>(Rect(0, height - double(i + 1) * itemHeight_, content->bounds().size.width,
                                              itemHeight_),
                                         weakBox, index, itemStringAtIndex(index), rowFont, index == selected_));
    }
    content->setSubviews(std::move(rows));
}

void ComboBox::popUpList()
{
    if (list_ || !isEnabled() || !window() || numberOfItems() == 0)
        return;
    auto protect = ns::protect(this);
    postComboNotification(ComboBoxWillPopUpNotification);
    list_ = make<ComboBoxListWindow>(Rect(0, 0, bounds().size.width, itemHeight_));
    list_->setReleasedWhenClosed(false);
    list_->setLevel(WindowLevel::PopUpMenu);
    list_->setBackgroundColor(Color::controlBackgroundColor());
    // Starts at the selected item; rebuildList then clamps this so that the list ends on a full
    // page.
    listTop_ = selected_ == kNotFound ? 0 : selected_;
    rebuildList();
    // rebuildList dismisses the list if there are no items left by now, which can happen when an
    // observer of the notification above removes them.
    if (list_)
        list_->orderFront();
    if (ComboBoxCell* c = comboBoxCell())
        c->setButtonPressed(true);
}

void ComboBox::dismissList()
{
    if (!list_)
        return;
    auto protect = ns::protect(this);
    postComboNotification(ComboBoxWillDismissNotification);
    // The window is moved out of list_ before closing, so code run by the close already finds the
    // box without a list. Observers of the notification above still see it open.
    if (auto list = std::move(list_))
        list->close();
    if (ComboBoxCell* c = comboBoxCell())
        c->setButtonPressed(false);
}

void ComboBox::pickItemFromList(int64_t index)
{
    if (!isEnabled())
        return;
    auto protect = ns::protect(this);
    // The order matters: the field has its new text and the list is gone before the action runs.
    // The action is sent even when the picked item was already selected.
    changeSelection(index, true);
    dismissList();
    sendAction();
}

// Events ------------------------------------------------------------------------------------------------

void ComboBox::mouseDown(Event& event)
{
    ComboBoxCell* c = comboBoxCell();
    if (!c || !isEnabled() || !pointInRect(locationOf(event), c->buttonRectForBounds(bounds()))) {
        TextField::mouseDown(event);
        return;
    }
    auto protect = ns::protect(this);
    // A second press on the button closes the open list and does not send the action.
    if (list_) {
        dismissList();
        return;
    }
    // The button starts editing too, so that keys go on in the field.
    if (!currentEditor() && window())
        window()->makeFirstResponder(this);
    popUpList();
}

void ComboBox::textDidEndEditing(const Notification& notification)
{
    auto protect = ns::protect(this);
    dismissList();
    TextField::textDidEndEditing(notification);
}

bool ComboBox::handleEditorCommand(const std::string& selector)
{
    auto protect = ns::protect(this);
    if (selector == "moveDown:" || selector == "moveUp:") {
        // With the list closed, the first arrow key only opens it; the selection moves from the
        // next press on.
        if (!list_) {
            popUpList();
            return true;
        }
        const int64_t step = selector == "moveDown:" ? 1 : -1;
        // With nothing selected, down starts at the first item and up at the last. A step past
        // either end is ignored, without wrapping round.
        const int64_t next = selected_ == kNotFound ? (step > 0 ? 0 : numberOfItems() - 1) : selected_ + step;
        if (next >= 0 && next < numberOfItems())
            changeSelection(next, true);
        return true;
    }
    // Return and Escape are taken over only while the list is open; otherwise the text field
    // handles them. Return also sends the action, Escape doesn't, and neither restores an earlier
    // selection.
    if (selector == "insertNewline:" && list_) {
        dismissList();
        sendAction();
        return true;
    }
    if (selector == "cancelOperation:" && list_) {
        dismissList();
        return true;
    }
    return TextField::handleEditorCommand(selector);
}

void ComboBox::editorTextDidChange()
{
    if (settingText_)
        return;
    auto protect = ns::protect(this);
    const std::string text = stringValue();
    // Edited text that differs from the selected item ends the selection; passing false leaves
    // what the user typed in place.
    if (selected_ != kNotFound && text != itemStringAtIndex(selected_))
        changeSelection(kNotFound, false);
    // Only text added at the end is completed, never a deletion.
    const bool typedAtEnd = text.size() > typedBefore_.size() && text.compare(0, typedBefore_.size(), typedBefore_) == 0;
    // Stored before completing, so it holds the typed text without the added tail. After "Ne" is
    // completed to "New York", typing "w" over the selected tail gives "New", longer than "Ne",
    // and completes again; deleting the tail gives "Ne" and doesn't.
    typedBefore_ = text;
    if (completes_ && typedAtEnd)
        complete();
}

void ComboBox::valueDidChange()
{
    // A value set on the field becomes the new baseline, so the next edit is compared with it and
    // not with older typing.
    typedBefore_ = stringValue();
}

bool ComboBox::acceptsFirstResponder() const
{
    // While it is edited the field editor has the focus for it: a click on
    // the button must not end the session and start another.
    return !currentEditor() && TextField::acceptsFirstResponder();
}

void ComboBox::complete()
{
    TextView* editor = currentEditor();
    if (!editor)
        return;
    const std::string typed = editor->string();
    const size_t typedLength = str::utf16Length(typed);
    std::string completion;
    if (usesDataSource_) {
        if (ComboBoxDataSource* source = dataSource_.get())
            completion = source->comboBoxCompletedString(this, typed);
    }
    // The items are searched when there is no data source or it offers nothing. The first item
    // that is longer than the typed text and starts with it, ignoring case, is taken.
    if (completion.empty()) {
        const int64_t count = numberOfItems();
        for (int64_t i = 0; i < count && completion.empty(); ++i) {
            const std::string item = itemStringAtIndex(i);
            if (item.size() > typed.size() && str::hasPrefixCaseInsensitive(item, typed))
                completion = item;
        }
    }
    if (completion.size() <= typed.size() || !str::hasPrefixCaseInsensitive(completion, typed))
        return;
    // What was typed stays as typed; the rest is added, selected.
    const std::string full = typed + completion.substr(typed.size());
    settingText_ = true;
    editor->setString(full);
    // The selection is counted in UTF-16 units while size() counts bytes, hence the separate
    // length. For "new York" the range starts at 2 and covers 6, so the next key typed replaces
    // the added part.
    editor->setSelectedRange(Range{typedLength, str::utf16Length(full) - typedLength});
    settingText_ = false;
    setNeedsDisplay(true);
}

std::string ComboBox::dumpSummary() const
{
    std::string summary = TextField::dumpSummary();
    summary += " items=" + std::to_string(numberOfItems());
    if (selected_ != kNotFound)
        summary += " selectedIndex=" + std::to_string(selected_);
    if (list_)
        summary += " list";
    return summary;
}

} // namespace ns
