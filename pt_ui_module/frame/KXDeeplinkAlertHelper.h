#pragma once
// KXDeeplinkAlertHelper: the three notices of the deep-link flow: the
// switch-account prompt, the join-channel prompt (both pop-up alerts that
// the caller gives a confirm action and shows in the main window) and the
// open-failed sheet. Class methods only, no state; main thread.
//
// The e-mail or channel name comes from the link and is inserted as plain
// text: it is never read as a format or as markup.

#include "ns/Object.h"

#include <string>

namespace ns {
class Window;
}
class KLPopupAlertViewController;

class KXDeeplinkAlertHelper {
public:
    static constexpr const char* kSwitchAccountInfoKey = "LN_SwitchAccount_Reminder_Info_%@_68190";
    static constexpr const char* kSwitchAccountTitleKey = "LN_SwitchAccount_Reminder_Title_68190";
    static constexpr const char* kSwitchAccountConfirmKey = "LN_SwitchAccount_Reminder_Confirm_68190";
    static constexpr const char* kJoinChannelInfoKey = "LN_Join_Channel_Name_%@_68190";
    static constexpr const char* kJoinChannelConfirmKey = "LN_Join_Channel_Title_68190";
    static constexpr const char* kOpenFailedTitleKey = "LN_LaunchUrl_Failed_Title_68190";
    static constexpr const char* kOpenFailedInfoKey = "LN_LaunchUrl_Failed_Info_68190";

    // The prompt with the whole text in the 13 pt system font and the
    // e-mail (name) in bold; null when the localised text does not show it.
    static ns::Ref<KLPopupAlertViewController> createSwitchAccountDialogWithEmail(const std::string& email);
    static ns::Ref<KLPopupAlertViewController> createJoinChannelDialogWithName(const std::string& name);
    // The open-failed notice as a sheet on window, or on its own when null.
    static void showDeepLinkOpenFailedAlertForWindow(ns::Window* window);
};
