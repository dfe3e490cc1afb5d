/*
 * Builds a menu from a constant table, hangs it in the application's main menu and keeps its items
 * in step with the meeting. Each row gives an item its tag, shortcut and handler; the tag later
 * leads validation to the update that sets title and visibility and answers whether the item is
 * enabled. The click handlers read the meeting's state again rather than rely on the title. The
 * items must be built before the menu is inserted, which create sees to, and cleanup, which the
 * destructor runs too, undoes both steps.
 */
#include "toolbar/KLViewMenuMgr.h"

#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarViewSupport.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLMenuItemHotkey.h"

#include "ns/Application.h"
#include "ns/Event.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

using tbsupport::feature;
using tbsupport::loc;

struct ViewMenuRow {
    int tag;
    const char* title;
    const char* selector;  // null: the separator
    void (KLViewMenuMgr::*action)(ns::Object*);
    const char* keyEquivalent;
    uint64_t modifiers;
    const char* hotkey;  // null: none
};

constexpr uint64_t kViewMenuCommand = ns::EventModifier::Command;

// The order of the rows is the order in the menu. A tag used here needs its case in
// validateMenuItem; without one the item counts as enabled and keeps the title and visibility it
// was built with.
const std::array kViewMenuRows = {
    ViewMenuRow{KLViewMenuMgr::kTagManageParticipants, "Show Manage Participants", "onManageParticipants:",
                &KLViewMenuMgr::onManageParticipants, "u", kViewMenuCommand, kKLHotkeyParticipants},
    ViewMenuRow{KLViewMenuMgr::kTagChat, "Show Chat", "onChat:", &KLViewMenuMgr::onChat, "h",
                kViewMenuCommand | ns::EventModifier::Shift, kKLHotkeyOnOffChat},
    ViewMenuRow{KLViewMenuMgr::kTagSeparatorChat, nullptr, nullptr, nullptr, nullptr, 0, nullptr},
    ViewMenuRow{KLViewMenuMgr::kTagVideoPanel, "Show Video Panel", "onVideoPanel:", &KLViewMenuMgr::onVideoPanel, "",
                0, nullptr},
    ViewMenuRow{KLViewMenuMgr::kTagMeetingControls, "LN_Meeting_Fit_Show_Floating_Meeting_Controls_63634",
                "onMeetingControls:", &KLViewMenuMgr::onMeetingControls, "h",
                kViewMenuCommand | ns::EventModifier::Option | ns::EventModifier::Control, kKLHotkeyShowHideFitbar},
};

// The chat id every chat opener passes: the meeting's chat with everyone.
constexpr uint32_t kViewMenuEveryoneChat = 4294967294u;

bool viewMenuSilent()
{
    return KXConfHelper::sharedConfHelper()->isInSilentMode();
}

bool viewMenuSending()
{
    return KXConfHelper::sharedConfHelper()->isSendingSharing();
}

bool isParticipantsPanelShowing()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXHCWindowController* list = main ? main->plistMgr() : nullptr;
    // A missing main window or list counts as not showing, so the menu then offers to open the
    // panel.
    return list && list->isPlistViewShowing();
}

bool isMeetingChatShowing()
{
    KXConfChatMgr* chat = feature(&KXConfUIMgr::chatMgr);
    return chat && chat->isChatShowing();
}

KLFitMgr* viewMenuFitMgr()
{
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    return share ? share->getFitMgr() : nullptr;
}

void hideToolbarTips()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->hideAllTips();
}

} // namespace

ns::Ref<KLViewMenuMgr> KLViewMenuMgr::create()
{
    auto mgr = ns::make<KLViewMenuMgr>();
    mgr->initMenu();
    return mgr;
}

KLViewMenuMgr::~KLViewMenuMgr()
{
    cleanup();
}

void KLViewMenuMgr::initMenu()
{
    viewMenu_ = ns::make<ns::Menu>(loc("LN_Home_View_NewIM"));
    viewMenu_->setDelegate(this);
    for (const ViewMenuRow& row : kViewMenuRows) {
        if (!row.selector) {
            auto separator = ns::MenuItem::separatorItem();
            separator->setTag(row.tag);
            viewMenu_->addItem(separator);
            continue;
        }
        // The selector is registered on this object, which is also the item's target, so a click
        // ends in the row's member function. The lambda holds a plain this, which is why cleanup
        // clears the items' targets before the manager goes.
        registerAction(row.selector, [this, action = row.action](const ns::Value& sender) {
            (this->*action)(sender.objectValue().get());
        });
        auto item = ns::make<ns::MenuItem>(loc(row.title), row.selector, row.keyEquivalent);
        item->setKeyEquivalentModifierMask(row.modifiers);
        item->setTag(row.tag);
        item->setTarget(this);
        if (row.hotkey)
            kl_menu::setHkIdentifier(item.get(), row.hotkey);
        viewMenu_->addItem(item);
    }
    index_ = kNotInserted;
}

void KLViewMenuMgr::cleanup()
{
    // The menu leaves the main menu while its items are still intact; only then are they untied.
    removeViewMenu();
    // Emptying the member first makes a second call, such as the destructor's after an explicit
    // cleanup, stop at the null check.
    auto menu = std::exchange(viewMenu_, nullptr);
    if (!menu)
        return;
    menu->setDelegate(nullptr);
    // The loop runs over a copy of the list with its own references. An item that someone else
    // still holds keeps no target, action or hot key identifier pointing back to this manager.
    for (const auto& item : std::vector<ns::Ref<ns::MenuItem>>(menu->itemArray())) {
        item->setTarget(nullptr);
        item->setAction({});
        kl_menu::setHkIdentifier(item.get(), {});
    }
    menu->removeAllItems();
}

void KLViewMenuMgr::appendViewMenu(int64_t position)
{
    ns::Menu* main = ns::Application::shared().mainMenu();
    if (!main || !viewMenu_ || isViewMenuAppended())
        return;
    // With 7 items in the main menu, position 9 becomes 7, which appends, and -1 becomes 0. The
    // stored index is the place at insertion and is not adjusted when the main menu changes later.
    index_ = std::clamp<int64_t>(position, 0, main->numberOfItems());
    auto item = ns::make<ns::MenuItem>(loc("LN_Home_View_NewIM"));
    viewMenu_->setTitle(loc("LN_Home_View_NewIM"));
    item->setSubmenu(viewMenu_);
    main->insertItem(item, index_);
    // Held weakly, so this manager does not keep the item alive; once it has been dropped and
    // freed, removeViewMenu finds nothing to take out.
    mainMenuItem_ = item;
}

bool KLViewMenuMgr::isViewMenuAppended() const
{
    ns::Menu* main = ns::Application::shared().mainMenu();
    // Asks the main menu itself rather than index_, which would still hold a position if other
    // code had taken the item out.
    return main && viewMenu_ && main->indexOfItemWithSubmenu(viewMenu_.get()) >= 0;
}

void KLViewMenuMgr::removeViewMenu()
{
    // By the item, not the remembered position: the main menu may have
    // changed since the insertion.
    if (auto item = mainMenuItem_.lock()) {
        if (ns::Menu* holder = item->menu())
            holder->removeItem(item.get());
    }
    mainMenuItem_.reset();
    index_ = kNotInserted;
}

bool KLViewMenuMgr::validateMenuItem(ns::MenuItem* item)
{
    if (!item)
        return true;
    // The result is the enabled state; hiding and titles are handled inside the updates.
    switch (item->tag()) {
    case kTagManageParticipants:
        return updateMenuItemManageParticipants(*item);
    case kTagChat:
        return updateMenuItemChat(*item);
    case kTagSeparatorChat:
        return updateMenuItemSeparatorChat(*item);
    case kTagVideoPanel:
        return updateMenuItemVideoPanel(*item);
    case kTagMeetingControls:
        return updateMenuItemMeetingControls(*item);
    default:
        return true;
    }
}

void KLViewMenuMgr::menuNeedsUpdate(ns::Menu* menu)
{
    if (ns::MenuItem* separator = menu ? menu->itemWithTag(kTagSeparatorChat) : nullptr)
        updateMenuItemSeparatorChat(*separator);
}

bool KLViewMenuMgr::updateMenuItemManageParticipants(ns::MenuItem& item)
{
    item.setTitle(loc(isParticipantsPanelShowing() ? "Close Manage Participants" : "Show Manage Participants"));
    // Silent mode or a view-only role disables the item, while its title still follows the panel.
    return !viewMenuSilent() && !KXConfHelper::sharedConfHelper()->isViewOnly();
}

bool KLViewMenuMgr::updateMenuItemChat(ns::MenuItem& item)
{
    item.setHidden(KXConfHelper::sharedConfHelper()->isChatOff());
    item.setTitle(loc(isMeetingChatShowing() ? "Close Chat" : "Show Chat"));
    // Chat being off hides the item, whereas silent mode only disables it.
    return !viewMenuSilent();
}

bool KLViewMenuMgr::updateMenuItemSeparatorChat(ns::MenuItem& item)
{
    item.setHidden(!viewMenuSending());
    return true;
}

bool KLViewMenuMgr::updateMenuItemVideoPanel(ns::MenuItem& item)
{
    if (!viewMenuSending()) {
        item.setHidden(true);
        return true;
    }
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    const bool minimal = main && main->isMinimalVideoMode();
    // At least one person must be sending video. In minimal video mode that is enough for the item
    // to show; otherwise isEnableShareKeloWindows must be false as well, and a missing share
    // manager counts as false.
    const bool hidden = KXConfHelper::sharedConfHelper()->isNoOneSendingVideo() ||
                        (!minimal && share && share->isEnableShareKeloWindows());
    item.setHidden(hidden);
    KXConfVideoMgr* video = feature(&KXConfUIMgr::videoMgr);
    // Project mode is the state in which the panel is offered for showing. A missing video manager
    // gives the hide title.
    item.setTitle(loc(video && video->isProjectMode() ? "Show Video Panel" : "Hide Video Panel"));
    return true;
}

bool KLViewMenuMgr::updateMenuItemMeetingControls(ns::MenuItem& item)
{
    item.setHidden(!viewMenuSending());
    KLFitMgr* fit = viewMenuFitMgr();
    // A missing fit manager counts as a toolbar not showing, so the title offers to show the
    // controls.
    item.setTitle(loc(fit && fit->isToolbarShowing() ? "LN_Meeting_Fit_Hide_Floating_Meeting_Controls_63634"
                                                     : "LN_Meeting_Fit_Show_Floating_Meeting_Controls_63634"));
    return true;
}

void KLViewMenuMgr::onManageParticipants(ns::Object*)
{
    hideToolbarTips();
    // The main window manager is held until the handler ends, since opening or closing a panel
    // runs code outside this class.
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    if (isParticipantsPanelShowing())
        main->closeParticipantPanel();
    else
        main->openParticipantPanel();
}

void KLViewMenuMgr::onChat(ns::Object*)
{
    hideToolbarTips();
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    // The state is read at the click, so a chat opened or closed since the last validation is
    // still toggled the right way.
    if (isMeetingChatShowing())
        main->closeChat();
    else
        main->openChatWithChatId(kViewMenuEveryoneChat);
}

void KLViewMenuMgr::onVideoPanel(ns::Object*)
{
    if (auto video = ns::protect(feature(&KXConfUIMgr::videoMgr)))
        video->setProjectMode(!video->isProjectMode(), false);
    // This step does not depend on the one before: it runs even when there is no video manager.
    if (auto record = ns::protect(feature(&KXConfUIMgr::recordMgr)))
        record->setRecordContent(0);
}

void KLViewMenuMgr::onMeetingControls(ns::Object*)
{
    auto fit = ns::protect(viewMenuFitMgr());
    if (!fit)
        return;
    // The same test that picks the title, so the click does what the item says as long as the
    // state has not changed since validation.
    if (fit->isToolbarShowing())
        fit->hideFitWindow();
    else
        fit->showFitWindow();
}
