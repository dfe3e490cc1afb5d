#pragma once
// IKeloBuddy: one contact of the core's messenger. Pointers to it (and to
// the records it hands out) belong to the core: read during the call,
// never kept. Texts are UTF-8, empty when unknown. One slot per line.

#include "core/AppHelperRecords.h"
#include "core/CoreSlots.h"
#include "core/MessengerContentRecords.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

// A contact's cloud-phone record (buddy slot 3).
class IKeloBuddyCloudPhone {
public:
    // Slot 0: the contact's direct numbers, in the core's order.
    virtual const std::vector<Rnx::CStringT<char>>& GetDirectNumbers() = 0;
    // Slot 1: the extension in the company's exchange.
    virtual const Rnx::CStringT<char>& GetExtension() = 0;
    // Slot 2: the company's main number.
    virtual const Rnx::CStringT<char>& GetCompanyNumber() = 0;

protected:
    ~IKeloBuddyCloudPhone() = default;
};

class IKeloBuddy {
public:
    // Slot 0: the contact's messaging identifier (JID).
    virtual const Rnx::CStringT<char>& GetJid() = 0;
    // Slot 1: the phone number.
    virtual const Rnx::CStringT<char>& GetPhoneNumber() = 0;
    // Slot 2: the cloud-phone number.
    virtual const Rnx::CStringT<char>& GetSipPhoneNumber() = 0;
    // Slot 3: the cloud-phone record; null when the contact has none.
    virtual IKeloBuddyCloudPhone* GetCloudPhoneInfo() = 0;
    // Slots 4 to 7: display, first and last name, e-mail address.
    virtual const Rnx::CStringT<char>& GetScreenName() = 0;
    virtual const Rnx::CStringT<char>& GetFirstName() = 0;
    virtual const Rnx::CStringT<char>& GetLastName() = 0;
    virtual const Rnx::CStringT<char>& GetEmail() = 0;
    // Slot 8: the avatar picture is on disk; slot 9: where.
    virtual bool IsPictureDownloaded() = 0;
    virtual const Rnx::CStringT<char>& GetLocalPicturePath() = 0;
    CV_RESERVED_SLOT(10)
    // Slot 11: the presence value; slot 12: its sub-status.
    virtual int32_t GetPresence() = 0;
    virtual int32_t GetPresenceStatus() = 0;
    CV_RESERVED_SLOT(13)
    // Slots 14 and 15: online on a mobile, on a desktop client.
    virtual bool IsMobileOnline() = 0;
    virtual bool IsDesktopOnline() = 0;
    CV_RESERVED_SLOT(16)
    // Slot 17: a contact request to the contact is pending.
    virtual bool IsPending() = 0;
    // Slot 18: the contact is available.
    virtual bool IsAvailable() = 0;
    // Slot 19: the contact is not one of the user's contacts.
    virtual bool IsNonFriend() = 0;
    // Slot 20: an alert is wanted when the contact becomes available.
    virtual bool IsAvailableAlert() = 0;
    CV_RESERVED_SLOT(21)
    // Slot 22: where the large avatar picture is.
    virtual const Rnx::CStringT<char>& GetLocalBigPicturePath() = 0;
    CV_RESERVED_SLOT(23)
    // Slot 24: the contact's end-to-end encryption ability for that option
    // (2: able).
    virtual uint32_t GetE2EAbility(int32_t kind) = 0;
    // Slot 25: the contact's client supports end-to-end encryption.
    virtual bool IsSupportE2E() = 0;
    CV_RESERVED_SLOT(26)
    // Slot 27: the contact is a conference-room system.
    virtual bool IsKeloRoom() = 0;
    CV_RESERVED_SLOT(28)
    CV_RESERVED_SLOT(29)
    // Slot 30: the score of the last local search match.
    virtual uint32_t GetLastMatchScore() = 0;
    // Slot 31: a bot account; slot 33: its command prefix.
    virtual bool IsRobot() = 0;
    CV_RESERVED_SLOT(32)
    virtual const Rnx::CStringT<char>& GetRobotCmdPrefix() = 0;
    // Slot 34: the bot's commands, in the order it offers them.
    virtual const std::vector<ns_kelo_messager::RobotCommand_s>& GetRobotCommands() = 0;
    CV_RESERVED_SLOT(35)
    // Slot 36: the personal link name.
    virtual const Rnx::CStringT<char>& GetVanityUrl() = 0;
    // Slots 37 and 38: the profile phone's country code and number.
    virtual const Rnx::CStringT<char>& GetProfileCountryCode() = 0;
    virtual const Rnx::CStringT<char>& GetProfilePhoneNumber() = 0;
    CV_RESERVED_SLOT(39)
    // Slot 40: the contact's status text.
    virtual const Rnx::CStringT<char>& GetStatusText() = 0;
    // Slot 41: one of the contact's cloud-phone numbers matches the key
    // (the name or number shown beside it is the caller's).
    virtual bool IsSipNumberMatched(const Rnx::CStringT<char>& nameOrNumber, const Rnx::CStringT<char>& key) = 0;
    // Slot 42: the account's state: 1 deactivated, 2 terminated.
    virtual int32_t GetAccountStatus() = 0;
    // Slot 43: the contact's introduction.
    virtual const Rnx::CStringT<char>& GetIntroduction() = 0;
    // Slot 44: the call-out record of a room device.
    virtual const roomdevice_s& GetRoomDeviceInfo() = 0;
    CV_RESERVED_SLOT(45)
    // Slot 46: a room device for H.323 or SIP call-out.
    virtual bool IsRoomDevice() = 0;
    // Slot 47: the contact type.
    virtual int32_t GetBuddyType() = 0;
    // Slot 48: the web domain a bot registered for the requests its cards'
    // actions make ("hooks.example.com"); empty for any other contact.
    virtual const Rnx::CStringT<char>& GetRobotDomain() = 0;

protected:
    ~IKeloBuddy() = default;
};
