#pragma once
// KLBuddyAdapter: one contact as the messenger knows it, a plain value
// holder. Only what the facade's chat and phone commands read is here; the
// rest of the contact's record joins with the contacts feature.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLBuddyAdapter : public ns::Object {
public:
    std::string m_jID;
    std::string m_screenName;
    std::string email;
    // Where the contact's picture is stored once downloaded; empty before.
    std::string localPicturePath;
    bool isRobot = false;
    bool isBuddy = false;
    bool isRoomDevice = false;
    // Cloud phone: the company's main number, the contact's extension in
    // it, the contact's direct numbers, and the phone number without the
    // cloud phone.
    std::string companyNumber;
    std::string extension;
    std::vector<std::string> directNumbers;
    std::string sipPhoneNumber;

    // Refreshes the record from the messenger's current one.
    void update();
    bool isPictureDownloaded() const { return !localPicturePath.empty(); }
    // A bot chats only when it is a contact; a room device never does.
    bool canChat() const { return (!isRobot || isBuddy) && !isRoomDevice; }
};
