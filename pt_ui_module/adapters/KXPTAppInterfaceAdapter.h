#pragma once
// KXPTAppInterfaceAdapter: the one holder of the core adapters. The first
// call of any accessor creates it and its nine adapters (in a fixed order);
// it lives until the process ends, and so do the adapters, which keep no
// core pointers and so stay valid whether or not the core is bound.

#include "ns/Object.h"

class KLMessengerAdapter;
class KLUserServiceAdapter;
class KXBuddyHelperAdapter;
class KXFBAuthHelperAdapter;
class KXLogUICommandAdapter;
class KXMeetingHelperAdapter;
class KXPTAppHelperAdapter;
class KXSettingHelperAdapter;
class KXUserProfileAdapter;

class KXPTAppInterfaceAdapter : public ns::Object {
public:
    static KXPTAppInterfaceAdapter* sharedInstance();

    static KXMeetingHelperAdapter* sharedMeetingHelperInstance();
    static KXBuddyHelperAdapter* sharedBuddyHelperInstance();
    static KXSettingHelperAdapter* sharedSettingHelperInstance();
    static KXFBAuthHelperAdapter* sharedFBAuthHelperInstance();
    static KXUserProfileAdapter* sharedUserProfileInstance();
    static KXPTAppHelperAdapter* sharedDARavHelperInstance();
    static KXLogUICommandAdapter* sharedUICommandInstance();
    static KLMessengerAdapter* sharedMessengerAdapter();
    static KLUserServiceAdapter* sharedUserServiceAdapter();

    KXPTAppInterfaceAdapter();
    ~KXPTAppInterfaceAdapter() override;

    // Creates the adapters in their fixed order.
    void initialize();
    // Releases them in the same order; the messenger adapter is cleaned up
    // instead of released.
    void uninitialize();

    KXMeetingHelperAdapter* getMeetingHelper() const { return m_meetingHeloper.get(); }
    KXBuddyHelperAdapter* getBuddyHelper() const { return m_buddyHelper.get(); }
    KXSettingHelperAdapter* getSettingHelper() const { return m_settingHelper.get(); }
    KXFBAuthHelperAdapter* getFBAuthHelper() const { return m_fbAuthHelper.get(); }
    KXUserProfileAdapter* getUserProfile() const { return m_userProfile.get(); }
    KXPTAppHelperAdapter* getDARavHelper() const { return m_appHelper.get(); }
    KXLogUICommandAdapter* getuiCommandHelper() const { return m_uiCommandHelper.get(); }
    KLMessengerAdapter* getMessengerHelper() const { return m_messengerHelper.get(); }
    KLUserServiceAdapter* getUserService() const { return m_userService.get(); }

private:
    ns::Ref<KXMeetingHelperAdapter> m_meetingHeloper;
    ns::Ref<KXBuddyHelperAdapter> m_buddyHelper;
    ns::Ref<KXSettingHelperAdapter> m_settingHelper;
    ns::Ref<KXFBAuthHelperAdapter> m_fbAuthHelper;
    ns::Ref<KXUserProfileAdapter> m_userProfile;
    ns::Ref<KXPTAppHelperAdapter> m_appHelper;
    ns::Ref<KXLogUICommandAdapter> m_uiCommandHelper;
    ns::Ref<KLMessengerAdapter> m_messengerHelper;
    ns::Ref<KLUserServiceAdapter> m_userService;
};
