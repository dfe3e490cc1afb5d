/*
 * Turns an own-presence pair into a description key, a badge image name and, for a full object,
 * the localised texts and the image itself. The factories go through initWithPresence, and it and
 * the two static lookups all read the table through rowFor, so a description and its badge come
 * from the same row. No state is shared beyond the constant table.
 */
#include "contacts/KLMyPresenceInfo.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/Image.h"

namespace {

struct OwnPresenceRow {
    int32_t presence;
    int32_t status;  // -1: any status
    const char* descriptionKey;
    const char* imageName;
};

// The first row that matches wins; anything else reads as offline.
constexpr OwnPresenceRow kOwnPresenceRows[] = {
    {KLMyPresenceInfo::kAway, -1, "Away", "NewUI_Chats_Presence_Away"},
    {KLMyPresenceInfo::kBusy, KLMyPresenceInfo::kInCalendarEvent, "LN_In_Calendar_Event_69117",
     "NewUI_Chats_Presence_DND"},
    {KLMyPresenceInfo::kBusy, KLMyPresenceInfo::kInCall, "LN_In_Call_Label_64477", "NewUI_Presence_InCall"},
    {KLMyPresenceInfo::kBusy, KLMyPresenceInfo::kPresenting, "LN_Presenting_93139", "NewUI_Chats_Presence_InMeeting"},
    {KLMyPresenceInfo::kBusy, -1, "LN_In_Kelo_Meeting_Label_19901", "NewUI_Chats_Presence_InMeeting"},
    {KLMyPresenceInfo::kAvailable, -1, "Available", "NewUI_Chats_Presence_Active"},
    {KLMyPresenceInfo::kDoNotDisturb, -1, "LN_Do_Not_Disturb_19901", "NewUI_Chats_Presence_DND"},
};
constexpr OwnPresenceRow kOfflineRow = {0, -1, "LN_Offline_19901", "NewUI_Chats_Presence_Offline"};

// The order of the table matters: the kBusy row with status -1 has to follow the specific kBusy
// rows, or it would hide them. Presence 2 with status 3 passes over the calendar row (2) and stops
// at the call row; presence 2 with status 0 reaches the -1 row; presence 7 matches nothing and
// gets kOfflineRow.
const OwnPresenceRow& rowFor(int32_t presence, int32_t status)
{
    for (const OwnPresenceRow& row : kOwnPresenceRows) {
        if (row.presence == presence && (row.status < 0 || row.status == status))
            return row;
    }
    // The presence 0 in this row is not compared with anything; the row is reached only as the
    // fallback.
    return kOfflineRow;
}

} // namespace

ns::Ref<KLMyPresenceInfo> KLMyPresenceInfo::infoWithPresence(int32_t presence, int32_t status)
{
    auto info = ns::make<KLMyPresenceInfo>();
    info->initWithPresence(presence, status);
    return info;
}

ns::Ref<KLMyPresenceInfo> KLMyPresenceInfo::infoWithPresenceInfo(const KeloIMPresenceInfo_s& info)
{
    return infoWithPresence(info.presence, info.status);
}

const char* KLMyPresenceInfo::descriptionKeyFor(int32_t presence, int32_t status)
{
    return rowFor(presence, status).descriptionKey;
}

const char* KLMyPresenceInfo::imageNameFor(int32_t presence, int32_t status)
{
    return rowFor(presence, status).imageName;
}

void KLMyPresenceInfo::initWithPresence(int32_t presence, int32_t status)
{
    const OwnPresenceRow& row = rowFor(presence, status);
    statusDescription = KXBundleHelper::localizedString(row.descriptionKey);
    presenceImage = kl_string::resourceImage(row.imageName);
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (!helper)
        return;
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // A missing profile leaves the name empty, but the text is still built.
    const std::string name = profile ? profile->getUserName() : std::string();
    const std::string account = KXBundleHelper::localizedString(helper->isPaidAccount() ? "Pro" : "Basic");
    // The arguments fill the %@ marks in order: name, presence, account kind.
    accessibilityString = ns::str::formatv(KXBundleHelper::localizedString(kAccessibilityFormat), name,
                                           statusDescription, account);
}
