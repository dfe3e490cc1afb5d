/*
 * Builds nine adapters as one group and hands them out as plain pointers. Each static accessor
 * goes through sharedInstance, whose first call runs the constructor and with it initialize, and
 * then through the matching getter. Ownership stays with the Ref members, so callers borrow the
 * pointers and must not release them. The destructor takes the group down through uninitialize.
 */
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KLUserServiceAdapter.h"
#include "adapters/KXBuddyHelperAdapter.h"
#include "adapters/KXFBAuthHelperAdapter.h"
#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXSettingHelperAdapter.h"
#include "adapters/KXUserProfileAdapter.h"

KXPTAppInterfaceAdapter* KXPTAppInterfaceAdapter::sharedInstance()
{
    // Kept until the module is unloaded: the adapters are handed out as
    // plain pointers.
    static const ns::Ref<KXPTAppInterfaceAdapter> instance = ns::make<KXPTAppInterfaceAdapter>();
    return instance.get();
}

KXPTAppInterfaceAdapter::KXPTAppInterfaceAdapter()
{
    // This runs while the static in sharedInstance is still being initialised. An adapter
    // constructor that called one of the shared accessors would re-enter that initialisation,
    // which C++ leaves undefined.
    initialize();
}

KXPTAppInterfaceAdapter::~KXPTAppInterfaceAdapter()
{
    uninitialize();
}

void KXPTAppInterfaceAdapter::initialize()
{
    m_meetingHeloper = ns::make<KXMeetingHelperAdapter>();
    m_buddyHelper = ns::make<KXBuddyHelperAdapter>();
    m_settingHelper = ns::make<KXSettingHelperAdapter>();
    m_fbAuthHelper = ns::make<KXFBAuthHelperAdapter>();
    m_userProfile = ns::make<KXUserProfileAdapter>();
    m_appHelper = ns::make<KXPTAppHelperAdapter>();
    m_uiCommandHelper = ns::make<KXLogUICommandAdapter>();
    m_messengerHelper = ns::make<KLMessengerAdapter>();
    m_userService = ns::make<KLUserServiceAdapter>();
}

void KXPTAppInterfaceAdapter::uninitialize()
{
    // The method is public, so it can run before destruction. Pointers handed out earlier must not
    // be used after it unless their holder has its own reference.
    m_meetingHeloper.reset();
    m_buddyHelper.reset();
    m_settingHelper.reset();
    m_fbAuthHelper.reset();
    m_userProfile.reset();
    m_appHelper.reset();
    m_uiCommandHelper.reset();
    // The reference stays set after cleanup, so getMessengerHelper still returns the adapter and a
    // second uninitialize would call cleanup again. The member's own destructor drops the
    // reference when the holder is destroyed.
    if (m_messengerHelper)
        m_messengerHelper->cleanup();
    m_userService.reset();
}

KXMeetingHelperAdapter* KXPTAppInterfaceAdapter::sharedMeetingHelperInstance() { return sharedInstance()->getMeetingHelper(); }
KXBuddyHelperAdapter* KXPTAppInterfaceAdapter::sharedBuddyHelperInstance() { return sharedInstance()->getBuddyHelper(); }
KXSettingHelperAdapter* KXPTAppInterfaceAdapter::sharedSettingHelperInstance() { return sharedInstance()->getSettingHelper(); }
KXFBAuthHelperAdapter* KXPTAppInterfaceAdapter::sharedFBAuthHelperInstance() { return sharedInstance()->getFBAuthHelper(); }
KXUserProfileAdapter* KXPTAppInterfaceAdapter::sharedUserProfileInstance() { return sharedInstance()->getUserProfile(); }
// The name differs from the type: this hands out the KXPTAppHelperAdapter held in m_appHelper.
KXPTAppHelperAdapter* KXPTAppInterfaceAdapter::sharedDARavHelperInstance() { return sharedInstance()->getDARavHelper(); }
KXLogUICommandAdapter* KXPTAppInterfaceAdapter::sharedUICommandInstance() { return sharedInstance()->getuiCommandHelper(); }
KLMessengerAdapter* KXPTAppInterfaceAdapter::sharedMessengerAdapter() { return sharedInstance()->getMessengerHelper(); }
KLUserServiceAdapter* KXPTAppInterfaceAdapter::sharedUserServiceAdapter() { return sharedInstance()->getUserService(); }
