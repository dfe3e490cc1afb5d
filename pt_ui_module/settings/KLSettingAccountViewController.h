#pragma once
// KLSettingAccountViewController: the settings window's account page (the
// signed-in user and the list of the account's signed-in devices). Made by
// the settings manager on first use (its accountItem) and kept as long as
// the manager; main thread.

#include "ns/Object.h"

#include <cstdint>

class KLSettingAccountViewController : public ns::Object {
public:
    KLSettingAccountViewController();
    ~KLSettingAccountViewController() override;

    // Reloads the list of signed-in devices; with refresh, the core is
    // also asked to refresh them.
    // Least form: the page and its device list join with the settings
    // feature; a reload is only counted and traced.
    virtual void reloadListWithRefresh(bool refresh);
    uint64_t reloadCount() const { return reloads_; }

private:
    uint64_t reloads_ = 0;
};
