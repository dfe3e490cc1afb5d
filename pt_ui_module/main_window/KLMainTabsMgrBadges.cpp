// KLMainTabsMgr: the unread badges of the Chat and Contacts tabs, the dock
// tile's label, icon and bounce, the spoken summaries for VoiceOver users,
// and the toasts of the user's own contact-group changes. Every count is
// read afresh at each update.
#include "main_window/KLMainTabsMgr.h"

#include "im_bridge/KLIMUserInfo.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLContactsMgr.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLTabItem.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Error.h"
#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/UserDefaults.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

constexpr double kRedDotSize = 30;
constexpr uint32_t kRedDotColor = 0xFF4242;
constexpr int64_t kDockLabelLimit = 99;
constexpr double kAnnounceDelay = 1.0;
constexpr char kAnnounceName[] = "onVoiceAnnounceWhenMsgComing";
constexpr char kShouldBounceKey[] = "shouldBounce";
constexpr int64_t kBounceOnce = 2;

std::string dockLabelForCount(int64_t count)
{
    if (count <= 0)
        return {};
    if (count > kDockLabelLimit)
        return std::to_string(kDockLabelLimit) + "+";
    return std::to_string(count);
}

KLContactsModule* sharedContactsModule()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->contactModule() : nullptr;
}

} // namespace

void KLMainTabsMgr::onAppUnreadCountChange(const ns::Notification* notification)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const bool chatDisabled = KLNewCommonAPI::chatDisable();
    const bool messaging = KLNewCommonAPI::IMEnable();
    const int64_t bySetting = messenger ? messenger->getTotalUnreadMessageCountBySetting() : 0;
    const int64_t marked = messenger ? messenger->getTotalMarkedUnreadMsgCount() : 0;
    const int64_t allUnread = messenger ? messenger->getTotalUnreadMessageCount() : 0;
    KLContactsModule* contacts = sharedContactsModule();
    const int64_t requests = contacts ? contacts->getUnreadSubscribeRequestCount() : 0;
    const int64_t updates = contacts ? contacts->getUnreadSubscribeCount() : 0;

    const int64_t chatCount = chatDisabled ? 0 : bySetting + marked;
    const int64_t contactsBadge = messaging && chatDisabled ? requests : 0;
    const int64_t subscriptions = chatDisabled ? 0 : updates;

    KLChatsMgr* chats = chatMgr();
    uint64_t windowsAll = 0;
    const int64_t windowsCounted = chats ? int64_t(chats->unreadCountInSingleChatWindows(windowsAll)) : 0;
    const int64_t chatTab = chatCount + subscriptions - windowsCounted;
    if (KLTabItem* item = chats ? chats->tabItem() : nullptr) {
        item->setBadgeValue(std::max<int64_t>(chatTab, 0));
        // Every counted message sits in undocked windows, yet other unread
        // ones exist: a dot instead of a number.
        item->setShowRedDot(chatTab == 0 && allUnread != int64_t(windowsAll));
    }
    if (KLTabItem* item = contactsMgr() ? contactsMgr()->tabItem() : nullptr)
        item->setBadgeValue(contactsBadge);

    KXLoader* loader = KXLoader::sharedInstance();
    const KLSIPCallHelper* phone = loader ? loader->sipCallHelper() : nullptr;
    int64_t phoneCount = 0;
    if (phone)
        phoneCount = phone->isCloudPBXEnable() ? phone->getSipCallTipCount()
                                               : int64_t(phone->getMissedCallInCount()) + phone->getVMMsgCount();

    ns::Application& app = ns::Application::shared();
    const std::string label = dockLabelForCount(phoneCount + contactsBadge + chatCount + subscriptions);
    app.dockTile().setBadgeLabel(label);
    app.setApplicationIconImage(label.empty() && allUnread != 0 ? appIconWithRedDot() : nullptr);

    if (notification && KLIMUserInfo::flag(notification->userInfo(), kShouldBounceKey).value_or(false)) {
        if (lastAttentionRequest_ != 0 && label.empty())
            app.cancelUserAttentionRequest(lastAttentionRequest_);
        KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
        const bool dnd = settings && settings->isDndStatusInCurrentTime();
        const int64_t bounce = ns::UserDefaults::standardUserDefaults()->integerForKey(kBounceApplicationSetting);
        if (!dnd && bounce >= kBounceOnce && !label.empty()) {
            lastAttentionRequest_ = app.requestUserAttention(bounce == kBounceOnce
                                                                 ? ns::RequestUserAttentionType::Informational
                                                                 : ns::RequestUserAttentionType::Critical);
        }
    }

    if (KLAXHelper::isVoiceOverOn()) {
        ns::cancelPerforms(this, kAnnounceName);
        ns::Weak<KLMainTabsMgr> weak = ns::weakRef(this);
        ns::perform(this, kAnnounceName, kAnnounceDelay, [weak] {
            if (auto self = weak.lock())
                self->onVoiceAnnounceWhenMsgComing();
        });
    }
}

ns::Ref<ns::Image> KLMainTabsMgr::appIconWithRedDot()
{
    if (redDotIcon_ && redDotIcon_->isValid())
        return redDotIcon_;
    redDotIcon_.reset();
    ns::Ref<ns::Image> icon = ns::Application::shared().applicationIconImage();
    if (!icon || !icon->isValid())
        return nullptr;
    const ns::Size size = icon->size();
    ns::Ref<ns::Image> dotted = ns::Image::withSize(size, false, [icon, size](const ns::Rect&) {
        icon->drawInRect(ns::Rect(0, 0, size.width, size.height));
        NSColorFromHex(kRedDotColor)->setFill();
        ns::BezierPath::withOvalInRect(
            ns::Rect(size.width - kRedDotSize, size.height - kRedDotSize, kRedDotSize, kRedDotSize))
            ->fill();
        return true;
    });
    if (!dotted || !dotted->isValid())
        return nullptr;
    redDotIcon_ = dotted;
    return redDotIcon_;
}

void KLMainTabsMgr::onVoiceAnnounceWhenMsgComing()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    const int64_t unread =
        int64_t(messenger->getTotalUnreadMessageCountBySetting()) + messenger->getTotalMarkedUnreadMsgCount();
    if (unread < 1 || unread > kDockLabelLimit)
        return;
    KLChatsMgr* chats = chatMgr();
    if (chats && chats->isViewVisible())
        return;
    KLSpeecher::speakString(
        ns::str::formatv("%ld %@", unread, KXBundleHelper::localizedString("LN_Setting_UnreadMessages_NewIM")));
}

void KLMainTabsMgr::onContactSubscribeRequest()
{
    auto protect = ns::protect(this);
    onAppUnreadCountChange(nullptr);
    if (!KLNewCommonAPI::IMEnable() || !KLNewCommonAPI::chatDisable() || currentType() == KLTabType::Contacts)
        return;
    KLContactsModule* contacts = sharedContactsModule();
    const int64_t requests = contacts ? contacts->getUnreadSubscribeRequestCount() : 0;
    if (requests == 1) {
        KLSpeecher::speakString(KXBundleHelper::localizedString("LN_One_Contact_Request_61304"));
        return;
    }
    if (requests > 1 && requests <= kDockLabelLimit)
        KLSpeecher::speakString(ns::str::formatv(KXBundleHelper::localizedString("LN_Contact_Request_61304"), requests));
}

// --- Contact listeners and group toasts ---------------------------------------------------------

void KLMainTabsMgr::addContactListeners()
{
    ns::Weak<KLMainTabsMgr> weak = ns::weakRef(this);
    // The header's avatar follows the user's own entry.
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        users->addListenBuddiesUpdateByTarget(this, [weak](const std::vector<std::string>& jids) {
            auto self = weak.lock();
            const std::string me = KLNewCommonAPI::myJID();
            if (self && !me.empty() && std::find(jids.begin(), jids.end(), me) != jids.end())
                self->updateUserButton();
        });
    }
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts)
        return;
    auto withSelf = [weak](auto body) {
        return [weak, body](const std::string& key, const ns::Value& param, const ns::Error* error) {
            if (auto self = weak.lock())
                body(*self, key, param, error);
        };
    };
    using Self = KLMainTabsMgr;
    contacts->addListenBuddySubscribeRequestByTarget(
        this, withSelf([](Self& self, const std::string&, const ns::Value&, const ns::Error* error) {
            if (!error)
                self.onContactSubscribeRequest();
        }));
    contacts->addListenBuddySubscribeUpdateByTarget(
        this, withSelf([](Self& self, const std::string&, const ns::Value&, const ns::Error* error) {
            if (!error)
                self.onAppUnreadCountChange(nullptr);
        }));
    contacts->addListenBuddyGroupMembersAddByTarget(
        this, withSelf([](Self& self, const std::string& key, const ns::Value& param, const ns::Error* error) {
            self.buddyGroupMembersChange(key, param, true, error);
        }));
    contacts->addListenBuddyGroupMembersRemoveByTarget(
        this, withSelf([](Self& self, const std::string& key, const ns::Value& param, const ns::Error* error) {
            self.buddyGroupMembersChange(key, param, false, error);
        }));
    contacts->addListenBuddyGroupMembersMoveByTarget(
        this, withSelf([](Self& self, const std::string& key, const ns::Value& param, const ns::Error* error) {
            self.buddyGroupMembersChange(key, param["fromGroupId"].toString(), param["jids"], false, true, error);
        }));
    contacts->addListenBuddyGroupAddByTarget(
        this, withSelf([](Self& self, const std::string& key, const ns::Value&, const ns::Error* error) {
            self.buddyGroupOperated(key, 1, error);
        }));
    contacts->addListenBuddyGroupsRemoveByTarget(
        this, withSelf([](Self& self, const std::string& key, const ns::Value&, const ns::Error* error) {
            self.buddyGroupOperated(key, 3, error);
        }));
    contacts->addListenBuddyGroupUpdateByTarget(
        this, withSelf([](Self& self, const std::string& key, const ns::Value&, const ns::Error* error) {
            self.buddyGroupOperated(key, 2, error);
        }));
}

void KLMainTabsMgr::removeContactListeners()
{
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->removeAllListenByTarget(this);
}

void KLMainTabsMgr::showGroupToast(const std::string& text, const ns::Error* error)
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    if (!main || text.empty())
        return;
    auto toast = KLToast::toastWithType(error ? KLToast::Error : KLToast::Normal, text);
    toast->setAutoDisappear(true);
    main->toastCoordinator()->addToast(toast);
}

namespace {

std::string groupErrorText(const ns::Error& error)
{
    return error.message.empty() ? error.description() : error.message;
}

} // namespace

void KLMainTabsMgr::buddyGroupOperated(const std::string& groupId, int actionType, const ns::Error* error)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // Only changes the user started.
    if (!contacts || contacts->currentRequestId().empty())
        return;
    const ns::Ref<KLBuddyGroupAdapter> group = contacts->getBuddyGroupByXmppId(groupId);
    if (actionType != 1 && (!group || !group->isCustomGroup()))
        return;
    const std::string name = group ? group->m_gName : std::string();
    std::string text;
    switch (actionType) {
    case 3:
        text = ns::str::formatv(KXBundleHelper::localizedString("LN_Deleted_Group_43362"), name);
        break;
    case 2:
        text = ns::str::formatv(KXBundleHelper::localizedString("LN_Renamed_to_43362"), name);
        break;
    case 1:
        text = error ? groupErrorText(*error)
                     : ns::str::formatv(KXBundleHelper::localizedString("LN_Created_group_43362"), name);
        break;
    default:
        return;
    }
    showGroupToast(text, error);
}

void KLMainTabsMgr::buddyGroupMembersChange(const std::string& groupId, const ns::Value& members, bool isAdd,
                                            const ns::Error* error)
{
    buddyGroupMembersChange(groupId, std::string(), members, isAdd, false, error);
}

void KLMainTabsMgr::buddyGroupMembersChange(const std::string& groupId, const std::string& fromGroupId,
                                            const ns::Value& members, bool isAdd, bool isMove,
                                            const ns::Error* error)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts || contacts->currentRequestId().empty())
        return;
    if (groupId.empty() || (isMove && fromGroupId.empty()))
        return;
    const ns::Ref<KLBuddyGroupAdapter> group = contacts->getBuddyGroupByXmppId(groupId);
    if (!group || !group->isCustomGroup())
        return;
    if (error) {
        showGroupToast(groupErrorText(*error), error);
        return;
    }
    if (!members.isArray() || members.count() == 0)
        return;
    const std::string name = group->m_gName;
    auto localized = [](const char* key) { return KXBundleHelper::localizedString(key); };
    std::string text;
    if (isAdd) {
        std::vector<std::string> jids;
        for (size_t i = 0; i < members.count(); ++i)
            jids.push_back(members.at(i).toString());
        if (contacts->checkType(KLContactsModule::kOperationCopy, groupId, jids)) {
            text = ns::str::formatv(localized("LN_Copied_to_43362"), name);
        } else if (members.count() == 1) {
            KLUserModule* users = KLUserModule::shareInstance();
            ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jids.front()) : nullptr;
            text = ns::str::formatv(localized("LN_Added_%@_to_%@_43362"), buddy ? buddy->m_screenName : std::string(),
                                    name);
        } else {
            text = ns::str::formatv(localized("LN_Added_%ld_Contacts_to_%@_43362"), int64_t(members.count()), name);
        }
    } else {
        text = ns::str::formatv(localized(isMove ? "LN_Move_To_%@_43362" : "LN_Removed_from_43362"), name);
    }
    showGroupToast(text, nullptr);
}
