#include "chats/message_view/KLChatsSessionViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

bool sessionViewReadsE2E(const std::string& sessionId)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && !sessionId.empty() && messenger->isEnableE2EWithSessionID(sessionId);
}

} // namespace

KLChatsSessionViewCtrl::KLChatsSessionViewCtrl(std::string sessionId)
    : sessionId_(std::move(sessionId)), view_(ns::make<ns::View>()),
      inputViewCtrl_(ns::make<KLChatsInputContainerViewCtrl>(sessionId_)),
      msgContentViewCtrl_(ns::make<KLChatSessionContentViewCtrl>(sessionId_)),
      isNewChatView_(sessionId_ == kNewChatSessionID), isStarredMessagesView_(sessionId_ == kStarMessagesSessionID),
      isE2E_(sessionViewReadsE2E(sessionId_))
{
    msgContentViewCtrl_->initWithSessionID();
    msgContentViewCtrl_->setSessionViewCtrl(this);
    inputViewCtrl_->setSessionViewCtrl(this);
    // The message list fills the container; its own set-up runs as its view is made.
    ns::View* content = msgContentViewCtrl_->view();
    content->setFrame(view_->bounds());
    content->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    view_->addSubview(ns::protect(content));
    if (isNewChatView_)
        placeNewChatComposer();
}

void KLChatsSessionViewCtrl::placeNewChatComposer()
{
    KLChatsInputTextView* text = inputViewCtrl_ ? inputViewCtrl_->inputTextView() : nullptr;
    ns::View* content = msgContentViewCtrl_ ? msgContentViewCtrl_->view() : nullptr;
    if (!text || !content)
        return;
    // The page's own size until the tab gives it its place; both parts
    // follow it from there: the text to write at the bottom, the list
    // (with the picker at its top) above it.
    view_->setFrame(content->frame().size.width > 0 ? content->frame() : ns::Rect{0, 0, 600, 400});
    const ns::Rect bounds = view_->bounds();
    content->setFrame(ns::Rect{0, kNewChatComposerHeight, bounds.size.width, bounds.size.height - kNewChatComposerHeight});
    text->setFrame(ns::Rect{0, 0, bounds.size.width, kNewChatComposerHeight});
    text->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MaxYMargin);
    text->setIdentifier("newChatComposer");
    // A grey field, so that the place to write shows before anything is written.
    text->setDrawsBackground(true);
    text->setBackgroundColor(ns::Color::fromHex(kNewChatComposerBackground));
    text->setTextContainerInset(ns::Size{12, 10});
    text->setFont(ns::Font::systemFont(14));
    text->setAccessibilityLabel(KXBundleHelper::localizedString(kNewChatComposerLabel));
    view_->addSubview(ns::protect(text));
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
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->cleanUp();
    if (inputViewCtrl_)
        inputViewCtrl_->cleanUp();
    if (sessionInfoViwCtrl_) {
        sessionInfoViwCtrl_->setCloseInfoView(nullptr);
        sessionInfoViwCtrl_->cleanUp();
        sessionInfoViwCtrl_.reset();
    }
    if (infoContainerView_)
        infoContainerView_->removeFromSuperview();
    infoContainerView_.reset();
    infoPageHidden_ = true;
    tearDownSearchView();
    isSearchMode_ = false;
}

void KLChatsSessionViewCtrl::viewDidShow()
{
    calls_.record("viewDidShow");
    if (msgContentViewCtrl_)
        msgContentViewCtrl_->viewDidShow();
    updateInfoPage();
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
        inputViewCtrl_->setPlaceholderString(shown);
}

void KLChatsSessionViewCtrl::clearLastSavedWidth()
{
    calls_.record("clearLastSavedWidth");
}

void KLChatsSessionViewCtrl::updateE2EStatus()
{
    const bool was = isE2E_;
    isE2E_ = sessionViewReadsE2E(sessionId_);
    calls_.record("updateE2EStatus", {KLChatCallLog::flag(isE2E_)});
    if (was != isE2E_ && sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->updateE2EStatusChange(isE2E_);
}

void KLChatsSessionViewCtrl::onBuddyUpdate()
{
    calls_.record("onBuddyUpdate");
    updateInfoPage();
    if (sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->updateProfileInfo();
}

void KLChatsSessionViewCtrl::updateUIForBlock()
{
    calls_.record("updateUIForBlock");
}

// --- Information panel ------------------------------------------------------------------------

KLChatsSessionInfoViewCtrl* KLChatsSessionViewCtrl::makeSessionInfo()
{
    if (sessionInfoViwCtrl_)
        return sessionInfoViwCtrl_.get();
    if (!infoContainerView_) {
        const ns::Rect bounds = view_->bounds();
        infoContainerView_ = ns::make<ns::View>(ns::Rect{bounds.size.width - kInfoPanelDividerFromRight, 0,
                                                         kInfoPanelDividerFromRight, bounds.size.height});
        infoContainerView_->setIdentifier("sessionInfoContainer");
        infoContainerView_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::HeightSizable);
    }
    sessionInfoViwCtrl_ = ns::make<KLChatsSessionInfoViewCtrl>(sessionId_);
    ns::View* panel = sessionInfoViwCtrl_->view();
    panel->setFrame(infoContainerView_->bounds());
    panel->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    infoContainerView_->addSubview(sessionInfoViwCtrl_->viewRef());
    const ns::Weak<ns::Object> weak = weak_from_this();
    sessionInfoViwCtrl_->setCloseInfoView([weak] {
        if (auto self = std::static_pointer_cast<KLChatsSessionViewCtrl>(weak.lock()))
            self->setSessionInfoPageHide(true);
    });
    return sessionInfoViwCtrl_.get();
}

void KLChatsSessionViewCtrl::setSessionInfoPageHide(bool hide)
{
    calls_.record("setSessionInfoPageHide", {KLChatCallLog::flag(hide)});
    if (hide) {
        infoPageHidden_ = true;
        if (infoContainerView_)
            infoContainerView_->removeFromSuperview();
        return;
    }
    makeSessionInfo();
    const bool wasHidden = infoPageHidden_;
    infoPageHidden_ = false;
    if (!infoContainerView_->superview())
        view_->addSubview(infoContainerView_);
    ns::Window* window = view_ ? view_->window() : nullptr;
    if (window && window->frame().size.width < kInfoPanelMinWindowWidth) {
        ns::Rect frame = window->frame();
        frame.size.width = kInfoPanelWindowWidth;
        window->setFrame(frame, true);
    }
    const ns::Rect bounds = view_->bounds();
    infoContainerView_->setFrame(ns::Rect{bounds.size.width - kInfoPanelDividerFromRight, 0,
                                          kInfoPanelDividerFromRight, bounds.size.height});
    if (wasHidden) {
        sessionInfoViwCtrl_->viewDidAppear();
        updateInfoPage();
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
    if (infoPageHidden_) {
        setSessionInfoPageHide(false);
        if (!isMemberNodeExpanded())
            sessionInfoViwCtrl_->expandMemberNode();
        return;
    }
    if (isMemberNodeExpanded()) {
        setSessionInfoPageHide(true);
        return;
    }
    sessionInfoViwCtrl_->expandMemberNode();
}

void KLChatsSessionViewCtrl::showInfoPageProfile()
{
    calls_.record("showInfoPageProfile");
    setSessionInfoPageHide(false);
    sessionInfoViwCtrl_->expandProfileNode();
}

void KLChatsSessionViewCtrl::updateInfoPage()
{
    if (infoPageHidden_ || !sessionInfoViwCtrl_)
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
    if (infoPageHidden_ || !sessionInfoViwCtrl_)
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
    if (!infoPageHidden_ && sessionInfoViwCtrl_)
        sessionInfoViwCtrl_->subscribeMembers();
}
