#pragma once
// KLChannelModule: the channels data module, owned by the UI manager (its
// channelModule); made at start, again at sign-in with messaging, released
// at sign-out and teardown. It caches the channels it was asked for, by id.

#include "ns/Object.h"

#include <map>
#include <string>

class KLSessionGroupAdapter;

class KLChannelModule : public ns::Object {
public:
    KLChannelModule();
    ~KLChannelModule() override;

    // The UI manager's channel module; null without one.
    static KLChannelModule* shareInstance();

    // The channel of that id: the cached one, else the messenger's (then
    // cached); null for an empty id or an unknown channel. With refresh,
    // the core is first asked to refresh the channel, and a cached copy is
    // updated when it did.
    ns::Ref<KLSessionGroupAdapter> getChannelById(const std::string& groupId, bool refersh);

private:
    std::map<std::string, ns::Ref<KLSessionGroupAdapter>> channels_;
};
