// The simulated core: the helper objects behind the profile, settings,
// social sign-in and user-service operations.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"
#include "simcore/SimProfileHelpers.h"

namespace simcore {

// Hands the app its helper objects and records each request for one. A getter's answer, true by
// default, chooses between a real pointer and null, which is how a scenario makes a helper
// unavailable. The objects have two owners: the SimProfileHelpers bundle, created here on first
// use and then reused, and the core's messenger. Either way the caller borrows an address and must
// not delete it. A few other calls report messenger settings or do nothing but leave a record.
SimProfileHelpers& SimCVPTAppAPI::profileHelpers()
{
    if (!profileHelpers_)
        profileHelpers_ = std::make_shared<SimProfileHelpers>(core_);
    return *profileHelpers_;
}

// When slot 11 is answered false, the conditional never reaches profileHelpers(), so a refused
// request does not create the bundle.
ICVPTSettingHelper* SimCVPTAppAPI::GetSettingHelper()
{
    core_.recorder().recordNamed(kInterface, 1, 11, "GetSettingHelper", {});
    return core_.answerFor(kInterface, 1, 11, ns::Value(true)).toBool() ? &profileHelpers().settingHelper : nullptr;
}

ICVPTBuddyHelper* SimCVPTAppAPI::GetBuddyHelper()
{
    core_.recorder().recordNamed(kInterface, 1, 10, "GetBuddyHelper", {});
    return core_.answerFor(kInterface, 1, 10, ns::Value(true)).toBool() ? &profileHelpers().buddyHelper : nullptr;
}

// This object comes from the profile bundle, not from core_.messenger(), which serves the getters
// for files, links, search and stickers. Keep the two apart when changing either.
IKeloMessenger* SimCVPTAppAPI::GetMessenger()
{
    core_.recorder().recordNamed(kInterface, 1, 20, "GetMessenger", {});
    return core_.answerFor(kInterface, 1, 20, ns::Value(true)).toBool() ? &profileHelpers().messenger : nullptr;
}

// The manager belongs to the core's messenger, so this getter does not touch the profile bundle.
FileContentMgr* SimCVPTAppAPI::GetFileContentMgr()
{
    core_.recorder().recordNamed(kInterface, 1, 21, "GetFileContentMgr", {});
    return core_.answerFor(kInterface, 1, 21, ns::Value(true)).toBool() ? &core_.messenger().fileContentMgr()
                                                                        : nullptr;
}

NotificationSettingMgr* SimCVPTAppAPI::GetNotificationSettingMgr()
{
    core_.recorder().recordNamed(kInterface, 1, 22, "GetNotificationSettingMgr", {});
    return core_.answerFor(kInterface, 1, 22, ns::Value(true)).toBool() ? &profileHelpers().notificationSettingMgr
                                                                        : nullptr;
}

bool SimCVPTAppAPI::IsFileTransferDisabled()
{
    core_.recorder().recordNamed(kInterface, 1, 186, "IsFileTransferDisabled", {});
    // The messenger's flag is only the default, and an answer set for slot 186 wins over it. The
    // flag is read on each call, so a change to it shows at once.
    return core_.answerFor(kInterface, 1, 186, ns::Value(core_.messenger().fileTransferDisabled)).toBool();
}

// Returns 1 and fills url when the messenger has an address. With an empty address the default
// result is 0 and url keeps what the caller had in it.
int32_t SimCVPTAppAPI::GetMarketplaceURL(Rnx::CStringT<char>& url)
{
    core_.recorder().recordNamed(kInterface, 1, 202, "GetMarketplaceURL", {});
    const std::string& address = core_.messenger().marketplaceURL;
    const int32_t result = address.empty() ? 0 : 1;
    if (result == 1)
        url = address;
    // The answer replaces only the returned code; whether url was written depends on the stored
    // address alone.
    return int32_t(core_.answerFor(kInterface, 1, 202, ns::Value(int64_t{result})).toInt64());
}

LinkCrawler* SimCVPTAppAPI::GetLinkCrawler()
{
    core_.recorder().recordNamed(kInterface, 1, 27, "GetLinkCrawler", {});
    return core_.answerFor(kInterface, 1, 27, ns::Value(true)).toBool() ? &core_.messenger().linkCrawler() : nullptr;
}

ISearchMgr* SimCVPTAppAPI::GetSearchMgr()
{
    core_.recorder().recordNamed(kInterface, 1, 31, "GetSearchMgr", {});
    return core_.answerFor(kInterface, 1, 31, ns::Value(true)).toBool() ? &core_.messenger().searchMgr() : nullptr;
}

IKeloGroupMemberReader* SimCVPTAppAPI::GetGroupMemberReader()
{
    core_.recorder().recordNamed(kInterface, 1, 28, "GetGroupMemberReader", {});
    return core_.answerFor(kInterface, 1, 28, ns::Value(true)).toBool() ? &core_.messenger().memberReader()
                                                                        : nullptr;
}

ICommonAppService* SimCVPTAppAPI::GetCommonAppService()
{
    core_.recorder().recordNamed(kInterface, 1, 29, "GetCommonAppService", {});
    return core_.answerFor(kInterface, 1, 29, ns::Value(true)).toBool() ? &core_.messenger().commonAppService()
                                                                        : nullptr;
}

IPrivateStickerMgr* SimCVPTAppAPI::GetPrivateStickerMgr()
{
    core_.recorder().recordNamed(kInterface, 1, 23, "GetPrivateStickerMgr", {});
    return core_.answerFor(kInterface, 1, 23, ns::Value(true)).toBool() ? &core_.messenger().stickerMgr() : nullptr;
}

IKeloUnsupportMessageService* SimCVPTAppAPI::GetUnsupportMessageService()
{
    core_.recorder().recordNamed(kInterface, 1, 30, "GetUnsupportMessageService", {});
    return core_.answerFor(kInterface, 1, 30, ns::Value(true)).toBool() ? &core_.messenger().unsupportService()
                                                                        : nullptr;
}

// The record is the whole effect: no state is kept and no answer is asked for, so a test checks
// this call through the recorder.
void SimCVPTAppAPI::NotifyNetworkState(int32_t offline, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 1, 155, "NotifyNetworkState", {int64_t{offline}, int64_t{reserved}});
}

IFBAuthHelper* SimCVPTAppAPI::GetFBAuthHelper()
{
    core_.recorder().recordNamed(kInterface, 1, 35, "GetFBAuthHelper", {});
    return core_.answerFor(kInterface, 1, 35, ns::Value(true)).toBool() ? &profileHelpers().fbAuthHelper : nullptr;
}

IKeloUserService* SimCVPTAppAPI::GetUserService()
{
    // This slot is in group 6, unlike the other getters here, which use group 1. The same pair of
    // numbers must go to recordNamed and answerFor, or the logged slot would not be the one a
    // scenario has to answer.
    core_.recorder().recordNamed(kInterface, 6, 5, "GetUserService", {});
    return core_.answerFor(kInterface, 6, 5, ns::Value(true)).toBool() ? &profileHelpers().userService : nullptr;
}

void SimCVPTAppAPI::RefreshCalendarConfig()
{
    core_.recorder().recordNamed(kInterface, 1, 193, "RefreshCalendarConfig", {});
}

} // namespace simcore
