#pragma once
// KLBuddyAdapter: the user-interface model of one contact of the messaging
// core, a plain value holder made with ns::make and filled from the core's
// IKeloBuddy by initWithKeloBuddy (usually by the messenger adapter or the
// contacts module's cache). It copies what it needs during the fill and
// keeps no pointer into the core; a refresh asks the messenger adapter for
// the core contact of m_jID again. Main thread only.

#include "main_window/widgets/KLTokenItem.h"

#include "ns/Object.h"
#include "rnx/CStringT.h"

#include <cstdint>
#include <string>
#include <vector>

class IKeloBuddy;
class KLRoomCalloutDevice;

namespace ns {
class Date;
}

class KLBuddyAdapter : public ns::Object, public KLInviteModelObject {
public:
    KLBuddyAdapter();
    ~KLBuddyAdapter() override;

    // --- Fields, in the record's order (texts: empty is the design's nil) -------------
    bool m_isPictureDownloaded = false;
    bool isPending = false;
    bool isAvailable = false;
    bool isNonFriend = false;
    bool isMobileOnline = false;
    bool isDesktopOnline = false;
    // One of my contacts, as the messenger answers.
    bool isBuddy = false;
    bool isSupportE2E = false;
    bool isKeloRoom = false;
    bool isRobot = false;
    bool isDeactivated = false;
    bool isTerminated = false;
    bool isRoomDevice = false;
    // Set by callers only.
    bool isPresenceSynced = false;
    // A bot chats only when it is a contact; a room device never does.
    bool canChat = false;
    bool isAvailableAlert = false;
    int32_t imPresenceStatus = 0;
    int32_t buddyType = 0;
    std::string m_phoneNumber;
    std::string m_screenName;
    std::string m_firstName, m_lastName;
    std::string m_email;
    std::string m_localPicturePath;
    // Set by callers only.
    std::string customMessage;
    std::string vanityUrl;
    std::string countryCode;
    std::string noCountryCodePhoneNumber;
    std::string sipPhoneNumber;
    int64_t imPresence = 0;
    std::string robotCmdPrefix;
    std::string statusString;
    // Filled only by updateProfileInfoWithBuddy.
    std::string profileCountryCode, profilePhoneNumber;
    // The key of every cache and session.
    std::string m_jID;
    // The id exactly as the core gave it. m_jID is its UTF-8 repair, which
    // names nobody when the core's bytes were not UTF-8: whatever goes back
    // to the core as this person (an invitation) uses coreJID().
    std::string m_coreJID;
    std::string m_localBigPicturePath;
    ns::Ref<KLRoomCalloutDevice> roomDeviceInfo;
    std::string introductionString;
    // Cloud phone: the direct numbers, the extension in the company's
    // exchange and the company's main number.
    std::vector<std::string> directNumbers;
    std::string extension;
    std::string companyNumber;
    // The presence kind lists show (see updatePresenceWithBuddy).
    uint64_t presenceType = 0;
    ns::Ref<ns::Date> lastMessageTime;
    int64_t lastMatchScore = 0;

    // --- Filling from the core ---------------------------------------------------------
    // Fills from the contact; null leaves every field empty.
    void initWithKeloBuddy(IKeloBuddy* buddy);
    // The whole fill, in the record's order; null does nothing.
    void updateWithBuddy(IKeloBuddy* buddy);
    // The presence fill; true when presence, sub-status, presenceType or a
    // device flag changed.
    bool updatePresenceWithBuddy(IKeloBuddy* buddy);
    void updateProfileInfoWithBuddy(IKeloBuddy* buddy);
    // A room device's call-out record; null unless buddy is a room device.
    static ns::Ref<KLRoomCalloutDevice> updateRoomDeviceWithBuddy(IKeloBuddy* buddy);
    // Replaces directNumbers with the non-empty numbers, in order.
    void getSipDirectNumbers(const std::vector<Rnx::CStringT<char>>& numbers);

    // --- Refreshing (the core contact of m_jID again; unknown: nothing) ---------------
    void update();
    bool updatePrensence();
    void updateAccountState();
    void updateLastMatchScore();
    // Asks the core for a fresh contact card while the messaging link is up.
    void refreshVCard(bool rightNow);
    void forceRefreshVCard(bool rightNow);

    // --- Queries -----------------------------------------------------------------------
    // Empty unless deactivated; else the terminated or deactivated text.
    std::string buddyDeactivatedStatusString() const;
    // The mention and member pickers' filter: the key (ignoring case)
    // begins the name, the e-mail address or a word of the name.
    bool isConformToSearchKey(const std::string& key) const;
    bool isEqual(const ns::Object* other) const override;
    std::string description() const override;
    // The signed-in user's own contact, as the messenger adapter reads it.
    static ns::Ref<KLBuddyAdapter> myself();

    // The id to hand back to the core: its own bytes, else m_jID (a buddy
    // not filled from the core).
    const std::string& coreJID() const { return m_coreJID.empty() ? m_jID : m_coreJID; }

    // --- Invitation list -------------------------------------------------------------
    std::string identifier() const override { return m_jID; }
    std::string title() const override;
    std::string detail() const override { return m_phoneNumber; }
    // Presence in the invitation list's terms.
    uint64_t status() const override;
    ns::Ref<ns::Image> image() const override;
};
