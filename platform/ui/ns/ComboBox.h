#pragma once
// ns::ComboBox: an editable text field with a list of values to pick from,
// held by the box (addItemWithObjectValue, ...) or asked of a data source
// (usesDataSource). The list pops up under the field from the button at its
// right end (a click, or Down/Up while editing) as a borderless window at
// the pop-up menu level with numberOfVisibleItems rows; a click on a row,
// or Return on the highlighted one, picks it: the item is selected, the
// list goes and the action is sent. Escape, a second click on the button or
// the end of editing take the list down without a pick. While the list is
// open, Down and Up move the selection through it.
//
// Selecting an item (by index, by an equal value, or from the list) shows
// its text, through the formatter when there is one, and posts the
// selection change; typing text that differs from the selected item's
// clears the selection. With completes, typing at the end completes the
// text with the first item that starts with it (ignoring case), the added
// part selected so that typing on replaces it.
//
// The delegate (a TextFieldDelegate with the combo box's own notices) and
// the default centre hear, in this order: selection-did-change,
// will-pop-up, will-dismiss, and the text field's text notices.

#include "ns/ComboBoxCell.h"
#include "ns/TextField.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class ComboBox;
class Window;

// Notification names, spelled as the platform's; posted with the box as sender.
extern const char* const ComboBoxSelectionDidChangeNotification;  // "NSComboBoxSelectionDidChangeNotification"
extern const char* const ComboBoxWillPopUpNotification;           // "NSComboBoxWillPopUpNotification"
extern const char* const ComboBoxWillDismissNotification;         // "NSComboBoxWillDismissNotification"

class ComboBoxDelegate : public TextFieldDelegate {
public:
    virtual void comboBoxSelectionDidChange(const Notification&) {}
    virtual void comboBoxWillPopUp(const Notification&) {}
    virtual void comboBoxWillDismiss(const Notification&) {}
};

// The list's items when the box uses a data source.
class ComboBoxDataSource {
public:
    virtual ~ComboBoxDataSource() = default;
    virtual int64_t numberOfItemsInComboBox(ComboBox*) { return 0; }
    virtual Value comboBoxObjectValueForItemAtIndex(ComboBox*, int64_t) { return Value(); }
    // -1 (not found) lets the box search the items itself.
    virtual int64_t comboBoxIndexOfItemWithStringValue(ComboBox*, const std::string&) { return -1; }
    // Empty lets the box complete from the items itself.
    virtual std::string comboBoxCompletedString(ComboBox*, const std::string&) { return {}; }
};

class ComboBox : public TextField {
public:
    static constexpr int64_t kNotFound = -1;

    explicit ComboBox(Rect frame = {});
    ~ComboBox() override;

    ComboBoxCell* comboBoxCell() const;

    // Items -------------------------------------------------------------------------------------
    bool usesDataSource() const { return usesDataSource_; }
    void setUsesDataSource(bool on);
    ComboBoxDataSource* dataSource() const { return dataSource_.get(); }
    void setDataSource(ComboBoxDataSource* source);
    // The data source's count changed; the open list follows.
    void noteNumberOfItemsChanged();
    void reloadData();
    // Own items (ignored while a data source is used).
    void addItemWithObjectValue(Value value);
    void addItemsWithObjectValues(const std::vector<Value>& values);
    void insertItemWithObjectValue(Value value, int64_t index);
    void removeItemWithObjectValue(const Value& value);
    void removeItemAtIndex(int64_t index);
    void removeAllItems();
    const std::vector<Value>& objectValues() const { return items_; }
    int64_t numberOfItems() const;
    Value itemObjectValueAtIndex(int64_t index) const;
    // The item as the list shows it (through the formatter).
    std::string itemStringAtIndex(int64_t index) const;
    int64_t indexOfItemWithObjectValue(const Value& value) const;

    // Selection -----------------------------------------------------------------------------------
    // Shows the item's text and posts the change; out of range clears it.
    void selectItemAtIndex(int64_t index);
    void deselectItemAtIndex(int64_t index);
    // Selects the first item equal to value; none clears the selection.
    void selectItemWithObjectValue(const Value& value);
    int64_t indexOfSelectedItem() const { return selected_; }
    Value objectValueOfSelectedItem() const;

    // The list --------------------------------------------------------------------------------------------
    int64_t numberOfVisibleItems() const { return visibleItems_; }
    void setNumberOfVisibleItems(int64_t count);
    double itemHeight() const { return itemHeight_; }
    void setItemHeight(double height);
    bool hasVerticalScroller() const { return hasScroller_; }
    void setHasVerticalScroller(bool on) { hasScroller_ = on; }
    bool completes() const { return completes_; }
    void setCompletes(bool on) { completes_ = on; }
    bool isButtonBordered() const;
    void setButtonBordered(bool on);
    // Pops the list up (as the button does); nothing when disabled or empty.
    void popUpList();
    // Takes the list down without a pick.
    void dismissList();
    bool isListShown() const { return list_ != nullptr; }
    Window* listWindow() const { return list_.get(); }
    // The first item shown in the list.
    int64_t listTopIndex() const { return listTop_; }
    void scrollItemAtIndexToTop(int64_t index);
    void scrollItemAtIndexToVisible(int64_t index);
    // What a click on a row of the list does.
    void pickItemFromList(int64_t index);

    // Events -----------------------------------------------------------------------------------------------
    bool acceptsFirstResponder() const override;
    void mouseDown(Event& event) override;
    void textDidEndEditing(const Notification& notification) override;

    std::string dumpSummary() const override;

protected:
    bool handleEditorCommand(const std::string& selector) override;
    void editorTextDidChange() override;
    void valueDidChange() override;

private:
    ComboBoxDelegate* comboDelegate() const;
    void postComboNotification(const char* name);
    void changeSelection(int64_t index, bool showText);
    void rebuildList();
    void complete();

    std::vector<Value> items_;
    bool usesDataSource_ = false;
    WeakDelegate<ComboBoxDataSource> dataSource_;
    int64_t selected_ = kNotFound;
    int64_t visibleItems_ = 5;
    double itemHeight_ = 16;
    bool hasScroller_ = true;
    bool completes_ = false;
    int64_t listTop_ = 0;
    Ref<Window> list_;
    std::string typedBefore_;
    bool settingText_ = false;
};

} // namespace ns
