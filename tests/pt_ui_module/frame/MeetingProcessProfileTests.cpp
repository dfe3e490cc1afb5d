// The user profile the module sends the meeting process: built from the
// simulated core's answers, compared byte for byte with the document the
// meeting process reads, and sent only while a user is signed in. The
// message carries the presence token and password, so a mismatch reports
// its position only, never the text.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/CCVPTUI.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/ICVPTAppSink.h"
#include "ns/Format.h"
#include "rnx/AppContext.h"

#include <algorithm>
#include <string>

namespace ptuitest {
namespace {

class MeetingProcessProfileTest : public AppSinkTest {
protected:
    // Loads the simulated core with the answers that kExpected is written from. The two have to be
    // changed together: a new value here moves bytes there, and also the length that the message
    // test expects.
    void useFixedProfile()
    {
        const char* profile = "ISCVPTUserProfile";
        // Pairs of slot and answer. Some values change on the way into the document: the number in
        // slot 49 becomes the string "5550001111", slot 67 fills both myTelephonInfo and
        // thirdPartyAudio, and of the two list addresses in 123 and 124 the one with ?u=1 is
        // written. Slot 46 keeps its outer spaces, so firstName is expected as " Ann ", unlike the
        // names in the bosses list.
        const std::pair<int, ns::Value> answers[] = {
            {0, ns::Value("presence.example:5222")},
            {1, ns::Value("tok-123")},
            {2, ns::Value("pw-456")},
            {37, ns::Value("u1")},
            {40, ns::Value("ann@example.com")},
            {41, ns::Value("https://img.example/big")},
            {42, ns::Value("https://img.example/small")},
            {43, ns::Value("/tmp/ann.png")},
            {44, ns::Value("sns-9")},
            {45, ns::Value(int64_t{100})},
            {46, ns::Value(" Ann ")},
            {47, ns::Value("Lee")},
            {48, ns::Value("Ann's \"Room\"")},
            {49, ns::Value(int64_t{5550001111})},
            {51, ns::Value("Ann Lee")},
            {52, ns::Value("/tmp/acct.png")},
            {53, ns::Value(false)},
            {54, ns::Value(true)},
            {55, ns::Value(true)},
            {59, ns::Value(int64_t{7})},
            {67, ns::Value("Dial 123")},
            {69, ns::Value(true)},
            {70, ns::Value(false)},
            {88, ns::Value("example.com")},
            {93, ns::Value("proto-x")},
            {102, ns::Value(ns::Dict{{"hash", "h#1"},
                                     {"includeTollfree", false},
                                     {"selected", ns::Array{ns::Value("US")}},
                                     {"all", ns::Array{ns::Value("US"), ns::Value("DE")}},
                                     {"showIncludeTollfree", true}})},
            {103, ns::Value(int64_t{3})},
            {123, ns::Value("https://events.example/list")},
            {124, ns::Value("https://events.example/list?u=1")},
        };
        for (const auto& [slot, value] : answers)
            core().setAnswer(profile, 0, slot, value);
        core().setAnswer("ICVPTAppAPI", 1, 166, ns::Value(true));
        core().setAnswer("ICVPTAppAPI", 1, 167, ns::Value(false));
        core().setAnswer("ICVPTAppAPI", 1, 150,
                         ns::Value(ns::Array{
                             ns::Value(ns::Dict{{"hostId", "h1"},
                                                {"email", " bob@example.com "},
                                                {"firstName", " "},
                                                {"lastName", ""},
                                                {"pmi", int64_t{42}}}),
                             ns::Value(ns::Dict{{"hostId", "h2"},
                                                {"email", "cy@example.com"},
                                                {"firstName", "Cy"},
                                                {"lastName", " Doe "},
                                                {"pmi", int64_t{43}}}),
                         }));
        // The core's keys are renamed in the document: field becomes trackingField and value
        // becomes trackingValue, while id, mtValue and required keep their names.
        core().setAnswer("ICVPTAppAPI", 1, 152,
                         ns::Value(ns::Array{ns::Value(ns::Dict{{"id", "t1"},
                                                                {"field", "Dept"},
                                                                {"value", "Sales"},
                                                                {"mtValue", "S"},
                                                                {"required", true}})}));
    }

    // Where two texts first differ; npos when they are equal.
    static size_t firstDifference(const std::string& a, const std::string& b)
    {
        // Equal texts are handled first, because std::mismatch would return the end iterator for
        // them and the result would be the length rather than npos.
        if (a == b)
            return std::string::npos;
        // The form with both end iterators stops at the end of the shorter text, so a prefix is
        // handled without reading past it: "ab" against "abc" gives 2, and so does "abd" against
        // "abc".
        const auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        return static_cast<size_t>(mismatch.first - a.begin());
    }

    // The keys stand in byte order at each level, which is why use3rdPartyAsDefaultAudio comes
    // before useRandomPasswordByDefault and that before userId: '3' sorts before 'R', and 'R'
    // before 'r'. There is no white space between tokens, and one newline closes the text. That
    // newline counts in the comparison and in the length.
    static constexpr const char* kExpected =
        "{\"accountLocalPicPath\":\"/tmp/acct.png\",\"accountName\":\"Ann Lee\",\"availableDialinCountry\":"
        "{\"allCountries\":[\"US\",\"DE\"],\"enableShowIncludeTollfree\":true,\"hash\":\"h#1\","
        "\"includedTollfree\":false,\"selectedCountries\":[\"US\"]},\"bigPictureUrl\":\"https://img.example/big\","
        "\"bosses\":[{\"displayName\":\"bob@example.com\",\"email\":\"bob@example.com\",\"hostId\":\"h1\","
        "\"pmi\":\"42\"},{\"displayName\":\"Cy Doe\",\"email\":\"cy@example.com\",\"hostId\":\"h2\","
        "\"pmi\":\"43\"}],\"canSendFeedback\":true,\"email\":\"ann@example.com\",\"enablePSTN\":true,"
        "\"enableThirdPartyAudio\":true,\"firstName\":\" Ann \",\"hasSelfTelephony\":true,"
        "\"isSignedInUserMeetingOn\":true,\"isSpecifiedDomainsMeetingOn\":false,"
        "\"keloPresenceAddress\":\"presence.example:5222\",\"keloPresencePassword\":\"pw-456\","
        "\"keloPresenceToken\":\"tok-123\",\"lastName\":\"Lee\",\"myTelephonInfo\":\"Dial 123\","
        "\"pictureLocationPath\":\"/tmp/ann.png\",\"proto\":\"proto-x\","
        "\"publiceventlisturl\":\"https://events.example/list?u=1\",\"restrictJoinDomains\":\"example.com\","
        "\"roomMeetingId\":\"5550001111\",\"roomName\":\"Ann's \\\"Room\\\"\","
        "\"smallPictureUrl\":\"https://img.example/small\",\"snsId\":\"sns-9\",\"snsType\":100,"
        "\"supportFeatureOptions\":3,\"thirdPartyAudio\":\"Dial 123\",\"trackingFields\":[{\"id\":\"t1\","
        "\"mtValue\":\"S\",\"required\":true,\"trackingField\":\"Dept\",\"trackingValue\":\"Sales\"}],"
        "\"use3rdPartyAsDefaultAudio\":true,\"useRandomPasswordByDefault\":false,\"userId\":\"u1\","
        "\"userOption\":7}\n";
};

TEST_F(MeetingProcessProfileTest, TheProfileMessageMatchesByteForByte)
{
    useFixedProfile();
    const std::string text = CCVPTUI::BuildUserProfileForConf();
    // The comparison is made inside EXPECT_TRUE because EXPECT_EQ would print both strings when
    // they differ.
    EXPECT_TRUE(text == kExpected) << "the profile message differs at byte " << firstDifference(text, kExpected)
                                   << " of " << text.size();
}

TEST_F(MeetingProcessProfileTest, EmptyListsAndNoThirdPartyAudioLeaveTheirKeysOut)
{
    // useFixedProfile is not called here, so apart from these two slots the answers are those the
    // fixture starts with. Slot 55 is true as in the fixed profile, yet with slot 53 true as well
    // enableThirdPartyAudio and enablePSTN both come out false.
    core().setAnswer("ISCVPTUserProfile", 0, 53, ns::Value(true));
    core().setAnswer("ISCVPTUserProfile", 0, 55, ns::Value(true));
    const std::string text = CCVPTUI::BuildUserProfileForConf();
    // An empty text would pass each of the not-found checks below, so it has to stop the test
    // first.
    ASSERT_FALSE(text.empty());
    // The quotes are part of the search, so a key counts as present only when its whole name
    // matches.
    for (const char* key : {"\"thirdPartyAudio\"", "\"bosses\"", "\"trackingFields\"", "\"proto\""})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    EXPECT_NE(text.find("\"enableThirdPartyAudio\":false"), std::string::npos);
    EXPECT_NE(text.find("\"enablePSTN\":false"), std::string::npos);
}

TEST_F(MeetingProcessProfileTest, TheCoresRequestSendsTheProfileAsMessageSixAndNeverLogsIt)
{
    useFixedProfile();
    // The request arrives as an event on the sink, and the module answers through slot 180 of the
    // core. The steps in between are thus covered too, not just the building of the text.
    fire([&] { sink()->OnIPCEvent(24, 0, nullptr); });
    const auto sent = core().recorder().callsTo("ICVPTAppAPI", 1, 180);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].arguments.size(), 3u);
    EXPECT_EQ(sent[0].arguments[0].toInt64(), 6);
    // The recorder notes the message argument as a byte count in angle brackets. The text itself
    // has to be read from lastConfProcessMessage, and the length here ties the two together.
    EXPECT_EQ(sent[0].arguments[1].toString(), "<" + std::to_string(std::string(kExpected).size()) + " bytes>");
    const std::string& text = core().lastConfProcessMessage();
    EXPECT_TRUE(text == kExpected) << "differs at byte " << firstDifference(text, kExpected);
    EXPECT_EQ(sent[0].arguments[2].toString(), "");
    // Log lines are searched for the two secret values of the fixed profile. Changing either value
    // in useFixedProfile means changing it here as well, or the search would pass without testing
    // anything.
    for (const auto& line : log().lines()) {
        EXPECT_EQ(line.message.find("tok-123"), std::string::npos);
        EXPECT_EQ(line.message.find("pw-456"), std::string::npos);
    }

    // Nobody signed in: nothing is sent.
    core().setAnswer("ICVPTAppAPI", 1, 63, ns::Value(false));
    fire([&] { sink()->OnIPCEvent(24, 0, nullptr); });
    // The recorder was not cleared, so the one call counted is the one from the signed-in request
    // above.
    EXPECT_EQ(core().recorder().count("ICVPTAppAPI", 1, 180), 1u);
}

} // namespace
} // namespace ptuitest

namespace ptuitest {
namespace {

TEST(ScheduleForAddressTest, TheJSONStartsAtTheSeparatorItself)
{
    struct Case {
        std::string value;
        const char* address;
    };
    // The JSON has to begin directly behind the run of semicolons. The first row that starts with
    // a;b has one semicolon more than the next row; the extra one is left in front of the brace,
    // the parse fails and the answer is empty. A found address comes back with its case unchanged.
    // Text that is cut off, an array at the top level, a missing scheduleFor and one that is a
    // number each give an empty answer.
    const Case cases[] = {
        {"v1;;;;;;;;;;;;;{\"setting\":{\"scheduleFor\":\"Boss@Example.com\"}}", "Boss@Example.com"},
        // Nested past the reader's depth limit: refused, not thrown.
        {";;;;;;;;;;;;;" + std::string(2000, '['), ""},
        // An earlier ';' must not shift where the JSON starts.
        {"a;b;;;;;;;;;;;;;;{\"setting\":{\"scheduleFor\":\"boss@example.com\"}}", ""},
        {"a;b;;;;;;;;;;;;;{\"setting\":{\"scheduleFor\":\"boss@example.com\"}}", "boss@example.com"},
        {"no separator {\"setting\":{\"scheduleFor\":\"x@example.com\"}}", ""},
        {";;;;;;;;;;;;;{\"setting\":", ""},
        {";;;;;;;;;;;;;[1,2]", ""},
        {";;;;;;;;;;;;;{\"setting\":{\"other\":1}}", ""},
        {";;;;;;;;;;;;;{\"setting\":{\"scheduleFor\":7}}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CCVPTUI::ScheduleForAddressFromParameters(c.value), c.address);
    }
}

class DefaultTopicTest : public AppSinkTest {
protected:
    // Flattens the recorded calls into one list, in call order, with "commit" standing for the
    // commit call. Comparing with {topic, "commit"} therefore checks the topic, that it was set
    // once, and that the commit came after it.
    std::vector<std::string> topicsSent()
    {
        std::vector<std::string> sent;
        for (const auto& call : core().recorder().calls()) {
            if (call.name == "SetDefaultMeetingTopic" && !call.arguments.empty())
                sent.push_back(call.arguments[0].toString());
            if (call.name == "CommitDefaultMeetingTopic")
                sent.push_back("commit");
        }
        return sent;
    }
    static void storeScheduleFor(const std::string& address)
    {
        // The value has the layout that ScheduleForAddressFromParameters reads: some text, the
        // separator, then JSON with the address. The address is pasted in unescaped, so it must
        // not contain quotes or backslashes.
        Rnx::CKeloAppPropDataImp::GetImp()->SetString(
            "com.kelo.client.schdulePara", ("x;;;;;;;;;;;;;{\"setting\":{\"scheduleFor\":\"" + address + "\"}}").c_str(),
            "KeloChat");
    }
};

TEST_F(DefaultTopicTest, TheTopicComesFromTheAccountOrTheScheduledForHost)
{
    // The expected topic is built from the same localized string as the module's, so the test does
    // not depend on the wording in any one language.
    const auto format = [](const char* key, const std::string& name) {
        return ns::str::formatv(KXBundleHelper::localizedString(key), name);
    };
    // No stored parameters: nothing is sent.
    fire([&] { sink()->OnIPCEvent(21, 0, nullptr); });
    EXPECT_TRUE(topicsSent().empty());

    core().setAnswer("ICVPTAppAPI", 1, 150,
                     ns::Value(ns::Array{ns::Value(ns::Dict{{"hostId", "h1"},
                                                            {"email", "Chris@Example.com"},
                                                            {"firstName", "Chris"},
                                                            {"lastName", ""}})}));
    core().setAnswer("ISCVPTUserProfile", 0, 111, ns::Value(""));
    struct Case {
        const char* address;
        std::string topic;
    };
    const Case cases[] = {
        {"chris@example.com", format("LN_Meeting_Topic_66362", "Chris")},
        {"nobody@example.com", format("LN_Meeting_Topic_S_66362", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // Without this, topicsSent would also return the calls of the row before.
        core().recorder().clear();
        storeScheduleFor(c.address);
        fire([&] { sink()->OnIPCEvent(21, 0, nullptr); });
        EXPECT_EQ(topicsSent(), (std::vector<std::string>{c.topic, "commit"}));
    }
    // The parameters stored by the last row are still in place, so this shows that a topic from
    // slot 111 wins over one made from the scheduled-for address.
    core().setAnswer("ISCVPTUserProfile", 0, 111, ns::Value("Weekly sync"));
    core().recorder().clear();
    fire([&] { sink()->OnIPCEvent(21, 0, nullptr); });
    EXPECT_EQ(topicsSent(), (std::vector<std::string>{"Weekly sync", "commit"}));
}

} // namespace
} // namespace ptuitest
