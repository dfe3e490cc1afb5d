#pragma once
// KLPTSearchWindowController: the quick search drop-down under the header's
// search field. It lists either the recent searches (searchType 0, for an
// empty field) or the results for a key (searchType 1: the message-search
// entry, at most 7 hits, the more-hits entry, the file-search entry), one
// KLPTSearchMenuViewController per line, and sizes its window to the lines
// while keeping the window's top edge and keeping it on screen. The arrow
// keys (sent by the search manager) and the pointer move one highlighted
// line; a click on a line reports the selection dictionary through
// selectSearchItem. It subscribes to the presence of the contacts shown and
// redraws their lines when the user module reports them changed. Owned by
// the search manager, which also makes its window a child of the main
// window; layouts run only while the window is visible. Main thread only.

#include "ns/Geometry.h"
#include "ns/Responder.h"
#include "ns/Value.h"

#include "KCommonUI/KLUtil.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class KLLine;
class KLPTRoundedCornersView;
class KLPTSearchMenuViewController;
class KLPTSearchMenuWindow;
class KLRecentSearchItem;
class KLSearchResultItem;
namespace ns {
class Event;
class TrackingArea;
class Window;
} // namespace ns

class KLPTSearchWindowController : public ns::Responder {
public:
    using Items = std::vector<ns::Ref<KLSearchResultItem>>;
    using RecentItems = std::vector<ns::Ref<KLRecentSearchItem>>;

    // Keys of the selection dictionary.
    static constexpr const char* kSearchTypeKey = "searchType";
    static constexpr const char* kJidKey = "jid";
    static constexpr const char* kIsGroupKey = "isGroup";
    static constexpr const char* kIsAdvancedSearchKey = "isAdvancedSearch";
    static constexpr const char* kAdvancedSearchTypeKey = "advancedSearchType";
    static constexpr const char* kSearchKeyKey = "searchKey";
    // The jids of the fixed lines.
    static constexpr const char* kMessageJid = "KLmessage";
    static constexpr const char* kFilesJid = "KLFiles";
    static constexpr const char* kDirectoryJid = "KLdirectory";
    static constexpr const char* kRecentSearchJid = "KLRecentSearch";
    // User-info key of a line's tracking area.
    static constexpr const char* kSelectedViewKey = "KLselectedView";
    static constexpr size_t kMaxResultRows = 7;
    static constexpr size_t kMaxRecentRows = 8;
    static constexpr double kTopInset = 8;
    static constexpr double kRecentRowHeight = 32;

    // --- Lifecycle --------------------------------------------------------------------------
    KLPTSearchWindowController();
    ~KLPTSearchWindowController() override;
    // Makes the window (300 × 20) and its rounded panel.
    void init();
    // Closes the menu.
    void cleanUp();
    ns::Window* window() const;

    // --- What the manager shows --------------------------------------------------------------
    // The recent searches; closes the menu when there are none.
    void showRecentSearch();
    // The results for searchKey; closes the menu when message and file
    // search are disabled and nothing was found.
    void showSearchResultData(const std::optional<Items>& items);
    // Merges directory hits into the results and lays out keeping the
    // highlighted line (see mergeRemoteResults).
    void appendContactsRemoteSearchResultData(const Items& items, const std::string& key);
    const Items& currentSearchResultData() const { return searchResultItems_; }
    const RecentItems& recentSearchItems() const { return recentSearchItems_; }
    // The highlighted line as the selection dictionary; empty when none is
    // highlighted or its jid is empty.
    ns::Dict selectedInfo() const;
    void moveUp(ns::Object* sender = nullptr);
    void moveDown(ns::Object* sender = nullptr);
    // In the recent-search mode, deletes the highlighted recent search.
    void deleteCurrentRecentSearch();
    // Closes the drop-down: rows, tracking areas, subscriptions, separator,
    // highlight and listener go; the window leaves its parent.
    void cancelMenu();

    void setSearchKey(const std::string& key) { searchKey_ = key; }
    const std::string& searchKey() const { return searchKey_; }
    uint64_t searchType() const { return searchType_; }
    // Called with the selection dictionary when a line is chosen with the
    // pointer.
    std::function<void(const ns::Dict& info)> selectSearchItem;

    // --- The merge --------------------------------------------------------------------------
    // The hits, then the current non-custom results not among them, in the
    // module's key-and-time order for the key, then the custom entries for
    // the key at the end (under 7 items) or from index 6. No identity is
    // listed twice.
    static Items mergeRemoteResults(const Items& current, const Items& hits, const std::string& key);

    // --- Placement --------------------------------------------------------------------------
    // The frame moved into the boundary inset by the distance; once it had to
    // go above the parent it stays there until the menu closes.
    ns::Rect adjustFrame(ns::Rect frame, ns::Rect parentRect, ns::Rect boundary, KLDistance safeDistance);
    static bool isSafeFrame(ns::Rect frame, ns::Rect boundary, KLDistance safeDistance);
    bool isFlipped() const { return flipped_; }

    // --- Rows -------------------------------------------------------------------------------
    const std::vector<ns::Ref<KLPTSearchMenuViewController>>& viewControllers() const { return viewConrollers_; }
    KLPTSearchMenuViewController* selectedViewCtrl() const { return selectedViewCtrl_.get(); }
    void setSelectedViewCtrl(KLPTSearchMenuViewController* row);
    const std::vector<std::string>& subscribedJids() const { return subscribeArray_; }
    size_t trackingAreaCount() const { return trackingAreas_.size(); }
    bool isShowContentsOption() const;

    // --- Pointer (through the tracking areas and the window's responder chain) -----------------
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void mouseEntered(ns::Event&) override {}

private:
    void relayoutWindowAfterAppendData(bool keepSelected);
    // Top edge kept, held on screen, applied.
    void placeWindowWithHeight(double height, bool animate);
    void updateSelectedViewController(bool keepSelected);
    ns::Ref<ns::TrackingArea> trackingAreaForView(KLPTSearchMenuViewController* row);
    void installTrackingArea(KLPTSearchMenuViewController* row);
    void speakAccessibilityString(KLPTSearchMenuViewController* row) const;
    void deleteRecentSearchItem(KLRecentSearchItem* item);
    void addListenToBuddyUpdate();
    void removeListenToBuddyUpdate();
    void updateListenBuddy(const KLSearchResultItem* item);
    void addSubscribeBuddyInfo();
    void updateBuddyInfoWithJids(const std::vector<std::string>& jids);
    void cleanData();
    KLPTRoundedCornersView* emptiedPanel();
    ns::Ref<KLPTSearchMenuViewController> addRow(ns::Ref<KLPTSearchMenuViewController> row, ns::Rect frame);
    KLPTSearchMenuViewController* rowAtContentPoint(ns::Point point) const;
    void move(bool down);
    KLPTRoundedCornersView* contentView() const;

    ns::Ref<KLPTSearchMenuWindow> window_;
    std::vector<ns::Ref<KLPTSearchMenuViewController>> viewConrollers_;
    std::vector<ns::Ref<ns::TrackingArea>> trackingAreas_;
    std::vector<std::string> subscribeArray_;
    // Kept alive past a layout, which reads its jid to keep the highlight.
    ns::Ref<KLPTSearchMenuViewController> selectedViewCtrl_;
    ns::Ref<KLLine> sepearator_;
    std::string searchKey_;
    bool flipped_ = false;
    bool listening_ = false;
    uint64_t searchType_ = 0;
    Items searchResultItems_;
    RecentItems recentSearchItems_;
};
