#pragma once
// ns::SearchField: a text field for searching (with a SearchFieldCell). The
// action goes with the text as typed: at each change when the cell sends
// the search string immediately, else once typing pauses for
// SearchFieldCell::kIncrementalSearchDelay on the main run loop, or only on
// Return when it sends the whole search string. Return also records the
// search among the recent ones. Clearing (the cancel button, or Escape
// while there is text and the delegate did not take Escape) empties the
// field and sends the action at once. A SearchFieldDelegate hears when a
// search starts (the text stops being empty) and ends (it becomes empty).

#include "ns/SearchFieldCell.h"
#include "ns/TextField.h"

#include <string>
#include <vector>

namespace ns {

class SearchField;

class SearchFieldDelegate : public TextFieldDelegate {
public:
    virtual void searchFieldDidStartSearching(SearchField*) {}
    virtual void searchFieldDidEndSearching(SearchField*) {}
};

class SearchField : public TextField {
public:
    explicit SearchField(Rect frame = {});

    SearchFieldCell* searchFieldCell() const;

    bool sendsWholeSearchString() const;
    void setSendsWholeSearchString(bool on);
    bool sendsSearchStringImmediately() const;
    void setSendsSearchStringImmediately(bool on);
    std::vector<std::string> recentSearches() const;
    void setRecentSearches(std::vector<std::string> searches);
    size_t maximumRecents() const;
    void setMaximumRecents(size_t count);
    std::string recentsAutosaveName() const;
    void setRecentsAutosaveName(std::string name);

    // Empties the field and sends the action, as the cancel button does.
    void clearSearch();
    // True while the cancel button shows (there is text).
    bool isCancelButtonVisible() const;

    void mouseDown(Event& event) override;
    void mouseUp(Event& event) override;

protected:
    bool handleEditorCommand(const std::string& selector) override;
    void editorTextDidChange() override;
    void didSendActionForReturn() override;

private:
    SearchFieldDelegate* searchDelegate() const;
    void noteSearching(bool searching);
    void sendSearchAction();

    bool searching_ = false;
    bool cancelPressed_ = false;
};

} // namespace ns
