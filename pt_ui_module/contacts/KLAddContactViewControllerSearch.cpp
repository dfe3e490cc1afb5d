// The add-contact sheet's flow: the user ID typed, resolved by the core to
// an address, searched in the directory, among the user's own buddies and
// by e-mail, and the contact request with its result. Nothing is added or
// sent before the user confirms what was found.
#include "contacts/KLAddContactViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "login/KLLoginMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"

#include <algorithm>

namespace kl_add_contact_search {

// Names the delayed call that sendContactRequest starts, so that a later request or an answer in
// addContactCallBack can cancel it. Starting and cancelling must use the same name.
constexpr char kRequestTimeoutName[] = "contactRequestTimeout";

// Text attributes for the line showFoundContact builds: bold for the buddy's name, regular for the
// words after it. Both parts take the same centred style, so they read as one line.
ns::Dict infoAttributes(bool bold)
{
    auto centred = ns::ParagraphStyle::defaultStyle();
    centred->alignment = ns::TextAlignment::Center;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(bold ? ns::Font::boldSystemFont(13) : ns::Font::systemFont(13));
    // The colour components are fractions from 0 to 1. Dividing by 255.0 keeps the division in
    // floating point: 58 / 255.0 is about 0.23, while 58 / 255 in integers would be 0.
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::rgb(58 / 255.0, 60 / 255.0, 62 / 255.0));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(centred);
    return attributes;
}

} // namespace kl_add_contact_search


// --- Registration --------------------------------------------------------------------------------

void KLAddContactViewController::registerNotification()
{
    // A second registration would deliver each answer twice, so the flag makes repeated calls
    // harmless. unRegisterNotification clears it, after which the sheet can register again.
    if (registered_)
        return;
    registered_ = true;
    // The callbacks hold only a weak reference. They neither keep the sheet alive nor touch it
    // once it is gone, since lock() then gives null and the call does nothing.
    ns::Weak<ns::Object> weak = weak_from_this();
    if (KLContactsModule* contacts = KLContactsModule::shareInstance()) {
        contacts->addListenAddContactByTarget(
            this, [weak](const std::string& jid, const ns::Value& param, const ns::Error* error) {
                auto self = std::static_pointer_cast<KLAddContactViewController>(weak.lock());
                // An answer carrying an error is dropped here and doesn't cancel the timer, so a
                // waiting request ends through requestTimedOut instead.
                if (self && !error)
                    self->addContactCallBack(jid, param);
            });
    }
    ns::NotificationCenter::defaultCenter().addObserver(this, kNoti_PT_AddContact, nullptr,
                                                        [weak](const ns::Notification& notification) {
                                                            if (auto self = std::static_pointer_cast<
                                                                    KLAddContactViewController>(weak.lock()))
                                                                self->handleAddContact(notification);
                                                        });
}

void KLAddContactViewController::unRegisterNotification()
{
    if (!registered_)
        return;
    registered_ = false;
    // Both removals go by this object as the key, the same one registerNotification passed, so
    // they need no stored tokens.
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->removeAllListenByTarget(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Entry ---------------------------------------------------------------------------------------

std::string KLAddContactViewController::trimmedFieldText() const
{
    return addContactTextField_ ? ns::str::trimWhitespaceAndNewline(addContactTextField_->stringValue())
                                : std::string();
}

// Accepts exactly 11 bytes, each an ASCII digit. "12345678901" passes, while "+1234567890" also
// has 11 bytes but fails on the plus sign. Spaces inside the number fail too, as callers trim only
// the ends.
bool KLAddContactViewController::isValidPhoneNum(const std::string& text)
{
    if (text.size() != 11)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The checks run in a fixed order: empty text disables the button whatever the lock says, a
// running lock then leaves everything as it is, and only after that is the number's form looked
// at.
void KLAddContactViewController::checkStatusWhenInputChange()
{
    const std::string text = trimmedFieldText();
    if (text.empty()) {
        if (addContactAddButton_)
            addContactAddButton_->setEnabled(false);
        return;
    }
    // While the lock set off by a kLockErrorCode answer in searchBuddyByEmail still runs, typing
    // must not hide its error, so nothing is changed.
    if (isLockRunning())
        return;
    // Here the lock is over or was never set, so its date is dropped before the text is judged.
    lockAddContactDate_.reset();
    if (isValidPhoneNum(text)) {
        hideAddContactError();
        return;
    }
    if (addContactAddButton_)
        addContactAddButton_->setEnabled(false);
}

bool KLAddContactViewController::getContactEmailByContactID(const std::string& contactId)
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return helper && helper->getContactEmailByContactID(contactId);
}

// Reads the address that the core resolved for the last contact ID. It is meaningful only after
// the notification has reported code 0, which is when handleAddContact calls it. Without a helper
// the result is empty.
std::string KLAddContactViewController::getContactEmail()
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return helper ? helper->getContactEmail() : std::string();
}

void KLAddContactViewController::addContactButtonClick(ns::Object*)
{
    auto protect = ns::protect(this);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Checked before the core is asked, because without a connection the user gets the network
    // error at once instead of waiting for a notification.
    if (!messenger || !messenger->isConnectionGood()) {
        showAddContactError(KXBundleHelper::localizedString(kNetworkErrorKey));
        return;
    }
    // The answer comes as "kNoti_PT_AddContact"; the entry page waits for it.
    getContactEmailByContactID(trimmedFieldText());
}

// --- Resolution and searches ---------------------------------------------------------------------

void KLAddContactViewController::handleAddContact(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    const ns::Value param = KXPTSinkEventHandler::parseNotify(notification);
    // A notification without a value becomes -1, which matches neither code handled below and is
    // therefore ignored, not mistaken for the success code 0.
    const int64_t code = param.isNil() ? -1 : param.toInt64();
    pttrace::record("KLAddContactViewController.handleAddContact(" + std::to_string(code) + ")");
    if (code == 0) {
        doSearchActionWithKey(getContactEmail());
        return;
    }
    // Of the codes other than 0 only 2 is shown to the user; the rest leave the page as it stands.
    if (code != 2)
        return;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
    // The login manager's own text is preferred as the more exact reason. The general network
    // error stands in when there is no manager or its text is empty.
    std::string reason = login ? login->getLastloginError4Brontel() : std::string();
    if (reason.empty())
        reason = KXBundleHelper::localizedString(kNetworkErrorKey);
    showAddContactError(reason);
}

void KLAddContactViewController::doSearchActionWithKey(const std::string& key)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLBuddyAdapter> me = messenger ? messenger->getMyself() : nullptr;
    // Users can't add themselves: a key equal to their own address starts no search. An own
    // address that is empty is not compared, so an empty key doesn't count as a match.
    if (me && !me->m_email.empty() && me->m_email == key)
        return;
    searchBuddyByKey(key);
}

// First step of the search. Accounts found by key are offered at once; otherwise the user's own
// buddies with that address are tried, and last the search by e-mail. isSearchingByKey_ tells
// updateUIWithJids which step a match came from.
void KLAddContactViewController::searchBuddyByKey(const std::string& key)
{
    isAlreadyFriend_ = false;
    isSearchingByKey_ = true;
    // Set before the search starts, because the answer is compared with it. If the user searches A
    // and then B, the late answer for A no longer matches and is dropped.
    currentSearchEmail_ = key;
    showLoadingView();
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    ns::Weak<ns::Object> weak = weak_from_this();
    users->searchBuddy(key, [weak](const std::string& searched, const std::vector<std::string>& jids,
                                   const ns::Error*) {
        auto self = std::static_pointer_cast<KLAddContactViewController>(weak.lock());
        if (!self || !self->isSearchingByKey_ || searched != self->currentSearchEmail_)
            return;
        auto protect = ns::protect(self.get());
        if (!jids.empty()) {
            // isSearchingByKey_ is still true here, so a match that is not yet a contact is
            // offered as SameOrgAdd and not as a contact request.
            self->updateUIWithJids(jids);
            return;
        }
        // Cleared before the fallbacks, so that matches from them lead to a contact request and a
        // repeated answer to the key search is ignored.
        self->isSearchingByKey_ = false;
        // Known buddies with that address whose accounts are still active.
        std::vector<std::string> kept;
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        KLUserModule* module = KLUserModule::shareInstance();
        if (messenger && module) {
            for (const std::string& jid : messenger->getJidsByEmail(self->currentSearchEmail_)) {
                const ns::Ref<KLBuddyAdapter> buddy = module->getBuddyByJId(jid);
                if (!buddy)
                    continue;
                // The account state is refreshed first, because the two flags tested next would
                // otherwise be those of an earlier moment.
                buddy->updateAccountState();
                if (!buddy->isTerminated && !buddy->isDeactivated)
                    kept.push_back(jid);
            }
        }
        if (!kept.empty()) {
            // Must be set before updateUIWithJids, as showFoundContact reads it to choose the
            // text.
            self->isAlreadyFriend_ = true;
            self->updateUIWithJids(kept);
            return;
        }
        self->searchBuddyByEmail(self->currentSearchEmail_);
    });
}

// Last step of the search. A match leads to a contact request, no match to the e-mail invitation,
// and an error to its message.
void KLAddContactViewController::searchBuddyByEmail(const std::string& email)
{
    isSearchingByKey_ = false;
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    if (!KLUtil::isValidEmail(email)) {
        // The directory is never asked about something that is not an address.
        showAddContactError(KXBundleHelper::localizedString(kNetworkErrorKey));
        return;
    }
    ns::Weak<ns::Object> weak = weak_from_this();
    users->searchBuddyByEmail(email, [weak](const std::string& searched, const std::vector<std::string>& jids,
                                            const ns::Error* error) {
        auto self = std::static_pointer_cast<KLAddContactViewController>(weak.lock());
        // Only the answer for the latest address counts; one for an earlier search would put the
        // wrong person on the page.
        if (!self || searched != self->currentSearchEmail_)
            return;
        auto protect = ns::protect(self.get());
        if (error) {
            // This code means that adding is locked for a while. The moment is noted before the
            // timeout check starts, and checkStatusWhenInputChange leaves the page alone until the
            // lock ends.
            if (error->code == kLockErrorCode) {
                self->lockAddContactDate_ = ns::Date::now();
                self->startTimeoutCheck();
            }
            self->showAddContactError(error->message);
            return;
        }
        if (!jids.empty()) {
            self->updateUIWithJids(jids);
            return;
        }
        self->showUnRegisterView();
    });
}

void KLAddContactViewController::showUnRegisterView()
{
    // Asked first: the invitation goes only once the user confirms it.
    showConfirmView(PendingAction::EmailInvite, std::string());
}

// --- Showing a match -----------------------------------------------------------------------------

std::string KLAddContactViewController::displayNameOfBuddy(const KLBuddyAdapter* buddy)
{
    if (!buddy)
        return {};
    // The screen name is preferred, with the address standing in when it is empty, so the user
    // still sees whom the page is about.
    const std::string& name = buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName;
    const std::u16string units = ns::str::toUtf16(name);
    // Whole user-perceived characters, so that no emoji or accent is split.
    size_t cut = 0;
    size_t counted = 0;
    // cut is an offset in UTF-16 units, while counted is in visible characters. An emoji of two
    // units moves cut by 2 but counted by 1, so names are measured as the user sees them.
    while (cut < units.size() && counted < kMaxNameLength) {
        const size_t next = ns::text_boundary::nextCharacter(units, cut);
        // A boundary that doesn't move forward would loop without end, so the scan stops there.
        if (next <= cut)
            break;
        cut = next;
        ++counted;
    }
    // The whole name fitted, including one of exactly kMaxNameLength characters, so no dots are
    // added. One character more leaves cut short of the end, and the name is cut there.
    if (cut >= units.size())
        return name;
    return ns::str::fromUtf16(units.substr(0, cut)) + "...";
}

void KLAddContactViewController::updateUIWithJids(const std::vector<std::string>& jids)
{
    if (jids.empty())
        return;
    auto protect = ns::protect(this);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    KLUserModule* users = KLUserModule::shareInstance();
    std::string existing;
    ns::Ref<KLBuddyAdapter> existingBuddy;
    // Looks through the whole list for the first confirmed contact, which wins over earlier
    // entries. With jids A and B where only B is a contact, B is shown as found; with neither, A
    // is offered for adding. A pending buddy doesn't count as a contact.
    for (const std::string& jid : jids) {
        if (!messenger || !users || !messenger->isMyContact(jid))
            continue;
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid);
        if (buddy && !buddy->isPending) {
            existing = jid;
            existingBuddy = std::move(buddy);
            break;
        }
    }
    // Not a contact, and found by address or among known buddies: the user is asked to confirm a
    // contact request. Only the first jid is offered.
    if (existing.empty() && !isSearchingByKey_) {
        showConfirmView(PendingAction::ContactRequest, jids.front());
        return;
    }
    if (existing.empty()) {
        // The key search ends with this offer. Clearing the flag makes its callback drop a
        // repeated answer, which could otherwise replace the page being confirmed.
        isSearchingByKey_ = false;
        showConfirmView(PendingAction::SameOrgAdd, jids.front());
        return;
    }
    showFoundContact(existing, existingBuddy, true);
}

void KLAddContactViewController::showFoundContact(const std::string& jid, const ns::Ref<KLBuddyAdapter>& buddy,
                                                  bool alreadyContact)
{
    const std::string name = displayNameOfBuddy(buddy.get());
    auto text = ns::AttributedString::create(name, kl_add_contact_search::infoAttributes(true));
    // "Already" is said when the caller found a contact or when searchBuddyByKey matched a known
    // buddy. After a SameOrgAdd both are false, and the text says the person is a contact now.
    const char* key = alreadyContact || isAlreadyFriend_ ? kAlreadyContactKey : kNowContactKey;
    text->append(*ns::AttributedString::create(" " + KXBundleHelper::localizedString(key), kl_add_contact_search::infoAttributes(false)));
    if (existContactInfoTextField_)
        existContactInfoTextField_->setAttributedStringValue(text);
    existBuddyId_ = jid;
    // With no request id left, a late answer in addContactCallBack or a late timeout no longer
    // matches and can't replace this page.
    addContactId_.clear();
    showExistContactView();
    if (existContactAvatar_) {
        existContactAvatar_->setJid(jid);
        existContactAvatar_->setImage(KLNewCommonAPI::getUserAvatarByBuddyInfo(buddy.get()));
        existContactAvatar_->setNeedsDisplay(true);
    }
    if (existContactStartButton_)
        existContactStartButton_->setTitle(
            KXBundleHelper::localizedString(KLNewCommonAPI::chatDisable() ? kOKKey : kStartChatKey));
    KLSpeecher::speakString(text->string());
}

// --- Confirmation and the contact request --------------------------------------------------------

void KLAddContactViewController::confirmButtonClick(ns::Object*)
{
    auto protect = ns::protect(this);
    // The action and jid are copied and then cleared before anything runs. A second click finds
    // None and does nothing, so one confirmation can't send twice.
    const PendingAction action = pendingAction_;
    const std::string jid = pendingJid_;
    pendingAction_ = PendingAction::None;
    pendingJid_.clear();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    switch (action) {
    case PendingAction::None:
        return;
    case PendingAction::ContactRequest:
        sendContactRequest(jid);
        return;
    case PendingAction::SameOrgAdd: {
        if (!messenger || !messenger->addSameOrgBuddyByJID(jid)) {
            showAddContactError(KXBundleHelper::localizedString(kNetworkErrorKey));
            return;
        }
        KLUserModule* users = KLUserModule::shareInstance();
        showFoundContact(jid, users ? users->getBuddyByJId(jid) : nullptr, false);
        return;
    }
    case PendingAction::EmailInvite:
        if (!messenger || !messenger->addBuddyByEmail(currentSearchEmail_)) {
            showAddContactError(KXBundleHelper::localizedString(kNetworkErrorKey));
            return;
        }
        showSendInvitationView();
        return;
    }
}

void KLAddContactViewController::sendContactRequest(const std::string& jid)
{
    KLUserModule* users = KLUserModule::shareInstance();
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(jid) : nullptr;
    // Set before the request goes out, as addContactCallBack and requestTimedOut accept only the
    // jid stored here.
    addContactId_ = jid;
    const bool sent = contacts && contacts->addBuddyByJID(jid, buddy ? buddy->m_screenName : std::string(),
                                                          buddy ? buddy->m_email : std::string());
    if (!sent) {
        showAddContactError(KXBundleHelper::localizedString(kNetworkErrorKey));
        return;
    }
    // The sent page only once the core reports the request went out.
    showLoadingView();
    ns::Weak<ns::Object> weak = weak_from_this();
    // Drops the timer of an earlier request, so that only the newest one is being timed.
    ns::cancelPerforms(this, kl_add_contact_search::kRequestTimeoutName);
    ns::perform(this, kl_add_contact_search::kRequestTimeoutName, kRequestTimeout, [weak, jid] {
        if (auto self = std::static_pointer_cast<KLAddContactViewController>(weak.lock()))
            self->requestTimedOut(jid);
    });
}

void KLAddContactViewController::requestTimedOut(const std::string& jid)
{
    // The timeout counts only if the same request is still waiting on the loading page. If the
    // user has moved on or started another one, the error would be out of place.
    if (addContactId_ != jid || selectedPage() != kLoadingPage)
        return;
    showAddContactError(KXBundleHelper::localizedString(kNetworkErrorKey));
}

void KLAddContactViewController::addContactCallBack(const std::string& jid, const ns::Value& param)
{
    if (jid.empty() || !isViewLoaded())
        return;
    ns::Window* window = view()->window();
    // Answers for other jids, or while the sheet isn't on screen, are ignored. They return before
    // the timer is cancelled, so it keeps running for the request still waiting.
    if (!window || !window->isVisible() || jid != addContactId_)
        return;
    auto protect = ns::protect(this);
    ns::cancelPerforms(this, kl_add_contact_search::kRequestTimeoutName);
    if (param["result"].toBool()) {
        showSendInvitationView();
        return;
    }
    // A refusal has two forms: one not caused by the user's own restriction gets the restrict
    // page, while the user's own restriction is explained by an error text.
    if (!param["isRestrictByMe"].toBool()) {
        showRestrictView();
        return;
    }
    showAddContactError(KXBundleHelper::localizedString(kRestrictByMeKey));
}
