/*
 * Brings the module from signed out to signed in, then records four of the facade's notifications,
 * so that a test sees only what it causes itself. Tests act on the simulated core through fire and
 * the helpers built on it. They check the outcome through the core's call recorder and the
 * collected notifications.
 */
#pragma once
// The facade's tests: the module signed in against the simulated core (so
// that the contacts module and the Chats tab exist), with the facade's
// notifications recorded and the network, settings and fixed answers
// dropped afterwards.

#include "pt_ui_module/LoaderFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "sc/NetworkMonitor.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace ptuitest {

class NewCommonAPITest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // The facade and the notification settings keep state outside the fixture, so they are
        // reset both before the start and after the teardown.
        KLNewCommonAPI::resetForTesting();
        KLNotificationSettingHelper::resetForTesting();
        startSignedOut();
        // Each step gets time on the main run loop, so that work it has queued is done before the
        // next event is fired.
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"7", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
        ns::RunLoop::main().runFor(0.1);
        namespace keys = KLNewCommonAPIKeys;
        for (const char* name : {keys::kIM_ChatsStarredSessions, keys::kIM_ContactAutoAnswerGroupUpdate,
                                 keys::kIM_ChatSessionResetUnreadCount, keys::kIM_ChatsUpdateUnreadTip}) {
            // Registered only after the sign-in, so notifications posted on the way there are not
            // collected.
            ns::NotificationCenter::defaultCenter().addObserver(
                &observer_, name, nullptr, [this](const ns::Notification& n) { posted_.push_back(n); });
        }
        // Drops the calls made during the sign-in, so that counts in a test start from zero.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it has to be removed before the fixture goes
        // away.
        ns::NotificationCenter::defaultCenter().removeObserver(&observer_);
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            messenger->cleanup();
        LoaderTest::TearDown();
        KLNewCommonAPI::resetForTesting();
        KLNotificationSettingHelper::resetForTesting();
        sc::NetworkMonitor::shared().resetForTesting();
    }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The core holds `count` unread contact requests (those before are read).
    void unreadContactRequests(uint32_t count)
    {
        // Requests already in the core are marked read first, which leaves the new ones as the
        // only unread requests.
        simcore::SimMessenger& m = core().messenger();
        for (size_t i = 0; i < m.subscribeRequestCount(); ++i)
            m.setSubscribeRequestRead(*m.subscribeRequestAt(i), true);
        for (uint32_t i = 0; i < count; ++i)
            m.addSubscribeRequest("request" + std::to_string(i) + "@x");
    }
    // An "im-set" line whose buddy or group the modules refresh at once, as
    // the core's update callbacks would make them.
    void imSetRefreshed(std::vector<std::string> words)
    {
        // These are worked out before the words are moved into fire, because the vector must not
        // be relied on after that.
        const bool buddy = words.size() > 1 && words[0] == "buddy";
        const bool group = words.size() > 1 && words[0] == "group";
        const std::string id = words.size() > 1 ? words[1] : std::string();
        fire("im-set", std::move(words));
        if (buddy && KLUserModule::shareInstance())
            if (ns::Ref<KLBuddyAdapter> known = KLUserModule::shareInstance()->getBuddyByJId(id))
                known->update();
        if (group && KLChannelModule::shareInstance())
            KLChannelModule::shareInstance()->getChannelById(id, true);
    }
    size_t calls(const char* interface, int base, int slot)
    {
        return core().recorder().callsTo(interface, base, slot).size();
    }
    // Hands over the collected notifications and leaves the list empty, so the next call returns
    // only newer ones.
    std::vector<ns::Notification> takePosted() { return std::exchange(posted_, {}); }

    ns::Object observer_;
    std::vector<ns::Notification> posted_;
};

} // namespace ptuitest
