/*
 * Copies a buddy into a flat contact record, then answers from that copy whether it matches typed
 * search text and what string it holds under a key. Nothing here keeps a pointer to the buddy, so
 * it may go away once initWithBuddy returns.
 */
#include "contacts/KXFriend.h"

#include "contacts/KLBuddyAdapter.h"

#include "ns/Date.h"
#include "ns/String.h"

namespace {

// The core's presence of someone available.
constexpr int64_t kPresenceAvailable = 3;

// Whether `text`, at least as long as `key` in characters, begins with it
// ignoring case.
bool beginsWith(const std::string& text, const std::string& key, size_t keyLength)
{
    return ns::str::utf16Length(text) >= keyLength && ns::str::hasPrefixCaseInsensitive(text, key);
}

} // namespace

ns::Ref<KXFriend> KXFriend::initWithBuddy(const KLBuddyAdapter* buddy)
{
    if (!buddy)
        return nullptr;
    auto person = ns::make<KXFriend>();
    person->JID = buddy->m_jID;
    person->friendId = buddy->m_jID;
    // Without a screen name the e-mail stands in, so the name is empty only when both are.
    person->friendName_ = buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName;
    person->photoUrl = buddy->m_localPicturePath;
    person->customMessage = buddy->customMessage;
    person->statusInfo = buddy->statusString;
    person->email = buddy->m_email;
    person->vanityUrl = buddy->vanityUrl;
    person->phoneNumber = buddy->m_phoneNumber;
    person->countryCode = buddy->countryCode;
    person->noCountryCodePhoneNumber = buddy->noCountryCodePhoneNumber;
    person->sipPhoneNumber = buddy->sipPhoneNumber;
    person->robotCmdPrefix = buddy->robotCmdPrefix;
    person->presence = buddy->imPresence;
    person->customPresence = buddy->imPresenceStatus;
    person->isMobileOnline = buddy->isMobileOnline;
    person->isDesktopOnline = buddy->isDesktopOnline;
    // An available person the core names on no device is on the desktop.
    if (person->presence == kPresenceAvailable && !person->isMobileOnline && !person->isDesktopOnline)
        person->isDesktopOnline = true;
    person->isPhotoDownloaded = buddy->m_isPictureDownloaded;
    person->isPending = buddy->isPending;
    person->isAvailable = buddy->isAvailable;
    person->isBuddy = buddy->isBuddy;
    person->isRobot = buddy->isRobot;
    person->isPresenceSynced = buddy->isPresenceSynced;
    person->isNoneFriend = buddy->isNonFriend;
    person->isKeloRoom = buddy->isKeloRoom;
    return person;
}

// Resets only part of the record: e-mail, phone fields, flags and the date keep their values. The
// two optional links become empty strings, which differ from the nil that initWithBuddy leaves.
void KXFriend::init()
{
    JID.clear();
    friendId.clear();
    friendName_.clear();
    photoUrl.clear();
    remotePhotoUrl = std::string();
    profileUrl = std::string();
    customMessage.clear();
    statusInfo.clear();
    presence = 6;
    customPresence = 3;
}

void KXFriend::cleanUp()
{
    // Swapping with a temporary gives the storage back, where clear() may keep it allocated.
    // Numbers and flags stay as they were.
    for (std::string* text : {&JID, &friendId, &friendName_, &photoUrl, &customMessage, &statusInfo, &email,
                              &vanityUrl, &phoneNumber, &countryCode, &noCountryCodePhoneNumber, &sipPhoneNumber,
                              &robotCmdPrefix})
        std::string().swap(*text);
    remotePhotoUrl.reset();
    profileUrl.reset();
    time_.reset();
}

bool KXFriend::isConformToSearchKey(const std::string& key) const
{
    if (key.empty())
        return true;
    const size_t length = ns::str::utf16Length(key);
    // A word of the name is no longer than the name itself, so this early exit cannot lose a match
    // on a word.
    if (ns::str::utf16Length(friendName_) < length && ns::str::utf16Length(email) < length)
        return false;
    // The whole name is tried before its words because a key with a space can match only here:
    // "ann l" finds "Ann Lin" at this line, while "li" finds it through the word "Lin" below.
    if (beginsWith(friendName_, key, length) || beginsWith(email, key, length))
        return true;
    // Each word between single spaces; a run of spaces gives empty words.
    for (const std::string& word : ns::str::split(friendName_, " ")) {
        // The key is not empty at this point, so the empty words are too short to match.
        if (beginsWith(word, key, length))
            return true;
    }
    return false;
}

ns::Value KXFriend::valueForKey(const std::string& key) const
{
    if (key == "JID")
        return ns::Value(JID);
    if (key == "friendId")
        return ns::Value(friendId);
    if (key == "friendName")
        return ns::Value(friendName_);
    if (key == "email")
        return ns::Value(email);
    return ns::Value();
}

ns::Array KXFriend::valueForKey(const std::vector<ns::Ref<KXFriend>>& friends, const std::string& key)
{
    ns::Array values;
    values.reserve(friends.size());
    // A null entry gives nil instead of being skipped, so value i still belongs to friend i.
    for (const ns::Ref<KXFriend>& person : friends)
        values.push_back(person ? person->valueForKey(key) : ns::Value());
    return values;
}
