#pragma once
// KLSearchManager: the quick search of the main window's header, made by
// the UI manager at sign-in when messaging is available (its
// searchManager) and released at sign-out. The main tabs register the
// header's search field with it (the field it trusts to start searches),
// held weakly; the manager becomes that field's delegate and turns each
// change of its text into a quick search: local contacts and channels at
// once, the directory 0.2 s after the last keystroke for keys of three
// characters or more, shown in the drop-down under the field (the recent
// searches for an empty field). The arrows move the drop-down's highlight,
// Return chooses, Escape closes it keeping the text; a click elsewhere or
// miniaturising the main window ends the quick search (the field clears
// and collapses).
//
// Choosing a contact opens its chat (its card while chat is disabled),
// anything else the chat by id; the message, file and recent-search
// entries open the advanced search: a fresh KLPTSearchMgr each time, shown
// inside the compressed main window, or else in a window of its own
// sliding in over the main window's right edge while the main window is
// dimmed. A click in the main window, full screen or the search's own
// close ends it.

#include "search/KLPTSearchField.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace ns {
class Event;
class Window;
} // namespace ns

class KLMasterWindow;
class KLPTSearchMgr;
class KLPTSearchWindow;
class KLPTSearchWindowController;

class KLSearchManager : public ns::Object, public KLPTSearchFieldDelegate {
public:
    static constexpr double kAdvanceWindowWidth = 608;
    static constexpr double kAdvanceSlideDuration = 0.25;
    static constexpr double kRemoteSearchDelay = 0.2;

    // The UI manager's search manager; null without one.
    static KLSearchManager* sharedManager();

    KLSearchManager();
    ~KLSearchManager() override;
    // Cancels the pending requests, closes the drop-down and the advanced
    // search, removes the monitors and lets go of the field.
    void cleanUp();

    // The manager becomes the field's delegate (and stops being the old one's).
    void setTrustSearchField(KLPTSearchField* field);
    KLPTSearchField* trustSearchField() const { return trustSearchField_.lock().get(); }

    // Focuses the header field (which expands it), unless the advanced
    // search is on screen.
    void showSimpleSearch();
    // Closes the advanced search when its window is visible.
    void closeAdvanceSearch();
    // The advanced search view is in a visible window (its own or the
    // compressed main window).
    bool isAdvanceSearchShown() const;

    // --- The quick search ------------------------------------------------------------------------
    // Opens the drop-down, then shows the recent searches for an empty key
    // (unless message and file search are disabled) or the local hits,
    // and schedules the directory search for keys longer than 2.
    void simpleSearchByKey(const std::string& key);
    // Closes the drop-down; late directory hits no longer reopen it. The
    // field keeps its text.
    void closeSimpleSearchWindow();
    // Clears and collapses an expanded field.
    void closeSearchField();
    // Ends the quick search: drop-down, field and mouse monitor.
    void cancelSimpleSearch();
    // Acts on a drop-down entry (its selection dictionary).
    void selectSearchArguments(const ns::Dict& info);
    const std::string& currentSearchKey() const { return currentSearchKey_; }
    // Made on first use.
    KLPTSearchWindowController* simpleSearchWindowController();
    bool isSimpleSearchWindowVisible() const;
    bool isEventMonitorInstalled() const { return eventMonitorInstalled_; }

    // --- The advanced search ------------------------------------------------------------------------
    // A fresh search controller shown and started with the key and kind
    // (1 messages, 2 files, 3 contacts) in the current chat's context.
    void showAdvanceSearchByText(const std::string& text, int64_t searchType);
    // The close block of the search controller.
    void closeAdvancedSearchWindow();
    KLPTSearchMgr* searchMgr() const { return searchMgr_.get(); }
    KLPTSearchWindow* advanceWindow() const { return advanceWindow_.get(); }
    bool isShowAdvancedAsSheet() const { return showAdvancedAsSheet_; }
    bool isAdvanceEventMonitorInstalled() const { return advanceMonitorInstalled_; }

    // --- The field's delegate ----------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    void controlTextDidEndEditing(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;
    void searchFieldDidExpand(ns::Object* sender) override;
    void searchFieldDidCollapse(ns::Object* sender) override;

private:
    void simpleSearchFromLocal(const std::string& key);
    void simpleSearchFromRemote();
    void showSimpleSearchWindow(bool visible);
    void addRecentSearch(const std::string& key, int64_t type);
    void showAdvancedSearchWindowWitCompletionHandler(std::function<void()> completion);
    void onWindowFullScreen();
    void addEventMonitor();
    void removeEventMonitor();
    void addAdvanceEventMonitor();
    void removeAdvanceEventMonitor();
    void judgeMouseDown(const ns::Event& event);
    bool isMaskMainWindow(const ns::Window* window) const;
    void removeSearchMgrIfExited();
    KLPTSearchWindow* makeAdvanceWindow();
    static KLMasterWindow* mainWindow();

    ns::Weak<KLPTSearchField> trustSearchField_;
    ns::Ref<KLPTSearchWindowController> simpleSearchWindowController_;
    ns::Ref<KLPTSearchMgr> searchMgr_;
    ns::Ref<KLPTSearchWindow> advanceWindow_;
    // The advanced monitor's owner in the monitoring centre.
    ns::Ref<ns::Object> advanceMonitorOwner_;
    ns::Weak<ns::Window> observedMainWindow_;
    std::string currentSearchKey_;
    std::string lastSearchRemoteKey_;
    bool initiativeCancelSearch_ = false;
    bool showAdvancedAsSheet_ = false;
    bool eventMonitorInstalled_ = false;
    bool advanceMonitorInstalled_ = false;
};
