// The live-stream manager the registry made, over the simulated core: the
// channels it reports live or connecting (channels without a key or name
// skipped), the start address it opens, and the refused stop.

#include "conf_ui_module/CoreAnswers.h"
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXAlertManager.h"
#include "recording/KLLiveStreamMgr.h"

#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Pasteboard.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace confuitest {
namespace livestreamtest {
namespace {

constexpr const char* kStatus = "IRnxConfStatus";
constexpr const char* kContext = "IRnxConfContext";
// Slot of the status object that answers with the whole channel list, in the layout channel()
// builds.
constexpr int kChannels = 47;

// A channel: key, name, viewer link, connecting, live.
ns::Value channel(const char* key, const char* name, int connecting, int live)
{
    // The order of the five fields is what the manager reads by, so it must not change. The link
    // stays empty here; the viewer link test builds its own entries.
    return ns::Array{key, name, "", connecting, live};
}

// Runs its tests in a started meeting and reads back the addresses handed to the workspace.
class LiveStreamMgrTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // The workspace is shared between tests, so addresses opened earlier must be dropped
        // before a test looks at the list.
        ns::Workspace::shared().resetForTesting();
        startMeeting();
    }
    void TearDown() override
    {
        MeetingUITest::TearDown();
        // Comes after the base tear-down so that whatever is opened during it is dropped as well.
        ns::Workspace::shared().resetForTesting();
    }
    KLLiveStreamMgr* live() const { return registry()->liveStreamMgr(); }
    std::vector<std::string> opened() const
    {
        // With a backend of another kind the cast gives null and the list comes out empty, so it
        // is the cases expecting an address that prove the recording backend is in place.
        auto* backend = dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
        return backend ? backend->openedURLs() : std::vector<std::string>{};
    }
};

TEST_F(LiveStreamMgrTest, ChannelQueriesReadTheCoresListAfreshAndSkipIncompleteChannels)
{
    using Key = std::optional<std::string>;
    // An empty optional means that no usable channel was found, which is not the same as an empty
    // key or name.
    struct Case {
        const char* name;
        std::vector<CoreAnswer> answers;
        bool available, onAir, connecting;
        Key liveOrConnecting;
        Key nameOfB;
    };
    // A channel lacking its key or name is passed over even when live: the nameless one is skipped
    // and connecting b is found. With two live channels the first key, a, is given, and the b
    // without a name yields to the later b, hence Later B. On air and connecting are scripted
    // apart from the list, through slots 24 and 25, so the live nameless channel leaves on air
    // false.
    const Case cases[] = {
        {"no channels", {}, false, false, false, std::nullopt, std::nullopt},
        {"an empty list", {{kStatus, kChannels, ns::Array{}}}, false, false, false, std::nullopt, std::nullopt},
        {"one idle channel", {{kStatus, kChannels, ns::Array{channel("b", "Stream B", 0, 0)}}}, true, false, false,
         std::nullopt, Key("Stream B")},
        {"a connecting channel after a live one without key",
         {{kStatus, kChannels, ns::Array{channel("", "Nameless", 0, 1), channel("b", "Stream B", 1, 0)}},
          {kStatus, 25, 1}},
         true, false, true, Key("b"), Key("Stream B")},
        {"two live channels", {{kStatus, kChannels, ns::Array{channel("a", "A", 0, 1), channel("b", "", 0, 1),
                                                              channel("b", "Later B", 0, 0)}},
                               {kStatus, 24, 1}},
         true, true, false, Key("a"), Key("Later B")},
        {"entries that are no channels", {{kStatus, kChannels, ns::Array{"b", 7, channel("b", "B", 0, 0)}}}, true,
         false, false, std::nullopt, Key("B")},
        {"no status object", {{"IRnxConfMgrAPI", 76, false}, {kStatus, kChannels, ns::Array{channel("a", "A", 0, 1)}},
                              {kStatus, 24, 1}, {kStatus, 25, 1}},
         false, false, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps the first case, where the core has no list at all, distinct from the second, where
        // the list is there but empty.
        core().clearAnswers();
        applyAnswers(core(), c.answers);
        EXPECT_EQ(live()->isLiveStreamAvailable(), c.available);
        EXPECT_EQ(live()->hasLiveOnStream(), c.onAir);
        EXPECT_EQ(live()->isLiveConnecting(), c.connecting);
        EXPECT_EQ(live()->getLiveOnOrConnectingChannelKey(), c.liveOrConnecting);
        // The key b is asked for in every case, so the expected name is empty wherever no complete
        // channel has that key.
        EXPECT_EQ(live()->getChannelNameForChannelKey("b"), c.nameOfB);
    }
}

TEST_F(LiveStreamMgrTest, StartingOpensTheChannelsSecureStartAddressOnly)
{
    struct Case {
        const char* name;
        std::string key;
        ns::Value address;  // nil: the core has none
        std::vector<std::string> opened;
    };
    // The address must be https to be opened; plain http, other schemes, an empty text and nil
    // open nothing.
    const Case cases[] = {
        {"a channel", "b", "https://live.example/start?k=b", {"https://live.example/start?k=b"}},
        {"an empty key", "", "https://live.example/start", {}},
        {"no address", "b", ns::Value(), {}},
        {"an empty address", "b", "", {}},
        {"not a secure address", "b", "http://live.example/start", {}},
        {"another scheme", "b", "file:///etc/passwd", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset the address opened by the first case would still be listed in the
        // later cases, which expect none.
        ns::Workspace::shared().resetForTesting();
        core().recorder().clear();
        // The answer is scripted for the empty key too, so that nothing opening there is due to
        // the key and not to a lack of address.
        core().setAnswer(kContext, 0, 139, c.address);
        live()->startLiveStreamForChannelKey(c.key);
        EXPECT_EQ(opened(), c.opened);
        const auto asked = core().recorder().callsTo(kContext, 0, 139);
        // An empty key ends the start before the core is asked. With a key the core is asked once
        // even if the address is then turned down, since the address has to be fetched before it
        // can be judged.
        ASSERT_EQ(asked.size(), c.key.empty() ? 0u : 1u);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].arguments[0].toString(), c.key);
        }
    }
}

TEST_F(LiveStreamMgrTest, TheViewerLinkOpensWhenSecureAndIsCopiedWithANotice)
{
    struct Case {
        const char* name;
        const char* link;
        bool opens;
    };
    // Opening is stricter than reporting and copying: the http link is still returned and copied
    // but not opened.
    const Case cases[] = {
        {"a secure link", "https://tube.example/watch/42", true},
        {"no link", "", false},
        {"not a secure link", "http://tube.example/watch/42", false},
        {"another scheme", "javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Workspace::shared().resetForTesting();
        // The first case copies its link, which would otherwise still be there when the case
        // without a link expects an empty text.
        ns::Pasteboard::general().clearContents();
        // Channel a comes first with a secure link of its own, so a lookup that took the first
        // channel and not the one with key b would fail.
        core().setAnswer(kStatus, 0, kChannels,
                         ns::Array{ns::Value(ns::Array{"a", "A", "https://other.example/a", 0, 1}),
                                   ns::Value(ns::Array{"b", "Tube", c.link, 0, 1})});
        const bool hasLink = *c.link != 0;
        EXPECT_EQ(live()->hasViewerURLForChannelKey("b"), hasLink);
        EXPECT_EQ(live()->getViewerURLForChannelKey("b"), hasLink ? std::optional<std::string>(c.link) : std::nullopt);
        live()->openViewerURLForChannelkey("b");
        EXPECT_EQ(opened(), c.opens ? std::vector<std::string>{c.link} : std::vector<std::string>{});
        live()->copyViewerURLForChannelkey("b");
        // An empty pasteboard and a copied empty text both read as the empty text here, so the
        // case without a link accepts either.
        EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString).value_or(""), c.link);
    }
    EXPECT_FALSE(live()->hasViewerURLForChannelKey("missing"));
}

TEST_F(LiveStreamMgrTest, AStopTheCoreRefusesIsTold)
{
    // A stop without a key still reaches the core once, and with slot 26 unscripted no alert comes
    // up.
    live()->stopLiveStreamForKey(std::nullopt);
    EXPECT_EQ(core().recorder().count(kStatus, 0, 26), 1u);
    EXPECT_EQ(registry()->alertManager()->normalAlert(), nullptr);

    // An answer of 0 from slot 26 is the core's refusal, which must raise the alert.
    core().setAnswer(kStatus, 0, 26, 0);
    live()->stopLiveStreamForKey(std::string("b"));
    KXAlert* alert = registry()->alertManager()->normalAlert();
    // Ends the test here if there is no alert, because the next line reads its text.
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertContent(), KXBundleHelper::localizedString(KLLiveStreamMgr::kStopFailedText));
}

} // namespace
} // namespace livestreamtest
} // namespace confuitest
