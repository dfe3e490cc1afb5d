/*
 * Decides when a search field sends its action as the text changes, is cleared or is committed
 * with Return. An edit reaching editorTextDidChange first updates the searching state the delegate
 * hears about, then the cell's settings pick the timing: wait for Return, send now, or send after
 * a pause. The delayed send is filed under one name per field, so a later edit, a clear or Return
 * can cancel it. The settings live in the cell; the accessors here forward to it.
 */
#include "ns/SearchField.h"

#include "ns/Event.h"
#include "ns/Perform.h"

namespace ns {

namespace {
constexpr const char* kSearchFieldDelayedAction = "searchFieldSendAction";
}

SearchField::SearchField(Rect frame) : TextField(frame)
{
    setCell(make<SearchFieldCell>());
}

SearchFieldCell* SearchField::searchFieldCell() const
{
    return dynamic_cast<SearchFieldCell*>(cell());
}

SearchFieldDelegate* SearchField::searchDelegate() const
{
    return dynamic_cast<SearchFieldDelegate*>(delegate());
}

#define NS_SEARCHFIELD_GETTER(Type, name, fallback)  \
    Type SearchField::name() const                   \
    {                                                \
        if (SearchFieldCell* c = searchFieldCell())  \
            return c->name();                        \
        return fallback;                             \
    }
// Without a SearchFieldCell the value is dropped silently, and the matching getter keeps answering
// its fallback.
#define NS_SEARCHFIELD_SETTER(Type, setter)          \
    void SearchField::setter(Type value)             \
    {                                                \
        if (SearchFieldCell* c = searchFieldCell())  \
            c->setter(std::move(value));             \
    }

NS_SEARCHFIELD_GETTER(bool, sendsWholeSearchString, false)
NS_SEARCHFIELD_SETTER(bool, setSendsWholeSearchString)
NS_SEARCHFIELD_GETTER(bool, sendsSearchStringImmediately, false)
NS_SEARCHFIELD_SETTER(bool, setSendsSearchStringImmediately)
NS_SEARCHFIELD_GETTER(std::vector<std::string>, recentSearches, {})
NS_SEARCHFIELD_SETTER(std::vector<std::string>, setRecentSearches)
NS_SEARCHFIELD_GETTER(size_t, maximumRecents, 0)
NS_SEARCHFIELD_SETTER(size_t, setMaximumRecents)
NS_SEARCHFIELD_GETTER(std::string, recentsAutosaveName, std::string())
NS_SEARCHFIELD_SETTER(std::string, setRecentsAutosaveName)

#undef NS_SEARCHFIELD_GETTER
#undef NS_SEARCHFIELD_SETTER

bool SearchField::isCancelButtonVisible() const
{
    return !stringValue().empty();
}

// Tells the delegate only when the state flips, so typing a second letter is not a second start.
// The flag is stored before the call, so a delegate that changes the text from inside it meets the
// new state.
void SearchField::noteSearching(bool searching)
{
    if (searching == searching_)
        return;
    searching_ = searching;
    if (SearchFieldDelegate* d = searchDelegate()) {
        if (searching)
            d->searchFieldDidStartSearching(this);
        else
            d->searchFieldDidEndSearching(this);
    }
}

void SearchField::sendSearchAction()
{
    // A send still waiting from earlier typing would repeat this one after the pause.
    ns::cancelPerforms(this, kSearchFieldDelayedAction);
    sendAction();
}

void SearchField::clearSearch()
{
    auto protect = ns::protect(this);
    if (TextView* editor = currentEditor()) {
        // As the user would: the change is notified like typing.
        editor->selectAll();
        editor->deleteBackward();
        if (!editor->string().empty())
            return;  // the delegate refused the change
    } else {
        setStringValue({});
        noteSearching(false);
    }
    sendSearchAction();
}

void SearchField::editorTextDidChange()
{
    noteSearching(!stringValue().empty());
    if (sendsWholeSearchString())
        return;
    if (sendsSearchStringImmediately()) {
        sendSearchAction();
        return;
    }
    // Cancelling before scheduling restarts the pause: edits at 0, 0.1 and 0.2 s give a single
    // send at about 0.45 s.
    ns::cancelPerforms(this, kSearchFieldDelayedAction);
    ns::perform(this, kSearchFieldDelayedAction, SearchFieldCell::kIncrementalSearchDelay, [this] { sendAction(); });
}

void SearchField::didSendActionForReturn()
{
    ns::cancelPerforms(this, kSearchFieldDelayedAction);
    if (SearchFieldCell* c = searchFieldCell())
        c->addRecentSearch(stringValue());
}

bool SearchField::handleEditorCommand(const std::string& selector)
{
    // With no text to clear, Escape falls through to the plain text field's handling.
    if (selector == "cancelOperation:" && !stringValue().empty()) {
        clearSearch();
        return true;
    }
    return TextField::handleEditorCommand(selector);
}

void SearchField::mouseDown(Event& event)
{
    SearchFieldCell* c = searchFieldCell();
    // Only remembers the press; the clear waits for mouseUp, so releasing outside the button
    // abandons it. The base class does not see this press, and for that reason mouseUp keeps the
    // matching release from it too.
    cancelPressed_ = c && isEnabled() && isCancelButtonVisible() &&
                     mouseInRect(locationOf(event), c->cancelButtonRectForBounds(bounds()));
    if (cancelPressed_)
        return;
    TextField::mouseDown(event);
}

void SearchField::mouseUp(Event& event)
{
    if (!cancelPressed_) {
        TextField::mouseUp(event);
        return;
    }
    cancelPressed_ = false;
    SearchFieldCell* c = searchFieldCell();
    if (c && mouseInRect(locationOf(event), c->cancelButtonRectForBounds(bounds())))
        clearSearch();
}

} // namespace ns
