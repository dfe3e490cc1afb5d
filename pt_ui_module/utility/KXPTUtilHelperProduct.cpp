// Product domain, version, edition and launch flags.
#include "utility/KXPTUtilHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "core/ICVPTAppAPI.h"
#include "ns/Application.h"
#include "rnx/AppContext.h"

namespace {

constexpr char kPTUtilShouldAutoLoginKey[] = "ShouldAutoLogin";
constexpr char kPTUtilPropSection[] = "KeloChat";

} // namespace

bool KXPTUtilHelper::isPTJoinByWeb()
{
    ICVPTAppAPI* app = getDARavApi();
    return app && app->IsPTJoinByWeb() == 1;
}

bool KXPTUtilHelper::isStartChatByWeb()
{
    Rnx::IKeloAppPropData* store = Rnx::GetKeloAppPropData();
    if (!store)
        return false;
    Rnx::CStringT<char> value;
    if (!store->GetString(kPTUtilShouldAutoLoginKey, value, kPTUtilPropSection, 0))
        return false;
    return value == "1";
}

bool KXPTUtilHelper::isLuanchByDirectShare()
{
    std::string url;
    if (ns::ApplicationDelegate* delegate = ns::Application::shared().delegate()) {
        if (auto launchUrl = delegate->handleEventURL())
            url = *launchUrl;
    }
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance()->isLaunchDirectShareByURL(url);
}
