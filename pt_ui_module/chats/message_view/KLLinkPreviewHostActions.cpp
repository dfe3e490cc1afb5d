/*
 * Registers a named host action that turns the word on or off into a stored boolean user default,
 * and unregisters it under the same name.
 */
#include "chats/message_view/KLLinkPreviewHostActions.h"

#include "chats/message_view/KLLinkPreviewMgr.h"

#include "KCommonUI/KLHostActions.h"
#include "ns/UserDefaults.h"

#include <string>
#include <vector>

namespace {

bool setLinkPreviewSetting(const std::vector<std::string>& arguments, std::string& error)
{
    // The match is exact and case-sensitive: "On", or a second argument, fills the error and
    // returns before the default is touched.
    if (arguments.size() != 1 || (arguments[0] != "on" && arguments[0] != "off")) {
        error = std::string(kHostActionLinkPreviewSetting) + " takes on or off";
        return false;
    }
    const ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(arguments[0] == "on", kKXSettingShowLinkPreview);
    defaults->synchronize();
    return true;
}

} // namespace

void installLinkPreviewHostActions()
{
    KLHostActions::shared()->setAction(kHostActionLinkPreviewSetting, &setLinkPreviewSetting);
}

void removeLinkPreviewHostActions()
{
    KLHostActions::shared()->removeAction(kHostActionLinkPreviewSetting);
}
