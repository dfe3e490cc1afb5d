#pragma once
// The list views of the dial-in country chooser (KLEditCountriesWindowController):
// - KLEditCountryListBaseView: a row with an entered (highlighted,
//   keyboard-current) state; one entered row view and one selected row view
//   at a time for each chooser (the row's delegate keeps them), so that
//   hovering in one chooser leaves another's marks alone.
// - KLEditCountryListItemView: a row of the all-countries list, a check box
//   named after its country.
// - KLSelectedCountriesItemView: a row of the chosen list, the name only.
// - KLEditCountryTableView: the all-countries table; knows its entered row
//   and lets its scroll view's key-down intercept see the arrow, space and
//   return keys first.
// - KLEditCountryScrollView: the scroll view around it, reporting the row
//   under the pointer to its delegate.
// Rows are owned by their table (reused by identifier); the table by its
// scroll view; the scroll view by the chooser's window. Main thread only.

#include "KCommonUI/KLTrackingScrollView.h"

#include "ns/Delegate.h"
#include "ns/TableCellView.h"
#include "ns/TableView.h"

#include <functional>
#include <string>

class KLCountryListItemInfo;

namespace ns {
class AttributedString;
class Button;
class TextField;
} // namespace ns

inline constexpr char kEditCountriesRowIdentifier[] = "EditCountries";
inline constexpr char kSelectedCountriesRowIdentifier[] = "SelectedCountries";

class KLEditCountryListBaseView;

// The entered and the selected row view of one chooser.
struct KLEditCountryRowMarks {
    ns::Weak<KLEditCountryListBaseView> entered;
    ns::Weak<KLEditCountryListBaseView> selected;
};

// A row's delegate that keeps the marks of its rows.
class KLEditCountryRowMarksOwner {
public:
    virtual ~KLEditCountryRowMarksOwner() = default;
    virtual KLEditCountryRowMarks& rowMarks() = 0;
};

class KLEditCountryListBaseView : public ns::TableCellView {
public:
    explicit KLEditCountryListBaseView(ns::Rect frame = {});
    ~KLEditCountryListBaseView() override;

    bool entered() const { return entered_; }
    bool selected() const { return selected_; }
    bool isMouseHover() const { return isMouseHover_; }
    void setIsMouseHover(bool hover) { isMouseHover_ = hover; }
    // Untyped and not owned, as the row's owner sets it.
    ns::Object* delegate() const { return delegate_.lock().get(); }
    void setDelegate(ns::Object* delegate);

    // Becomes its chooser's entered row view; the previous one exits.
    // Nothing on the current one.
    virtual void enteredView();
    // Stops being entered (and hovered); forgets itself when current.
    virtual void existedView();
    void selectView();
    void unselectView();
    virtual void updateUI() {}

    // The chooser's current entered row view, if any, exits.
    static void existedLastEnteredView(KLEditCountryRowMarks& marks);
    // The current entered / selected row views of this row's chooser; null
    // when none.
    KLEditCountryListBaseView* currentEnteredView() const;
    KLEditCountryListBaseView* currentSelectedView() const;

    std::string className() const override { return "KLEditCountryListBaseView"; }

private:
    // The delegate's marks; a row without such a delegate keeps its own.
    KLEditCountryRowMarks& marks() const;

    bool entered_ = false;
    bool selected_ = false;
    bool isMouseHover_ = false;
    ns::Weak<ns::Object> delegate_;
    mutable KLEditCountryRowMarks ownMarks_;
};

class KLEditCountryListItemView : public KLEditCountryListBaseView {
public:
    explicit KLEditCountryListItemView(ns::Rect frame = {});
    // Builds the check box; called right after make.
    void init();

    KLCountryListItemInfo* itemInfo() const { return itemInfo_.get(); }
    void setItemInfo(ns::Ref<KLCountryListItemInfo> info) { itemInfo_ = std::move(info); }
    ns::Button* countryCheckbox() const { return countryCheckbox_.get(); }

    // Shows the item: name, tool tip of long names, check state, entered state.
    void updateUI() override;
    // The name in the system font of 13 points, in the entered colour while
    // this is the entered row view.
    ns::Ref<ns::AttributedString> getAttributedTitle() const;
    void enteredView() override;
    void existedView() override;
    void drawRect(ns::Rect dirtyRect) override;
    // The check box's action: the item takes the box's state and every
    // chooser hears of it.
    void clickCheckCountryButton(ns::Object* sender);

    std::string className() const override { return "KLEditCountryListItemView"; }

private:
    void renewTitle();

    ns::Ref<ns::Button> countryCheckbox_;
    ns::Ref<KLCountryListItemInfo> itemInfo_;
};

class KLSelectedCountriesItemView : public ns::TableCellView {
public:
    explicit KLSelectedCountriesItemView(ns::Rect frame = {});
    void init();

    const std::string& countryName() const { return countryName_; }
    void setCountryName(std::string name) { countryName_ = std::move(name); }
    ns::TextField* countryTextField() const { return countryTextField_.get(); }
    void updateUI();

    std::string className() const override { return "KLSelectedCountriesItemView"; }

private:
    ns::Ref<ns::TextField> countryTextField_;
    std::string countryName_;
};

class KLEditCountryTableView : public ns::TableView {
public:
    explicit KLEditCountryTableView(ns::Rect frame = {});

    // -1 when no row is entered.
    int64_t enteredRow() const { return enteredRow_; }
    void setEnteredRow(int64_t row) { enteredRow_ = row; }

    // Down, up, space and return go to the scroll view's intercept first.
    void keyDown(ns::Event& event) override;
    std::string className() const override { return "KLEditCountryTableView"; }

private:
    int64_t enteredRow_ = -1;
};

class KLEditCountryScrollView;

// What the scroll view reports: the row (of its table) the pointer moved
// onto, and the row it left.
class KLEditCountryScrollViewDelegate {
public:
    virtual ~KLEditCountryScrollViewDelegate() = default;
    virtual void tableViewHoverRow(ns::TableView*, const ns::Value& /*row*/) {}
    virtual void tableViewUnhoverRow(ns::TableView*, const ns::Value& /*row*/) {}
};

class KLEditCountryScrollView : public KLTrackingScrollView {
public:
    // Answers whether the key was handled.
    using KeyDownIntercept = std::function<bool(ns::Event&)>;

    explicit KLEditCountryScrollView(ns::Rect frame = {});

    KLEditCountryScrollViewDelegate* hoverDelegate() const { return hoverDelegate_.get(); }
    void setHoverDelegate(KLEditCountryScrollViewDelegate* delegate) { hoverDelegate_.set(delegate); }
    const KeyDownIntercept& keyDownIntercept() const { return keyDownIntercept_; }
    void setKeyDownIntercept(KeyDownIntercept intercept) { keyDownIntercept_ = std::move(intercept); }
    // Drops the delegate and the intercept (the owner goes away).
    void cleanUp();

    void mouseEntered(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    // Leaving the list keeps the entered row.
    void mouseExited(ns::Event& event) override;
    std::string className() const override { return "KLEditCountryScrollView"; }

private:
    void hoverAt(ns::Event& event);

    ns::WeakDelegate<KLEditCountryScrollViewDelegate> hoverDelegate_;
    KeyDownIntercept keyDownIntercept_;
    long hoveredRow_ = -1;
};
