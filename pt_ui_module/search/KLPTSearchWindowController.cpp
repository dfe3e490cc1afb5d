/*
 * Drives a search dropdown in two modes: results for a typed key, or recent searches while
 * searchType_ is 0. A layout empties the panel, stacks rows from the top, resizes the window
 * around them and installs tracking areas. Pointer moves and arrow commands change one shared
 * highlight, and a click passes selectedInfo() for it to the selectSearchItem callback. init() has
 * to run before anything can be shown, because layouts need window_. New results are stored while
 * the window is hidden, but rows are built just for a visible one. cancelMenu() is the common
 * teardown and resets the state for the next opening.
 */
#include "search/KLPTSearchWindowController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLPTSearchMenuViewController.h"
#include "search/KLPTSearchMenuWindow.h"
#include "search/KLRecentSearchItem.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TrackingArea.h"

#include <algorithm>
#include <unordered_set>

namespace {

constexpr uint32_t kMenuTitleColor = 0x232333;
constexpr uint32_t kMenuGreyColor = 0x747487;
constexpr uint32_t kMenuSeparatorColor = 0xF2F2F7;
constexpr double kMenuWidth = 300;

std::string menuLocal(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::ParagraphStyle> menuTailTruncation()
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    return style;
}

ns::Ref<ns::AttributedString> menuPlainTitle(const std::string& text, ns::Ref<ns::Font> font, uint32_t colour)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(std::move(font));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::fromHex(colour));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(menuTailTruncation());
    return ns::AttributedString::create(text, std::move(attributes));
}

// "%@ %@" of the prefix and the key, the key in bold.
ns::Ref<ns::AttributedString> menuKeyTitle(const std::string& prefix, const std::string& key)
{
    auto title = menuPlainTitle(ns::str::formatv("%@ %@", prefix, key), ns::Font::systemFont(13), kMenuTitleColor);
    // The bold range is counted in UTF-16 units from the end, where the format puts the key. For
    // "Find" and "cat" the title is 8 units long and the range is {5, 3}.
    const size_t keyLength = ns::str::utf16Length(key);
    const size_t length = title->length();
    // An empty key gets no bold range, and the upper bound keeps the unsigned subtraction below
    // from wrapping.
    if (keyLength > 0 && keyLength <= length)
        title->addAttribute(ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(13)),
                            ns::Range{length - keyLength, keyLength});
    return title;
}

ns::Ref<KLPTSearchMenuViewController> menuFixedRow(ns::Ref<ns::AttributedString> title, const char* image,
                                               uint64_t itemType, const std::string& jid)
{
    // A null image name gives a row with no icon. The callers pass one of the fixed jid constants
    // that selectedInfo() later compares against.
    auto row = ns::make<KLPTSearchMenuViewController>();
    row->initWithTitle(std::move(title), image ? ns::Image::named(image) : nullptr, itemType, jid);
    return row;
}

// Equal items (the result item's equality) share an identity: the kind and
// the record's id, or the record itself when it has no id. Items with
// neither never equal anything.
std::string menuIdentityOf(const KLSearchResultItem& item)
{
    std::string id = item.resultId();
    // A record of type 2 with id "abc" becomes "2:abc". The other branch uses "@" after the type,
    // so an id and an address cannot be confused.
    if (!id.empty())
        return std::to_string(item.resultType()) + ":" + id;
    // The address identifies the record just while it is alive, which holds during a merge because
    // both input lists keep their items.
    if (item.resultData().isObject() && item.resultData().objectValue())
        return std::to_string(item.resultType()) + "@" +
               std::to_string(reinterpret_cast<uintptr_t>(item.resultData().objectValue().get()));
    return {};
}

} // namespace

KLPTSearchWindowController::KLPTSearchWindowController() = default;

KLPTSearchWindowController::~KLPTSearchWindowController()
{
    // The update listener is registered under this raw pointer, so it has to be withdrawn before
    // the object goes away.
    cleanUp();
}

void KLPTSearchWindowController::init()
{
    const ns::Rect frame(0, 0, kMenuWidth, 20);
    window_ = ns::make<KLPTSearchMenuWindow>(frame, true);
    auto panel = ns::make<KLPTRoundedCornersView>(frame);
    // Rows get explicit frames, so the panel's resize in placeWindowWithHeight() must not shift or
    // stretch them.
    panel->setAutoresizesSubviews(false);
    window_->setContentView(panel);
    // Clicks on the lines travel up to the window and from there to here.
    window_->setNextResponder(this);
}

void KLPTSearchWindowController::cleanUp()
{
    cancelMenu();
}

ns::Window* KLPTSearchWindowController::window() const
{
    return window_.get();
}

KLPTRoundedCornersView* KLPTSearchWindowController::contentView() const
{
    // Null before init(), or when the content view is of another class.
    return window_ ? dynamic_cast<KLPTRoundedCornersView*>(window_->contentView()) : nullptr;
}

bool KLPTSearchWindowController::isShowContentsOption() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isShowContentsOption() && !messenger->isFileTransferDisabled();
}

// --- Results --------------------------------------------------------------------------------------

void KLPTSearchWindowController::showSearchResultData(const std::optional<Items>& items)
{
    // With message and file search disabled there are no fixed lines either, so an empty result
    // list would leave an empty menu. When that search is enabled, an empty list still shows its
    // fixed lines.
    if (KLNewCommonAPI::searchMessageFileDisable() && (!items || items->empty())) {
        cancelMenu();
        return;
    }
    // A missing list counts as an empty one.
    searchResultItems_ = items.value_or(Items{});
    relayoutWindowAfterAppendData(false);
}

KLPTSearchWindowController::Items KLPTSearchWindowController::mergeRemoteResults(const Items& current,
                                                                                 const Items& hits,
                                                                                 const std::string& key)
{
    // Hits go in first and current items are tested against them, so a hit replaces its local
    // equal. Hits A, B and current items B, C merge to A, B, C before sorting.
    Items merged;
    merged.reserve(hits.size() + current.size());
    std::unordered_set<std::string> present;
    present.reserve(hits.size() + current.size());
    for (const auto& hit : hits) {
        if (!hit)
            continue;
        if (std::string identity = menuIdentityOf(*hit); !identity.empty())
            present.insert(std::move(identity));
        merged.push_back(hit);
    }
    for (const auto& item : current) {
        // Fixed entries are dropped here because the custom sessions for the key are looked up
        // again and inserted after the sort. Keeping the old ones could list them twice.
        if (!item || item->kind() == KLSearchResultItem::Kind::FixedEntry)
            continue;
        std::string identity = menuIdentityOf(*item);
        // The second member of the insert result is true just for a new identity, so a current
        // item equal to a hit, or to an earlier current item, is skipped. The empty test comes
        // first because items without an identity are always kept.
        if (identity.empty() || present.insert(std::move(identity)).second)
            merged.push_back(item);
    }
    // If the sort returns no list, the merge goes on with an empty one, and just the custom
    // entries can remain.
    Items sorted = KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(merged, key).value_or(Items{});
    KLSearchModule* module = KLSearchModule::shareInstance();
    const std::optional<Items> custom = module ? module->searchCustomSessionsByKey(key) : std::nullopt;
    if (custom && !custom->empty()) {
        // Custom entries go to the end of a short list and to a fixed position in a longer one.
        // kCustomEntriesIndex must not exceed kCustomEntriesAppendBelow, or the iterator could
        // pass the end.
        const auto at = sorted.size() < KLSearchModule::kCustomEntriesAppendBelow
                            ? sorted.end()
                            : sorted.begin() + long(KLSearchModule::kCustomEntriesIndex);
        sorted.insert(at, custom->begin(), custom->end());
    }
    return sorted;
}

void KLPTSearchWindowController::appendContactsRemoteSearchResultData(const Items& items, const std::string& key)
{
    if (items.empty())
        return;
    // With nothing to merge into, the hits are shown in the order received, without the sort or
    // the custom entries, and the highlight starts at the first row. Later hits are merged and the
    // highlight is kept where possible.
    if (searchResultItems_.empty()) {
        searchResultItems_ = items;
        relayoutWindowAfterAppendData(false);
        return;
    }
    searchResultItems_ = mergeRemoteResults(searchResultItems_, items, key);
    relayoutWindowAfterAppendData(true);
}

ns::Ref<KLPTSearchMenuViewController> KLPTSearchWindowController::addRow(ns::Ref<KLPTSearchMenuViewController> row,
                                                                         ns::Rect frame)
{
    row->view()->setFrame(frame);
    row->viewWillAppear();
    contentView()->addSubview(ns::refOf(row->view()));
    // The order here is the order on screen. move() walks it, and updateSelectedViewController()
    // turns a result's position into an index in it, so rows must be added from top to bottom.
    viewConrollers_.push_back(row);
    return row;
}

// Each layout starts from an empty panel and no rows.
KLPTRoundedCornersView* KLPTSearchWindowController::emptiedPanel()
{
    cleanData();
    KLPTRoundedCornersView* panel = contentView();
    // The loop runs over a copy because removing a view changes the panel's own list. cleanData()
    // has already detached the rows, so this catches what else is there, such as the separator.
    for (const auto& view : std::vector<ns::Ref<ns::View>>(panel->subviews()))
        view->removeFromSuperview();
    return panel;
}

void KLPTSearchWindowController::relayoutWindowAfterAppendData(bool keepSelected)
{
    // The mode is recorded before the visibility test, so selectedInfo() and the click handling
    // see it even when no rows are built.
    searchType_ = 1;
    if (!window_ || !window_->isVisible())
        return;
    // Keeps the controller alive to the end of the layout, even if something called on the way
    // drops the last outside reference.
    auto protect = ns::protect(this);
    KLPTRoundedCornersView* panel = emptiedPanel();
    const double w = panel->frame().size.width;
    const bool messageFileDisabled = KLNewCommonAPI::searchMessageFileDisable();
    const bool contents = isShowContentsOption() && !messageFileDisabled;

    // Used for result rows when the message line is absent. Otherwise they take the height of that
    // line.
    double height = KLPTSearchMenuViewController::kRowHeight;
    double y = kTopInset;
    long count = 0;
    if (!messageFileDisabled) {
        auto row = menuFixedRow(menuKeyTitle(menuLocal("LN_Search_In_Messages_NewIM"), searchKey_), "NewUI_Search_search",
                            KLPTSearchMenuViewController::kAdvanced, kMessageJid);
        height = row->view()->frame().size.height;
        // menuIndex starts at 1 because it is spoken as the row's position in the menu.
        addRow(row, ns::Rect(0, y, w, height))->menuIndex = ++count;
        y += height;
    } else if (!keepSelected) {
        // Without the message line the menu may end up with no rows, and
        // updateSelectedViewController() then returns early. The old highlight is therefore
        // dropped here.
        selectedViewCtrl_.reset();
    }

    size_t results = 0;
    for (const auto& item : searchResultItems_) {
        if (results == kMaxResultRows)
            break;
        ++results;
        auto row = ns::make<KLPTSearchMenuViewController>();
        row->initWithSearchResultItem(item.get());
        // Only gathers the contact's id. addSubscribeBuddyInfo() sends the whole batch once after
        // the loop, and contacts beyond the row limit are left out.
        updateListenBuddy(item.get());
        addRow(row, ns::Rect(0, y, w, height))->menuIndex = ++count;
        y += height;
    }
    addSubscribeBuddyInfo();

    // When the message line is present, more than one row means that at least one result was
    // listed. With that line alone, neither the overflow line nor the separator is added.
    if (viewConrollers_.size() > 1) {
        if (searchResultItems_.size() > kMaxResultRows) {
            // The number shown is what the row limit left out: 4 items beyond kMaxResultRows give
            // 4. The test above keeps this unsigned subtraction above zero.
            const std::string title = ns::str::formatv(menuLocal("LN_Search_More_%lu_Directory_NewIM"),
                                                       uint64_t(searchResultItems_.size() - kMaxResultRows));
            auto row = menuFixedRow(menuPlainTitle(title, ns::Font::systemFont(13), kMenuGreyColor), nullptr,
                                KLPTSearchMenuViewController::kHeading, kDirectoryJid);
            const double rowHeight = row->view()->frame().size.height;
            addRow(row, ns::Rect(0, y, w, rowHeight))->menuIndex = ++count;
            y += rowHeight;
        }
        if (contents) {
            // The line sits 5 below the last row and the next row starts 5 below the top of the
            // line. Rows ending at 100 put the line at 105 and the file row at 110.
            y += 5;
            // Reused between layouts. emptiedPanel() just detaches it, and cancelMenu() releases
            // it.
            if (!sepearator_)
                sepearator_ = ns::make<KLLine>();
            sepearator_->setFrame(ns::Rect(0, y, w, 1));
            sepearator_->setLineColor(ns::Color::fromHex(kMenuSeparatorColor));
            panel->addSubview(sepearator_);
            y += 5;
        }
    }
    if (contents) {
        auto title = searchKey_.empty()
                         ? menuPlainTitle(menuLocal("LN_Search_In_Files_NewIM"), ns::Font::systemFont(13), kMenuTitleColor)
                         : menuKeyTitle(menuLocal("LN_Search_In_Files_For_NewIM"), searchKey_);
        auto row = menuFixedRow(title, "NewUI_Search_file", KLPTSearchMenuViewController::kAdvanced, kFilesJid);
        const double rowHeight = row->view()->frame().size.height;
        addRow(row, ns::Rect(0, y, w, rowHeight))->menuIndex = ++count;
    }

    // The bottom edge of the last row gives the content height, so y need not be advanced after
    // the file line. A last row at 110 with height 30 gives 140, to which the corner radius is
    // added.
    const double contentHeight = viewConrollers_.empty() ? 0 : ns::maxY(viewConrollers_.back()->view()->frame());
    placeWindowWithHeight(panel->cornerRadius + contentHeight, false);
    addListenToBuddyUpdate();
    // Runs after the last row is added, because the spoken "X of M" takes its total from
    // viewConrollers_.
    updateSelectedViewController(keepSelected);
    // Tracking rectangles are converted into panel coordinates, so they are computed after the
    // window has its final size.
    for (const auto& row : viewConrollers_)
        installTrackingArea(row.get());
    if (!viewConrollers_.empty())
        KLSpeecher::speakString(ns::str::formatv("%lu %@", uint64_t(viewConrollers_.size()),
                                                 menuLocal("LN_Emoji_Search_Result_Label_23623")));
}

// --- Recent searches ----------------------------------------------------------------------------

void KLPTSearchWindowController::showRecentSearch()
{
    searchType_ = 0;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::optional<RecentItems> recents = messenger ? messenger->getAllRecentSearch() : std::nullopt;
    // A missing messenger is handled like an empty history: the menu closes.
    if (!recents || recents->empty()) {
        cancelMenu();
        return;
    }
    recentSearchItems_ = std::move(*recents);
    if (!window_ || !window_->isVisible())
        return;
    auto protect = ns::protect(this);
    KLPTRoundedCornersView* panel = emptiedPanel();
    // The recent list opens without a highlight, unlike the result list, which selects a row at
    // once.
    setSelectedViewCtrl(nullptr);
    const double w = panel->frame().size.width;

    ns::Ref<ns::Font> headingFont = ns::Font::withName("SFProText-Bold", 10);
    // The named font may not be installed, so the bold system font stands in for it.
    if (!headingFont)
        headingFont = ns::Font::boldSystemFont(10);
    auto heading = menuFixedRow(menuPlainTitle(menuLocal("LN_Search_Recent_Searches_NewIM"), headingFont, kMenuGreyColor), nullptr,
                            KLPTSearchMenuViewController::kHeading, kRecentSearchJid);
    // Makes move() skip the heading, mouseUp() ignore it and the loop below give it no tracking
    // area. It also gets no menuIndex, so the first search is number 1.
    heading->selectable = false;
    addRow(heading, ns::Rect(0, kTopInset, w, kRecentRowHeight));
    double y = kTopInset + kRecentRowHeight;

    const bool contents = isShowContentsOption();
    long count = 0;
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    for (const auto& item : recentSearchItems_) {
        // count holds listed rows, not items examined, so skipped entries do not use up the limit.
        if (size_t(count) == kMaxRecentRows)
            break;
        // File searches have type 2 and are left out while content search is not offered.
        if (!item || (item->type == 2 && !contents))
            continue;
        auto row = ns::make<KLPTSearchMenuViewController>();
        row->initWithRecentSearchItem(item);
        // The controller owns the row and the row owns this closure. A strong reference here would
        // form a cycle and keep both alive.
        row->deleteRecentSearchItem = [weakSelf](KLRecentSearchItem* recent) {
            if (auto self = std::dynamic_pointer_cast<KLPTSearchWindowController>(weakSelf.lock()))
                self->deleteRecentSearchItem(recent);
        };
        addRow(row, ns::Rect(0, y, w, kRecentRowHeight))->menuIndex = ++count;
        y += kRecentRowHeight;
    }

    // Only file searches, which are not offered: a heading over nothing.
    if (count == 0) {
        cancelMenu();
        return;
    }
    placeWindowWithHeight(panel->cornerRadius + y, true);
    for (const auto& row : viewConrollers_)
        if (row->selectable)
            installTrackingArea(row.get());
    // The heading is a row too, so it is taken off the spoken count: 6 rows are announced as 5
    // items.
    const int listed = viewConrollers_.size() < 2 ? 0 : int(viewConrollers_.size() - 1);
    KLSpeecher::speakString(ns::str::formatv("%@, %d %@", menuLocal("LN_Search_Recent_Searches_NewIM"), listed,
                                             menuLocal("LN_Accessibility_Search_recent_Items_64277")));
}

void KLPTSearchWindowController::deleteRecentSearchItem(KLRecentSearchItem* item)
{
    auto protect = ns::protect(this);
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter(); messenger && item)
        messenger->removeRecentSearch(item);
    // Rebuilds the list from the messenger's history, and closes the menu if nothing is left to
    // list.
    showRecentSearch();
}

void KLPTSearchWindowController::deleteCurrentRecentSearch()
{
    if (searchType_ != 0 || !selectedViewCtrl_)
        return;
    // The temporary reference lasts until the call returns. It keeps the item alive while the
    // rebuild destroys the row it came from.
    if (KLRecentSearchItem* item = selectedViewCtrl_->recentSearchItem())
        deleteRecentSearchItem(ns::refOf(item).get());
}

// --- Placement ------------------------------------------------------------------------------------

void KLPTSearchWindowController::placeWindowWithHeight(double height, bool animate)
{
    ns::Rect frame = window_->frame();
    // Window coordinates grow upward, so the origin moves to keep the top edge still. With y 500
    // and height 200, a new height of 120 gives y 580, and the top stays at 700.
    frame.origin.y = frame.origin.y + frame.size.height - height;
    frame.size.height = height;
    // A window that is on no screen is measured against the main one. If there is none either, the
    // frame is used unadjusted.
    ns::Ref<ns::Screen> screen = window_->screen();
    if (!screen)
        screen = ns::Screen::mainScreen();
    ns::Window* parent = window_->parentWindow();
    if (screen)
        frame = adjustFrame(frame, parent ? parent->frame() : ns::Rect(), screen->visibleFrame(),
                            KLMakeEvenDistance(2));
    if (animate)
        window_->setFrame(frame, true, false);
    else
        window_->setFrame(frame, true);
}

bool KLPTSearchWindowController::isSafeFrame(ns::Rect frame, ns::Rect boundary, KLDistance safeDistance)
{
    // Touching the margin is still accepted. With a boundary from 0 to 1000 and margins of 2, a
    // frame may span 2 to 998 on that axis.
    return frame.origin.x >= boundary.origin.x + safeDistance.left &&
           frame.origin.y >= boundary.origin.y + safeDistance.bottom &&
           ns::maxX(frame) <= ns::maxX(boundary) - safeDistance.right &&
           ns::maxY(frame) <= ns::maxY(boundary) - safeDistance.top;
}

ns::Rect KLPTSearchWindowController::adjustFrame(ns::Rect frame, ns::Rect parentRect, ns::Rect boundary,
                                                 KLDistance safeDistance)
{
    // A frame larger than the boundary cannot be made to fit, so it is returned unchanged.
    if (frame.size.width > boundary.size.width || frame.size.height > boundary.size.height)
        return frame;
    // Once flipped_ is set, even a fitting frame goes through the placement below. The menu then
    // stays above its parent while its height changes, instead of jumping between the two sides.
    if (!flipped_ && isSafeFrame(frame, boundary, safeDistance))
        return frame;
    ns::Rect adjusted = frame;
    adjusted.origin.x = std::max(frame.origin.x, boundary.origin.x + safeDistance.left);
    // Too little room below moves the menu above the parent. With a boundary starting at 0, a
    // bottom margin of 2 and a frame at y -40, the test holds. A parent whose top is 160 then
    // gives y 162 for a top margin of 2.
    if (frame.origin.y < boundary.origin.y + safeDistance.bottom || flipped_) {
        flipped_ = true;
        adjusted.origin.y = ns::maxY(parentRect) + safeDistance.top;
    }
    // Pulls the menu back from the right edge. With the boundary ending at 1000 and a margin of 2,
    // a frame at x 900 and width 300 moves to x 698.
    if (ns::maxX(boundary) - safeDistance.right < ns::maxX(frame))
        adjusted.origin.x = ns::maxX(boundary) - safeDistance.right - frame.size.width;
    if (ns::maxY(boundary) - safeDistance.top < ns::maxY(frame))
        adjusted.origin.y = ns::maxY(boundary) - safeDistance.top - frame.size.height;
    return adjusted;
}

// --- Highlight ------------------------------------------------------------------------------------

void KLPTSearchWindowController::updateSelectedViewController(bool keepSelected)
{
    if (viewConrollers_.empty())
        return;
    // The highlighted row belongs to the previous layout, so its successor is found by jid rather
    // than by pointer. Fixed lines have no match among the results and fall back to the first row.
    if (keepSelected && selectedViewCtrl_ && !selectedViewCtrl_->jid().empty()) {
        const std::string jid = selectedViewCtrl_->jid();
        // Results past the limit have no row, so they are not searched.
        const size_t searched = std::min(searchResultItems_.size(), kMaxResultRows);
        for (size_t i = 0; i < searched; ++i) {
            const KLSearchResultItem* item = searchResultItems_[i].get();
            const bool channelOrContact = item && (item->kind() == KLSearchResultItem::Kind::Channel ||
                                                   item->kind() == KLSearchResultItem::Kind::Buddy);
            if (!channelOrContact || item->resultId() != jid)
                continue;
            // The message line, when shown, takes index 0 and pushes the results down by one. The
            // result at position 2 is then row 3.
            const size_t index = i + (KLNewCommonAPI::searchMessageFileDisable() ? 0 : 1);
            if (index < viewConrollers_.size()) {
                setSelectedViewCtrl(viewConrollers_[index].get());
                return;
            }
            break;
        }
    }
    setSelectedViewCtrl(viewConrollers_.front().get());
}

void KLPTSearchWindowController::setSelectedViewCtrl(KLPTSearchMenuViewController* row)
{
    // The row is announced just when the highlight changes, so setting the same one again stays
    // silent. A null row clears the highlight.
    if (row != selectedViewCtrl_.get()) {
        if (selectedViewCtrl_)
            selectedViewCtrl_->setIsSelected(false);
        selectedViewCtrl_ = row ? ns::refOf(row) : ns::Ref<KLPTSearchMenuViewController>();
        if (row)
            speakAccessibilityString(row);
    }
    // Applied even when the row is unchanged, so its drawn state is brought back in line with the
    // selection.
    if (selectedViewCtrl_)
        selectedViewCtrl_->setIsSelected(true);
}

void KLPTSearchWindowController::speakAccessibilityString(KLPTSearchMenuViewController* row) const
{
    const std::string text = row ? row->accessibilityString() : std::string();
    if (text.empty() || viewConrollers_.empty())
        return;
    // The recent list has a heading that is not numbered. With a heading and 5 searches the total
    // is 5, which matches the last menuIndex.
    const long total = long(viewConrollers_.size()) - (searchType_ == 0 ? 1 : 0);
    KLSpeecher::speakString(ns::str::formatv("%@, %@, %@", text, menuLocal("LN_Accessibility_Menu_Item_58425"),
                                             ns::str::formatv(menuLocal("LN_Accessibility_X_Of_M_60995"),
                                                              int(row->menuIndex), int(total))));
}

void KLPTSearchWindowController::moveDown(ns::Object*)
{
    move(true);
}

void KLPTSearchWindowController::moveUp(ns::Object*)
{
    move(false);
}

void KLPTSearchWindowController::move(bool down)
{
    std::vector<KLPTSearchMenuViewController*> walk;
    walk.reserve(viewConrollers_.size());
    for (const auto& row : viewConrollers_)
        walk.push_back(row.get());
    // Reversing the list lets one forward walk serve both directions.
    if (!down)
        std::reverse(walk.begin(), walk.end());
    size_t start = 0;
    if (selectedViewCtrl_) {
        const auto at = std::find(walk.begin(), walk.end(), selectedViewCtrl_.get());
        // The highlight belongs to a row that is no longer listed, so there is no position to move
        // from.
        if (at == walk.end())
            return;
        // The walk starts after the current row and wraps. Moving up from the first of 4 rows
        // finds it at 3 in the reversed list, so start is 4 and 4 % 4 gives 0, the last row on
        // screen. With no highlight, start stays 0: down picks the first selectable row and up the
        // last.
        start = size_t(at - walk.begin()) + 1;
    }
    // One lap at most. The final step returns to the current row, so a single selectable row keeps
    // the highlight, and an empty list skips the loop and its modulo.
    for (size_t step = 0; step < walk.size(); ++step) {
        KLPTSearchMenuViewController* row = walk[(start + step) % walk.size()];
        if (row->selectable) {
            setSelectedViewCtrl(row);
            return;
        }
    }
}

ns::Dict KLPTSearchWindowController::selectedInfo() const
{
    const KLPTSearchMenuViewController* row = selectedViewCtrl_.get();
    // An empty dictionary means that there is nothing to act on.
    if (!row || row->jid().empty())
        return {};
    const std::string& jid = row->jid();
    uint64_t advancedType = 0;
    if (jid == kMessageJid)
        advancedType = 1;
    else if (jid == kFilesJid)
        advancedType = 2;
    else if (jid == kDirectoryJid)
        advancedType = 3;
    else if (jid == kRecentSearchJid && row->recentSearchItem()) {
        const uint64_t type = row->recentSearchItem()->type;
        // Stored types outside 1 to 3 are reported as 0, the value that ordinary rows get: type 2
        // stays 2, type 7 becomes 0.
        advancedType = type >= 1 && type <= 3 ? type : 0;
    }
    ns::Dict info;
    info[kSearchTypeKey] = ns::Value(searchType_);
    info[kJidKey] = ns::Value(jid);
    info[kIsGroupKey] = ns::Value(row->isGroup);
    info[kIsAdvancedSearchKey] = ns::Value(row->isAdvancedSearch);
    info[kAdvancedSearchTypeKey] = ns::Value(advancedType);
    // A recent search carries its own key, while the other rows report the text currently searched
    // for.
    info[kSearchKeyKey] = ns::Value(jid == kRecentSearchJid && row->recentSearchItem() ? row->recentSearchItem()->key
                                                                                        : searchKey_);
    return info;
}

// --- Pointer --------------------------------------------------------------------------------------

ns::Ref<ns::TrackingArea> KLPTSearchWindowController::trackingAreaForView(KLPTSearchMenuViewController* row)
{
    ns::View* view = row->view();
    // The area is attached to the panel rather than to the row's view, so the rectangle has to be
    // in panel coordinates.
    const ns::Rect rect = view->convertRectToView(view->bounds(), contentView());
    ns::Dict userInfo;
    userInfo[kSelectedViewKey] = ns::Value(ns::refOf(row));
    return ns::make<ns::TrackingArea>(rect, ns::TrackingAreaOption::MouseEnteredAndExited | ns::TrackingAreaOption::MouseMoved |
                                                ns::TrackingAreaOption::ActiveInActiveApp, this,
                                      std::move(userInfo));
}

void KLPTSearchWindowController::installTrackingArea(KLPTSearchMenuViewController* row)
{
    ns::Ref<ns::TrackingArea> area = trackingAreaForView(row);
    contentView()->addTrackingArea(area);
    // Kept so that cleanData() can remove the area and mouseExited() can recognise a current one.
    trackingAreas_.push_back(std::move(area));
}

KLPTSearchMenuViewController* KLPTSearchWindowController::rowAtContentPoint(ns::Point point) const
{
    for (const auto& row : viewConrollers_)
        if (ns::pointInRect(point, row->view()->frame()))
            return row.get();
    // Reached between rows too, for example in the gap around the separator.
    return nullptr;
}

void KLPTSearchWindowController::mouseMoved(ns::Event& event)
{
    KLPTRoundedCornersView* panel = contentView();
    if (!panel)
        return;
    auto protect = ns::protect(this);
    // Reads where the pointer is now rather than where the event was queued, so a late event still
    // picks the row under the pointer.
    const ns::Point point = panel->convertPointFromView(window_->mouseLocationOutsideOfEventStream(), nullptr);
    // A point between rows leaves the highlight as it is, and staying on the same row does not
    // announce it again.
    if (KLPTSearchMenuViewController* row = rowAtContentPoint(point); row && row != selectedViewCtrl_.get())
        setSelectedViewCtrl(row);
    if (selectedViewCtrl_)
        selectedViewCtrl_->mouseMoved(event);
}

void KLPTSearchWindowController::mouseExited(ns::Event& event)
{
    // A line taken away by a layout reports its exit too; that changes nothing.
    const auto current = std::find_if(trackingAreas_.begin(), trackingAreas_.end(),
                                      [&](const auto& area) { return area.get() == event.trackingArea(); });
    if (current == trackingAreas_.end())
        return;
    if (selectedViewCtrl_)
        selectedViewCtrl_->setIsSelected(false);
    // A click does nothing from here until a pointer move or an arrow command highlights a row
    // again, because mouseUp() needs a selection.
    selectedViewCtrl_.reset();
}

void KLPTSearchWindowController::mouseUp(ns::Event& event)
{
    if (!selectedViewCtrl_ || !selectedViewCtrl_->selectable || !selectSearchItem)
        return;
    // In the recent list the pointer must also be over a selectable row. A click on the heading
    // therefore picks nothing, even while a search below it is highlighted.
    if (searchType_ == 0) {
        KLPTRoundedCornersView* panel = contentView();
        const ns::Point point = panel ? panel->convertPointFromView(event.locationInWindow(), nullptr) : ns::Point();
        const KLPTSearchMenuViewController* under = rowAtContentPoint(point);
        if (!under || !under->selectable)
            return;
    }
    auto protect = ns::protect(this);
    // The details are gathered and the callback copied before the call, so the handler may close
    // the menu or replace selectSearchItem while it runs.
    const ns::Dict info = selectedInfo();
    auto select = selectSearchItem;
    select(info);
}

// --- Presence ----------------------------------------------------------------------------------------

void KLPTSearchWindowController::updateListenBuddy(const KLSearchResultItem* item)
{
    if (!item || item->kind() != KLSearchResultItem::Kind::Buddy)
        return;
    auto buddy = item->resultData().objectAs<KLBuddyAdapter>();
    // Contacts without an id are skipped, since the requests in addSubscribeBuddyInfo() are made
    // by id.
    if (buddy && !buddy->m_jID.empty())
        subscribeArray_.push_back(buddy->m_jID);
}

void KLPTSearchWindowController::addSubscribeBuddyInfo()
{
    // cleanData() empties this list before a layout, so the requests cover just the contacts of
    // the current rows.
    if (subscribeArray_.empty())
        return;
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        messenger->subscribeContactsPresence_v2(subscribeArray_, 1);
        messenger->getBuddiesPresence(subscribeArray_, false);
    }
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->refreshBuddyVCards(subscribeArray_);
}

void KLPTSearchWindowController::addListenToBuddyUpdate()
{
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    // The weak reference lets an update that arrives after the controller is gone do nothing.
    users->addListenBuddiesUpdateByTarget(this, [weakSelf](const std::vector<std::string>& jids) {
        if (auto self = std::dynamic_pointer_cast<KLPTSearchWindowController>(weakSelf.lock()))
            self->updateBuddyInfoWithJids(jids);
    });
    // Lets removeListenToBuddyUpdate() return at once when no listener was added.
    listening_ = true;
}

void KLPTSearchWindowController::removeListenToBuddyUpdate()
{
    if (!listening_)
        return;
    listening_ = false;
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
}

void KLPTSearchWindowController::updateBuddyInfoWithJids(const std::vector<std::string>& jids)
{
    const std::unordered_set<std::string> changed(jids.begin(), jids.end());
    // Works on a copy that holds its own references, so a layout triggered by an update cannot
    // invalidate the loop.
    for (const auto& row : std::vector<ns::Ref<KLPTSearchMenuViewController>>(viewConrollers_))
        if (!row->isGroup && changed.count(row->jid()))
            row->updateUI();
}

// --- Closing ----------------------------------------------------------------------------------------

void KLPTSearchWindowController::cleanData()
{
    // The panel is null when init() has not run, which the destructor can meet through cleanUp().
    // The highlight and the stored results are left alone, because a layout that keeps the
    // selection still needs both.
    KLPTRoundedCornersView* panel = contentView();
    for (const auto& row : viewConrollers_) {
        row->cleanUp();
        row->view()->removeFromSuperview();
    }
    viewConrollers_.clear();
    for (const auto& area : trackingAreas_)
        if (panel)
            panel->removeTrackingArea(area.get());
    trackingAreas_.clear();
    subscribeArray_.clear();
}

void KLPTSearchWindowController::cancelMenu()
{
    // Can be called repeatedly and before init(), because the steps that touch the window or the
    // listener test their state first.
    cleanData();
    if (sepearator_) {
        sepearator_->removeFromSuperview();
        sepearator_.reset();
    }
    selectedViewCtrl_.reset();
    removeListenToBuddyUpdate();
    if (window_ && window_->isVisible()) {
        // Holds the window through the detach and the close. It leaves its parent first, so the
        // parent does not keep a closed child.
        auto keep = window_;
        if (ns::Window* parent = keep->parentWindow())
            parent->removeChildWindow(keep.get());
        keep->close();
    }
    searchType_ = 0;
    // The next opening chooses its side of the parent afresh.
    flipped_ = false;
    // With this empty, the next remote hits are treated as a first list rather than merged into
    // results of a closed menu.
    searchResultItems_.clear();
}
