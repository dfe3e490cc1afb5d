// The side panel as the main UI manager docks panels in it: the panel view,
// its widths, the pop-out flags and the three sections. Sections are the
// features' own views moved into the panel, participants above chat, the
// captions alone.
#include "frame/main_window/KLSidePanelMgr.h"

#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KXHCWindowController.h"

#include "core/IRnxConfMgrAPI.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <utility>
#include <vector>

namespace {

// The chat may adjust its split again once the panel has settled.
constexpr double kSidePanelDockingSplitDelay = 0.01;

// The controller is looked up again on each call and is null while there is no main UI manager, so
// callers test the result before using it.
KXHCWindowController* sidePanelDockingPlist()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->plistMgr() : nullptr;
}

KXConfChatMgr* sidePanelDockingChat()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->chatMgr() : nullptr;
}

KLClosedCaptionMgr* sidePanelDockingCaptions()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->closedCaptionMgr() : nullptr;
}

// Looks at the direct superview, so a view nested deeper in the panel does not count as docked. A
// null on either side gives false, which also covers the time before the panel view is made.
bool sidePanelDockingIsIn(ns::View* view, ns::View* panel)
{
    return view && panel && view->superview() == panel;
}

// Lowers the chat's own split permission while the panel rearranges, and
// raises it again once the rearrangement is over, whichever way it went.
void sidePanelDockingHoldChatSplit()
{
    auto chat = ns::protect(sidePanelDockingChat());
    if (!chat)
        return;
    // The permission drops at once. A restore still pending from an earlier call is cancelled and
    // queued again, so a second rearrangement within 0.01 seconds restarts the wait instead of
    // being cut short by the first one's restore.
    chat->setCanChangeSplitView(false);
    ns::cancelPerforms(chat.get(), "sidePanelRestoreChatSplit");
    // The closure captures a weak reference, so by itself it does not keep the chat manager alive,
    // and it does nothing once the manager is gone.
    ns::perform(chat.get(), "sidePanelRestoreChatSplit", kSidePanelDockingSplitDelay,
                [weak = ns::Weak<KXConfChatMgr>(chat)] {
                    if (auto c = weak.lock())
                        c->setCanChangeSplitView(true);
                });
}

} // namespace

ns::View* KLSidePanelMgr::getSidePanelView()
{
    if (!sidePanelView_) {
        // The empty frame matters: getSidePanelWidth reads its width of 0 as "not sized yet" and
        // answers with the default.
        sidePanelView_ = ns::make<ns::View>(ns::Rect());
        // A flexible left margin with a fixed width keeps the panel at the right edge while its
        // height follows the content view.
        sidePanelView_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::HeightSizable);
    }
    return sidePanelView_.get();
}

void KLSidePanelMgr::showSidePanelView()
{
    KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow();
    ns::View* content = window ? window->contentView() : nullptr;
    if (!content)
        return;
    auto panel = ns::protect(getSidePanelView());
    // Taken from the panel's present frame, so a panel that was hidden and is shown again keeps
    // its last width.
    const double width = getSidePanelWidth();
    content->addSubview(panel);
    const ns::Rect bounds = content->bounds();
    // With a content view 1200 wide and a panel of 300, x is 900 and the panel covers 900 to 1200
    // over the full height.
    panel->setFrame(ns::Rect(bounds.size.width - width, 0, width, bounds.size.height));
    relayoutUI();
}

// Detaches the panel without dropping it: its frame and the sections inside it stay for the next
// show.
void KLSidePanelMgr::hideSidePanelView()
{
    if (sidePanelView_)
        sidePanelView_->removeFromSuperview();
}

ns::View* KLSidePanelMgr::getDraggingView()
{
    if (!draggingView_)
        draggingView_ = ns::make<ns::View>(getSidePanelView()->frame());
    return draggingView_.get();
}

float KLSidePanelMgr::getDefaultSidePanelWidth()
{
    return float(KXConfLayoutMgr::getDefaultSidePanelWidth());
}

float KLSidePanelMgr::getSidePanelWidth()
{
    // Asking for the width makes the panel view if there is none yet.
    const double width = getSidePanelView()->frame().size.width;
    return width > 0 ? float(width) : getDefaultSidePanelWidth();
}

bool KLSidePanelMgr::isPopupParticipantWindowEnabled() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // Without the meeting core's interface the answer is false, and the matching setter does
    // nothing.
    return api && api->IsPopupParticipantWindowEnabled() != 0;
}

void KLSidePanelMgr::setPopupParticipantWindowEnalbe(bool enable)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->SetPopupParticipantWindowEnable(enable ? 1 : 0);
}

bool KLSidePanelMgr::isPopupChatWindowEnabled() const
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    return api && api->IsPopupChatWindowEnabled() != 0;
}

void KLSidePanelMgr::setPopupChatWindowEnable(bool enable)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->SetPopupChatWindowEnable(enable ? 1 : 0);
}

bool KLSidePanelMgr::isParticipantViewInSidePanel()
{
    KXHCWindowController* plist = sidePanelDockingPlist();
    return plist && sidePanelDockingIsIn(plist->containerView(), sidePanelView_.get());
}

bool KLSidePanelMgr::isChatViewInSidePanel()
{
    KXConfChatMgr* chat = sidePanelDockingChat();
    return chat && sidePanelDockingIsIn(chat->getChatView(), sidePanelView_.get());
}

bool KLSidePanelMgr::isCloseCaptionViewInSidePanel()
{
    KLClosedCaptionMgr* captions = sidePanelDockingCaptions();
    return captions && sidePanelDockingIsIn(captions->transcriptContentView(), sidePanelView_.get());
}

int KLSidePanelMgr::getSessionViewsCount()
{
    // Each docked section adds 1: participants with chat give 2, captions alone give 1. The remove
    // methods use a result of 0 to decide that the panel can go.
    return int(isParticipantViewInSidePanel()) + int(isChatViewInSidePanel()) + int(isCloseCaptionViewInSidePanel());
}

void KLSidePanelMgr::addParticipantView()
{
    auto protect = ns::protect(this);
    auto plist = ns::protect(sidePanelDockingPlist());
    // Must come before showSidePanel, because taking the captions out hides the panel and would
    // undo a show made earlier.
    removeCloseCaptionView();
    // A docked chat is about to lose part of its height to the list, so its split is held first.
    if (isChatViewInSidePanel())
        sidePanelDockingHoldChatSplit();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->showSidePanel();
    if (plist)
        plist->moveViewToSuperView(getSidePanelView());
    updateParticipantTitle();
    relayoutUI();
}

void KLSidePanelMgr::addChatView()
{
    auto protect = ns::protect(this);
    auto chat = ns::protect(sidePanelDockingChat());
    removeCloseCaptionView();
    // Held whether or not the participants are docked, since the chat view itself is moved here.
    sidePanelDockingHoldChatSplit();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->showSidePanel();
    if (chat)
        chat->moveViewToSuperView(getSidePanelView());
    relayoutUI();
}

void KLSidePanelMgr::addCloseCaptionView()
{
    auto protect = ns::protect(this);
    auto captions = ns::protect(sidePanelDockingCaptions());
    // Both sections leave first, as captions take the panel alone. Removing the last one hides the
    // panel, so the show has to follow. A section that is not docked returns early and changes
    // nothing.
    removeParticipantView();
    removeChatView();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->showSidePanel();
    if (captions)
        captions->dockContentToView(getSidePanelView());
    relayoutUI();
}

void KLSidePanelMgr::removeDockedSection(ns::View* section)
{
    // The parent is tested again, so a section that now lives in another window is never pulled
    // out of it.
    if (!section || !sidePanelDockingIsIn(section, sidePanelView_.get()))
        return;
    section->removeFromSuperview();
}

void KLSidePanelMgr::removeParticipantView()
{
    auto protect = ns::protect(this);
    if (!isParticipantViewInSidePanel())
        return;
    KXHCWindowController* plist = sidePanelDockingPlist();
    removeDockedSection(plist ? plist->containerView() : nullptr);
    // Counted after the removal. With chat still docked the count is 1, the panel stays, and
    // relayoutUI gives chat the whole height.
    if (getSessionViewsCount() == 0) {
        if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
            main->hideSidePanel();
    }
    relayoutUI();
}

void KLSidePanelMgr::removeChatView()
{
    auto protect = ns::protect(this);
    if (!isChatViewInSidePanel())
        return;
    // Held before the view leaves the panel, while the chat still has its docked size.
    sidePanelDockingHoldChatSplit();
    KXConfChatMgr* chat = sidePanelDockingChat();
    removeDockedSection(chat ? chat->getChatView() : nullptr);
    if (getSessionViewsCount() == 0) {
        if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
            main->hideSidePanel();
    }
    relayoutUI();
}

void KLSidePanelMgr::removeCloseCaptionView()
{
    auto protect = ns::protect(this);
    if (!isCloseCaptionViewInSidePanel())
        return;
    KLClosedCaptionMgr* captions = sidePanelDockingCaptions();
    removeDockedSection(captions ? captions->transcriptContentView() : nullptr);
    // No count is needed, as captions share the panel with no other section.
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->hideSidePanel();
    relayoutUI();
}

void KLSidePanelMgr::relayoutUI()
{
    if (!sidePanelView_)
        return;
    // The docked sections share the panel's height, top to bottom.
    std::vector<ns::View*> sections;
    // The order of these three tests is the order on screen, since sections are placed from the
    // top in list order.
    if (KXHCWindowController* plist = sidePanelDockingPlist(); plist && isParticipantViewInSidePanel())
        sections.push_back(plist->containerView());
    if (KXConfChatMgr* chat = sidePanelDockingChat(); chat && isChatViewInSidePanel())
        sections.push_back(chat->getChatView());
    if (KLClosedCaptionMgr* captions = sidePanelDockingCaptions(); captions && isCloseCaptionViewInSidePanel())
        sections.push_back(captions->transcriptContentView());
    // Also keeps the division below from having a count of 0.
    if (sections.empty())
        return;
    const ns::Rect bounds = sidePanelView_->bounds();
    // Equal shares: a panel 900 high with two sections gives 450 each, participants at y 450 and
    // chat at y 0.
    const double height = bounds.size.height / double(sections.size());
    for (size_t i = 0; i < sections.size(); ++i) {
        // The panel is not flipped: the first section is the top one.
        const double y = bounds.size.height - height * double(i + 1);
        sections[i]->setFrame(ns::Rect(0, y, bounds.size.width, height));
    }
}

void KLSidePanelMgr::cleanUp()
{
    // The member is emptied before the view is detached, so code reached from the removal finds no
    // panel. A later getSidePanelView makes a new one.
    if (auto panel = std::exchange(sidePanelView_, nullptr))
        panel->removeFromSuperview();
    if (auto dragging = std::exchange(draggingView_, nullptr))
        dragging->removeFromSuperview();
}
