/*
 * Answers for a picker row by casting its buddy to a person and then to a channel; other data ends
 * in an empty string. The tag text also goes into the spoken text of an existing person.
 */
#include "channels/KLChannelSearchMemberInfo.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"

std::string KLChannelSearchMemberInfo::buddyId() const
{
    if (const auto* person = dynamic_cast<const KLBuddyAdapter*>(buddy.get()))
        return person->m_jID;
    if (const auto* channel = dynamic_cast<const KLSessionGroupAdapter*>(buddy.get()))
        return channel->m_gID;
    return std::string();
}

std::string KLChannelSearchMemberInfo::existTagText() const
{
    return existTitle ? *existTitle : KXBundleHelper::localizedString(kInvitedKey);
}

std::optional<std::string> KLChannelSearchMemberInfo::buddyVoiceString() const
{
    // Nil means VoiceOver is off, while an empty string means there is nothing to say.
    if (!KLAXHelper::isVoiceOverOn())
        return std::nullopt;
    if (const auto* person = dynamic_cast<const KLBuddyAdapter*>(buddy.get())) {
        KLUserModule* users = KLUserModule::shareInstance();
        std::string voice = users ? users->buddyVoiceString(person->m_jID) : std::string();
        // Returned as it is, since the parts added below would leave a text that begins with a
        // comma.
        if (voice.empty())
            return voice;
        // "Ann" with existTitle "Added" is read as "Ann,Added".
        if (isExist)
            return voice + ns::str::formatv(",%@", existTagText());
        return voice + ns::str::formatv(",%@", KXBundleHelper::localizedString("LN_Accessibility_Selected_60775")) +
               ns::str::formatv(",%@", KXBundleHelper::localizedString("button"));
    }
    if (auto* channel = dynamic_cast<KLSessionGroupAdapter*>(buddy.get()))
        return channel->getGroupName();
    return std::string();
}
