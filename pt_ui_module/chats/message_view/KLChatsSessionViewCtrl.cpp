#include "chats/message_view/KLChatsSessionViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLChatsColorDividerSplitView.h"
#include "chats/message_view/KLChatsInputDisableView.h"
#include "chats/message_view/KLDisabledChatView.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLAXSplitView.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

bool sessionViewReadsE2E(const std::string& sessionId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && !sessionId.empty() && messenger->isEnableE2EWithSessionID(sessionId);
}

ns::Ref<KLBuddyAdapter> userModuleBuddy(const std::string& sessionId)
{
    KLUserModule* users = sessionId.empty() ? nullptr : KLUserModule::shareInstance();
    return users ? users->getBuddyByJId(sessionId) : nullptr;
}

constexpr unsigned kFullResize = ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable;

// Puts a view into a container at its bounds, following it as it resizes.
void placeFilling(ns::View* container, ns::View* view)
{
    if (!container || !view)
        return;
    if (view->superview() != container)
        container->addSubview(ns::protect(view));
    view->setFrame(container->bounds());
    view->setAutoresizingMask(kFullResize);
}

} // namespace

KLChatsSessionViewCtrl::KLChatsSessionViewCtrl(std::string sessionId)
    : sessionId_(std::move(sessionId)), inputViewCtrl_(ns::make<KLChatsInputContainerViewCtrl>(sessionId_)),
      msgContentViewCtrl_(ns::make<KLChatSessionContentViewCtrl>(sessionId_)),
      isNewChatView_(sessionId_ == kNewChatSessionID), isStarredMessagesView_(sessionId_ == kStarMessagesSessionID),
      isE2E_(sessionViewReadsE2E(sessionId_))
{
    msgContentViewCtrl_->initWithSessionID();
    msgContentViewCtrl_->setSessionViewCtrl(this);
    inputViewCtrl_->setSessionViewCtrl(this);
    // The new chat's composer hands its text to the picker from the start,
    // before its page is ever shown.
    if (isNewChatView_)
        inputViewCtrl_->setStyle(inputViewCtrl_->style() | KLChatsInputContainerViewCtrl::kStyleCreate);
}

KLChatsSessionViewCtrl::~KLChatsSessionViewCtrl()
{
    isShouldCleanUp_ = true;
    tearDown();
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->setSessionViewCtrl(nullptr);
    if (inputViewCtrl_)
        inputViewCtrl_->setSessionViewCtrl(nullptr);
}

// --- View -------------------------------------------------------------------------------------

ns::View* KLChatsSessionViewCtrl::view()
{
    if (!isMainViewLoaded_ && !cleanedUp_)
        viewDidLoad();
    return view_.get();
}

void KLChatsSessionViewCtrl::setupSubViews()
{
    view_ = ns::make<ns::View>(ns::Rect{0, 0, kViewWidth, kViewHeight});
    view_->setIdentifier("chatSessionView");

    mainSplitView_ = ns::make<KLAXSplitView>(ns::Rect{0, 0, kViewWidth, kViewHeight});
    mainSplitView_->setIdentifier("chatSessionMainSplit");
    mainSplitView_->setDelegate(this);
    mainSplitView_->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    mainSplitView_->setVertical(true);
    placeFilling(view_.get(), mainSplitView_.get());

    contentPaneView_ = ns::make<ns::View>(ns::Rect{0, 0, kContentPaneWidth, kViewHeight});
    contentPaneView_->setIdentifier("chatSessionContentPane");
    mainSplitView_->addSubview(contentPaneView_);
    infoContainerView_ = ns::make<ns::View>(ns::Rect{0, 0, kInfoPanelDividerFromRight, kViewHeight});
    infoContainerView_->setIdentifier("sessionInfoContainer");
    mainSplitView_->setHoldingPriority(kContentHoldingPriority, 0);
    mainSplitView_->setHoldingPriority(kInfoPanelHoldingPriority, 1);

    contentSplitView_ = ns::make<KLChatsColorDividerSplitView>(ns::Rect{0, 0, kContentPaneWidth, kViewHeight});
    contentSplitView_->setIdentifier("chatSessionContentSplit");
    contentSplitView_->setDelegate(this);
    contentSplitView_->setVertical(false);
    contentSplitView_->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    placeFilling(contentPaneView_.get(), contentSplitView_.get());

    messagesContainerView_ = ns::make<ns::View>(ns::Rect{0, 0, kContentPaneWidth, kMessagesHeight});
    messagesContainerView_->setIdentifier("chatMessagesContainer");
    inputContainerView_ = ns::make<ns::View>(ns::Rect{0, kMessagesHeight, kContentPaneWidth, kInputPaneHeight});
    inputContainerView_->setIdentifier("chatInputContainer");
    contentSplitView_->addSubview(messagesContainerView_);
    contentSplitView_->addSubview(inputContainerView_);
    // The composer's pane keeps its height as the view resizes.
    contentSplitView_->setHoldingPriority(kInputHoldingPriority, 1);
    inputContainerHeight_ = kInputPaneHeight;
    // Without the panel the content pane takes the whole width.
    mainSplitView_->adjustSubviews();
}

void KLChatsSessionViewCtrl::viewDidLoad()
{
    isMainViewLoaded_ = true;
    setupSubViews();

    tabView_ = ns::make<ns::TabView>(inputContainerView_->bounds());
    tabView_->setIdentifier("chatInputTabView");
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    placeFilling(inputContainerView_.get(), tabView_.get());

    KLChatsInputContainerViewCtrl* composer = inputViewCtrl_.get();
    if (composer) {
        setInputContainerHeight(composer->isRobot() ? kRobotInputHeight : kInputHeight);
        composer->setSessionViewCtrl(this);
        const ns::Weak<KLChatsSessionViewCtrl> weak = ns::weakRef(this);
        composer->setHeightChange([weak](double height) {
            if (auto self = weak.lock())
                self->composerHeightChanged(height);
        });
        auto input = ns::make<ns::TabViewItem>(ns::Value(kInputTabID));
        input->setView(ns::protect(composer->view()));
        tabView_->addTabViewItem(input);
    }

    // The list takes its part once it is placed below.
    applyBlockState(false);
    if (contentSplitView_)
        contentSplitView_->setDividerDrawColor(ns::Color::white());
    if (isNewChatView_ && composer)
        styleNewChatComposer();
    updateMessagesContainerView();
}

void KLChatsSessionViewCtrl::styleNewChatComposer()
{
    KLChatsInputTextView* text = inputViewCtrl_ ? inputViewCtrl_->inputTextView() : nullptr;
    if (!text)
        return;
    text->setIdentifier("newChatComposer");
}

void KLChatsSessionViewCtrl::composerHeightChanged(double height)
{
    const bool robot = inputViewCtrl_ && inputViewCtrl_->isRobot();
    setInputContainerHeight(height + (robot ? kRobotInputMargin : kInputMargin));
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->checkAutoScroll();
}

void KLChatsSessionViewCtrl::setInputContainerHeight(double height)
{
    inputContainerHeight_ = height;
    if (!contentSplitView_ || isInputCollapsed())
        return;
    const double total = contentSplitView_->bounds().size.height;
    contentSplitView_->setPosition(total - height - contentSplitView_->dividerThickness(), 0);
}

bool KLChatsSessionViewCtrl::isInputCollapsed() const
{
    return contentSplitView_ && inputContainerView_ && contentSplitView_->isSubviewCollapsed(inputContainerView_.get());
}

void KLChatsSessionViewCtrl::collapseInput()
{
    if (contentSplitView_ && !isInputCollapsed())
        contentSplitView_->setPosition(contentSplitView_->bounds().size.height, 0);
}

void KLChatsSessionViewCtrl::updateMessagesContainerView()
{
    ns::View* container = messagesContainerView_.get();
    if (!container)
        return;
    if (!isStarredMessagesView_ && isDisabledInputFeature()) {
        if (!disabledChatView_) {
            disabledChatView_ = ns::make<KLDisabledChatView>(container->bounds(), sessionId_);
            disabledChatView_->setupSubviews();
        }
        if (ns::View* list = msgContentViewCtrl_ ? msgContentViewCtrl_->view() : nullptr;
            list && list->superview() == container)
            list->removeFromSuperview();
        placeFilling(container, disabledChatView_.get());
    } else if (msgContentViewCtrl_) {
        // Built first: its own set-up decides the header's buttons before we do.
        ns::View* list = msgContentViewCtrl_->view();
        if (inputViewCtrl_ && inputViewCtrl_->isRobot()) {
            msgContentViewCtrl_->setButtonHidden(true);
        } else {
            const ns::Weak<KLChatsSessionViewCtrl> weak = ns::weakRef(this);
            msgContentViewCtrl_->setShowSessionInfo([weak](bool /*show*/, bool memberList) {
                if (auto self = weak.lock())
                    self->showSessionInfoWithMemberList(memberList);
            });
        }
        if (disabledChatView_ && disabledChatView_->superview() == container)
            disabledChatView_->removeFromSuperview();
        placeFilling(container, list);
    }
    updateViewLayout();
}

void KLChatsSessionViewCtrl::updateViewLayout()
{
    if (!isMainViewLoaded_ || !view_ || !view_->superview())
        return;
    if (isDisabledInputFeature()) {
        setSessionInfoPageHide(true);
        collapseInput();
    } else if (isInputCollapsed() && contentSplitView_) {
        contentSplitView_->setPosition(contentSplitView_->bounds().size.height - inputContainerHeight_, 0);
    }
}

bool KLChatsSessionViewCtrl::isDisabledInputFeature() const
{
    if (isStarredMessagesView_)
        return true;
    const ns::Ref<KLBuddyAdapter> buddy = userModuleBuddy(sessionId_);
    return buddy && buddy->isKeloRoom;
}

bool KLChatsSessionViewCtrl::isBuddyChatAvailable() const
{
    if (!userModuleBuddy(sessionId_))
        return true;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isBuddyChatAvailable(sessionId_);
}

bool KLChatsSessionViewCtrl::splitViewCanCollapseSubview(ns::SplitView* splitView, ns::View* subview)
{
    if (splitView == contentSplitView_.get())
        return subview == inputContainerView_.get() && isDisabledInputFeature();
    return subview == infoContainerView_.get();
}

// --- Lifecycle ----------------------------------------------------------------------------------

void KLChatsSessionViewCtrl::cleanUp()
{
    if (!isShouldCleanUp_)
        return;
    tearDown();
}

void KLChatsSessionViewCtrl::tearDown()
{
    if (cleanedUp_)
        return;
    cleanedUp_ = true;
    calls_.record("cleanUp");
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (disabledChatView_) {
        disabledChatView_->cleanUp();
        disabledChatView_->removeFromSuperview();
        disabledChatView_.reset();
    }
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->cleanUp();
    if (inputViewCtrl_) {
        inputViewCtrl_->setHeightChange(nullptr);
        inputViewCtrl_->setSessionViewCtrl(nullptr);
        inputViewCtrl_->cleanUp();
    }
    if (sessionInfoViwCtrl_) {
        sessionInfoViwCtrl_->setCloseInfoView(nullptr);
        sessionInfoViwCtrl_->cleanUp();
        sessionInfoViwCtrl_.reset();
    }
    if (infoContainerView_)
        infoContainerView_->removeFromSuperview();
    infoContainerView_.reset();
    if (mainSplitView_)
        mainSplitView_->setDelegate(nullptr);
    if (contentSplitView_)
        contentSplitView_->setDelegate(nullptr);
    tearDownSearchView();
    isSearchMode_ = false;
}

void KLChatsSessionViewCtrl::viewDidShow()
{
    calls_.record("viewDidShow");
    view();
    updateInfoPage();
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->viewDidShow();
    if (isDisabledInputFeature())
        collapseInput();
    else if (inputViewCtrl_)
        inputViewCtrl_->viewDidShow();
    updateE2EStatus();
    subscribeMembersPresence();
    // One observer, for the window the view is in now.
    ns::Window* window = view_ ? view_->window() : nullptr;
    if (window && !cleanedUp_) {
        ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
        center.removeObserver(this, ns::WindowDidResizeNotification);
        center.addObserver(this, ns::WindowDidResizeNotification, window,
                           [this](const ns::Notification& notification) { onWindowResizing(notification); });
    }
}

void KLChatsSessionViewCtrl::setInputViewCtrl(ns::Ref<KLChatsInputContainerViewCtrl> ctrl)
{
    if (inputViewCtrl_)
        inputViewCtrl_->setSessionViewCtrl(nullptr);
    inputViewCtrl_ = std::move(ctrl);
    if (inputViewCtrl_)
        inputViewCtrl_->setSessionViewCtrl(this);
}

// --- Composer ---------------------------------------------------------------------------------

ns::Ref<ns::AttributedString> KLChatsSessionViewCtrl::fetchCurrentDraft() const
{
    return inputViewCtrl_ ? inputViewCtrl_->currentDraft() : nullptr;
}

void KLChatsSessionViewCtrl::endInputViewEdit()
{
    if (inputViewCtrl_ && inputViewCtrl_->inputTextView())
        inputViewCtrl_->textDidEndEditing();
}

void KLChatsSessionViewCtrl::screenShotReceivedWithInfo(const ns::Value& info)
{
    if (inputViewCtrl_)
        inputViewCtrl_->screenShotReceivedWithInfo(info);
}

// --- Title, search mode, online ----------------------------------------------------------------

void KLChatsSessionViewCtrl::setSessionName(const std::string& name)
{
    const std::string shown =
        KLNewCommonAPI::isMyJid(sessionId_) ? KXBundleHelper::localizedString(kMyFilesKey) : name;
    if (shown == sessionName_)
        return;
    sessionName_ = shown;
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->setSessionName(shown);
    if (inputViewCtrl_)
        inputViewCtrl_->updatePlaceholderWithName(shown);
}

void KLChatsSessionViewCtrl::clearLastSavedWidth()
{
    calls_.record("clearLastSavedWidth");
    lastWindowWidth_ = 0;
}

void KLChatsSessionViewCtrl::updateE2EStatus()
{
    const bool was = isE2E_;
    isE2E_ = sessionViewReadsE2E(sessionId_);
    calls_.record("updateE2EStatus", {KLChatCallLog::flag(isE2E_)});
    if (was == isE2E_)
        return;
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->updateE2EStatus(isE2E_);
    if (inputViewCtrl_)
        inputViewCtrl_->updateE2EStatus(isE2E_);
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->updateE2EStatusChange(isE2E_);
}

void KLChatsSessionViewCtrl::onBuddyUpdate()
{
    calls_.record("onBuddyUpdate");
    const ns::Ref<KLBuddyAdapter> buddy = userModuleBuddy(sessionId_);
    if (!buddy)
        return;
    setSessionName(buddy->m_screenName);
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->updateProfileInfo();
    updateInfoPage();
    updateUIForDeactivated();
    updateBuddyPresenceView();
}

// --- Blocked and deactivated peers --------------------------------------------------------------

KLChatsInputDisableView* KLChatsSessionViewCtrl::inputDisableView(const std::string& tabId) const
{
    const long index = tabView_ ? tabView_->indexOfTabViewItemWithIdentifier(ns::Value(tabId)) : -1;
    ns::TabViewItem* item = index >= 0 ? tabView_->tabViewItemAtIndex(index) : nullptr;
    return item ? dynamic_cast<KLChatsInputDisableView*>(item->view()) : nullptr;
}

void KLChatsSessionViewCtrl::selectDisableTab(const char* tabId, uint64_t status)
{
    if (!tabView_)
        return;
    if (!inputDisableView(tabId)) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        const ns::Ref<KLBuddyAdapter> buddy = messenger ? messenger->getBuddyByJID(sessionId_) : nullptr;
        std::string name;
        if (buddy)
            name = !buddy->m_screenName.empty() ? buddy->m_screenName : buddy->m_email;
        auto disable = ns::make<KLChatsInputDisableView>(ns::Rect{});
        disable->setupSubviews();
        disable->setName(name);
        disable->setStatus(status);
        auto item = ns::make<ns::TabViewItem>(ns::Value(tabId));
        item->setView(disable);
        tabView_->addTabViewItem(item);
    }
    tabView_->selectTabViewItemWithIdentifier(ns::Value(tabId));
}

void KLChatsSessionViewCtrl::updateUIForBlock()
{
    calls_.record("updateUIForBlock");
    applyBlockState(true);
}

void KLChatsSessionViewCtrl::updateUIForDeactivated()
{
    calls_.record("updateUIForDeactivated");
    applyBlockState(true);
}

void KLChatsSessionViewCtrl::applyBlockState(bool tellList)
{
    KLUserModule* users = KLUserModule::shareInstance();
    bool blocked = true;
    if (users && !sessionId_.empty() && users->isDeactivedBuddy(sessionId_)) {
        selectDisableTab(kDeactivatedTabID, KLChatsInputDisableView::kStatusDeactivated);
    } else {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        blocked = messenger && !sessionId_.empty() && messenger->isUserBlocked(sessionId_);
        if (blocked)
            selectDisableTab(kBlockTabID, KLChatsInputDisableView::kStatusBlocked);
        else if (tabView_)
            tabView_->selectTabViewItemWithIdentifier(ns::Value(kInputTabID));
    }
    if (!tellList)
        return;
    if (msgContentViewCtrl_) {
        msgContentViewCtrl_->updateTipView();
        msgContentViewCtrl_->updateUIForBlock(blocked);
    }
    if (searchMsgViewCtrl_)
        searchMsgViewCtrl_->updateUIForBlock(blocked);
}

// --- Information panel ------------------------------------------------------------------------

KLChatsSessionInfoViewCtrl* KLChatsSessionViewCtrl::makeSessionInfo()
{
    if (sessionInfoViwCtrl_)
        return sessionInfoViwCtrl_.get();
    if (!infoContainerView_)
        return nullptr;
    sessionInfoViwCtrl_ = ns::make<KLChatsSessionInfoViewCtrl>(sessionId_);
    placeFilling(infoContainerView_.get(), sessionInfoViwCtrl_->view());
    const ns::Weak<KLChatsSessionViewCtrl> weak = ns::weakRef(this);
    sessionInfoViwCtrl_->setCloseInfoView([weak] {
        if (auto self = weak.lock())
            self->setSessionInfoPageHide(true);
    });
    return sessionInfoViwCtrl_.get();
}

bool KLChatsSessionViewCtrl::isInfoPageHidden() const
{
    return !infoContainerView_ || !infoContainerView_->superview();
}

void KLChatsSessionViewCtrl::setSessionInfoPageHide(bool hide)
{
    calls_.record("setSessionInfoPageHide", {KLChatCallLog::flag(hide)});
    view();
    if (cleanedUp_ || !mainSplitView_)
        return;
    autoCollapsedSessionInfo_ = false;
    sessionInfoPageHide_ = hide;
    ns::Window* window = view_->window();
    if (hide) {
        if (infoContainerView_)
            infoContainerView_->removeFromSuperview();
        if (window && !hideWithWindowSizeChange_ && lastWindowWidth_ != 0) {
            ns::Rect frame = window->frame();
            frame.size.width = lastWindowWidth_;
            window->setFrame(frame, true, false);
        }
        lastWindowWidth_ = 0;
        hideWithWindowSizeChange_ = false;
        mainSplitView_->adjustSubviews();
    } else {
        const bool wasHidden = isInfoPageHidden();
        if (window && window->frame().size.width < kInfoPanelMinWindowWidth) {
            lastWindowWidth_ = window->frame().size.width;
            ns::Rect frame = window->frame();
            frame.size.width = kInfoPanelWindowWidth;
            window->setFrame(frame, true, false);
            // A window near its screen's edge is moved back onto the screen.
            adjustFrameInScreen(*window);
        }
        hideWithWindowSizeChange_ = false;
        makeSessionInfo();
        if (!infoContainerView_->superview()) {
            infoContainerView_->setFrame(ns::Rect{0, 0, kInfoPanelDividerFromRight, mainSplitView_->bounds().size.height});
            mainSplitView_->addSubview(infoContainerView_);
        }
        const double width = mainSplitView_->bounds().size.width;
        mainSplitView_->setPosition(width - kInfoPanelDividerFromRight - mainSplitView_->dividerThickness(), 0);
        if (wasHidden && sessionInfoViwCtrl_) {
            sessionInfoViwCtrl_->viewDidAppear();
            updateInfoPage();
        }
    }
    // A page that takes no input (the starred messages) offers no panel.
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->setButtonHidden(!hide || isDisabledInputFeature());
    if (searchMsgViewCtrl_)
        searchMsgViewCtrl_->setButtonHidden(!hide);
}

void KLChatsSessionViewCtrl::onWindowResizing(const ns::Notification& notification)
{
    // Only the window the view is in now counts (it may have moved to a
    // single-chat window since it was last shown).
    ns::Window* window = view_ ? view_->window() : nullptr;
    if (!window || notification.object() != window || view_->isHiddenOrHasHiddenAncestor())
        return;
    hideWithWindowSizeChange_ = false;
    if (window->frame().size.width > kInfoPanelMinWindowWidth) {
        if (isInfoPageHidden() && autoCollapsedSessionInfo_)
            setSessionInfoPageHide(false);
        return;
    }
    if (!isInfoPageHidden()) {
        hideWithWindowSizeChange_ = true;
        setSessionInfoPageHide(true);
        autoCollapsedSessionInfo_ = true;
    }
}

bool KLChatsSessionViewCtrl::isMemberNodeExpanded() const
{
    return sessionInfoViwCtrl_ && sessionInfoViwCtrl_->isMemberNodeExpand();
}

void KLChatsSessionViewCtrl::showSessionInfoWithMemberList(bool memberList)
{
    if (!memberList) {
        setSessionInfoPageHide(false);
        return;
    }
    if (isInfoPageHidden()) {
        setSessionInfoPageHide(false);
        if (sessionInfoViwCtrl_ && !isMemberNodeExpanded())
            sessionInfoViwCtrl_->expandMemberNode();
        return;
    }
    if (isMemberNodeExpanded()) {
        setSessionInfoPageHide(true);
        return;
    }
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->expandMemberNode();
}

void KLChatsSessionViewCtrl::showInfoPageProfile()
{
    calls_.record("showInfoPageProfile");
    setSessionInfoPageHide(false);
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->expandProfileNode();
}

void KLChatsSessionViewCtrl::updateInfoPage()
{
    if (isInfoPageHidden() || !sessionInfoViwCtrl_)
        return;
    calls_.record("updateInfoPage");
    sessionInfoViwCtrl_->updateInfoPage();
}

void KLChatsSessionViewCtrl::reloadInfoPageMemberList(bool reload)
{
    calls_.record("reloadInfoPageMemberList", {KLChatCallLog::flag(reload)});
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->reloadInfoPageMemberList({});
}

void KLChatsSessionViewCtrl::reloadInfoPageMemberList(const std::optional<std::vector<std::string>>& jids)
{
    calls_.record("reloadInfoPageMemberList", {jids ? KLChatCallLog::list(*jids) : std::string("nil")});
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->reloadInfoPageMemberList(jids ? *jids : std::vector<std::string>());
}

std::vector<std::string> KLChatsSessionViewCtrl::getSubscribeMembers() const
{
    if (isInfoPageHidden() || !sessionInfoViwCtrl_)
        return {};
    return sessionInfoViwCtrl_->getVisibleSubscribeMembers();
}

void KLChatsSessionViewCtrl::updateFileImageList()
{
    calls_.record("updateFileImageList");
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->updateFileImageList();
}

void KLChatsSessionViewCtrl::subscribeMembersPresence()
{
    calls_.record("subscribeMembersPresence");
    if (!isInfoPageHidden() && sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->subscribeMembers();
}
