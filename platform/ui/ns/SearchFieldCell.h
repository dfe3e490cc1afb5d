#pragma once
// ns::SearchFieldCell: the cell of a search field: a rounded field with a
// search button (a magnifying glass) at the left and a cancel button at the
// right that shows only while there is text, the text between them, and the
// search behaviour: when the action goes (each change at once, after a
// pause in typing, or only on Return) and the recent searches.
//
// Geometry: each button takes a square of the field's height less 4 points,
// 2 points in from its end; the text lies between them.

#include "ns/ButtonCell.h"
#include "ns/TextFieldCell.h"

#include <string>
#include <vector>

namespace ns {

class SearchFieldCell : public TextFieldCell {
public:
    SearchFieldCell();

    // The buttons ------------------------------------------------------------------------
    ButtonCell* searchButtonCell() const { return searchButton_.get(); }
    void setSearchButtonCell(Ref<ButtonCell> cell) { searchButton_ = std::move(cell); }
    ButtonCell* cancelButtonCell() const { return cancelButton_.get(); }
    void setCancelButtonCell(Ref<ButtonCell> cell) { cancelButton_ = std::move(cell); }
    void resetSearchButtonCell();
    void resetCancelButtonCell();

    Rect searchButtonRectForBounds(Rect bounds) const;
    Rect cancelButtonRectForBounds(Rect bounds) const;
    Rect searchTextRectForBounds(Rect bounds) const;

    // Searching --------------------------------------------------------------------------
    // True: the action goes only on Return (and when cleared).
    bool sendsWholeSearchString() const { return sendsWholeSearchString_; }
    void setSendsWholeSearchString(bool on) { sendsWholeSearchString_ = on; }
    // True: the action goes at each change; false: after a pause in typing.
    bool sendsSearchStringImmediately() const { return sendsImmediately_; }
    void setSendsSearchStringImmediately(bool on) { sendsImmediately_ = on; }
    // The pause after the last change before the action goes.
    static constexpr double kIncrementalSearchDelay = 0.25;

    // Recent searches, most recent first; at most maximumRecents (10 by
    // default; 0 keeps none).
    const std::vector<std::string>& recentSearches() const { return recents_; }
    void setRecentSearches(std::vector<std::string> searches);
    size_t maximumRecents() const { return maximumRecents_; }
    void setMaximumRecents(size_t count);
    const std::string& recentsAutosaveName() const { return autosaveName_; }
    void setRecentsAutosaveName(std::string name) { autosaveName_ = std::move(name); }
    // Puts search first (moving it up when it is already there); empty
    // searches are not kept.
    void addRecentSearch(const std::string& search);

    // Cell ------------------------------------------------------------------------------------
    Rect titleRectForBounds(Rect bounds) const override;
    Size cellSize() const override;
    void drawWithFrame(Rect frame, View* view) override;
    std::string accessibilityRoleDescription() const override { return "search text field"; }

private:
    Ref<ButtonCell> searchButton_;
    Ref<ButtonCell> cancelButton_;
    bool sendsWholeSearchString_ = false;
    bool sendsImmediately_ = false;
    std::vector<std::string> recents_;
    size_t maximumRecents_ = 10;
    std::string autosaveName_;
};

} // namespace ns
