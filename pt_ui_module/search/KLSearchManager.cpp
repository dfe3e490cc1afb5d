#include "search/KLSearchManager.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLPTSearchField.h"
#include "search/KLPTSearchWindowController.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/Window.h"

namespace {

constexpr const char* kRemoteSearchPerform = "simpleSearchFromRemote";
constexpr double kRemoteSearchDelay = 0.2;

} // namespace

KLSearchManager::KLSearchManager()
{
    pttrace::record("new KLSearchManager");
}

KLSearchManager::~KLSearchManager()
{
    cleanUp();
    pttrace::record("delete KLSearchManager");
}

void KLSearchManager::cleanUp()
{
    ns::cancelPerforms(this);
    if (KLSearchModule* module = KLSearchModule::shareInstance(); module && !lastSearchRemoteKey_.empty())
        module->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    if (simpleSearchWindowController_) {
        simpleSearchWindowController_->selectSearchItem = nullptr;
        simpleSearchWindowController_->cleanUp();
    }
    if (KLPTSearchField* field = trustSearchField(); field && field->delegate() == this)
        field->setDelegate(nullptr);
    trustSearchField_.reset();
    lastSearchRemoteKey_.clear();
}

KLSearchManager* KLSearchManager::sharedManager()
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->searchManager() : nullptr;
}

void KLSearchManager::setTrustSearchField(KLPTSearchField* field)
{
    KLPTSearchField* current = trustSearchField();
    if (current == field)
        return;
    if (current && current->delegate() == this)
        current->setDelegate(nullptr);
    trustSearchField_.reset();
    if (!field)
        return;
    trustSearchField_ = ns::refOf(field);
    field->setDelegate(this);
}

KLPTSearchWindowController* KLSearchManager::simpleSearchWindowController()
{
    if (!simpleSearchWindowController_) {
        simpleSearchWindowController_ = ns::make<KLPTSearchWindowController>();
        simpleSearchWindowController_->init();
        ns::Weak<ns::Object> weakSelf = weak_from_this();
        simpleSearchWindowController_->selectSearchItem = [weakSelf](const ns::Dict& info) {
            if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
                self->selectSearchArguments(info);
        };
    }
    return simpleSearchWindowController_.get();
}

bool KLSearchManager::isSimpleSearchWindowVisible() const
{
    return simpleSearchWindowController_ && simpleSearchWindowController_->window() &&
           simpleSearchWindowController_->window()->isVisible();
}

// --- The quick search ----------------------------------------------------------------------------

void KLSearchManager::simpleSearchByKey(const std::string& key)
{
    auto protect = ns::protect(this);
    showSimpleSearchWindow(isSimpleSearchWindowVisible());
    currentSearchKey_ = key;
    KLPTSearchWindowController* dropDown = simpleSearchWindowController();
    dropDown->setSearchKey(key);
    if (KLUtil::isEmptyString(key) && !KLNewCommonAPI::searchMessageFileDisable()) {
        dropDown->showRecentSearch();
        return;
    }
    simpleSearchFromLocal(key);
    ns::cancelPerforms(this, kRemoteSearchPerform);
    if (ns::str::utf16Length(key) > 2) {
        ns::Weak<ns::Object> weakSelf = weak_from_this();
        ns::perform(this, kRemoteSearchPerform, kRemoteSearchDelay, [weakSelf] {
            if (auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock()))
                self->simpleSearchFromRemote();
        });
    }
}

void KLSearchManager::simpleSearchFromLocal(const std::string& key)
{
    KLSearchModule* module = KLSearchModule::shareInstance();
    if (!module)
        return;
    const auto items = KLNewCommonAPI::chatDisable() ? module->searchLocalBuddiesByKey(key)
                                                     : module->searchLocalBuddiesAndChannelsAndCustomSessionsByKey(key);
    simpleSearchWindowController()->showSearchResultData(items);
}

void KLSearchManager::simpleSearchFromRemote()
{
    KLSearchModule* module = KLSearchModule::shareInstance();
    if (!module)
        return;
    module->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    lastSearchRemoteKey_ = currentSearchKey_;
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    module->searchRemoteBuddy(currentSearchKey_, [weakSelf](const std::string& key,
                                                           const std::optional<KLSearchModule::Items>& items,
                                                           const ns::Error*) {
        auto self = std::dynamic_pointer_cast<KLSearchManager>(weakSelf.lock());
        if (!self || key != self->currentSearchKey_ || !items || items->empty())
            return;
        if (!self->initiativeCancelSearch_ && !self->isSimpleSearchWindowVisible())
            self->showSimpleSearchWindow(false);
        self->simpleSearchWindowController()->appendContactsRemoteSearchResultData(*items, key);
    });
}

void KLSearchManager::showSimpleSearchWindow(bool visible)
{
    initiativeCancelSearch_ = false;
    ns::Window* dropDown = simpleSearchWindowController()->window();
    if (!dropDown)
        return;
    dropDown->setFrame(ns::Rect(dropDown->frame().origin, ns::Size(300, 1)), false);
    KLPTSearchField* field = trustSearchField();
    ns::Window* fieldWindow = field ? field->window() : nullptr;
    ns::Point topLeft(0, -10);
    if (fieldWindow) {
        ns::Point anchor = field->frame().origin;
        ns::View* superview = field->superview();
        if (superview)
            anchor = superview->convertPointToView(anchor, nullptr);
        anchor = fieldWindow->convertPointToScreen(anchor);
        topLeft = ns::Point(anchor.x, anchor.y - 10);
    }
    dropDown->setFrameTopLeftPoint(topLeft);
    if (!visible && fieldWindow)
        fieldWindow->addChildWindow(ns::refOf(dropDown), ns::WindowOrderingMode::Above);
}

void KLSearchManager::closeSimpleSearchWindow()
{
    initiativeCancelSearch_ = true;
    ns::cancelPerforms(this);
    if (KLSearchModule* module = KLSearchModule::shareInstance(); module && !lastSearchRemoteKey_.empty())
        module->cancelSearchRemoteBuddyByKey(lastSearchRemoteKey_);
    if (isSimpleSearchWindowVisible())
        simpleSearchWindowController_->cancelMenu();
}

void KLSearchManager::selectSearchArguments(const ns::Dict&)
{
    // Least form: closes the quick search; opening the chat or the advanced
    // search joins with choosing an entry.
    closeSimpleSearchWindow();
}

// --- The field's delegate ------------------------------------------------------------------------

void KLSearchManager::controlTextDidChange(const ns::Notification& notification)
{
    KLPTSearchField* field = trustSearchField();
    if (!field || notification.object() != field)
        return;
    simpleSearchByKey(ns::str::trimWhitespace(field->stringValue()));
}

bool KLSearchManager::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                         const std::string& selector)
{
    if (!control || control != trustSearchField())
        return false;
    auto protect = ns::protect(this);
    const bool visible = isSimpleSearchWindowVisible();
    if (selector == "cancelOperation:") {
        closeSimpleSearchWindow();
        return true;
    }
    if (selector == "insertNewline:") {
        if (visible)
            selectSearchArguments(simpleSearchWindowController_->selectedInfo());
        return true;
    }
    if (selector == "moveUp:" || selector == "moveDown:") {
        if (!visible)
            return false;
        if (selector == "moveUp:")
            simpleSearchWindowController_->moveUp();
        else
            simpleSearchWindowController_->moveDown();
        return true;
    }
    if (selector == "deleteBackward:" && visible && simpleSearchWindowController_->searchType() == 0 &&
        simpleSearchWindowController_->searchKey().empty())
        simpleSearchWindowController_->deleteCurrentRecentSearch();
    return false;
}
