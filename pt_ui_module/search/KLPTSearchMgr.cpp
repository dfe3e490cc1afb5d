/*
 * Builds the search field and the tab switcher, and sends each search to the message or the
 * contact pane. Searches start from startAdvanceSearchByText, from a tab through onSegmented, or
 * from Return in the field; all end in updateSearch, which shows the pane for searchType_ and
 * hands it the trimmed key. Tab index and searchType_ are numbered differently:
 * updateSegmentedWithTag maps kind to index and onSegmented maps it back, both depending on the
 * tabs that updateSegementedControl laid out. Callbacks given to the switcher and the panes hold
 * this object weakly.
 */
#include "search/KLPTSearchMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLPTAdvancedSearchField.h"
#include "search/KLPTSearchContactsViewCtrl.h"
#include "search/KLPTSearchMessageViewCtrl.h"
#include "search/KLPTSearchSegmentedControl.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr double kViewHeight = 600;
constexpr double kInset = 24;
constexpr double kFieldHeight = 32;
constexpr double kSwitcherHeight = 36;
constexpr double kSwitcherGap = 12;
constexpr const char* kMessagesKey = "Messages";
constexpr const char* kFilesKey = "LN_Search_Files_NewIM";
constexpr const char* kContactsKey = "Contacts";
constexpr const char* kChatInfoSessionKey = "sessionID";

std::string L(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLPTSearchMgr::KLPTSearchMgr()
{
    pttrace::record("new KLPTSearchMgr");
}

KLPTSearchMgr::~KLPTSearchMgr()
{
    cleanUp();
}

ns::Ref<ns::View> KLPTSearchMgr::loadView()
{
    using namespace ns::AutoresizingMask;
    auto root = ns::make<KLBaseView>(ns::Rect(0, 0, kViewWidth, kViewHeight));
    root->setIdentifier("KLSearchView");
    root->setBackgroundColor(ns::Color::white());
    root->setCornerRadius(8);
    const double width = kViewWidth - 2 * kInset;
    // y grows upwards, so the rows are placed from the top down: the field at 600 - 24 - 32 = 544,
    // the switcher at 544 - 12 - 36 = 496.
    double y = kViewHeight - kInset - kFieldHeight;
    advancedSearchField_ = ns::make<KLPTAdvancedSearchField>(ns::Rect(kInset, y, width, kFieldHeight));
    advancedSearchField_->setCornerRadius(8);
    // Room for the magnifier the cell draws at the left.
    advancedSearchField_->setPaddingW(16);
    advancedSearchField_->setFont(ns::Font::systemFont(13));
    advancedSearchField_->setDelegate(this);
    advancedSearchField_->setAutoresizingMask(WidthSizable | MinYMargin);
    root->addSubview(advancedSearchField_);
    y -= kSwitcherGap + kSwitcherHeight;
    segmentedControl_ = ns::make<KLPTSearchSegmentedControl>(ns::Rect(kInset, y, width, kSwitcherHeight));
    segmentedControl_->setAutoresizingMask(MinYMargin);
    // This object owns the control, so a strong capture in the action would form a cycle that
    // keeps both alive.
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    segmentedControl_->action = [weakSelf](KLPTSearchSegmentedControl* sender) {
        if (auto self = std::dynamic_pointer_cast<KLPTSearchMgr>(weakSelf.lock()))
            self->onSegmented(sender);
    };
    // This sends no action, so building the view starts no search.
    segmentedControl_->setSelectedIndex(0);
    root->addSubview(segmentedControl_);
    updateSegementedControl();
    return root;
}

void KLPTSearchMgr::cleanUp()
{
    if (isCleaned())
        return;
    // A host may still hold the view after this, so the ways back from the control and the field
    // are cut here.
    if (segmentedControl_)
        segmentedControl_->action = nullptr;
    if (advancedSearchField_)
        advancedSearchField_->setDelegate(nullptr);
    closeAction_ = nullptr;
    if (messageViewCtrl_) {
        messageViewCtrl_->cleanUp();
        messageViewCtrl_.reset();
    }
    if (contactsViewCtrl_) {
        contactsViewCtrl_->cleanUp();
        contactsViewCtrl_.reset();
    }
    KLViewMgr::cleanUp();
}

// --- Opening and closing --------------------------------------------------------------------------

void KLPTSearchMgr::closeAction(ns::Object*)
{
    // The close block may drop the last reference to this object, which must live until the method
    // returns.
    auto protect = ns::protect(this);
    cleanData();
    if (closeAction_) {
        // The copy keeps the block alive while it runs, even if it leads to cleanUp, which empties
        // closeAction_.
        auto action = closeAction_;
        action();
    }
}

void KLPTSearchMgr::cleanData()
{
    // Dropping the chat context keeps the next search from being tied to the old session. The kind
    // and the last key stay.
    chatInfo_.reset();
    if (messageViewCtrl_)
        messageViewCtrl_->cleanData();
    if (contactsViewCtrl_)
        contactsViewCtrl_->cleanData();
    if (advancedSearchField_)
        advancedSearchField_->setStringValue("");
}

void KLPTSearchMgr::startAdvanceSearchByText(const std::string& text, int64_t searchType,
                                             const std::optional<ns::Dict>& chatInfo)
{
    // The lines below use advancedSearchField_ without a null check, so the view has to be loaded
    // first.
    view();
    // An empty text leaves what the field already holds, and that is then searched.
    if (!text.empty())
        advancedSearchField_->setStringValue(text);
    searchType_ = searchType;
    // The tabs must be settled before one is selected, because the index depends on their number:
    // contacts is index 2 of three tabs but index 1 of two.
    updateSegementedControl();
    updateSegmentedWithTag(searchType);
    // Without a new context the earlier one stays in force until cleanData.
    if (chatInfo)
        chatInfo_ = chatInfo;
    updateSearch();
    if (ns::Window* w = advancedSearchField_->window())
        w->makeFirstResponder(advancedSearchField_.get());
}

void KLPTSearchMgr::updateSearch()
{
    // If a pane calls closeSearch during the search, the close block could release this object.
    auto protect = ns::protect(this);
    // Only the ends are trimmed: "  ann lee " is searched as "ann lee".
    lastSearchKey_ = ns::str::trimWhitespace(advancedSearchField_ ? advancedSearchField_->stringValue() : "");
    ++searchCount_;
    showPaneOfType(searchType_);
    if (searchType_ == 1) {
        std::string sessionId;
        // A missing context, a missing key or a value that is not a string leaves sessionId empty.
        if (chatInfo_) {
            const auto it = chatInfo_->find(kChatInfoSessionKey);
            if (it != chatInfo_->end() && it->second.isString())
                sessionId = it->second.toString();
        }
        messageViewCtrl()->startSearchWithKey(lastSearchKey_, "", sessionId);
    } else if (searchType_ == 3) {
        contactsViewCtrl()->showSearchByKey(lastSearchKey_);
    }
}

// --- Result panes ---------------------------------------------------------------------------------

KLPTSearchMessageViewCtrl* KLPTSearchMgr::messageViewCtrl()
{
    // Made at the first call and kept until cleanUp. The callbacks are set before placePane asks
    // the pane for its view.
    if (!messageViewCtrl_) {
        messageViewCtrl_ = ns::make<KLPTSearchMessageViewCtrl>();
        ns::Weak<ns::Object> weakSelf = weak_from_this();
        messageViewCtrl_->closeSearch = [weakSelf] {
            if (auto self = std::dynamic_pointer_cast<KLPTSearchMgr>(weakSelf.lock()))
                self->closeAction(nullptr);
        };
        messageViewCtrl_->updatResultCount = [weakSelf](int64_t count) {
            if (auto self = std::dynamic_pointer_cast<KLPTSearchMgr>(weakSelf.lock()))
                self->messageCount_ = count;
        };
        placePane(messageViewCtrl_.get());
    }
    return messageViewCtrl_.get();
}

KLPTSearchContactsViewCtrl* KLPTSearchMgr::contactsViewCtrl()
{
    if (!contactsViewCtrl_) {
        contactsViewCtrl_ = ns::make<KLPTSearchContactsViewCtrl>();
        ns::Weak<ns::Object> weakSelf = weak_from_this();
        contactsViewCtrl_->closeSearch = [weakSelf] {
            if (auto self = std::dynamic_pointer_cast<KLPTSearchMgr>(weakSelf.lock()))
                self->closeAction(nullptr);
        };
        // Each pane has its own count, so a report from one does not overwrite the other's.
        contactsViewCtrl_->updatResultCount = [weakSelf](int64_t count) {
            if (auto self = std::dynamic_pointer_cast<KLPTSearchMgr>(weakSelf.lock()))
                self->contactsCount_ = count;
        };
        placePane(contactsViewCtrl_.get());
    }
    return contactsViewCtrl_.get();
}

void KLPTSearchMgr::placePane(KLPTSearchBaseViewCtrl* pane)
{
    ns::View* root = view();
    // The pane fills the room from the bottom up to 12 points below the switcher: with the
    // switcher at 496 it is 484 high. The current frames are read, so a view already resized by
    // its host is measured as it is now.
    const double top = segmentedControl_ ? segmentedControl_->frame().origin.y - kSwitcherGap : root->bounds().size.height;
    ns::View* paneView = pane->view();
    paneView->setFrame(ns::Rect(0, 0, root->bounds().size.width, std::max(0.0, top)));
    paneView->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    root->addSubview(pane->viewRef());
}

void KLPTSearchMgr::showPaneOfType(int64_t searchType)
{
    // Only the chosen kind's accessor runs, so the other pane is not created here. Kind 2 gives
    // null, which hides whatever panes exist.
    KLPTSearchBaseViewCtrl* shown = searchType == 1 ? static_cast<KLPTSearchBaseViewCtrl*>(messageViewCtrl())
                                    : searchType == 3 ? static_cast<KLPTSearchBaseViewCtrl*>(contactsViewCtrl())
                                                      : nullptr;
    // The members are read directly, since the accessors would create a missing pane.
    for (KLPTSearchBaseViewCtrl* pane : {static_cast<KLPTSearchBaseViewCtrl*>(messageViewCtrl_.get()),
                                         static_cast<KLPTSearchBaseViewCtrl*>(contactsViewCtrl_.get())}) {
        if (!pane)
            continue;
        pane->setIsHide(pane != shown);
        pane->view()->setHidden(pane != shown);
    }
}

KLPTSearchBaseViewCtrl* KLPTSearchMgr::currentPane() const
{
    // Creates nothing, so the result is also null before the first search of a kind.
    if (searchType_ == 1)
        return messageViewCtrl_.get();
    if (searchType_ == 3)
        return contactsViewCtrl_.get();
    return nullptr;
}

int64_t KLPTSearchMgr::resultCount(int64_t searchType) const
{
    if (searchType == 1)
        return messageCount_;
    if (searchType == 3)
        return contactsCount_;
    return -1;
}

// --- Kind and segments ----------------------------------------------------------------------------

bool KLPTSearchMgr::isShowContentsOption() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isShowContentsOption() && !messenger->isFileTransferDisabled();
}

void KLPTSearchMgr::updateSegementedControl()
{
    if (!segmentedControl_)
        return;
    // In each branch setCount comes before the labels, because a changed count replaces the items
    // with empty ones. relayout comes last, because the tab widths are measured from the labels.
    if (KLNewCommonAPI::searchMessageFileDisable()) {
        segmentedControl_->setCount(1);
        segmentedControl_->setLabel(L(kContactsKey), 0);
    } else if (isShowContentsOption()) {
        segmentedControl_->setCount(3);
        segmentedControl_->setLabel(L(kMessagesKey), 0);
        segmentedControl_->setLabel(L(kFilesKey), 1);
        segmentedControl_->setLabel(L(kContactsKey), 2);
    } else {
        segmentedControl_->setCount(2);
        segmentedControl_->setLabel(L(kMessagesKey), 0);
        segmentedControl_->setLabel(L(kContactsKey), 1);
    }
    segmentedControl_->relayout();
}

void KLPTSearchMgr::updateSegmentedWithTag(int64_t tag)
{
    if (!segmentedControl_ || tag < 1 || tag > 3)
        return;
    const size_t count = segmentedControl_->count();
    if (KLNewCommonAPI::searchMessageFileDisable()) {
        segmentedControl_->setSelectedIndex(0);
        return;
    }
    if (count == 3) {
        segmentedControl_->setSelectedIndex(size_t(tag - 1));
        return;
    }
    // With two tabs, kind 3 moves down to index 1; kind 2 has no tab and leaves the selection as
    // it was.
    if (tag == 1)
        segmentedControl_->setSelectedIndex(0);
    else if (tag == 3)
        segmentedControl_->setSelectedIndex(1);
}

void KLPTSearchMgr::onSegmented(KLPTSearchSegmentedControl* sender)
{
    if (!sender)
        return;
    // The same index can mean different kinds: index 1 is files (2) among three tabs but contacts
    // (3) among two.
    const size_t index = sender->selectedIndex();
    if (KLNewCommonAPI::searchMessageFileDisable())
        searchType_ = 3;
    else if (sender->count() == 3)
        searchType_ = int64_t(index) + 1;
    else if (index == 0)
        searchType_ = 1;
    else if (index == 1)
        searchType_ = 3;
    // Selecting by tag sends no action, so this does not call back into onSegmented.
    updateSegmentedWithTag(searchType_);
    updateSearch();
}

// --- The field's delegate -------------------------------------------------------------------------

bool KLPTSearchMgr::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                       const std::string& selector)
{
    if (!control || control != advancedSearchField_.get())
        return false;
    if (selector == "cancelOperation:") {
        closeAction(nullptr);
        return true;
    }
    if (selector == "insertNewline:") {
        updateSearch();
        return true;
    }
    if (selector != "moveUp:" && selector != "moveDown:")
        return false;
    // The arrows count as handled even without a pane, so the text view does not act on them
    // itself.
    if (KLPTSearchBaseViewCtrl* pane = currentPane()) {
        // The pane's handler may lead to cleanUp, which resets the member that owns the pane.
        auto keep = ns::protect(pane);
        if (selector == "moveUp:")
            pane->moveUp(control);
        else
            pane->moveDown(control);
    }
    return true;
}
