/*
 * Registers a handler that turns the word on or off into a stored user default and announces the
 * change.
 */
#include "chats/code_snippet/KLCodeSnippetHostActions.h"

#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "KCommonUI/KLHostActions.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"

namespace {

bool setCodeSnippetSetting(const std::vector<std::string>& arguments, std::string& error)
{
    // Exactly one argument, compared with case: "On" or a second word is refused, the default
    // stays and error says why.
    if (arguments.size() != 1 || (arguments[0] != "on" && arguments[0] != "off")) {
        error = std::string(kHostActionCodeSnippetSetting) + " takes on or off";
        return false;
    }
    const ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(arguments[0] == "on", kKXSettingShowCodeSnippet);
    defaults->synchronize();
    // Posted after the write, so an observer that reads the default now gets the new value.
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingShowCodeSnippet, nullptr);
    return true;
}

} // namespace

void installCodeSnippetHostActions()
{
    KLHostActions::shared()->setAction(kHostActionCodeSnippetSetting, &setCodeSnippetSetting);
}

void removeCodeSnippetHostActions()
{
    KLHostActions::shared()->removeAction(kHostActionCodeSnippetSetting);
}
