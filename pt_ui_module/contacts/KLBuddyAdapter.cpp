/*
 * Copies one core contact into a plain model and works out from it what the contact lists, pickers
 * and invitation list show. updateWithBuddy is the full fill: it settles the id first, because
 * later steps look things up by it, then derives the contact, chat, presence and cloud phone
 * fields. The refresh methods start from m_jID, fetch the core contact again through the shared
 * messenger adapter and repeat all or part of that fill. They do nothing while m_jID is empty or
 * the messenger adapter is missing.
 */
#include "contacts/KLBuddyAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUI.h"
#include "home/KLRoomCalloutDevice.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloMessenger.h"
#include "ns/Date.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/String.h"

namespace {

std::string coreText(const Rnx::CStringT<char>& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

KLMessengerAdapter* buddyMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// The core contact of a JID, asked afresh; null when unknown.
IKeloBuddy* rawBuddy(const std::string& jid)
{
    // An empty id or a missing messenger ends here as null, so the refresh methods have a single
    // null test to make.
    KLMessengerAdapter* messenger = buddyMessenger();
    return messenger && !jid.empty() ? messenger->getRawDataOfBuddyByID(jid) : nullptr;
}

// presence, sub-status, desktop -> the kind lists show.
uint64_t presenceTypeOf(int64_t presence, int32_t status, bool desktop)
{
    // The sub-status counts only for presence 2 and the desktop flag only for presence 3: (2, 3,
    // any) gives 9, (3, 0, false) gives 4, and an unlisted presence gives 0. These numbers are not
    // those of status(), so the two results must not be compared.
    switch (presence) {
    case 0:
        return 2;
    case 1:
        return 5;
    case 2:
        switch (status) {
        case 1:
            return 8;
        case 3:
            return 9;
        case 4:
            return 12;
        default:
            return 7;
        }
    case 3:
        return desktop ? 3 : 4;
    case 4:
        return 6;
    default:
        return 0;
    }
}

bool beginsIgnoringCase(const std::string& text, const std::string& key)
{
    // Lengths are counted in UTF-16 units, and a text with fewer units than the key is refused
    // before the prefix is compared.
    return ns::str::utf16Length(text) >= ns::str::utf16Length(key) && ns::str::hasPrefixCaseInsensitive(text, key);
}

} // namespace

KLBuddyAdapter::KLBuddyAdapter() = default;

KLBuddyAdapter::~KLBuddyAdapter()
{
    directNumbers.clear();
}

void KLBuddyAdapter::initWithKeloBuddy(IKeloBuddy* buddy)
{
    if (buddy)
        updateWithBuddy(buddy);
}

void KLBuddyAdapter::updateWithBuddy(IKeloBuddy* buddy)
{
    if (!buddy)
        return;
    const Rnx::CStringT<char>& coreJid = buddy->GetJid();
    m_coreJID.assign(coreJid.data(), coreJid.size());
    // m_jID has to be settled here: the IsMyContact question and the own-presence test further
    // down both read it.
    if (std::string jid = coreText(coreJid); jid != m_jID)
        m_jID = std::move(jid);
    // The profile number wins over the plain one. noCountryCodePhoneNumber below takes the profile
    // number alone, so it can be empty while m_phoneNumber is not.
    if (std::string profilePhone = coreText(buddy->GetProfilePhoneNumber()); !profilePhone.empty())
        m_phoneNumber = std::move(profilePhone);
    else
        m_phoneNumber = coreText(buddy->GetPhoneNumber());
    m_screenName = coreText(buddy->GetScreenName());
    // An empty first or last name from the core keeps the one we had.
    if (std::string first = coreText(buddy->GetFirstName()); !first.empty())
        m_firstName = std::move(first);
    if (std::string last = coreText(buddy->GetLastName()); !last.empty())
        m_lastName = std::move(last);
    m_email = coreText(buddy->GetEmail());
    // Must follow the e-mail line. Search and the row's name read m_screenName directly, so a
    // nameless contact is found and shown by its address.
    if (m_screenName.empty())
        m_screenName = m_email;
    m_localPicturePath = coreText(buddy->GetLocalPicturePath());
    m_localBigPicturePath = coreText(buddy->GetLocalBigPicturePath());
    robotCmdPrefix = coreText(buddy->GetRobotCmdPrefix());
    vanityUrl = coreText(buddy->GetVanityUrl());
    countryCode = coreText(buddy->GetProfileCountryCode());
    noCountryCodePhoneNumber = coreText(buddy->GetProfilePhoneNumber());
    sipPhoneNumber = coreText(buddy->GetSipPhoneNumber());
    statusString = coreText(buddy->GetStatusText());
    introductionString = coreText(buddy->GetIntroduction());
    buddyType = buddy->GetBuddyType();
    m_isPictureDownloaded = buddy->IsPictureDownloaded();
    isPending = buddy->IsPending();
    isAvailable = buddy->IsAvailable();
    isNonFriend = buddy->IsNonFriend();
    isSupportE2E = buddy->IsSupportE2E();
    isKeloRoom = buddy->IsKeloRoom();
    isRobot = buddy->IsRobot();
    lastMatchScore = buddy->GetLastMatchScore();
    const int32_t account = buddy->GetAccountStatus();
    // Status 1 sets only isDeactivated and status 2 sets both flags, so a terminated contact is
    // also a deactivated one. buddyDeactivatedStatusString relies on that.
    isDeactivated = account == 1 || account == 2;
    isTerminated = account == 2;
    isRoomDevice = buddy->IsRoomDevice();
    // roomDeviceInfo is written only for a room device, so readers should test isRoomDevice before
    // using it.
    if (isRoomDevice)
        roomDeviceInfo = updateRoomDeviceWithBuddy(buddy);
    // Without the module's core holder nobody is a contact; with the holder
    // but no messenger the last answer stands.
    if (CCVPTUI* ui = GetCVPTUI(); !ui) {
        isBuddy = false;
    } else if (ICVPTAppAPI* app = ui->GetPTAppAPI()) {
        if (IKeloMessenger* messenger = app->GetMessenger())
            isBuddy = messenger->IsMyContact(KXAppAdapterBase::toCoreString(m_jID), true, true);
    }
    // Needs isRobot, isRoomDevice and isBuddy from this same fill, so it comes after all three.
    // For a robot that is not a contact, (false || false) gives no chat.
    canChat = (!isRobot || isBuddy) && !isRoomDevice;
    updatePresenceWithBuddy(buddy);
    if (IKeloBuddyCloudPhone* phone = buddy->GetCloudPhoneInfo()) {
        getSipDirectNumbers(phone->GetDirectNumbers());
        extension = coreText(phone->GetExtension());
        companyNumber = coreText(phone->GetCompanyNumber());
    } else {
        extension.clear();
        companyNumber.clear();
    }
    isAvailableAlert = buddy->IsAvailableAlert();
}

bool KLBuddyAdapter::updatePresenceWithBuddy(IKeloBuddy* buddy)
{
    if (!buddy)
        return false;
    int64_t presence = 0;
    int32_t status = 0;
    bool desktop = false, mobile = false;
    KLMessengerAdapter* messenger = buddyMessenger();
    // The user's own contact takes its presence from the messenger while the connection is good,
    // not from the contact record. This client then counts as the desktop, and the mobile flag
    // stays false.
    if (messenger && !m_jID.empty() && m_jID == messenger->getMySelfJID() && messenger->isConnectionGood()) {
        presence = messenger->getMyPresence();
        status = messenger->getMyPresenceStatus();
        desktop = true;
    } else {
        presence = buddy->GetPresence();
        desktop = buddy->IsDesktopOnline();
        mobile = buddy->IsMobileOnline();
        status = buddy->GetPresenceStatus();
        // A contact on a mobile device with presence 0 is raised to 3, so it does not look
        // offline. Without a desktop that gives presenceType 4, with one 3.
        if (mobile && presence == 0)
            presence = 3;
        // With neither device flag set, presence 3 is put down to a desktop, which makes
        // presenceType 3 instead of 4.
        if (!mobile && !desktop)
            desktop = presence == 3;
    }
    const uint64_t type = presenceTypeOf(presence, status, desktop);
    // Compared before the fields are overwritten below; after the assignments the result would be
    // false every time.
    const bool changed = presence != imPresence || status != imPresenceStatus || type != presenceType ||
                         mobile != isMobileOnline || desktop != isDesktopOnline;
    imPresence = presence;
    imPresenceStatus = status;
    presenceType = type;
    isMobileOnline = mobile;
    isDesktopOnline = desktop;
    return changed;
}

void KLBuddyAdapter::updateProfileInfoWithBuddy(IKeloBuddy* buddy)
{
    if (!buddy)
        return;
    profilePhoneNumber = coreText(buddy->GetProfilePhoneNumber());
    profileCountryCode = coreText(buddy->GetProfileCountryCode());
}

ns::Ref<KLRoomCalloutDevice> KLBuddyAdapter::updateRoomDeviceWithBuddy(IKeloBuddy* buddy)
{
    if (!buddy || !buddy->IsRoomDevice())
        return nullptr;
    const roomdevice_s& record = buddy->GetRoomDeviceInfo();
    auto device = ns::make<KLRoomCalloutDevice>();
    // Empty texts are skipped, so the new device keeps its own initial values for them; type and
    // encryption are copied as they come.
    if (!record.strName.empty())
        device->setName(coreText(record.strName));
    if (!record.strIP.empty())
        device->setIp(coreText(record.strIP));
    if (!record.strE164Num.empty())
        device->setE164num(coreText(record.strE164Num));
    device->setType(record.nType);
    device->setEncrypt(record.nEncrypt);
    return device;
}

void KLBuddyAdapter::getSipDirectNumbers(const std::vector<Rnx::CStringT<char>>& numbers)
{
    directNumbers.clear();
    for (const auto& number : numbers) {
        if (!number.empty())
            directNumbers.push_back(coreText(number));
    }
}

void KLBuddyAdapter::update()
{
    if (IKeloBuddy* buddy = rawBuddy(m_jID))
        updateWithBuddy(buddy);
}

bool KLBuddyAdapter::updatePrensence()
{
    IKeloBuddy* buddy = rawBuddy(m_jID);
    // False means either an unknown contact or an unchanged presence; callers cannot tell the two
    // apart.
    return buddy && updatePresenceWithBuddy(buddy);
}

void KLBuddyAdapter::updateAccountState()
{
    IKeloBuddy* buddy = rawBuddy(m_jID);
    if (!buddy)
        return;
    const int32_t account = buddy->GetAccountStatus();
    // The same mapping as in updateWithBuddy; a change to one has to be made in both.
    isDeactivated = account == 1 || account == 2;
    isTerminated = account == 2;
}

void KLBuddyAdapter::updateLastMatchScore()
{
    if (IKeloBuddy* buddy = rawBuddy(m_jID))
        lastMatchScore = buddy->GetLastMatchScore();
}

void KLBuddyAdapter::refreshVCard(bool rightNow)
{
    KLMessengerAdapter* messenger = buddyMessenger();
    // This method writes no field itself, so new card data shows here only after a further fill.
    if (messenger && messenger->isConnectionGood())
        messenger->refreshBuddyVCard(m_jID, rightNow);
}

void KLBuddyAdapter::forceRefreshVCard(bool rightNow)
{
    // Takes the same path as refreshVCard, connection test included: with the connection down
    // nothing is asked.
    refreshVCard(rightNow);
}

std::string KLBuddyAdapter::buddyDeactivatedStatusString() const
{
    if (!isDeactivated)
        return {};
    return KXBundleHelper::localizedString(isTerminated ? "LN_Contact_Terminated_62073"
                                                        : "LN_Contact_Deactivated_62073");
}

bool KLBuddyAdapter::isConformToSearchKey(const std::string& key) const
{
    // No key (nil or empty: nothing to compare) matches everyone.
    if (key.empty())
        return true;
    const size_t keyLength = ns::str::utf16Length(key);
    // A word of the name cannot be longer than the name, so when both texts are shorter than the
    // key nothing below could match.
    if (ns::str::utf16Length(m_screenName) < keyLength && ns::str::utf16Length(m_email) < keyLength)
        return false;
    if (beginsIgnoringCase(m_screenName, key) || beginsIgnoringCase(m_email, key))
        return true;
    size_t start = 0;
    // Tests the name word by word, split at single spaces. For "Ann Lee" the key "le" fails on the
    // whole name and on "Ann", then matches "Lee". A key that spans words, such as "b c" for "a b
    // c", matches only from the start of the name.
    while (start <= m_screenName.size()) {
        const size_t space = m_screenName.find(' ', start);
        const std::string part = m_screenName.substr(start, space == std::string::npos ? std::string::npos
                                                                                      : space - start);
        if (beginsIgnoringCase(part, key))
            return true;
        if (space == std::string::npos)
            break;
        // After a trailing space start equals the length, which substr still accepts; the empty
        // part matches no key and the loop ends on the missing space.
        start = space + 1;
    }
    return false;
}

bool KLBuddyAdapter::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    // Only the ids are compared, so two adapters of one contact are equal even when one holds
    // older data. An adapter without an id equals only itself.
    const auto* buddy = dynamic_cast<const KLBuddyAdapter*>(other);
    return buddy && !m_jID.empty() && m_jID == buddy->m_jID;
}

std::string KLBuddyAdapter::description() const
{
    return ns::str::formatv("%@ {jid:%@ , name:%@ , email%@ , phone%@ , path%@}", ns::Object::description(), m_jID,
                            m_screenName, m_email, m_phoneNumber, m_localPicturePath);
}

ns::Ref<KLBuddyAdapter> KLBuddyAdapter::myself()
{
    KLMessengerAdapter* messenger = buddyMessenger();
    return messenger ? messenger->getMyself() : nullptr;
}

std::string KLBuddyAdapter::title() const
{
    return m_screenName.empty() ? m_email : m_screenName;
}

uint64_t KLBuddyAdapter::status() const
{
    // Works from the fields saved by the last presence fill. Presence 2 gives 6 for sub-status 3,
    // 4 for sub-status 2 and otherwise 3. Presence 3 and unlisted values depend on the desktop
    // flag: 0 with it, 1 without.
    switch (imPresence) {
    case 0:
        return 2;
    case 1:
        return 5;
    case 2:
        return imPresenceStatus == 3 ? 6 : imPresenceStatus == 2 ? 4 : 3;
    case 4:
        return 4;
    default:
        return isDesktopOnline ? 0 : 1;
    }
}

ns::Ref<ns::Image> KLBuddyAdapter::image() const
{
    ns::Ref<ns::Image> avatar = KLNewCommonAPI::getUserAvatarByID(m_jID);
    return avatar ? avatar : ns::Image::named("Avatar_Default");
}
