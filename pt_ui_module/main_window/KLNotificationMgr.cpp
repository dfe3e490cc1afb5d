/*
 * Delivers alerts to the user notification centre for chat messages, contact requests and upcoming
 * meetings, and acts on the user's answer. The one shared object is the centre's delegate and,
 * after initComponents, listens to the contacts module. What an alert is about travels in its
 * userInfo: delivery writes keys there, and didActivateNotification and didDismissAlert read them
 * back to open a chat, send a reply, start a meeting or take the alert away. Reminders are also
 * found again by their identifier. systemVersion gates the work: 8 for chat alerts, 9 for replies,
 * pictures, reminders and removal.
 */
#include "main_window/KLNotificationMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "chats/KLChatsMgr.h"
#include "home/KLMeetingListItem.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ProcessInfo.h"
#include "ns/String.h"

#include <charconv>
#include <iterator>

namespace {

// Returns a reference to the slot itself, so callers can fill and empty it; the slot is created on
// first use.
ns::Ref<KLNotificationMgr>& sharedNotificationMgrRef()
{
    static ns::Ref<KLNotificationMgr> shared;
    return shared;
}

ns::UserNotificationCenter& notificationCentre()
{
    return ns::UserNotificationCenter::defaultUserNotificationCenter();
}

std::string notificationLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// A message type's preview text, one-to-one and group.
struct NotificationPreviewRow {
    int64_t type;
    const char* single;
    const char* group;
};

// The texts are keys for the localised strings. Several types may share a text, but each type has
// one row, since the search stops at the first match. A type without a row keeps the preview it
// had before the search.
constexpr NotificationPreviewRow kNotificationPreviewRows[] = {
    {1, "LN_IM_Notification_Image_31106", "LN_IM_Notification_Group_Image_31106"},
    {5, "LN_IM_Notification_Image_31106", "LN_IM_Notification_Group_Image_31106"},
    {6, "LN_IM_Notification_Image_31106", "LN_IM_Notification_Group_Image_31106"},
    {12, "LN_IM_Notification_Image_31106", "LN_IM_Notification_Group_Image_31106"},
    {2, "LN_IM_Notification_Voice_31106", "LN_IM_Notification_Group_Voice_31106"},
    {10, "LN_IM_Notification_File_31106", "LN_IM_Notification_Group_File_31106"},
    {15, "LN_IM_Notification_File_31106", "LN_IM_Notification_Group_File_31106"},
    {11, "[New notification]", "[New notification]"},
    {14, "[New notification]", "[New notification]"},
    {13, "LN_Code_Snippet_Notification_31934", "LN_Code_Snippet_Notification_Group_31934"},
    {50, "Missed Call", "Missed Call"},
    {51, "LN_Call_Accepted_35364", "LN_Call_Accepted_35364"},
    {52, "Incoming Call - Declined", "Incoming Call - Declined"},
    {53, "LN_Call_Incoming_35364", "LN_Call_Incoming_35364"},
    {54, "LN_Call_Canceled_46215", "LN_Call_Canceled_46215"},
    {55, "LN_is_Outgoint_Call_54635", "LN_is_Outgoint_Call_54635"},
};

// These two types name the sender inside the text instead of the title, and in a group they take
// the group's picture.
bool isNoticeMessageType(int64_t type)
{
    return type == 11 || type == 14;
}

// Whether a UTF-16 index falls between the two halves of a surrogate pair.
bool splitsSurrogatePair(const std::u16string& text, size_t index)
{
    // The mask keeps the top six bits, which mark low halves as 0xDC00 and high halves as 0xD800.
    // For the pair D83D DE00 at indexes 0 and 1, index 1 is a split, while 0 and 2 are not.
    return index > 0 && index < text.size() && (text[index] & 0xFC00) == 0xDC00 &&
           (text[index - 1] & 0xFC00) == 0xD800;
}

// The body with the built-in emoji ranges shown as their shortcodes. The
// ranges come from another user's message: each is used only when it lies
// inside the text as it is at that moment (ranges run from the last to the
// first, and each replacement changes the length), names a built-in emoji
// and cuts no character in half; the others are dropped.
std::string notificationPreviewWithEmoji(const std::string& body, const KLMessageExtension& extension)
{
    // Range positions count UTF-16 units, so the work is done in that form and converted back at
    // the end.
    std::u16string text = ns::str::toUtf16(body);
    // With ranges 2 to 4 and 6 to 8, replacing the later one first leaves units 2 to 4 where they
    // were, even if the shortcode is longer than two units.
    for (auto it = extension.emojiRanges.rbegin(); it != extension.emojiRanges.rend(); ++it) {
        const KLMessageEmojiRange& range = *it;
        if (range.start >= range.end || range.end > text.size() || range.emojiIndex >= KLNewCommonAPI::kBuiltInEmojiCount)
            continue;
        if (splitsSurrogatePair(text, range.start) || splitsSurrogatePair(text, range.end))
            continue;
        text.replace(range.start, range.end - range.start,
                     ns::str::toUtf16(KLNewCommonAPI::builtInEmojiShortcode(uint32_t(range.emojiIndex))));
    }
    return ns::str::fromUtf16(text);
}

// The preview text of a message (P): the body with its emoji, then the
// text of its kind for a supported message.
std::string notificationPreviewText(const KLMessageAdapter& message, bool group, bool screenLocked)
{
    std::string preview = message.m_msgBody;
    const bool decrypted = message.m_msgState == KLMessageAdapter::kStateDecrypted;
    // An end-to-end encrypted message that is not decrypted skips the emoji step; the last step
    // below replaces its preview anyway if the message is supported.
    if (!message.isE2EMessage || decrypted) {
        if (const std::optional<KLMessageExtension> extension = message.messageExtention())
            preview = notificationPreviewWithEmoji(preview, *extension);
    }
    if (!message.m_isSupportedMessage)
        return preview;
    // The steps from here on run from weakest to strongest, each overwriting the one before. With
    // the screen locked, a type 1 message first gets the general text and then its row's text,
    // while a type without a row stays with the general text.
    if (screenLocked)
        preview = notificationLocalized(group ? "LN_IM_Notification_Group_Text_31106" : "LN_IM_Notification_Text_31106");
    for (const NotificationPreviewRow& row : kNotificationPreviewRows) {
        if (row.type == message.m_msgType) {
            preview = notificationLocalized(group ? row.group : row.single);
            break;
        }
    }
    // Comes last so that it wins over the text of the message's kind.
    if (message.isE2EMessage && !decrypted)
        preview = notificationLocalized(group ? "LN_IM_Notification_Group_Encrypted_Text_31106"
                                              : "LN_IM_Notification_Encrypted_Text_31106");
    return preview;
}

// The picture beside a chat alert: the sender's for a group message, else
// the group's generated picture; the other person's for a one-to-one chat.
ns::Ref<ns::Image> notificationContentImage(const KLMessageAdapter& message, bool group, const std::string& sessionId)
{
    // In a one-to-one chat the session ID serves as the other person's user ID.
    if (!group)
        return KLNewCommonAPI::getUserAvatarByID(sessionId);
    ns::Ref<ns::Image> image;
    // A notice type leaves image empty on purpose and so falls through to the group's picture, as
    // does a sender without an avatar.
    if (!isNoticeMessageType(message.m_msgType))
        image = KLNewCommonAPI::getUserAvatarByID(message.m_senderID);
    if (image)
        return image;
    ns::Ref<ns::Image> icon = ns::Image::named(KLNotificationMgr::kGroupIconImage);
    // The session ID goes into the generated picture together with the icon; without the icon the
    // alert has no picture.
    return icon ? KLPTRoundImageView::generateImageWithIcon(icon, sessionId, icon->size()) : nullptr;
}

// Indexed by the action type, so the order must stay that of kSubscribeRequest, kSubscribeAccepted
// and kSubscribeDeclined.
constexpr const char* kSubscribeTexts[] = {"requests to add you as a contact", "accepted your contact request",
                                           "declined your contact request"};

// A meeting number written in decimal; nullopt for anything else, and for
// numbers not above 0, which name no meeting.
std::optional<int64_t> notificationMeetingNumber(const std::string& text)
{
    int64_t number = 0;
    const char* end = text.data() + text.size();
    // The whole string must be consumed: "123456789" gives that number, "123 456" stops at the
    // space and gives nullopt, and a value too large for 64 bits comes back as an error.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end || number <= 0)
        return std::nullopt;
    return number;
}

} // namespace

// --- Lifecycle -------------------------------------------------------------------------------

KLNotificationMgr* KLNotificationMgr::sharedInstance()
{
    // The first call, or the first after a release, creates the object and makes it the centre's
    // delegate. The returned pointer does not own it, so it must not be kept past releaseInstance.
    auto& shared = sharedNotificationMgrRef();
    if (!shared) {
        shared = ns::make<KLNotificationMgr>();
        notificationCentre().setDelegate(shared.get());
    }
    return shared.get();
}

void KLNotificationMgr::releaseInstance()
{
    // cleanUp runs before the reference is dropped, so the contacts module and the centre let go
    // of the object while it still exists.
    if (auto& shared = sharedNotificationMgrRef())
        shared->cleanUp();
    sharedNotificationMgrRef().reset();
}

void KLNotificationMgr::resetForTesting()
{
    // Unlike releaseInstance, this drops the reference without running cleanUp.
    sharedNotificationMgrRef().reset();
}

KLNotificationMgr::KLNotificationMgr()
{
    pttrace::record("new KLNotificationMgr");
}

KLNotificationMgr::~KLNotificationMgr() = default;

void KLNotificationMgr::initComponents()
{
    pttrace::record("KLNotificationMgr.initComponents");
    // Set even when there is no contacts module and so nothing to listen to.
    started_ = true;
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts)
        return;
    // Clears earlier registrations first, so a second initComponents does not make one event raise
    // two alerts.
    contacts->removeAllListenByTarget(this);
    auto weakThis = ns::weakRef(this);
    // Makes one callback per action type, as the module's events do not carry it. The callbacks
    // hold the manager weakly, so being registered does not keep it alive, and an event that
    // reports an error raises no alert.
    const auto listener = [weakThis](int actionType) {
        return [weakThis, actionType](const std::string& jid, const ns::Value&, const ns::Error* error) {
            auto self = weakThis.lock();
            if (self && !error)
                self->notifySubscribeRequestWithPeerJid(jid, actionType);
        };
    };
    contacts->addListenBuddySubscribeRequestByTarget(this, listener(kSubscribeRequest));
    contacts->addListenBuddySubscribeAcceptedByTarget(this, listener(kSubscribeAccepted));
    contacts->addListenBuddySubscribeDeniedByTarget(this, listener(kSubscribeDeclined));
}

void KLNotificationMgr::cleanUp()
{
    pttrace::record("KLNotificationMgr.cleanUp");
    started_ = false;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->removeAllListenByTarget(this);
    // Another object may have become the delegate since; it is left in place.
    if (notificationCentre().delegate() == this)
        notificationCentre().setDelegate(nullptr);
}

// Reduces the system version to one number for the gates: 10.9 gives 9 and 11.0 gives 99, so a
// test for at least 9 passes on both.
int KLNotificationMgr::systemVersion()
{
    const auto version = ns::ProcessInfo::processInfo().operatingSystemVersion();
    // The gates count the releases of the tenth major version; later majors
    // have everything.
    return version.majorVersion > 10 ? 99 : int(version.minorVersion);
}

// --- Delivering ------------------------------------------------------------------------------

void KLNotificationMgr::showMsgNotificationWithMsgId(const std::string& msgId, const std::string& senderId,
                                                     const std::string& sessionId, bool isScreenSaving,
                                                     bool isPromptVoice)
{
    // An alert needs all three IDs: the session to find the message and to go into userInfo, the
    // sender to tell the user's own messages from others'.
    if (msgId.empty() || senderId.empty() || sessionId.empty() || systemVersion() < 8)
        return;
    const ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::chatSessionWithID(sessionId);
    const ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(msgId) : nullptr;
    if (!message)
        return;
    // The user's own messages raise no alert, and neither does any message while the user's own ID
    // is unknown, since the two could not be told apart.
    const std::string me = KLNewCommonAPI::myJID();
    if (me.empty() || me == senderId)
        return;

    const bool group = session->isGroup();
    const std::string preview = notificationPreviewText(*message, group, isScreenSaving);
    const std::string sessionTitle = session->getSessionTitle().value_or("");
    const std::string& sender = message->m_senderName;
    const bool notice = isNoticeMessageType(message->m_msgType);
    auto note = ns::make<ns::UserNotification>();
    // An ordinary group message from Ann in Team has both names in its title and the bare preview
    // as text. A notice there has the title "Team" and the text "Ann: " followed by the preview.
    // Outside groups a notice takes that second form when its session is not the sender's own;
    // everything else is titled with the sender.
    if (group && notice) {
        note->title = sessionTitle;
        note->informativeText = ns::str::formatv("%@: %@", sender, preview);
    } else if (group) {
        note->title = ns::str::formatv(notificationLocalized("LN_IM_Notification_Title_%@_In_%@_31106"), sender,
                                       sessionTitle.empty() ? std::string("Group") : sessionTitle);
        note->informativeText = preview;
    } else if (notice && message->sessionID != message->m_senderID) {
        note->title = sessionTitle;
        note->informativeText = ns::str::formatv("%@: %@", sender, preview);
    } else {
        note->title = sender;
        note->informativeText = preview;
    }
    if (isPromptVoice)
        note->soundName = ns::UserNotificationDefaultSoundName;
    // The session ID is what a click opens, what a reply is sent to and what the removal below
    // looks for.
    note->userInfo = {{kSessionIDKey, sessionId}};
    if (systemVersion() >= 9) {
        note->contentImage = notificationContentImage(*message, group, sessionId);
        note->hasReplyButton = true;
    }
    // Removing the chat's earlier alert before delivering keeps a busy chat from piling them up.
    // Before version 9 the lookup finds nothing, so nothing is removed there.
    removeUserNotificationWithSessionID(sessionId);
    // Set again at each chat alert, so that clicks reach this object even if the delegate has
    // changed since sharedInstance set it.
    notificationCentre().setDelegate(this);
    notificationCentre().deliverNotification(note);
}

void KLNotificationMgr::notifySubscribeRequestWithPeerJid(const std::string& jid, int actionType)
{
    // The range check also guards the index into kSubscribeTexts below.
    if (jid.empty() || actionType < kSubscribeRequest || actionType > kSubscribeDeclined)
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> contact = users ? users->getBuddyByJId(jid) : nullptr;
    if (!contact)
        return;
    const std::string text = notificationLocalized(kSubscribeTexts[actionType]);
    // Asks for an update when the email or the screen name is missing; both are read after this
    // point.
    if (contact->m_email.empty() || contact->m_screenName.empty())
        contact->update();
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    // The name is the screen name, else the requestMsg of the last subscribe request from this
    // person. A declined request from someone who is not a contact shows the email instead, even
    // when a screen name is known. The email is also the last resort, and with no name at all the
    // text stands alone.
    std::string name = contact->m_screenName;
    if (name.empty() && contacts)
        if (ns::Ref<KLSubscribeRequestAdapter> request = contacts->getLastSubscribeByJid(jid))
            name = request->requestMsg;
    if (actionType == kSubscribeDeclined && !(contacts && contacts->isMyContact(jid)))
        name = contact->m_email;
    if (name.empty())
        name = contact->m_email;
    auto note = ns::make<ns::UserNotification>();
    note->informativeText = name.empty() ? text : ns::str::formatv("%@ %@", name, text);
    // onClickNoSessionIDUserNotification reads these two keys back. There is no session ID, which
    // is how a click finds its way to that method.
    note->userInfo = {{kJidKey, jid}, {kActionTypeKey, int64_t{actionType}}};
    note->soundName = ns::UserNotificationDefaultSoundName;
    notificationCentre().deliverNotification(note);
}

void KLNotificationMgr::upcomingMeetingReminderWithMeetingInfo(const ns::Dict& info)
{
    if (systemVersion() < 9)
        return;
    // A missing key reads as an empty string here and as 0 in the next helper, so info may be
    // incomplete.
    const auto text = [&info](const char* key) {
        const auto it = info.find(key);
        return it == info.end() ? std::string() : it->second.toString();
    };
    const auto number = [&info](const char* key) {
        const auto it = info.find(key);
        return it == info.end() ? int64_t{0} : it->second.toInt64();
    };
    const std::string reminderId = text(kReminderIDKey);
    // Action 1 withdraws the reminder, 0 shows it, and other values do nothing. A missing action
    // reads as 0 and therefore shows it.
    const int64_t action = number(kReminderActionTypeKey);
    if (action == 1) {
        removeUserNotificationWithReminderID(reminderId);
        return;
    }
    if (action != 0)
        return;
    const std::string meetingNumber = text(kMeetingNumStrKey);
    const std::string vanity = text(kVanityMeetingIDKey);
    // For display the meeting number comes before the vanity ID; userInfo below stores the two
    // separately, because starting the meeting treats them differently.
    const std::string meetingId = !meetingNumber.empty() ? meetingNumber : vanity;
    const std::string location = text(kMeetingLocationKey);
    // The count comes first because at throws when the key is absent; a missing key means
    // starting, not joining.
    const bool joining = info.count(kReminderTypeKey) && info.at(kReminderTypeKey).toBool();

    auto note = ns::make<ns::UserNotification>();
    note->identifier = reminderId;
    note->title = text(kMeetingTitleKey);
    // A missing time reads as 0 and gives the "now" text. 1 has its own singular text, and 5 goes
    // into the plural format.
    const int64_t minutes = number(kReminderTimeKey);
    if (minutes == 0)
        note->subtitle = notificationLocalized("LN_Now_41652");
    else if (minutes == 1)
        note->subtitle = notificationLocalized("LN_In_1_Min_41652");
    else
        note->subtitle = ns::str::formatv(notificationLocalized("LN_In_%d_Mins_41652"), minutes);
    if (!meetingId.empty() && !location.empty())
        note->informativeText = ns::str::formatv(notificationLocalized("LN_%@_Meeting_ID_%@_41652"), location, meetingId);
    else if (!meetingId.empty())
        note->informativeText = ns::str::formatv(notificationLocalized("LN_Meeting_ID_%@_41652"), meetingId);
    else
        note->informativeText = location;
    note->hasActionButton = !meetingId.empty();
    // Without a number or vanity ID there is nothing to start, so the alert gets no action button
    // and no userInfo. It then lacks the type key too, and can be found by its identifier but not
    // by type.
    if (!meetingId.empty()) {
        note->userInfo = {{kMeetingIDKey, meetingNumber},
                          {kTypeNumKey, joining},
                          {kNotifiTypeKey, kReminderNotifiType},
                          {kVanityMeetingIDKey, vanity},
                          {kMeetingEncodedPasswordKey, text(kMeetingEncodedPasswordKey)}};
        note->actionButtonTitle = notificationLocalized(joining ? "Join" : "Start");
    }
    note->otherButtonTitle = notificationLocalized("Close");
    note->privateValues = {{"_showsButtons", true}, {"_identityImage", "reminder"}};
    // A later reminder with the same ID replaces the earlier one: the alert for 5 minutes gives
    // way to the one for 1 minute.
    removeUserNotificationWithReminderID(reminderId);
    notificationCentre().deliverNotification(note);
}

// --- Delivered notifications -----------------------------------------------------------------

ns::Ref<ns::UserNotification> KLNotificationMgr::hasDeliveredNotificationWithSessionID(const std::string& sessionId) const
{
    // An empty ID matches nothing, and neither does anything before version 9; callers treat both
    // like an alert that is not there. The first match is returned.
    if (sessionId.empty() || systemVersion() < 9)
        return nullptr;
    for (const auto& note : notificationCentre().deliveredNotifications()) {
        const auto it = note->userInfo.find(kSessionIDKey);
        if (it != note->userInfo.end() && it->second.toString() == sessionId)
            return note;
    }
    return nullptr;
}

ns::Ref<ns::UserNotification> KLNotificationMgr::hasDeliveredNotificationWithReminderID(
    const std::string& reminderId) const
{
    // This class sets an identifier on reminders alone, so an empty ID is refused rather than
    // compared with alerts that may have none.
    if (reminderId.empty() || systemVersion() < 9)
        return nullptr;
    for (const auto& note : notificationCentre().deliveredNotifications()) {
        if (note->identifier == reminderId)
            return note;
    }
    return nullptr;
}

void KLNotificationMgr::removeUserNotificationWithSessionID(const std::string& sessionId)
{
    if (auto note = hasDeliveredNotificationWithSessionID(sessionId))
        notificationCentre().removeDeliveredNotification(note.get());
}

void KLNotificationMgr::removeUserNotificationWithReminderID(const std::string& reminderId)
{
    if (auto note = hasDeliveredNotificationWithReminderID(reminderId))
        notificationCentre().removeDeliveredNotification(note.get());
}

void KLNotificationMgr::deliverAllReminderNotification()
{
    // Delivers nothing: it removes the delivered reminders, recognised by the type key in their
    // userInfo, and leaves chat and contact alerts in place.
    if (systemVersion() < 9)
        return;
    // The list is kept in a local of its own, so the removals in the loop do not change what it
    // runs over.
    const auto delivered = notificationCentre().deliveredNotifications();
    for (const auto& note : delivered) {
        const auto it = note->userInfo.find(kNotifiTypeKey);
        if (it != note->userInfo.end() && it->second.toString() == kReminderNotifiType)
            notificationCentre().removeDeliveredNotification(note.get());
    }
}

// --- Centre delegate -------------------------------------------------------------------------

void KLNotificationMgr::didActivateNotification(ns::UserNotificationCenter* center, ns::UserNotification* notification)
{
    if (!center || !notification)
        return;
    // Opening a chat or starting a meeting may run code that releases the shared manager, so it is
    // held until the end.
    auto protect = ns::protect(this);
    // info and reply refer into the notification, and it is removed from the centre before the
    // last use of them; this reference keeps it alive.
    auto keep = ns::refOf(notification);
    const ns::Dict& info = notification->userInfo;
    const auto text = [&info](const char* key) {
        const auto it = info.find(key);
        return it == info.end() ? std::string() : it->second.toString();
    };
    const bool hasKey = [&info](const char* key) { return info.find(key) != info.end(); }(kUserAvailableKey);
    const std::optional<std::string>& reply = notification->response;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLChatsMgr* chats = ui ? ui->chatMgr() : nullptr;

    if (hasKey) {
        const std::string contact = text(kUserAvailableKey);
        // A reply is sent to the contact as a chat message. Without one, a known contact's chat
        // opens; with chat disabled, a click on the action button invites the contact to a meeting
        // and a click elsewhere on the alert does nothing here.
        if (reply) {
            if (chats)
                chats->sendMessageByNotificationWith(contact, *reply);
        } else if (KLUserModule* users = KLUserModule::shareInstance(); users && users->getBuddyByJId(contact)) {
            if (!KLNewCommonAPI::chatDisable())
                KLPTUIApi::startChatBySessionId(contact);
            else if (notification->activationType == ns::UserNotificationActivationType::ActionButtonClicked)
                KLStartMeetingHelper::inviteMeetingWithFriendJid(contact);
        }
        KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
        // A toast about the same contact has been answered too, so it goes whichever way the alert
        // was used.
        if (KLToastCoordinator* toasts = main ? main->toastCoordinator() : nullptr) {
            if (auto toast = toasts->fetchToastWithIdentifier(contact))
                toasts->removeToast(toast.get());
        }
    }
    const int version = systemVersion();
    const std::string sessionId = text(kSessionIDKey);
    // With a session ID, a reply is sent to that chat and a plain click opens it. Without one, the
    // alert is tried as a contact request and removed from the centre in either case. A reminder
    // passes through that branch as well, where it has no jid and nothing opens.
    if (version >= 9 && reply) {
        if (!sessionId.empty()) {
            if (chats)
                chats->sendMessageByNotificationWith(sessionId, *reply);
            removeUserNotificationWithSessionID(sessionId);
        } else {
            onClickNoSessionIDUserNotification(notification);
            center->removeDeliveredNotification(notification);
        }
    } else if (version >= 8) {
        if (!sessionId.empty()) {
            KLPTUIApi::startChatBySessionId(sessionId);
            if (version >= 9)
                removeUserNotificationWithSessionID(sessionId);
        } else {
            onClickNoSessionIDUserNotification(notification);
            center->removeDeliveredNotification(notification);
        }
    }
    // Runs after the branches above, whichever was taken. Chat and contact alerts carry no meeting
    // keys, so they get false here.
    if (version >= 9 && startMeetingOfReminder(*notification))
        removeUserNotificationWithReminderID(notification->identifier);
}

// Returns whether the alert named a meeting. A usable number wins: with the joining flag it goes
// into an item with the password, without the flag it is started by number alone. Text such as "0"
// or "12 34" is no usable number and falls through to the vanity ID, whose item carries the number
// 0.
bool KLNotificationMgr::startMeetingOfReminder(const ns::UserNotification& notification)
{
    const ns::Dict& info = notification.userInfo;
    const auto text = [&info](const char* key) {
        const auto it = info.find(key);
        return it == info.end() ? std::string() : it->second.toString();
    };
    const std::string password = text(kMeetingEncodedPasswordKey);
    if (const std::optional<int64_t> number = notificationMeetingNumber(text(kMeetingIDKey))) {
        const auto joining = info.find(kTypeNumKey);
        if (joining != info.end() && joining->second.toBool())
            KLStartMeetingHelper::startMeeting(KLMeetingListItem::reminderItemWithNumber(*number, password, {}));
        else
            KLStartMeetingHelper::startWithMeetingId(*number);
        return true;
    }
    const std::string vanity = text(kVanityMeetingIDKey);
    if (vanity.empty())
        return false;
    KLStartMeetingHelper::startMeeting(KLMeetingListItem::reminderItemWithNumber(0, password, vanity));
    return true;
}

// Handles a click on a contact request alert; an alert without a jid, such as a reminder, is
// ignored.
void KLNotificationMgr::onClickNoSessionIDUserNotification(ns::UserNotification* notification)
{
    if (!notification || systemVersion() < 8)
        return;
    const ns::Dict& info = notification->userInfo;
    const auto jidIt = info.find(kJidKey);
    const std::string jid = jidIt == info.end() ? std::string() : jidIt->second.toString();
    if (jid.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const auto actionIt = info.find(kActionTypeKey);
    // A missing action type becomes -1, which the range check below rejects.
    const int64_t action = actionIt == info.end() ? -1 : actionIt->second.toInt64();
    // With no subscribe requests counted by the messenger, the click opens nothing.
    if (!messenger || messenger->getSubscribeRequestCount() == 0 || action < kSubscribeRequest ||
        action > kSubscribeDeclined)
        return;
    // With chat disabled the person's contact details open; otherwise it is the shared
    // contact-request session, not a chat with that person.
    if (KLNewCommonAPI::chatDisable())
        KLPTUIApi::openContactDetailByUserId(jid);
    else
        KLPTUIApi::startChatBySessionId(kContactRequestSessionID);
}

void KLNotificationMgr::didDismissAlert(ns::UserNotificationCenter* center, ns::UserNotification* notification)
{
    // Dismissing matters for reminders alone; other alerts are left as they are. The removal goes
    // by identifier, so a reminder whose identifier is empty is not looked for.
    if (!center || !notification || systemVersion() < 9)
        return;
    const auto it = notification->userInfo.find(kNotifiTypeKey);
    if (it != notification->userInfo.end() && it->second.toString() == kReminderNotifiType)
        removeUserNotificationWithReminderID(notification->identifier);
}
