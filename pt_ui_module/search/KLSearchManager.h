#pragma once
// KLSearchManager: the search views, made by the UI manager at sign-in when
// messaging is available (its searchManager) and released at sign-out. The
// main tabs register the header's search field with it (the field it
// trusts to start searches), held weakly; the manager becomes that field's
// delegate and turns each change of its text into a quick search: local
// contacts and channels at once, the directory 0.2 s after the last
// keystroke for keys of three characters or more, shown in the drop-down
// under the field (the recent searches for an empty field). The arrows
// move the drop-down's highlight and Escape closes it.
//
// The field's expanding and collapsing, the mouse monitor and choosing an
// entry join with the header search field; the advanced search only records
// that it shows.

#include "ns/Object.h"
#include "ns/SearchField.h"
#include "ns/Value.h"

#include <string>

class KLPTSearchField;
class KLPTSearchWindowController;

class KLSearchManager : public ns::Object, public ns::SearchFieldDelegate {
public:
    // The UI manager's search manager; null without one.
    static KLSearchManager* sharedManager();

    KLSearchManager();
    ~KLSearchManager() override;
    // Cancels the pending directory search and delayed requests (which keep
    // the manager alive), closes the drop-down and lets go of the field.
    void cleanUp();

    // The manager becomes the field's delegate (and stops being the old one's).
    void setTrustSearchField(KLPTSearchField* field);
    KLPTSearchField* trustSearchField() const { return trustSearchField_.lock().get(); }

    // The simple search over the main window, and the advanced search.
    virtual void showSimpleSearch() { simpleSearchShown_ = true; }
    bool isSimpleSearchShown() const { return simpleSearchShown_; }
    void showAdvanceSearch() { advanceSearchShown_ = true; }
    virtual void closeAdvanceSearch() { advanceSearchShown_ = false; }
    bool isAdvanceSearchShown() const { return advanceSearchShown_; }

    // --- The quick search ------------------------------------------------------------------------
    // Opens the drop-down, then shows the recent searches for an empty key
    // (unless message and file search are disabled) or the local hits,
    // and schedules the directory search for keys longer than 2.
    void simpleSearchByKey(const std::string& key);
    // Closes the drop-down; late directory hits no longer reopen it. The
    // field keeps its text.
    void closeSimpleSearchWindow();
    const std::string& currentSearchKey() const { return currentSearchKey_; }
    // Made on first use.
    KLPTSearchWindowController* simpleSearchWindowController();
    bool isSimpleSearchWindowVisible() const;

    // --- The field's delegate ----------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

private:
    void simpleSearchFromLocal(const std::string& key);
    void simpleSearchFromRemote();
    void showSimpleSearchWindow(bool visible);
    void selectSearchArguments(const ns::Dict& info);

    ns::Weak<KLPTSearchField> trustSearchField_;
    ns::Ref<KLPTSearchWindowController> simpleSearchWindowController_;
    std::string currentSearchKey_;
    std::string lastSearchRemoteKey_;
    bool initiativeCancelSearch_ = false;
    bool simpleSearchShown_ = false;
    bool advanceSearchShown_ = false;
};
