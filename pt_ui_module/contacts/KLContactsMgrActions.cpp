// The Contacts tab's add menu and the deep link that adds a contact by
// e-mail address.
#include "contacts/KLContactsMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelManager.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "utility/KLWebPageGuard.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/MenuItem.h"
#include "ns/View.h"

// --- Add menu ------------------------------------------------------------------------------------

std::vector<ns::Ref<ns::MenuItem>> KLContactsMgr::addMenuItems()
{
    std::vector<ns::Ref<ns::MenuItem>> items;
    const ns::Weak<KLContactsMgr> weak = contactsTabWeak(this);
    // The helper captures the list and the weak reference by reference, so it works only inside
    // this call, while each item's handler copies the weak reference and the member pointer and
    // can run later. The handler locks the tab first and does nothing once the tab is gone. A
    // strong reference here would let the tab's own menu keep the tab alive.
    const auto add = [&items, &weak](const char* key, void (KLContactsMgr::*action)(ns::Object*)) {
        auto item = ns::make<KLHMenuItem>(KXBundleHelper::localizedString(key));
        item->setActionHandler([weak, action](ns::Object* sender) {
            if (auto self = weak.lock())
                ((*self).*action)(sender);
        });
        items.push_back(item);
    };
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // A null messenger does not count as a ban, so the item is still offered then. The marketplace
    // item further down works the other way round and needs a messenger.
    if (!(messenger && messenger->isAddContactDisable())) {
        add(kAddContactKey, &KLContactsMgr::onAddExternalContact);
        items.push_back(KLHMenuItem::separatedItem());
    }
    const bool groups = !KLNewCommonAPI::isCustomContactGroupDisable();
    if (groups)
        add(kCreateContactGroupKey, &KLContactsMgr::onAddContactGroup);
    // Without chat the menu ends here, so the separator added after the contact item may be the
    // last entry. With contacts allowed and groups disabled, the list is contact, separator, and
    // the pop leaves just the contact item. With both disabled it is empty, and addButtonClick
    // shows no menu.
    if (KLNewCommonAPI::chatDisable()) {
        if (!items.empty() && items.back()->isSeparatorItem())
            items.pop_back();
        return items;
    }
    // This separator is needed only after the group item. Without groups, the one after the
    // contact item already divides it from the channel items, and a second would leave two in a
    // row. With everything allowed the list has eight entries: contact, separator, group,
    // separator, create, join, separator, app.
    if (groups)
        items.push_back(KLHMenuItem::separatedItem());
    add(kCreateChannelKey, &KLContactsMgr::onCreateChannel);
    add(kJoinChannelKey, &KLContactsMgr::onJoinPublicChannel);
    if (messenger && !messenger->getMarketplaceURL().empty()) {
        items.push_back(KLHMenuItem::separatedItem());
        add(kAddAnAppKey, &KLContactsMgr::onAddAnApp);
    }
    return items;
}

void KLContactsMgr::addButtonClick(ns::Object* sender)
{
    auto* view = dynamic_cast<ns::View*>(sender);
    // The items are rebuilt on each click, so a changed policy shows the next time the menu opens.
    std::vector<ns::Ref<ns::MenuItem>> items = addMenuItems();
    if (items.empty() || !view)
        return;
    // The guard holds the tab until this method returns, since an action chosen from the menu
    // could lead to its release.
    auto protect = ns::protect(this);
    if (!addMenu_)
        addMenu_ = ns::make<KLHMenu>();
    addMenu_->setItems(items);
    const ns::Rect bounds = view->bounds();
    // The popup point is the corner at the far end of both axes: bounds of 28 by 28 at the origin
    // give (28, 28). The menu hangs from there by its top left.
    addMenu_->popupAtPosition(ns::Point(bounds.origin.x + bounds.size.width, bounds.origin.y + bounds.size.height), view,
                              KLHMenu::kAnchorTopLeft);
}

void KLContactsMgr::onAddExternalContact(ns::Object*)
{
    KLUserManager::showAddContactPannel();
}

void KLContactsMgr::onAddContactGroup(ns::Object*)
{
    KLUserManager::showCreateContactGroup();
}

void KLContactsMgr::onCreateChannel(ns::Object*)
{
    KLChannelManager::showCreateChannelPanel();
}

void KLContactsMgr::onJoinPublicChannel(ns::Object*)
{
    KLChannelManager::showJoinChannelPanel();
}

void KLContactsMgr::onAddAnApp(ns::Object*)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The address is read again at the click, because it may have changed or become empty since
    // the menu was built.
    const std::string address = messenger ? messenger->getMarketplaceURL() : std::string();
    if (!address.empty())
        kl_web_page_guard::openPlainHttpsAddress(address);
}

// --- Deep link -----------------------------------------------------------------------------------

void KLContactsMgr::openAddContactWithEmail(const std::string& email, const std::string& sessionId)
{
    // The link's words come from outside: an address that is not one
    // forgets the last request and opens nothing.
    if (!KLUtil::isValidEmail(email)) {
        addContactRequest_ = {};
        return;
    }
    // The request is stored before the contact check, so it stays readable even when the address
    // belongs to a contact and nothing opens.
    addContactRequest_ = {email, sessionId};
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // The second argument serves as the JID for the lookup. Without a contacts module the person
    // counts as not yet a contact, and the add sheet opens.
    if (!contacts || !contacts->isMyContact(sessionId)) {
        KLUserManager::showAddContactPannelWithEmail(email);
        return;
    }
    if (!KLNewCommonAPI::chatDisable())
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // The alert gets a null window when there is no UI manager or nobody is signed in.
    KXDeeplinkAlertHelper::showDeepLinkOpenFailedAlertForWindow(ui && ui->isLogin() ? ui->responsibleWindow() : nullptr);
}
