#pragma once
// KLNotificationSettingHelper: the chat notification settings. The loader
// makes the one instance (its settingHelper), which sharedHelper answers;
// the UI manager registers its callback with the core at every sign-in.
// cleanUp has no effect: there is nothing to release, but the loader's
// teardown sends it.
//
// So far registering only counts; the settings and the core's callback
// join with the settings feature.

#include "ns/Object.h"

class KLNotificationSettingHelper : public ns::Object {
public:
    // The loader's helper; null before the loader made it and after its
    // teardown.
    static KLNotificationSettingHelper* sharedHelper();

    KLNotificationSettingHelper();
    ~KLNotificationSettingHelper() override;

    void registerUICallBack();
    int registrationCount() const { return registrations_; }
    void cleanUp();

private:
    int registrations_ = 0;
};
