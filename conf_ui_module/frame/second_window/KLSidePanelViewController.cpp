/*
 * Arranges the side panel's sections as panes of a split view and moves the participant list, the
 * chat and the captions into them. Clicks in a section come back through its action delegate with
 * the section's tag, and the split view asks this class for divider limits and reports resizes.
 * Whether a section is collapsed is stored nowhere but in its content view's hidden flag, from
 * which divider, limits and menu follow. While panes are rearranged, a docked chat is barred from
 * changing the split view and gets that permission back after a delay.
 */
#include "frame/second_window/KLSidePanelViewController.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLSidePanelSessionTitleView.h"
#include "frame/second_window/KLSidePanelView.h"

#include "chat/KXConfChatMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Perform.h"

#include <string>

namespace {

// Like the helpers below, looks its object up at the time of the call and returns null when a link
// in the chain is missing, so callers must test the result.
KXConfChatMgr* klSidePanelChat()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->chatMgr() : nullptr;
}

KXHCWindowController* klSidePanelPlist()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->plistMgr() : nullptr;
}

KLSidePanelMgr* klSidePanelManager()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->sidePanelMgr() : nullptr;
}

KXConfToolbarController* klSidePanelToolbar()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

KXConfToolbarView* klSidePanelToolbarView()
{
    KXConfToolbarController* toolbar = klSidePanelToolbar();
    return toolbar ? toolbar->toolbarView() : nullptr;
}

ns::Ref<ns::MenuItem> klSidePanelMenuItem(const std::string& key, const std::string& image, int tag, int section)
{
    auto item = ns::make<ns::MenuItem>(KXBundleHelper::localizedString(key));
    item->setTag(tag);
    // The item carries its section's tag here, while its own tag names the command; onMenuAction()
    // reads both.
    item->setRepresentedObject(ns::Value(int64_t(section)));
    if (auto picture = KXBundleHelper::getImageByName(image)) {
        picture->setTemplate(true);
        item->setImage(picture);
    }
    return item;
}

} // namespace

// --- Lifecycle ----------------------------------------------------------------------------------

void KLSidePanelViewController::createView()
{
    namespace mask = ns::AutoresizingMask;
    // The manager is not registered yet while it builds its first panel, so
    // the panel starts 0 wide and takes its width when it is attached.
    const double width = klSidePanelManager() ? KLSidePanelMgr::getDefaultSidePanelWidth() : 0;
    // The height of 100 is a placeholder; relayoutSplitView() gives the root its parent's height.
    auto root = ns::make<KLSidePanelView>(ns::Rect(0, 0, width, 100));
    root->setAutoresizingMask(mask::MinXMargin | mask::HeightSizable);
    // The split view starts 1 point in, which leaves the root's left edge free: a root 300 wide
    // holds a split view 299 wide. The max() keeps a root of width 0 from giving a width of -1.
    auto split = ns::make<ns::SplitView>(ns::Rect(1, 0, std::max(0.0, width - 1), 100));
    split->setAutoresizingMask(mask::WidthSizable | mask::HeightSizable);
    // Not vertical means the divider is horizontal and the panes are stacked from top to bottom.
    split->setVertical(false);
    split->setDividerStyle(ns::SplitViewDividerStyle::Thin);
    split->setDelegate(this);
    root->addSubview(split);
    splitView_ = split;
    setView(root);
}

// Sets the frame outright instead of relying on autoresizing, because a root built 0 wide has a
// split view clamped to 0, and growing both by the same amount would lose the 1-point inset.
void KLSidePanelViewController::fitSplitViewToRoot()
{
    ns::View* root = view();
    if (!root || !splitView_)
        return;
    const ns::Rect bounds = root->bounds();
    splitView_->setFrame(ns::Rect(bounds.origin.x + 1, bounds.origin.y, std::max(0.0, bounds.size.width - 1),
                                  bounds.size.height));
}

void KLSidePanelViewController::cleanUp()
{
    // Removing the views can release the last outside reference to this controller, so it holds
    // itself until the end.
    auto protect = ns::protect(this);
    // Detached before the split view is taken apart, so no divider or resize callback arrives in
    // the middle of the teardown.
    if (splitView_)
        splitView_->setDelegate(nullptr);
    // This can run while managePanelWithTag() is still waiting inside the open menu; cancelling
    // ends the tracking so that call can return.
    if (isManagePanelMenuShowing_ && managePanelMenu_)
        managePanelMenu_->cancelTracking();
    managePanelMenu_ = nullptr;
    isManagePanelMenuShowing_ = false;
    if (auto split = splitView_) {
        split->removeFromSuperview();
        splitView_.reset();
    }
    if (auto root = ns::protect(view()))
        root->removeFromSuperview();
    KXViewController::cleanUp();
}

// --- Sections -----------------------------------------------------------------------------------

int KLSidePanelViewController::getSessionViewsCount() const
{
    return splitView_ ? int(splitView_->subviews().size()) : 0;
}

// Returns null without a split view or a pane with this tag. The first match decides, so the add
// methods check here before they create a section.
KLSidePanelSessionView* KLSidePanelViewController::sessionViewWithTag(int tag) const
{
    if (!splitView_)
        return nullptr;
    for (const auto& pane : splitView_->subviews()) {
        if (pane->tag() == tag)
            return dynamic_cast<KLSidePanelSessionView*>(pane.get());
    }
    return nullptr;
}

// Goes by where the list's view is, not by whether the section exists: a collapsed section has
// moved the view out, so the answer is then false.
bool KLSidePanelViewController::isParticipantViewInSidePanel() const
{
    KXHCWindowController* plist = klSidePanelPlist();
    return plist && splitView_ && plist->containerView()->isDescendantOf(splitView_.get());
}

bool KLSidePanelViewController::isChatViewInSidePanel() const
{
    KXConfChatMgr* chat = klSidePanelChat();
    ns::View* view = chat ? chat->getChatView() : nullptr;
    return view && splitView_ && view->isDescendantOf(splitView_.get());
}

bool KLSidePanelViewController::isCloseCaptionViewInSidePanel() const
{
    return sessionViewWithTag(kCloseCaptionTag) != nullptr;
}

// The hidden flag of the content view is the whole record of the collapsed state. A section that
// is not there counts as not collapsed.
bool KLSidePanelViewController::isSessionCollapsed(int tag) const
{
    KLSidePanelSessionView* section = sessionViewWithTag(tag);
    ns::View* content = section ? section->getContentView() : nullptr;
    return content && content->isHidden();
}

double KLSidePanelViewController::titleHeightOf(int tag) const
{
    KLSidePanelSessionView* section = sessionViewWithTag(tag);
    KLSidePanelSessionTitleView* strip = section ? section->getTitleView() : nullptr;
    return strip ? strip->frame().size.height : 0;
}

// The tag is set before the delegate because it is what the delegate receives with each action.
// The section is not in the split view yet, and its height is a starting value until
// adjustSubviews() shares out the space.
ns::Ref<KLSidePanelSessionView> KLSidePanelViewController::makeSessionView(int tag)
{
    const double width = splitView_ ? splitView_->bounds().size.width : 0;
    auto section = ns::make<KLSidePanelSessionView>(ns::Rect(0, 0, width, kNewSessionHeight));
    section->setTag(tag);
    section->initWithFrame();
    section->setActionDelegate(this);
    return section;
}

void KLSidePanelViewController::removeSessionView(int tag)
{
    // The split view may hold the last reference, so the section is protected through its own
    // cleanup and removal.
    auto section = ns::protect(sessionViewWithTag(tag));
    if (!section)
        return;
    section->cleanUp();
    section->removeFromSuperview();
    if (splitView_)
        splitView_->adjustSubviews();
}

void KLSidePanelViewController::setChatCanChangeSplitView(bool can)
{
    if (KXConfChatMgr* chat = klSidePanelChat())
        chat->setCanChangeSplitView(can);
}

// The counterpart of setChatCanChangeSplitView(false). The permission returns
// kChatSplitPermissionDelay after the rearrangement instead of within it.
void KLSidePanelViewController::raiseChatSplitPermissionLater()
{
    KXConfChatMgr* chat = klSidePanelChat();
    if (!chat)
        return;
    ns::perform(chat, "setCanChangeSplitView:", kChatSplitPermissionDelay,
                [chat] { chat->setCanChangeSplitView(true); });
}

void KLSidePanelViewController::addParticipantView()
{
    if (!splitView_)
        return;
    auto protect = ns::protect(this);
    const bool chatDocked = isChatViewInSidePanel();
    if (chatDocked)
        setChatCanChangeSplitView(false);
    if (!sessionViewWithTag(kParticipantTag)) {
        auto section = makeSessionView(kParticipantTag);
        // Below with no sibling puts the pane first, which is the top of the stack, while the chat
        // is appended at the bottom. Divider 0 and collapsedDividerCoordinate() count on
        // participants lying above the chat.
        splitView_->addSubview(section, ns::WindowOrderingMode::Below, nullptr);
        section->setTitle("Participant");
        if (KXHCWindowController* plist = klSidePanelPlist())
            plist->moveViewToSuperView(section->getContentView());
        splitView_->adjustSubviews();
        if (isChatViewInSidePanel())
            raiseChatSplitPermissionLater();
        resetSessionViewStatus();
        return;
    }
    // The section exists already, so a request to add it opens it if it is collapsed. That call
    // handles the chat's permission itself.
    if (isParticipantViewCollapsed()) {
        expandCollapseSessionViewWithTag(kParticipantTag);
        return;
    }
    // Nothing was rearranged: the chat gets its permission back all the same.
    if (chatDocked)
        raiseChatSplitPermissionLater();
}

void KLSidePanelViewController::addChatView()
{
    if (!splitView_)
        return;
    auto protect = ns::protect(this);
    // Lowered without asking whether the chat is docked, because it is about to be moved in and
    // the panes change around it.
    setChatCanChangeSplitView(false);
    if (!sessionViewWithTag(kChatTag)) {
        auto section = makeSessionView(kChatTag);
        splitView_->addSubview(section);
        section->setTitle(KXBundleHelper::localizedString("Chat"));
        if (KXConfChatMgr* chat = klSidePanelChat())
            chat->moveViewToSuperView(section->getContentView());
        splitView_->adjustSubviews();
        raiseChatSplitPermissionLater();
        resetSessionViewStatus();
        return;
    }
    if (isChatViewCollapsed()) {
        expandCollapseSessionViewWithTag(kChatTag);
        return;
    }
    raiseChatSplitPermissionLater();
}

void KLSidePanelViewController::addCloseCaptionView()
{
    if (!splitView_ || sessionViewWithTag(kCloseCaptionTag))
        return;
    auto protect = ns::protect(this);
    auto section = makeSessionView(kCloseCaptionTag);
    // Also goes in first, so it lands above participants that are already docked; participants
    // added later go above it in turn.
    splitView_->addSubview(section, ns::WindowOrderingMode::Below, nullptr);
    section->setTitle(KXBundleHelper::localizedString("LN_72640_Transcript"));
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (KLClosedCaptionMgr* captions = registry ? registry->closedCaptionMgr() : nullptr)
        captions->dockContentToView(section->getContentView());
    splitView_->adjustSubviews();
}

void KLSidePanelViewController::removeParticipantView()
{
    auto protect = ns::protect(this);
    if (isChatViewInSidePanel())
        setChatCanChangeSplitView(false);
    // The list's view leaves before the section is taken apart; otherwise it would go out of the
    // panel inside the removed content view.
    if (KXHCWindowController* plist = klSidePanelPlist())
        plist->moveViewToSuperView(nullptr);
    removeSessionView(kParticipantTag);
    if (isChatViewInSidePanel())
        raiseChatSplitPermissionLater();
    // The chat may now be alone and collapsed, which would leave a panel with just a title strip;
    // this opens it again.
    resetSessionViewStatus();
}

void KLSidePanelViewController::removeChatView()
{
    auto protect = ns::protect(this);
    // As with participants, the chat's view is moved out before its section is removed.
    if (KXConfChatMgr* chat = klSidePanelChat())
        chat->moveViewToSuperView(nullptr);
    removeSessionView(kChatTag);
    resetSessionViewStatus();
}

void KLSidePanelViewController::removeCloseCaptionView()
{
    auto protect = ns::protect(this);
    removeSessionView(kCloseCaptionTag);
    if (KXConfToolbarController* toolbar = klSidePanelToolbar())
        toolbar->updateClosedCaptionButton(false);
}

// --- Collapsing and expanding ----------------------------------------------------------------------

std::optional<double> KLSidePanelViewController::collapsedDividerCoordinate() const
{
    // Measured from the top. In a split view 600 high with 44-point strips, collapsed participants
    // put the divider at 44 and a collapsed chat puts it at 600 - 44 = 556. Participants win if
    // both are collapsed, and no value means the divider is free.
    if (isParticipantViewCollapsed())
        return getParticipantViewTitleHeight();
    if (isChatViewCollapsed())
        return (splitView_ ? splitView_->bounds().size.height : 0) - getChatViewTitleHeight();
    return std::nullopt;
}

// Toggles the content view's hidden flag, moves the divider to match, then moves the feature's
// view out of the section or back into it. It may call itself once for the other section, so that
// participants and chat do not both stay collapsed.
void KLSidePanelViewController::expandCollapseSessionViewWithTag(int tag)
{
    if (!splitView_)
        return;
    auto protect = ns::protect(this);
    if (isChatViewInSidePanel())
        setChatCanChangeSplitView(false);
    const int count = getSessionViewsCount();
    auto section = ns::protect(sessionViewWithTag(tag));
    ns::View* content = section ? section->getContentView() : nullptr;
    // front() needs at least one pane, which the test for a count of 1 guarantees.
    KLSidePanelSessionView* lone =
        count == 1 ? dynamic_cast<KLSidePanelSessionView*>(splitView_->subviews().front().get()) : nullptr;
    ns::View* loneContent = lone ? lone->getContentView() : nullptr;
    // A lone section cannot be collapsed; nor can a section that is not there.
    if ((loneContent && !loneContent->isHidden()) || !content) {
        if (isChatViewInSidePanel())
            raiseChatSplitPermissionLater();
        return;
    }

    // Must come before the divider is worked out: collapsedDividerCoordinate() and the split view
    // callbacks read this flag and have to see the new state.
    content->setHidden(!content->isHidden());
    const bool collapsed = content->isHidden();
    const double height = splitView_->bounds().size.height;
    // Finding a content view above proves there is a section, so count is at least 1 and the
    // division is sound. With nothing collapsed, two sections in a height of 600 put the divider
    // at 300.
    const double divider = collapsedDividerCoordinate().value_or(height / count);
    if (count >= 2)
        splitView_->setPosition(divider, 0);
    // A lone section has no divider to move, so its content is sized here: a section 600 high with
    // a 44-point strip gets 556. This is reached when a collapsed lone section opens.
    if (count == 1) {
        const ns::Rect bounds = section->bounds();
        KLSidePanelSessionTitleView* strip = section->getTitleView();
        const double title = strip ? strip->frame().size.height : 0;
        content->setFrame(ns::Rect(0, 0, bounds.size.width, bounds.size.height - title));
    }
    section->updateUI();

    if (tag == kChatTag) {
        KXConfChatMgr* chat = klSidePanelChat();
        if (collapsed) {
            if (chat)
                chat->moveViewToSuperView(nullptr);
            // With both collapsed the space would belong to neither, so the participants open. The
            // inner call makes their content visible and takes the expanding branch, which ends
            // the recursion; at a height of 600 the divider goes from 44 to 556.
            if (isParticipantViewCollapsed())
                expandCollapseSessionViewWithTag(kParticipantTag);
        } else if (chat) {
            chat->moveViewToSuperView(content);
        }
    } else if (tag == kParticipantTag) {
        KXHCWindowController* plist = klSidePanelPlist();
        if (collapsed) {
            if (plist)
                plist->moveViewToSuperView(nullptr);
            // The same rule the other way round: the chat opens, and the divider settles under the
            // participants' strip.
            if (isChatViewCollapsed())
                expandCollapseSessionViewWithTag(kChatTag);
        } else if (plist) {
            plist->moveViewToSuperView(content);
        }
    }
    // Asked again because the steps above may have moved the chat. One that was just collapsed is
    // no longer in the panel and is skipped; expanding it brings it back in and gets it here.
    if (isChatViewInSidePanel())
        raiseChatSplitPermissionLater();
}

// Run after sections are added or removed. If participants and a collapsed chat were showing and
// the participants go, one section is left, and it is opened because a lone section has no menu
// entry to expand it.
void KLSidePanelViewController::resetSessionViewStatus()
{
    if (getSessionViewsCount() != 1)
        return;
    if (isParticipantViewCollapsed())
        expandCollapseSessionViewWithTag(kParticipantTag);
    else if (isChatViewCollapsed())
        expandCollapseSessionViewWithTag(kChatTag);
}

// --- The manage menu --------------------------------------------------------------------------------

ns::Ref<ns::Menu> KLSidePanelViewController::getManagePanelMenuWithTag(int tag)
{
    auto menu = ns::make<ns::Menu>();
    std::vector<ns::Ref<ns::MenuItem>> items;
    items.push_back(klSidePanelMenuItem("Close", "sidepanel_menu_close", kMenuCloseTag, tag));
    // Minimize and Expand share one tag since both toggle. A lone section gets neither, in line
    // with the rule that it cannot be collapsed.
    if (getSessionViewsCount() >= 2) {
        const bool collapsed = (tag == kParticipantTag || tag == kChatTag) && isSessionCollapsed(tag);
        items.push_back(collapsed ? klSidePanelMenuItem("Expand", "sidepanel_menu_expand", kMenuMinimizeTag, tag)
                                  : klSidePanelMenuItem("Minimize", "sidepanel_menu_minimize", kMenuMinimizeTag,
                                                        tag));
    }
    items.push_back(klSidePanelMenuItem("Pop Out", "sidepanel_menu_popout", kMenuPopOutTag, tag));
    // The handlers hold the controller weakly, so an open menu does not keep it alive by itself.
    ns::Weak<ns::Object> weakSelf = weak_from_this();
    for (auto& item : items) {
        item->setActionHandler([weakSelf](ns::Object* sender) {
            if (auto self = std::dynamic_pointer_cast<KLSidePanelViewController>(weakSelf.lock()))
                self->onMenuAction(sender);
        });
        menu->addItem(item);
    }
    return menu;
}

void KLSidePanelViewController::managePanelWithTag(int tag)
{
    auto protect = ns::protect(this);
    ns::Ref<ns::Menu> menu = getManagePanelMenuWithTag(tag);
    // The local reference keeps the menu alive while it is open; the member is there for cleanUp()
    // to cancel it and is cleared once the menu is done.
    managePanelMenu_ = menu.get();
    KLSidePanelSessionView* section = sessionViewWithTag(tag);
    KLSidePanelSessionTitleView* strip = section ? section->getTitleView() : nullptr;
    const ns::Rect button = strip ? strip->getArrowButtonFrame() : ns::Rect();
    isManagePanelMenuShowing_ = true;
    // Without a view the point is in screen coordinates, where y runs upwards: a button whose
    // bottom edge is at 700 puts the menu at 695, 5 points below it. The call returns when
    // tracking ends, so the flag is true just while the menu is up.
    menu->popUpMenuPositioningItem(nullptr, ns::Point(button.origin.x, button.origin.y - 5), nullptr);
    isManagePanelMenuShowing_ = false;
    managePanelMenu_ = nullptr;
}

void KLSidePanelViewController::onMenuAction(ns::Object* sender)
{
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    // The section's tag has to be a number; an item without one is ignored instead of being taken
    // for section 0.
    if (!item || !item->representedObject().isNumber())
        return;
    const int section = int(item->representedObject().toInt64());
    switch (item->tag()) {
    case kMenuPopOutTag:
        popupSessionWindowWithTag(section);
        break;
    case kMenuMinimizeTag:
        expandCollapseSessionViewWithTag(section);
        break;
    case kMenuCloseTag:
        closeSessionViewWithTag(section);
        break;
    default:
        break;
    }
}

void KLSidePanelViewController::closeSessionViewWithTag(int tag)
{
    auto protect = ns::protect(this);
    // Closing goes through the manager, not through this class's own remove methods. The manager
    // is held because the removal may tear down parts of the panel, and the toolbar is looked up
    // after it for the same reason.
    auto manager = ns::protect(klSidePanelManager());
    if (!manager)
        return;
    switch (tag) {
    case kCloseCaptionTag:
        manager->removeCloseCaptionView();
        break;
    case kChatTag:
        manager->removeChatView();
        if (KXConfToolbarView* toolbar = klSidePanelToolbarView())
            toolbar->updateChatButton();
        break;
    case kParticipantTag:
        manager->removeParticipantView();
        if (KXConfToolbarView* toolbar = klSidePanelToolbarView())
            toolbar->updateParticipantButton();
        break;
    default:
        break;
    }
}

void KLSidePanelViewController::popupSessionWindowWithTag(int tag)
{
    auto protect = ns::protect(this);
    auto manager = ns::protect(klSidePanelManager());
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!manager || !main)
        return;
    switch (tag) {
    case kCloseCaptionTag:
        // The order matters in each case: the pop-up flag is set first, then the docked view is
        // closed, and the open call that follows finds the flag in place.
        manager->setPopupCloseCaptionWindowEnalbe(true);
        main->closeCloseCaptionPanel();
        main->openCloseCaptionPanel();
        break;
    case kChatTag:
        manager->setPopupChatWindowEnable(true);
        main->closeChat();
        main->openChatWithChatId(kKeepChatReceiver);
        break;
    case kParticipantTag:
        manager->setPopupParticipantWindowEnalbe(true);
        main->closeParticipantPanel();
        main->openParticipantPanel();
        break;
    default:
        break;
    }
}

// --- Layout -------------------------------------------------------------------------------------------

void KLSidePanelViewController::updateParticipantTitle()
{
    KLSidePanelSessionView* section = sessionViewWithTag(kParticipantTag);
    if (!section)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    int count = 0;
    // In a webinar, 3 panelists and 40 view-only users give "Participants (43)". Elsewhere the
    // host and co-hosts get the count of all users, and others the count without those waiting.
    if (helper && helper->isWebinar())
        count = helper->getPanelistUserCount() + helper->getViewOnlyUserCount();
    else if (KLUserHelper::amIHost() || KLUserHelper::amICoHost())
        count = KLUserHelper::getAllUserCount();
    else
        count = KLUserHelper::getUserCountWithoutWaiting();
    section->setTitle(KXBundleHelper::localizedString("Participants") + " (" + std::to_string(count) + ")");
}

void KLSidePanelViewController::relayoutUI()
{
    // Shares the height evenly, so 600 puts the divider at 300. One section has no divider, and
    // three are left as they are.
    if (splitView_ && getSessionViewsCount() == 2)
        splitView_->setPosition(splitView_->bounds().size.height / 2, 0);
}

// Pins the root to its parent's right edge at full height with its width unchanged: a root 300
// wide in a parent 1000 wide goes to x 700. Before the root is attached there is no parent, and
// nothing happens.
void KLSidePanelViewController::relayoutSplitView()
{
    ns::View* root = view();
    ns::View* parent = root ? root->superview() : nullptr;
    if (!parent)
        return;
    const ns::Rect area = parent->bounds();
    const double width = root->frame().size.width;
    root->setFrame(ns::Rect(area.origin.x + area.size.width - width, 0, width, area.size.height));
}

// Fits the content view under the strip, then fits the docked chat or participant list to the
// content view. A section that is not there is skipped.
void KLSidePanelViewController::relayoutContentViewWithTag(int tag)
{
    KLSidePanelSessionView* section = sessionViewWithTag(tag);
    ns::View* content = section ? section->getContentView() : nullptr;
    if (!content)
        return;
    const ns::Rect bounds = section->bounds();
    KLSidePanelSessionTitleView* strip = section->getTitleView();
    const double title = strip ? strip->frame().size.height : 0;
    content->setFrame(ns::Rect(0, 0, bounds.size.width, bounds.size.height - title));
    // Only a view that is in the section follows it; a collapsed section
    // has moved it out, maybe into its own window.
    if (tag == kChatTag) {
        KXConfChatMgr* chat = klSidePanelChat();
        if (ns::View* view = chat ? chat->getChatView() : nullptr; view && view->superview() == content)
            view->setFrame(content->bounds());
    } else if (tag == kParticipantTag) {
        KXHCWindowController* plist = klSidePanelPlist();
        if (plist && plist->containerView()->superview() == content) {
            // The container gets its new frame before relayout(), so the list is laid out for the
            // new size.
            plist->containerView()->setFrame(content->bounds());
            plist->relayout();
        }
    }
}

// --- Split view delegate --------------------------------------------------------------------------

double KLSidePanelViewController::splitViewConstrainMinCoordinate(ns::SplitView*, double proposedMinimum, long)
{
    double limit = proposedMinimum + kParticipantMinHeight;
    if (getSessionViewsCount() >= 2) {
        // With a section collapsed, both limits return the same coordinate, 44 or 556 in the
        // 600-high example, so the divider cannot be dragged until the section is expanded.
        if (auto fixed = collapsedDividerCoordinate())
            limit = *fixed;
    }
    // A limit of zero or less becomes the height of one title strip, which keeps the divider from
    // reaching the top edge.
    return float(limit) <= 0 ? KLSidePanelSessionView::kTitleHeight : double(float(limit));
}

double KLSidePanelViewController::splitViewConstrainMaxCoordinate(ns::SplitView*, double proposedMaximum, long)
{
    // Keeps room for the chat under the divider. In a split view lower than kChatMinHeight this
    // falls below zero, and the fallback at the end applies.
    double limit = proposedMaximum - kChatMinHeight;
    if (getSessionViewsCount() >= 2) {
        if (auto fixed = collapsedDividerCoordinate())
            limit = *fixed;
    }
    return float(limit) <= 0 ? KLSidePanelSessionView::kTitleHeight : double(float(limit));
}

bool KLSidePanelViewController::splitViewShouldAdjustSizeOfSubview(ns::SplitView*, ns::View* subview)
{
    if (!subview)
        return true;
    // A collapsed section keeps its height when the panel is resized, and the other panes take up
    // the change.
    if (subview->tag() == kParticipantTag && isParticipantViewCollapsed())
        return false;
    // The chat is held just when the participants are not, so the two are not both fixed and one
    // of them can absorb a resize.
    if (subview->tag() == kChatTag && isChatViewCollapsed() && !isParticipantViewCollapsed())
        return false;
    return true;
}

// Divider moves and panel resizes both end here, so the add and expand methods need no layout step
// of their own for a panel with two or more sections.
void KLSidePanelViewController::splitViewDidResizeSubviews(const ns::Notification&)
{
    relayoutContentViewWithTag(kParticipantTag);
    relayoutContentViewWithTag(kChatTag);
}
