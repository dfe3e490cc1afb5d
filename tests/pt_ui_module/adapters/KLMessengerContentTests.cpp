// The messenger adapter's animated images, code snippets and emoji data
// against the simulated core: each request's record and its answer (YES or
// an id only with a request id), the image information as the pickers read
// it, the two sent messages' records field by field, and every failure of
// a snippet send answering nil.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"

#include "core/MessageInputRecords.h"
#include "simcore/SimMessenger.h"

#include <functional>
#include <optional>

namespace ptuitest {
namespace {

using simcore::SimMessenger;
// The recorder and the set answers are looked up by this interface name plus two numbers, so the
// tests name a request by its slot, such as 239 for an image search.
constexpr const char* kContentMessenger = SimMessenger::kInterface;

class KLMessengerContentTest : public MessengerAdapterTest {
protected:
    SimMessenger& sim() { return core().messenger(); }
    // An ASSERT in a helper leaves only the helper. If the core rejects the event, the test is
    // marked failed but still runs on, so later failures in the same test may just follow from
    // this one.
    void content(std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-content", words, error)) << error;
    }
    // Callers list only the fields to change, because the leading "me" word is put in here. Fields
    // not named keep their value: a later name=- leaves the e-mail address from an earlier call in
    // place.
    void me(std::vector<std::string> words)
    {
        words.insert(words.begin(), "me");
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    // The set answer stays in force for later calls, so tests do this as their last step, after
    // the checks that need a messenger.
    void withoutMessenger() { core().setAnswer(kAppAPI, 1, 20, ns::Value(false)); }
    // Gives the first argument of the newest call to the slot. With no such call it gives an empty
    // record, so a comparison fails cleanly instead of calling back() on an empty list.
    ns::Dict lastRecord(int slot)
    {
        const auto calls = callsTo(kContentMessenger, 0, slot);
        return calls.empty() ? ns::Dict{} : calls.back().arguments[0].dictValue();
    }
    // The message-input record's fields that differ from an untouched one.
    ns::Dict changedFields(int slot)
    {
        // The loop walks the recorded fields and keeps those unlike a default MessageInput_s. A
        // field sent with its default value is therefore not listed, and an expected set without
        // nIsE2E also checks that the flag stayed at its default.
        const ns::Dict defaults = SimMessenger::messageInputFields(MessageInput_s{});
        ns::Dict changed;
        for (const auto& [field, value] : lastRecord(slot)) {
            if (defaults.at(field) != value)
                changed[field] = value;
        }
        return changed;
    }
};

// One id string runs through the whole test. A success must overwrite it and a refusal must leave
// it alone, so both the answer and the out-parameter are checked each time.
TEST_F(KLMessengerContentTest, ImageRequestsAnswerYesOnlyWithARequestId)
{
    std::string id = "untouched";
    EXPECT_TRUE(messenger()->getHotGiphyInfoWithNum(20, &id));
    EXPECT_EQ(id, "sim-giphy-1");
    // The whole record is compared, so a search text or conversation id leaking into the request
    // for the hot list would fail here.
    EXPECT_EQ(lastRecord(240), (ns::Dict{{"strSearchText", ""}, {"strSessionID", ""}, {"nCount", 20},
                                         {"strReserved", ""}}));

    EXPECT_TRUE(messenger()->getGiphyInfoByStr("cats", 5, &id, "s1"));
    EXPECT_EQ(lastRecord(239).at("strSearchText"), ns::Value("cats"));
    EXPECT_EQ(lastRecord(239).at("strSessionID"), ns::Value("s1"));

    // The caller's dictionary uses underscore keys, which the adapter moves to the record's own
    // field names. The last argument, true, arrives as nIsBigPic 1.
    const ns::Dict download{{"_giphy_id", "g1"}, {"_url", "https://i/g1.gif"}, {"_session_id", "s1"}};
    EXPECT_TRUE(messenger()->downloadGIFFromGiphyByUrl(&download, &id, true));
    EXPECT_EQ(lastRecord(242), (ns::Dict{{"strGiphyID", "g1"}, {"strReserved", ""}, {"strSessionID", "s1"},
                                         {"strUrl", "https://i/g1.gif"}, {"nIsBigPic", 1}}));
    // The hot list, the search and the download draw on one counter in the simulated core, so the
    // third request gets number 3.
    EXPECT_EQ(id, "sim-giphy-3");

    struct Refusal {
        const char* what;
        std::function<bool(std::string*)> ask;
        bool reachesCore;
    };
    const ns::Dict noUrl{{"_giphy_id", "g1"}};
    // The lambdas can call messenger() without capturing this only because it is not a per-object
    // member. noUrl is captured by reference and must be declared before the table so that it
    // outlives it.
    const std::vector<Refusal> refusals = {
        {"search without text", [](std::string* r) { return messenger()->getGiphyInfoByStr("", 5, r, "s1"); }, false},
        {"search without a conversation",
         [](std::string* r) { return messenger()->getGiphyInfoByStr("cats", 5, r, ""); }, false},
        {"download without an address",
         [&noUrl](std::string* r) { return messenger()->downloadGIFFromGiphyByUrl(&noUrl, r, false); }, false},
        {"download of nothing", [](std::string* r) { return messenger()->downloadGIFFromGiphyByUrl(nullptr, r, false); },
         false},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        // The three successful requests above are still recorded. Without clearing them the count
        // of zero calls below could not hold.
        core().recorder().clear();
        id = "untouched";
        EXPECT_FALSE(r.ask(&id));
        EXPECT_EQ(id, "untouched");
        EXPECT_EQ(callsOn(kContentMessenger), 0u);
    }
    // Taken without an id, refused by the core, or no messenger: NO, untouched.
    content({"request-ids", "0"});
    // The id still reads "untouched" from the last refusal in the loop, so the single check at the
    // end of the test covers all three failures here.
    EXPECT_FALSE(messenger()->getHotGiphyInfoWithNum(20, &id));
    // Ids are switched back on so that the next NO can come only from the core's answer of 0, not
    // from a missing request id.
    content({"request-ids", "1"});
    core().setAnswer(kContentMessenger, 0, 239, ns::Value(0));
    EXPECT_FALSE(messenger()->getGiphyInfoByStr("cats", 5, &id, "s1"));
    withoutMessenger();
    EXPECT_FALSE(messenger()->getHotGiphyInfoWithNum(20, &id));
    EXPECT_EQ(id, "untouched");
}

TEST_F(KLMessengerContentTest, ImageInformationAndTheCachedList)
{
    // The large size is 2 to the power 32, one more than 32 bits can hold, so a narrowed size
    // would read 0. Of the tags "cat:funny" only the part before the colon is reported, and the
    // large address was not given, so it comes back empty.
    content({"giphy", "g1", "url=https://i/s.gif", "path=/c/s.gif", "big-path=/c/b.gif", "size=10",
             "big-size=4294967296", "web-url=https://w/g1", "tags=cat:funny"});
    content({"giphy", "g2", "path=/c/s2.gif"});
    const std::optional<ns::Dict> info = messenger()->getGiphyInfo("g1");
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (ns::Dict{{"_id", "g1"}, {"_url", "https://i/s.gif"}, {"_localPath", "/c/s.gif"},
                               {"_pcSize", uint64_t{10}}, {"_bigUrl", ""}, {"_bigLocalPath", "/c/b.gif"},
                               {"_bigPcSize", uint64_t{4294967296ull}}, {"_webUrl", "https://w/g1"},
                               {"_tag", "cat"}}));
    EXPECT_EQ(messenger()->getGiphyTag("g1"), "cat");
    // A known image without tags gives an empty string, while an unknown id gives nil. Callers can
    // tell the two apart.
    EXPECT_EQ(messenger()->getGiphyTag("g2"), "");
    EXPECT_EQ(messenger()->getGiphyTag("g9"), std::nullopt);
    // The large local path first, the small one when the large is empty.
    EXPECT_EQ(messenger()->giphyImgPathByGiphyID("g1"), "/c/b.gif");
    EXPECT_EQ(messenger()->giphyImgPathByGiphyID("g2"), "/c/s2.gif");
    EXPECT_EQ(messenger()->giphyImgPathByGiphyID("g9"), std::nullopt);
    EXPECT_EQ(messenger()->getGiphyInfo(""), std::nullopt);

    EXPECT_TRUE(messenger()->checkGiphyFileIsExist("g1"));
    EXPECT_FALSE(messenger()->checkGiphyFileIsExist("g9"));
    EXPECT_FALSE(messenger()->checkGiphyFileIsExist(""));
    EXPECT_TRUE(messenger()->cancelGiphyDownload("g1"));
    EXPECT_FALSE(messenger()->cancelGiphyDownload(""));
    // For this slot 0 means refused, the opposite of the cached list's slot 246 below, where a
    // non-zero answer is the failure.
    core().setAnswer(kContentMessenger, 0, 241, ns::Value(0));
    EXPECT_FALSE(messenger()->cancelGiphyDownload("g1"));

    EXPECT_EQ(messenger()->getCachedHotGiphyInfoList(), std::nullopt);  // none kept
    content({"hot-giphies", "g1", "-", "g2"});
    // The "-" word between the two ids does not reach the caller, and the order of the remaining
    // ids is kept.
    EXPECT_EQ(messenger()->getCachedHotGiphyInfoList(), (std::vector<std::string>{"g1", "g2"}));
    // A non-zero answer is a failure even with ids in the list.
    core().setAnswer(kContentMessenger, 0, 246, ns::Value(1));
    EXPECT_EQ(messenger()->getCachedHotGiphyInfoList(), std::nullopt);
}

TEST_F(KLMessengerContentTest, ImagesAndSnippetsAreSentWithTheirRecords)
{
    // The first literal is made a std::string so that the address can be appended with +. The text
    // must match the adapter's word for word, since the body is compared whole.
    const std::string fallback = std::string("Demo User sent you a GIF image. In order to view it, please upgrade to "
                                             "the latest version that supports GIFs: ") +
                                 KLMessengerAdapter::kDownloadPageURL;
    // Both a name and an address are set, so the body below shows that the name is preferred when
    // there is a choice.
    me({"name=Demo User", "email=demo@corvane.example"});
    EXPECT_EQ(messenger()->sendGiphyInSession("s1", "g1"), "sim-msg-1");
    EXPECT_EQ(changedFields(244), (ns::Dict{{"nMessageType", 12}, {"strSessionID", "s1"}, {"strBody", fallback},
                                           {"strGiphyID", "g1"}}));
    // Without a screen name the e-mail address names me.
    me({"name=-"});
    ASSERT_TRUE(messenger()->sendGiphyInSession("s1", "g1"));
    // rfind with position 0 can match only at the start, so this is a starts-with test. The
    // address set earlier survived the change of name.
    EXPECT_EQ(lastRecord(244).at("strBody").toString().rfind("demo@corvane.example sent you a GIF image.", 0), 0u);
    EXPECT_EQ(messenger()->sendGiphyInSession("", "g1"), std::nullopt);
    // The send slots 244 and 232 report an error code, so any non-zero value such as 3 must turn
    // into nil.
    core().setAnswer(kContentMessenger, 0, 244, ns::Value(3));
    EXPECT_EQ(messenger()->sendGiphyInSession("s1", "g1"), std::nullopt);

    ASSERT_TRUE(messenger()->sendCodeSnippetMsg("s1", "/tmp/a.py", false));
    EXPECT_EQ(changedFields(232), (ns::Dict{{"nMessageType", 13}, {"strSessionID", "s1"},
                                           {"strLocalFilePath", "/tmp/a.py"}}));
    // Sending to my own JID with encryption on adds three fields to the plain send: the encryption
    // flag, the to-myself flag and the placeholder text.
    ASSERT_TRUE(messenger()->sendCodeSnippetMsg(SimMessenger::kDemoJid, "/tmp/a.py", true));
    EXPECT_EQ(changedFields(232),
              (ns::Dict{{"nMessageType", 13}, {"strSessionID", SimMessenger::kDemoJid},
                        {"strLocalFilePath", "/tmp/a.py"}, {"nIsE2E", 1}, {"nToMyself", 1},
                        {"strE2EPlaceholder", "[This is an encrypted message]"}}));

    // Every failure is nil, never an empty message id.
    EXPECT_EQ(messenger()->sendCodeSnippetMsg("", "/tmp/a.py", false), std::nullopt);
    EXPECT_EQ(messenger()->sendCodeSnippetMsg("s1", "", false), std::nullopt);
    core().setAnswer(kContentMessenger, 0, 232, ns::Value(5));
    EXPECT_EQ(messenger()->sendCodeSnippetMsg("s1", "/tmp/a.py", false), std::nullopt);
    // The error code 5 is dropped first. Otherwise the nil below could come from the refused send
    // and would say nothing about the absent messenger.
    core().clearAnswers();
    withoutMessenger();
    EXPECT_EQ(messenger()->sendCodeSnippetMsg("s1", "/tmp/a.py", false), std::nullopt);
}

// Requests are numbered as they reach the core. The three accepted edits take 1 to 3, the two
// refused for an empty file id or name take none, and so the download gets 4.
TEST_F(KLMessengerContentTest, SnippetEditsAndDownloadsGiveTheirRequestIds)
{
    EXPECT_EQ(messenger()->editCodeSnippetMsgWithFileId("w1", "b.py", "/tmp/b.py", true), "sim-snippet-1");
    // A rename sends kind 1 (its path too when one is given), a content edit 3.
    EXPECT_EQ(lastRecord(251), (ns::Dict{{"nEditKind", 1}, {"strLocalPath", "/tmp/b.py"}, {"strWebFileID", "w1"},
                                         {"strFileName", "b.py"}}));
    ASSERT_TRUE(messenger()->editCodeSnippetMsgWithFileId("w1", "b.py", "", true));
    EXPECT_EQ(lastRecord(251).at("strLocalPath"), ns::Value(""));
    ASSERT_TRUE(messenger()->editCodeSnippetMsgWithFileId("w1", "b.py", "/tmp/b.py", false));
    EXPECT_EQ(lastRecord(251).at("nEditKind"), ns::Value(3));
    EXPECT_EQ(messenger()->editCodeSnippetMsgWithFileId("", "b.py", "", true), std::nullopt);
    EXPECT_EQ(messenger()->editCodeSnippetMsgWithFileId("w1", "", "", true), std::nullopt);

    EXPECT_EQ(messenger()->downloadFileForEditCodeSnippetWithFileId("w1", "/tmp/b.py", 12), "sim-snippet-4");
    // Stops the test before back() is called on an empty list if the download was never asked for.
    ASSERT_FALSE(callsTo(kContentMessenger, 0, 194).empty());
    EXPECT_EQ(ns::Value(callsTo(kContentMessenger, 0, 194).back().arguments),
              ns::Value(ns::Array{"w1", "/tmp/b.py", 12}));
    // A zero third argument or an empty path is refused even though the file id is good.
    EXPECT_EQ(messenger()->downloadFileForEditCodeSnippetWithFileId("w1", "/tmp/b.py", 0), std::nullopt);
    EXPECT_EQ(messenger()->downloadFileForEditCodeSnippetWithFileId("w1", "", 12), std::nullopt);
    content({"request-ids", "0"});
    EXPECT_EQ(messenger()->editCodeSnippetMsgWithFileId("w1", "b.py", "", false), std::nullopt);
    EXPECT_EQ(messenger()->downloadFileForEditCodeSnippetWithFileId("w1", "/tmp/b.py", 12), std::nullopt);
}

TEST_F(KLMessengerContentTest, TheEmojiDataIsNilWhenEmpty)
{
    EXPECT_EQ(messenger()->getEmojiOneJsonString(), std::nullopt);
    content({"emoji", "{\"smile\":\"1f604\"}"});
    EXPECT_EQ(messenger()->getEmojiOneJsonString(), "{\"smile\":\"1f604\"}");
    // The emoji data set above is still in the simulated core, so this nil comes from the missing
    // messenger and not from empty data.
    withoutMessenger();
    EXPECT_EQ(messenger()->getEmojiOneJsonString(), std::nullopt);
}

} // namespace
} // namespace ptuitest
