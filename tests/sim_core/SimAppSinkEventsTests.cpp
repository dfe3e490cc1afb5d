// The simulated core's named events reach every callback of the sinks a
// module registers, with the records they describe.
#include "simcore/SimAppSinkEvents.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include "core/AppSinkRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTAppSink.h"
#include "core/IKeloUserServiceSink.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxDeviceUIAPI.h"
#include "core/InvitationItem.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// Records "table:slot" for each callback with what it carried.
class SimEventRecordingSink final : public ICVPTAppSink, public IRnxDeviceUIAPI, public IKeloUserServiceSink {
public:
    // Holds one string per callback in order of arrival. The strings are compared whole with the
    // tables below, so their format is part of the tests.
    std::vector<std::string> calls;

    void OnPTAppEvent(int32_t e, int32_t v) override { add("9", e, v); }
    // The record arrives as an untyped pointer, so the event number alone decides the cast. Only
    // event 9 is read as an InvitationItem; for other events just the presence of a record is
    // noted, as 1 or 0.
    void OnIMEvent(int32_t e, int32_t, void* item) override
    {
        add("10", e, item ? 1 : 0);
        if (e == 9 && item)
            last = static_cast<InvitationItem*>(item)->strSenderJID;
    }
    void OnFavoriteRefresh(int32_t k, int32_t v) override { add("11", k, v); }
    void OnDeepLinkRequest(int32_t e, const DataLunchRequest_s& r) override
    {
        add("12", e);
        last = r.strEmail + "/" + r.strSessionID;
    }
    // Only event 11 has its record read here, as a key and value pair. Casting for another number
    // would read the memory as the wrong type.
    void OnIPCEvent(int32_t e, int32_t v, void* r) override
    {
        add("13", e, v);
        if (e == 11 && r)
            last = static_cast<IPCKeyValue_s*>(r)->strKey + "=" + static_cast<IPCKeyValue_s*>(r)->strValue;
    }
    // Events 0 and 24 carry different record types, so each has its own cast behind its own number
    // check.
    void OnScheduleEvent(int32_t e, int32_t v, void* r) override
    {
        add("14", e, v);
        // An error record carries a text and no meeting.
        if (e == 0 && r && static_cast<ScheduleResult_s*>(r)->pMeetingItem) {
            auto* result = static_cast<ScheduleResult_s*>(r);
            last = std::to_string(result->pMeetingItem->GetMeetingNumber());
        }
        // Only the pointer is kept. The sink does not claim the item, which is what the release
        // test further down relies on.
        if (e == 24 && r)
            taken = static_cast<MeetingDetail_s*>(r)->pMeetingItem;
    }
    // Records the result and the number of users found, not the users themselves: a result of 0
    // with two addresses gives "16 0 2".
    void OnSearchDomainUser(int32_t, int32_t r, int32_t, const std::vector<SearchDomainUser_s>& users) override
    {
        add("16", r, int(users.size()));
    }
    void OnFavoriteAvatarReady(const CString& p) override { add("17"), last = p; }
    void OnRecordingFilesToConvert(const CString& p, int64_t id) override { add("18", int(id)), last = p; }
    void OnPairingResult(int64_t id, int32_t r) override { add("19", int(id), r); }
    void OnOpenPath(const CString& p) override { add("20"), last = p; }
    void OnReleaseNote(const CString& v, const CString& n) override { add("22"), last = v + "/" + n; }
    // The callbacks with an int result return a fixed value, so the tests can look at the call and
    // its arguments alone.
    int OnProxyAuthenticationRequest(const CString&, uint32_t port, const CString&) override
    {
        add("23", int(port));
        return 1;
    }
    void OnQuerySSOVanityURL(int32_t, int32_t r, const CString&) override { add("30", r); }
    int OnCertificateWarning(CertificateEvent_s* e) override
    {
        add("33"), last = e->cert_item_.host_name_ + "/" + e->pending_requestid_;
        return 1;
    }
    void OnDirectShareStatus(int32_t s) override { add("34", s); }
    void OnGoogleLoginResult(const CString&, int32_t c, const CString&) override { add("36", c); }
    void OnGoogleLoginResultWithRefreshToken(const CString&, const CString&, int32_t c, const CString&) override
    {
        add("37", c);
    }
    void OnFacebookLoginResult(const CString&, uint32_t x, int32_t c, const CString&) override { add("38", int(x), c); }
    void OnSSOLoginResult(const CString& t) override { add("39"), last = t; }
    void OnRestrictedLoginDomain(int32_t k, int32_t c) override { add("41", k, c); }
    int OnSipCallSDKCheckUpdate(const CString&, const CString&, const CString&, const CString&, int32_t r) override
    {
        add("42", r);
        return 1;
    }
    int OnCheckUpdateReturn(const CString&, const CString&, const CString&, const CString&, int32_t r) override
    {
        add("44", r);
        return 1;
    }
    int IsInSIPCall() override
    {
        add("46");
        return 0;
    }
    void OnPrivacyConfirmation(const CString& a, const CString& b) override { add("50"), last = a + "/" + b; }
    void OnSignedOut() override { add("51"); }
    void OnPartnerOpenerWarning(const CString& v) override { add("53"), last = v; }
    void OnForceUpdate(const ForceUpdate_s& r) override { add("55", int(r.nMeetingNumber)); }
    void OnMeetingStatusForPartner(int32_t s, const int64_t* n) override { add("ext4", s, int(*n)); }
    void OnUserStateForPartner(const PartnerUserState_s& s) override { add("ext5", s.nUserID, s.nState); }
    void OnMeetingCmdResultForPartner(const Rnx::CStringT<char>& t) override { add("ext6"), last = t; }
    void OnSipPhoneFeatureChanged(int32_t f, int32_t p) override { add("ext930", f, p); }
    void OnSipRegisterResult(int32_t s, int32_t c) override { add("ext931", s, c); }
    int OnDeviceStatusChanged(int32_t s, int32_t p, int32_t h) override
    {
        add("device0", s, p, h);
        return 1;
    }
    int OnAudioLevelChanged(uint32_t l, int32_t, int32_t mic) override
    {
        add("device1", int(l), mic);
        return 1;
    }
    void OnSSOSitesFetched(int32_t r) override { add("user0", r); }
    // The reserved slots are overridden too, so that a call landing on one leaves a trace instead
    // of passing unseen.
    int reserved15() override
    {
        add("15");
        return 0;
    }
    // One override serves both tables because the signature is the same in each, so the recorded
    // text cannot tell which table the call came through.
    int reserved5() override
    {
        // Slot 5 of the presence table and of the extension table alike.
        add("reserved5");
        return 0;
    }

    // Text taken from the latest record or string argument. Callbacks without such text leave it
    // alone, so a test has to clear it before relying on it.
    std::string last;
    // Not owned, and possibly dangling once the event has returned: compare it or ask isAlive
    // about it, but do not dereference it.
    ICVMeetingItem* taken = nullptr;

private:
    // Builds the string by putting a space and a decimal number after the slot for each argument:
    // add("14", 0, 3) records "14 0 3", and add("17") records just "17". It returns a reference so
    // that callers can go on with a comma and set last in the same statement.
    template <class... Numbers>
    SimEventRecordingSink& add(const std::string& slot, Numbers... numbers)
    {
        std::string call = slot;
        ((call += " " + std::to_string(numbers)), ...);
        calls.push_back(call);
        return *this;
    }
};

// Gives each test its own core and its own sink, already connected, on top of the process state
// handling of the base fixture.
class SimAppSinkEventsTest : public testsupport::ProcessStateTest {
protected:
    // The same object is registered twice, once as the app sink and once as the device UI, because
    // the callbacks of the two interfaces reach it through different base classes. The base
    // fixture is set up before the core is used.
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        core_.appAPI()->RegisterAppSink(&sink_);
        core_.confMgrAPI()->RegisterDeviceUI(&sink_);
    }

    // Fires an event that must be accepted and returns the last call it caused, or an empty string
    // if no callback ran. Earlier calls are dropped first, so the result belongs to this event. It
    // does not clear last, and a refused event fails the test but does not stop it.
    std::string fire(const std::string& name, const std::vector<std::string>& words)
    {
        std::string error;
        sink_.calls.clear();
        EXPECT_TRUE(core_.fireEvent(name, words, error)) << name << ": " << error;
        return sink_.calls.empty() ? std::string() : sink_.calls.back();
    }

    simcore::SimCore core_;
    SimEventRecordingSink sink_;
};

// Runs each event once or more, compares the recorded call, and then checks the list of tried
// names against the core's own usage list.
TEST_F(SimAppSinkEventsTest, EveryCallbackHasAnEvent)
{
    // An empty carried means that the text is not checked for that case, not that it must be
    // empty.
    struct Case {
        const char* name;
        std::vector<std::string> words;
        const char* call;
        const char* carried;
    };
    // Some events have cases with and without their optional words to pin the defaults:
    // "sip-register" with only "1" reports code 200, while "0", "403" passes 403 through. Likewise
    // a certificate warning without an id gets "cert-" plus the host name. A lone "-" stands for
    // an empty text, so the release note "5.0", "-" arrives as "5.0/".
    const Case cases[] = {
        {"app-event", {"22", "2"}, "9 22 2", ""},
        {"im-event", {"9", "invitation:alice@x:77"}, "10 9 1", "alice@x"},
        {"im-event", {"12", "5"}, "10 12 1", ""},
        {"im-event", {"1", "none"}, "10 1 0", ""},
        {"favorite-refresh", {"2", "7"}, "11 2 7", ""},
        {"deep-link", {"1", "bob@x", "100", "s1"}, "12 1", "bob@x/s1"},
        {"ipc-event", {"11", "0", "key:k:v"}, "13 11 0", "k=v"},
        {"schedule-event", {"0", "3", "result:845:0"}, "14 0 3", "845"},
        {"search-domain-user", {"0", "a@x", "b@x"}, "16 0 2", ""},
        {"favorite-avatar", {"/tmp/a.png"}, "17", "/tmp/a.png"},
        {"recording-files", {"/a;/b", "9"}, "18 9", "/a;/b"},
        {"pairing-result", {"123", "1"}, "19 123 1", ""},
        {"open-path", {"/tmp"}, "20", "/tmp"},
        {"release-note", {"5.0", "-"}, "22", "5.0/"},
        {"proxy-auth", {"proxy", "8080", "-"}, "23 8080", ""},
        {"sso-vanity-url", {"0", "https://x"}, "30 0", ""},
        {"certificate-warning", {"host.example"}, "33", "host.example/cert-host.example"},
        {"certificate-warning", {"b.example", "r7", "Issuer"}, "33", "b.example/r7"},
        {"direct-share-status", {"50"}, "34 50", ""},
        {"google-login", {"code", "0"}, "36 0", ""},
        {"google-login-refresh", {"a", "r", "3"}, "37 3", ""},
        {"facebook-login", {"t", "3600", "0"}, "38 3600 0", ""},
        {"sso-login", {"token"}, "39", "token"},
        {"restricted-domain", {"1", "6001"}, "41 1 6001", ""},
        {"sip-sdk-update", {"1", "u", "n", "r", "0"}, "42 0", ""},
        {"check-update-return", {"1", "u", "n", "r", "2"}, "44 2", ""},
        {"is-in-sip-call", {}, "46", ""},
        {"privacy-confirmation", {"p", "t"}, "50", "p/t"},
        {"signed-out", {}, "51", ""},
        {"opener-warning", {"1.2"}, "53", "1.2"},
        {"force-update", {"99", "5.1"}, "55 99", ""},
        {"partner-meeting-status", {"2", "55"}, "ext4 2 55", ""},
        {"partner-user-state", {"7", "3"}, "ext5 7 3", ""},
        {"partner-command-result", {"ok"}, "ext6", "ok"},
        {"sip-phone", {"1", "0"}, "ext930 1 0", ""},
        {"sip-register", {"1"}, "ext931 1 200", ""},
        {"sip-register", {"0", "403"}, "ext931 0 403", ""},
        {"device-status", {"0", "1", "42"}, "device0 0 1 42", ""},
        {"audio-level", {"30", "mic"}, "device1 30 1", ""},
        {"sso-sites-fetched", {"4"}, "user0 4", ""},
        {"sink-reserved", {"15"}, "15", ""},
        {"sink-reserved", {"5"}, "reserved5", ""},
    };
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        covered.insert(c.name);
        // Without this, a callback that stored nothing could pass on the text left by the case
        // before it.
        sink_.last.clear();
        EXPECT_EQ(fire(c.name, c.words), c.call);
        if (*c.carried) {
            EXPECT_EQ(sink_.last, c.carried);
        }
    }
    // The table above walks every event there is.
    std::set<std::string> events;
    // The event name is the part before the first space. A usage line without arguments has no
    // space, and substr then keeps the whole line.
    for (const auto& usage : simcore::appSinkEventUsage())
        events.insert(usage.substr(0, usage.find(' ')));
    // Comparing whole sets makes a newly added event fail here until it gets a case in the table.
    EXPECT_EQ(covered, events);
}

// Turns each usage line into real arguments and fires them, so the documented event numbers cannot
// drift from those the core accepts. The check itself is the acceptance test inside fire; the
// returned call is not looked at.
TEST_F(SimAppSinkEventsTest, EachRecordLineNamesEventsThatCarryItsRecord)
{
    // With its optional parts left out and every placeholder read as 1, a
    // record line is taken by each event number it names.
    for (const std::string& line : simcore::appSinkRecordUsage()) {
        SCOPED_TRACE(line);
        std::vector<std::string> words;
        std::string word;
        int depth = 0;
        // The added space ends the last word, which would otherwise never be pushed.
        for (const char c : line + " ") {
            // The depth rises before the character is looked at and falls after it, so both
            // brackets are dropped along with what they enclose. A word such as "a:B[:C]" becomes
            // "a:B".
            depth += c == '[' ? 1 : 0;
            if (depth == 0 && c == ' ') {
                words.push_back(word);
                word.clear();
            } else if (depth == 0) {
                word += c;
            }
            depth -= c == ']' ? 1 : 0;
        }
        // The record itself is there.
        ASSERT_GE(words.size(), 3u);
        // An optional part standing alone at the end would leave an empty last word, which means
        // the line names no mandatory record.
        ASSERT_FALSE(words.back().empty());
        for (std::string& part : words) {
            std::string filled;
            // Walks the pieces between colons and replaces those that begin with a capital letter
            // by 1, so "key:KEY:VALUE" would become "key:1:1". Lower-case words and numbers stay,
            // which keeps the event name and the event numbers intact. The <= lets an empty piece
            // after a final colon through as well.
            for (size_t start = 0; start <= part.size();) {
                const size_t colon = std::min(part.find(':', start), part.size());
                const std::string piece = part.substr(start, colon - start);
                filled += (start ? ":" : "") + (!piece.empty() && std::isupper(uint8_t(piece[0])) ? "1" : piece);
                start = colon + 1;
            }
            part = filled;
        }
        size_t start = 0;
        // The second word may join several event numbers with bars. "9|12" fires twice, first with
        // 9 and then with 12, each followed by the same remaining words. After the last number,
        // start is one past the length and the loop ends.
        while (start <= words[1].size()) {
            const size_t bar = std::min(words[1].find('|', start), words[1].size());
            std::vector<std::string> arguments = {words[1].substr(start, bar - start)};
            arguments.insert(arguments.end(), words.begin() + 2, words.end());
            fire(words[0], arguments);
            start = bar + 1;
        }
    }
}

// A refused event must give the exact reason and must not reach the sink at all, not even with
// part of its arguments.
TEST_F(SimAppSinkEventsTest, BadWordsAreRefusedWithTheUsage)
{
    // The reason is a std::string and not a char pointer because one expected text contains a zero
    // byte, at which a plain C string would end.
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string reason;
    };
    // The range cases sit just outside the limits or would look valid if cut: 4294967296 cut to 32
    // bits is 0, and 4294967297 is 1. The word with the zero byte has three characters, and a
    // parser that stopped at that byte would take it for 1.
    const Case cases[] = {
        {"app-event", {"1"}, "expected \"app-event EVENT VALUE\""},
        {"app-event", {"x", "1"}, "not a number: x"},
        {"ipc-event", {"0", "0", "bogus:1"}, "unknown record bogus:1"},
        {"sink-reserved", {"9"}, "not an ignored slot of the app sink: 9"},
        // A record the event does not carry would be read as another type.
        {"schedule-event", {"26", "0", "buddy"}, "event 26 does not carry a buddy record"},
        {"im-event", {"9", "reminder:t:1"}, "event 9 does not carry a reminder record"},
        {"ipc-event", {"99", "0", "key:k:v"}, "event 99 does not carry a key record"},
        {"im-event", {"1", "7"}, "event 1 does not carry a number"},
        // Numbers are never cut to the parameter's width.
        {"app-event", {"4294967296", "0"}, "4294967296 is not a signed 32-bit number"},
        {"app-event", {"0", "-2147483649"}, "-2147483649 is not a signed 32-bit number"},
        {"app-event", {"99999999999999999999", "0"}, "not a number: 99999999999999999999"},
        // Decimal only, the whole word.
        {"app-event", {"0x10", "0"}, "not a number: 0x10"},
        {"app-event", {"+1", "0"}, "not a number: +1"},
        {"app-event", {" 1", "0"}, "not a number:  1"},
        {"app-event", {std::string("1\0", 2) + "2", "0"}, "not a number: " + std::string("1\0", 2) + "2"},
        {"proxy-auth", {"h", "-1", "d"}, "-1 is not an unsigned 32-bit number"},
        {"im-event", {"12", "4294967297"}, "4294967297 is not a signed 32-bit number"},
        {"schedule-event", {"22", "0", "callout:4294967296:n"}, "4294967296 is not a signed 32-bit number"},
    };
    for (const Case& c : cases) {
        std::string error;
        sink_.calls.clear();
        // Calls the core directly because fire expects success and would report each refusal as a
        // failure.
        EXPECT_FALSE(core_.fireEvent(c.name, c.words, error)) << c.name;
        EXPECT_EQ(error, c.reason);
        EXPECT_TRUE(sink_.calls.empty());
    }
}

// Registering null takes the sink away again. "signed-out" needs no words, so the absent sink is
// the only reason left to refuse it.
TEST_F(SimAppSinkEventsTest, EventsNeedARegisteredSink)
{
    core_.appAPI()->RegisterAppSink(nullptr);
    std::string error;
    EXPECT_FALSE(core_.fireEvent("signed-out", {}, error));
    EXPECT_EQ(error, "no module registered an app sink");
}

// The detail record of event 24 hands a meeting item to the sink. If the sink leaves it, the core
// has to free it once the callback is over, or each such event would leak an item.
TEST_F(SimAppSinkEventsTest, AHandedOverItemTheSinkDidNotTakeIsReleased)
{
    const size_t before = simcore::SimMeetingItem::aliveCount();
    EXPECT_EQ(fire("schedule-event", {"24", "0", "detail:77:host:pmi"}), "14 24 0");
    ASSERT_NE(sink_.taken, nullptr);
    // The pointer is passed only as a key to look up; the item behind it is expected to be gone.
    // The count on the next line also catches other items the event may have left behind.
    EXPECT_FALSE(simcore::SimMeetingItem::isAlive(sink_.taken));
    EXPECT_EQ(simcore::SimMeetingItem::aliveCount(), before);
}

} // namespace

namespace {

// A requested number becomes the current one only when a success answer meets a change that is
// still waiting.
TEST_F(SimAppSinkEventsTest, APersonalMeetingIDChangeRenumbersOnlyWhenTheCoreTakesIt)
{
    simcore::SimMeetingHelper& helper = core_.meetingHelper();
    const int64_t before = helper.GetPMINumber();
    ASSERT_NE(before, 0);
    // Appends the digit 9, so 123 would become 1239. The result differs from the current number,
    // which lets the checks tell the old one from the new.
    const int64_t wanted = before * 10 + 9;
    struct Case {
        const char* name;
        bool sent;
        const char* result;
        int64_t number;
    };
    // The order matters, since the cases share one helper. The refusal must drop the waiting
    // change; if it did not, the success in the second case, which sends nothing, would wrongly
    // apply it. Only the third case has both a request and a success.
    const Case cases[] = {
        {"refused as taken", true, "3015", before},
        {"an answer with no change sent", false, "0", before},
        {"taken", true, "0", wanted},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.sent) {
            ASSERT_EQ(helper.ModifyPersonalMeetingID(before, wanted), 1);
            EXPECT_EQ(helper.GetPMINumber(), before) << "the number waits for the core's answer";
        }
        EXPECT_EQ(fire("schedule-event", {"10", test.result}), std::string("14 10 ") + test.result);
        EXPECT_EQ(helper.GetPMINumber(), test.number);
        // The meeting item has to be found under the current number too, so the item and the
        // helper's number must change together.
        ASSERT_NE(helper.GetMeetingItemByNO(test.number), nullptr);
    }
    // An answer ends the change: a later success of another request takes nothing.
    fire("schedule-event", {"10", "0"});
    // If the finished change were still held or the number were reset, this second success could
    // alter it.
    EXPECT_EQ(helper.GetPMINumber(), wanted);
}

} // namespace
