// The simulated core's card templates as scenarios load them: "im-set card
// SESSION MSGID FILE" reads a JSON file (relative to the core's file
// folder), the common-app service hands the card out by its slot 2, "-"
// takes it away, and a bad line or file fails with its reason, changing
// nothing.
#include "core/IMessageTemplate.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace simcore {
namespace {

class SimMessageTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("sim-card-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        core_.setFileFolder(folder_.string());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
    bool fire(std::vector<std::string> words)
    {
        error_.clear();
        return core_.fireEvent("im-set", std::move(words), error_);
    }
    ns_kelo_messager::IMessageTemplate* card(const char* session, const char* message)
    {
        return core_.messenger().commonAppService().GetMessageTemplate(session, message);
    }

    SimCore core_;
    std::filesystem::path folder_;
    std::string error_;
};

TEST_F(SimMessageTemplateTest, CardLinesSetReplaceAndRemoveAMessagesCard)
{
    write("card.json", R"({"onlyVisibleToMe": true, "head": {"text": "Hi"}, "body": [{"kind": 1, "text": "a"}]})");
    ASSERT_TRUE(fire({"card", "bot@x", "m1", "card.json"})) << error_;
    ns_kelo_messager::IMessageTemplate* first = card("bot@x", "m1");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsOnlyVisibleToMe());
    EXPECT_FALSE(first->IsUnsupported());
    EXPECT_FALSE(first->GetSettings());
    Rnx::CStringT<char> text;
    ASSERT_TRUE(first->GetHead());
    EXPECT_TRUE(first->GetHead()->GetText(text));
    EXPECT_EQ(text, "Hi");
    std::vector<ns_kelo_messager::IMessageTemplateBase*> items;
    ASSERT_TRUE(first->GetBody() && first->GetBody()->GetBodyItems(items));
    ASSERT_EQ(items.size(), 1u);
    auto* message = ns_kelo_messager::asTemplateKind<ns_kelo_messager::IMessageTemplateMessage>(items[0],
                                                                                                 items[0]->GetKind());
    ASSERT_TRUE(message);
    EXPECT_EQ(message->IsSupported(), 1);
    // A slot whose key is absent fails and writes nothing.
    Rnx::CStringT<char> link("kept");
    EXPECT_FALSE(message->GetLink(link));
    EXPECT_EQ(link, "kept");
    EXPECT_FALSE(card("bot@x", "m2"));
    EXPECT_EQ(core_.recorder().callsTo("ICommonAppService", 0, 2).size(), 2u);

    write("other.json", R"({"unsupported": true})");
    ASSERT_TRUE(fire({"card", "bot@x", "m1", (folder_ / "other.json").string()})) << error_;
    ASSERT_TRUE(card("bot@x", "m1"));
    EXPECT_TRUE(card("bot@x", "m1")->IsUnsupported());
    // The replaced card stays readable for a pass that still holds it.
    EXPECT_TRUE(first->IsOnlyVisibleToMe());
    ASSERT_TRUE(fire({"card", "bot@x", "m1", "-"})) << error_;
    EXPECT_FALSE(card("bot@x", "m1"));
}

TEST_F(SimMessageTemplateTest, BadCardLinesSayWhyAndChangeNothing)
{
    write("card.json", R"({"head": {"text": "Hi"}})");
    ASSERT_TRUE(fire({"card", "bot@x", "m1", "card.json"}));
    write("bad.json", R"({"body": [{"kind": 1, "colour": "#fff"}]})");
    struct Case {
        std::vector<std::string> words;
        const char* reason;
    };
    const Case cases[] = {
        {{"card", "bot@x", "m1"}, "expected \"im-set card SESSION MSGID FILE\""},
        {{"card", "", "m1", "card.json"}, "expected \"im-set card SESSION MSGID FILE\""},
        {{"card", "bot@x", "m1", "missing.json"}, "no card file"},
        {{"card", "bot@x", "m1", "bad.json"}, "unknown key \"colour\" in body[0]"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(fire(c.words));
        EXPECT_NE(error_.find(c.reason), std::string::npos) << error_;
        ASSERT_TRUE(card("bot@x", "m1"));
        EXPECT_TRUE(card("bot@x", "m1")->GetHead());
    }
}

} // namespace
} // namespace simcore
