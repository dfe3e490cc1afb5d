// The simulated core's rich content and card interactions: the slots keep
// their numbers, "im-content" lines set what the messenger answers about
// animated images, emoji data and bots (a bad line fails and changes
// nothing), and requests, commands and card values are answered and
// recorded as the core would take them.
#include "core/ICommonAppService.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloMessenger.h"
#include "core/IMessageTemplate.h"

#include "rnxlib/RnxTestSupport.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace simcore {
namespace {

TEST(SimContentSlotTest, RichContentAndCardSlotsKeepTheirNumbers)
{
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IKeloMessenger, DownloadFileForEditCodeSnippet, 194),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetEmojiOneJsonString, 209),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchGiphy, 239),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetHotGiphyInfo, 240),
        RNX_EXPECTED_SLOT(IKeloMessenger, CancelGiphyDownload, 241),
        RNX_EXPECTED_SLOT(IKeloMessenger, DownloadGiphy, 242),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetGiphyInfo, 243),
        RNX_EXPECTED_SLOT(IKeloMessenger, SendGiphyMessage, 244),
        RNX_EXPECTED_SLOT(IKeloMessenger, CheckGiphyFileExist, 245),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetCachedHotGiphyList, 246),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetRobotsInSession, 247),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetLastUsedRobotCommand, 248),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetLastUsedRobotCommand, 249),
        RNX_EXPECTED_SLOT(IKeloMessenger, EditCodeSnippet, 251),
        RNX_EXPECTED_SLOT(IKeloMessenger, GoToOffline, 252),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetRobotCmdPrefix, 33),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetRobotCommands, 34),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetVanityUrl, 36),
        RNX_EXPECTED_SLOT(ICommonAppService, EditTemplateContent, 3),
        RNX_EXPECTED_SLOT(ICommonAppService, RegisterUISink, 10),
        RNX_EXPECTED_SLOT(ICommonAppService, SendSelectCommand, 11),
        RNX_EXPECTED_SLOT(ICommonAppService, SendButtonCommand, 12),
        RNX_EXPECTED_SLOT(ICommonAppService, SendEditCommand, 13),
        RNX_EXPECTED_SLOT(ICommonAppService, SendFieldsEditCommand, 14),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplate, SetValue, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplate, IsOnlyVisibleToMe, 6),
    });
}

class SimContentTest : public ::testing::Test {
protected:
    bool fire(std::vector<std::string> words)
    {
        error_.clear();
        return core_.fireEvent("im-content", std::move(words), error_);
    }
    SimMessenger& m() { return core_.messenger(); }

    SimCore core_;
    std::string error_;
};

TEST_F(SimContentTest, ContentLinesSetTheImagesEmojiAndBots)
{
    ASSERT_TRUE(fire({"giphy", "g1", "url=https://i/g1.gif", "big-path=/c/g1-big.gif", "size=20", "big-size=90",
                      "tags=cat:funny"}))
        << error_;
    ASSERT_TRUE(fire({"giphy", "g1", "path=/c/g1.gif"})) << error_;  // adds to what is known
    ns_kelo_messager::GiphyInfo_s info;
    ASSERT_EQ(m().GetGiphyInfo("g1", info), 1);
    EXPECT_EQ(std::string(info.strUrl), "https://i/g1.gif");
    EXPECT_EQ(std::string(info.strLocalPath), "/c/g1.gif");
    EXPECT_EQ(info.nBigPcSize, 90u);
    ASSERT_EQ(info.tags.size(), 2u);
    EXPECT_EQ(m().GetGiphyInfo("nope", info), 0);
    int32_t value = 7;
    EXPECT_EQ(m().CheckGiphyFileExist("g1", value), 1);
    EXPECT_EQ(m().CheckGiphyFileExist("nope", value), 0);

    ASSERT_TRUE(fire({"hot-giphies", "g1", "-", "g2"}));
    std::vector<Rnx::CStringT<char>> hot;
    EXPECT_EQ(m().GetCachedHotGiphyList(hot), 0);
    EXPECT_EQ(hot.size(), 3u);
    ASSERT_TRUE(fire({"emoji", "{\"a\":1}"}));
    EXPECT_EQ(std::string(m().GetEmojiOneJsonString()), "{\"a\":1}");

    ASSERT_TRUE(fire({"bots", "s1", "bot@x", "poll@x"}));
    ASSERT_TRUE(fire({"commands", "bot@x", "weather:Shows the weather", "-:-"}));
    std::vector<IKeloBuddy*> bots;
    EXPECT_EQ(m().GetRobotsInSession(bots, "s1"), 1);
    ASSERT_EQ(bots.size(), 2u);
    EXPECT_EQ(std::string(bots[0]->GetJid()), "bot@x");
    ASSERT_EQ(bots[0]->GetRobotCommands().size(), 2u);
    EXPECT_EQ(std::string(bots[0]->GetRobotCommands()[0].strDescription), "Shows the weather");
    EXPECT_TRUE(bots[1]->GetRobotCommands().empty());
    bots.clear();
    core_.setAnswer(SimMessenger::kInterface, 0, 247, ns::Value(0));
    EXPECT_EQ(m().GetRobotsInSession(bots, "s1"), 0);
    EXPECT_TRUE(bots.empty());

    ns_kelo_messager::RobotCommandInfo_s last;
    EXPECT_EQ(m().GetLastUsedRobotCommand(last), 0);
    ASSERT_TRUE(fire({"last-command", "bot@x", "/w", "-"}));
    EXPECT_EQ(m().GetLastUsedRobotCommand(last), 1);
    EXPECT_EQ(std::string(last.strCommand), "/w");
    ASSERT_TRUE(fire({"last-command", "-"}));
    EXPECT_EQ(m().GetLastUsedRobotCommand(last), 0);
}

TEST_F(SimContentTest, BadContentLinesFailAndChangeNothing)
{
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"giphy"},
        {"giphy", "g1", "size=-3"},
        {"giphy", "g1", "colour=red"},
        {"commands", "bot@x", "no-colon"},
        {"commands"},
        {"bots", "s1", "-"},
        {"last-command", "bot@x"},
        {"request-ids", "2"},
        {"emoji"},
        {"tea"},
    };
    for (const auto& line : bad) {
        EXPECT_FALSE(fire(line)) << (line.empty() ? "(empty)" : line[0]);
        EXPECT_FALSE(error_.empty());
    }
    EXPECT_TRUE(m().giphies.empty());
    EXPECT_TRUE(m().robotsBySession.empty());
    EXPECT_TRUE(m().contact("bot@x").robotCommands.empty());
}

TEST_F(SimContentTest, RequestsAnswerWithIdsUnlessTheAnswerTableOrTheModelSaysOtherwise)
{
    ns_kelo_messager::GiphyQueryParam_s query;
    query.nCount = 20;
    Rnx::CStringT<char> id;
    EXPECT_EQ(m().GetHotGiphyInfo(query, id), 1);
    EXPECT_EQ(std::string(id), "sim-giphy-1");
    const auto calls = core_.recorder().callsTo(SimMessenger::kInterface, 0, 240);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0].dictValue().at("nCount").toInt64(), 20);

    Rnx::CStringT<char> none;
    core_.setAnswer(SimMessenger::kInterface, 0, 251, ns::Value(5));
    EXPECT_EQ(m().EditCodeSnippet({}, none), 5);
    EXPECT_TRUE(none.empty());
    ASSERT_TRUE(fire({"request-ids", "0"}));
    EXPECT_EQ(m().SearchGiphy(query, none), 1);
    EXPECT_TRUE(none.empty());
}

TEST_F(SimContentTest, CardInteractionsAreRecordedAndValuesKept)
{
    SimCommonAppService& service = m().commonAppService();
    ns_kelo_messager::SelectCommandParam_s select;
    select.strSessionID = "s";
    select.selectItems = {{"Red", "r"}, {"Blue", "b"}};
    EXPECT_TRUE(service.SendSelectCommand(select));
    const auto calls = core_.recorder().callsTo(SimCommonAppService::kInterface, 0, 11);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(ns::Value(calls[0].arguments[0].dictValue().at("selectItems")),
              ns::Value(ns::Array{ns::Array{"Red", "r"}, ns::Array{"Blue", "b"}}));
    core_.setAnswer(SimCommonAppService::kInterface, 0, 13, ns::Value(false));
    EXPECT_FALSE(service.SendEditCommand({}));

    std::string error;
    auto card = parseCardTemplate("{}", error);
    ASSERT_TRUE(card) << error;
    EXPECT_TRUE(card->SetValue("e1", "v"));
    EXPECT_EQ(card->values().at("e1"), "v");
    card->acceptsValues = false;
    EXPECT_FALSE(card->SetValue("e1", "w"));
    EXPECT_EQ(card->values().at("e1"), "v");
}

} // namespace
} // namespace simcore
