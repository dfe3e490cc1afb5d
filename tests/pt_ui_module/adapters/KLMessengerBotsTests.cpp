// The messenger adapter's chatbot operations against the simulated core: the
// card interactions as the common-app service records them (or refused
// without a call), the card's own slots, and the composer's bot command
// list and last used command built from the core's bots.
#include "pt_ui_module/adapters/AdapterTestSupport.h"

#include "adapters/KLMessengerAdapter.h"
#include "chats/KLChatsCommandData.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"

#include "core/IMessageTemplate.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <functional>
#include <optional>

namespace ptuitest {
namespace {

using simcore::SimCommonAppService;
using simcore::SimMessenger;

// Sets up bots, command lists and cards in the simulated core through its event lines, then reads
// results either from the adapter or from the calls the core recorded.
class KLMessengerBotsTest : public MessengerAdapterTest {
protected:
    SimMessenger& sim() { return core().messenger(); }
    void content(std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-content", words, error)) << error;
    }
    // Puts "buddy" before the given words, so the first word is the JID and the rest are its
    // fields. A second call for the same JID changes only the named fields, which a later test
    // uses to take a bot's prefix away.
    void buddy(std::vector<std::string> words)
    {
        words.insert(words.begin(), "buddy");
        std::string error;
        ASSERT_TRUE(core().fireEvent("im-set", words, error)) << error;
    }
    simcore::SimMessageTemplate* addCard(const std::string& session, const std::string& message)
    {
        std::string error;
        auto card = simcore::parseCardTemplate(R"({"onlyVisibleToMe": true})", error);
        // Taken before the move, since the service owns the card afterwards. Tests use the pointer
        // to compare identity and to change the card in place, and must not delete it.
        simcore::SimMessageTemplate* raw = card.get();
        sim().commonAppService().setTemplate(session, message, std::move(card));
        return raw;
    }
    std::vector<simcore::RecordedCall> service(int slot) { return callsTo(SimCommonAppService::kInterface, 0, slot); }
    // Entry fields in one line: "jid|prefix|command|description|complete" with
    // G for a heading and L for the last used one, and an avatar mark.
    static std::string describe(const KLChatsCommandData& e)
    {
        // The avatar is noted only as present or not. A heading with no name or command therefore
        // reads "G poll@x|||| (avatar)".
        return std::string(e.isGroup ? "G " : "") + (e.isLastUsed ? "L " : "") + e.jid + "|" + e.cmdPrefix + "|" +
               e.command + "|" + e.cmdDescription + "|" + e.completeCommand + (e.image ? " (avatar)" : "");
    }
    std::vector<std::string> list(const std::string& session)
    {
        // A missing list becomes the single line "nil", while an empty one stays empty, because
        // the adapter's two outcomes mean different things: the request failed, or the
        // conversation has no bots.
        std::vector<std::string> lines;
        if (auto entries = messenger()->getAllRobotCmdBySessionID(session)) {
            for (const auto& e : *entries)
                lines.push_back(describe(*e));
        } else {
            lines.push_back("nil");
        }
        return lines;
    }
};

// Each command builds a record from a dictionary and sends it to one slot of the common-app
// service. If a required key is missing or has the wrong type, it returns false and sends nothing.
TEST_F(KLMessengerBotsTest, CardCommandsNeedTheirKeysAndSendTheirRecords)
{
    using M = KLMessengerAdapter;
    const ns::Dict ids{{"sessionID", "bot@x"}, {"messageID", "m1"}, {"eventID", "e1"}};
    // Copies the three ids and then writes the given entries over them, so an id can also be
    // replaced, as the empty eventID row does.
    auto with = [&](ns::Dict more) {
        ns::Dict d = ids;
        for (auto& [k, v] : more)
            d[k] = v;
        return d;
    };
    // Works on its own copy, so the shared edit and field dictionaries stay whole for the other
    // rows.
    auto without = [](ns::Dict d, const char* key) {
        d.erase(key);
        return d;
    };
    // An option as a typed object. The first row mixes it with a plain dictionary, and both must
    // come out as text and value pairs in the given order.
    auto option = ns::make<KLCommonAppSelectItemData>();
    option->text = "Red";
    option->value = "r";
    struct Case {
        const char* what;
        bool (M::*send)(const ns::Dict&);
        ns::Dict info;
        int slot;      // 0: no call
        ns::Dict sent;  // the recorded record's fields checked
    };
    // The new value is deliberately empty: clearing a field is a valid edit and must be sent,
    // unlike an edit whose value is a number.
    const ns::Dict edit = with({{"oldValue", "old"}, {"newValue", ""}});
    const ns::Dict field = with({{"oldValue", "1"}, {"newValue", "2"}, {"key", "Owner"}});
    // In the template row the first of two equal names wins, so a=1 stays and a=2 is dropped. An
    // entry without a name is stored under "", one without a value gets "", and a missing url is
    // sent as "". A null para counts as no parameters and does not stop the send.
    const std::vector<Case> cases = {
        {"select in order", &M::sendSelectCommand,
         with({{"items", ns::Array{ns::Value(option), ns::Dict{{"text", "Blue"}, {"value", "b"}}}}}), 11,
         {{"strEventID", "e1"}, {"strReserved", ""},
          {"selectItems", ns::Array{ns::Array{"Red", "r"}, ns::Array{"Blue", "b"}}}}},
        {"select with no items", &M::sendSelectCommand, with({{"items", ns::Array{}}}), 0, {}},
        {"select without items", &M::sendSelectCommand, ids, 0, {}},
        {"select with an item that is no option", &M::sendSelectCommand, with({{"items", ns::Array{"Red"}}}), 0, {}},
        {"select without a message", &M::sendSelectCommand,
         without(with({{"items", ns::Array{ns::Value(option)}}}), "messageID"), 0, {}},
        {"button", &M::sendButtonCommand, with({{"value", "v"}, {"text", "Go"}}), 12,
         {{"strText", "Go"}, {"strValue", "v"}, {"strReserved", ""}}},
        {"button without text", &M::sendButtonCommand, with({{"value", "v"}}), 0, {}},
        {"edit with an empty new value", &M::sendEditCommand, edit, 13,
         {{"strOldValue", "old"}, {"strNewValue", ""}, {"strSessionID", "bot@x"}, {"strMessageID", "m1"}}},
        {"edit without an event", &M::sendEditCommand, without(edit, "eventID"), 0, {}},
        {"edit with a number for a value", &M::sendEditCommand, with({{"oldValue", 3}, {"newValue", "x"}}), 0, {}},
        {"fields edit", &M::sendFieldsEditCommand, field, 14,
         {{"strKey", "Owner"}, {"strOldValue", "1"}, {"strNewValue", "2"}}},
        {"fields edit without the key", &M::sendFieldsEditCommand, without(field, "key"), 0, {}},
        {"template content, first of equal names, url absent", &M::editTemplateContentByEventInfo,
         with({{"value", "v"},
               {"para", ns::Array{ns::Dict{{"name", "a"}, {"value", "1"}}, ns::Dict{{"name", "a"}, {"value", "2"}},
                                  ns::Dict{{"value", "3"}}, ns::Dict{{"name", "b"}}}}}),
         3, {{"strValue", "v"}, {"strUrl", ""}, {"params", ns::Dict{{"a", "1"}, {"", "3"}, {"b", ""}}}}},
        {"template content with null para", &M::editTemplateContentByEventInfo,
         with({{"value", "v"}, {"url", "https://x"}, {"para", ns::Value()}}), 3,
         {{"strUrl", "https://x"}, {"params", ns::Dict{}}}},
        {"template content with an empty event", &M::editTemplateContentByEventInfo,
         with({{"value", "v"}, {"eventID", ""}}), 0, {}},
        {"template content without a value", &M::editTemplateContentByEventInfo, ids, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core().recorder().clear();
        // The result must agree with what was sent: true for a row with a slot, false for one
        // without.
        EXPECT_EQ((messenger()->*c.send)(c.info), c.slot != 0);
        size_t calls = 0;
        // Adds up all five command slots, so a record sent to the wrong slot, or sent twice, is
        // noticed as well.
        for (int slot : {3, 11, 12, 13, 14})
            calls += service(slot).size();
        ASSERT_EQ(calls, c.slot != 0 ? 1u : 0u);
        if (c.slot == 0)
            continue;
        ASSERT_FALSE(service(c.slot).empty());
        // The record is the call's first argument. Only the fields a row lists are compared, so
        // others may be there unchecked.
        const ns::Dict& record = service(c.slot)[0].arguments[0].dictValue();
        for (const auto& [key, value] : c.sent)
            EXPECT_EQ(record.at(key), value) << key;
    }

    // The core's refusal, and no service at all.
    core().setAnswer(SimCommonAppService::kInterface, 0, 12, ns::Value(false));
    // The record is complete and sent, so this false is the core's own answer handed on.
    EXPECT_FALSE(messenger()->sendButtonCommand(with({{"value", "v"}, {"text", "Go"}})));
    // From here on the core gives no common-app service, so even complete commands must fail
    // without reaching one.
    core().setAnswer(kAppAPI, 1, 29, ns::Value(false));
    core().recorder().clear();
    EXPECT_FALSE(messenger()->sendEditCommand(edit));
    EXPECT_FALSE(messenger()->editTemplateContentByEventInfo(with({{"value", "v"}})));
    EXPECT_TRUE(service(13).empty());
}

// Follows one card from look-up to value changes. A card is found only by its session and message
// together.
TEST_F(KLMessengerBotsTest, TheCardsOwnSlotsAnswerForItsMessage)
{
    simcore::SimMessageTemplate* card = addCard("bot@x", "m1");
    EXPECT_EQ(KLMessengerAdapter::getMessageTmplateWithSessionID("bot@x", "m1"), card);
    EXPECT_EQ(KLMessengerAdapter::getMessageTmplateWithSessionID("bot@x", ""), nullptr);
    // The message comes first and the session second here, the reverse of the look-up above.
    // Swapping them would find no card.
    EXPECT_TRUE(messenger()->isOnlyVisibleToYouForMessage("m1", "bot@x"));
    EXPECT_FALSE(messenger()->isOnlyVisibleToYouForMessage("m2", "bot@x"));

    // The arguments are value, event, session and message, and the card files the value under the
    // event.
    EXPECT_TRUE(messenger()->setValue("b", "e1", "bot@x", "m1"));
    EXPECT_EQ(card->values().at("e1"), "b");
    // An empty value is refused although the card exists, and the next line fails because m2 has
    // no card. Both use e2, so the count below shows that neither left anything behind.
    EXPECT_FALSE(messenger()->setValue("", "e2", "bot@x", "m1"));
    EXPECT_FALSE(messenger()->setValue("c", "e2", "bot@x", "m2"));
    EXPECT_EQ(card->values().count("e2"), 0u);
    // Now the card itself refuses, and setValue must hand that on instead of reporting success.
    card->acceptsValues = false;
    EXPECT_FALSE(messenger()->setValue("c", "e1", "bot@x", "m1"));

    // Without the service no card can be found, so the look-up gives null and the visibility
    // question falls back to false.
    core().setAnswer(kAppAPI, 1, 29, ns::Value(false));
    EXPECT_EQ(KLMessengerAdapter::getMessageTmplateWithSessionID("bot@x", "m1"), nullptr);
    EXPECT_FALSE(messenger()->isOnlyVisibleToYouForMessage("m1", "bot@x"));
}

// Checks which members become headings, what stands under them and how the full command is put
// together from prefix and command.
TEST_F(KLMessengerBotsTest, TheCommandListHasAHeadingPerBotAndItsCommands)
{
    // Four kinds of member: a bot with name and prefix, one with only a prefix, one with no
    // prefix, and a person who has a prefix but is no bot. The last two must not appear in the
    // list.
    buddy({"weather@x", "robot=1", "prefix=/weather", "name=Weather Bot"});
    buddy({"poll@x", "robot=1", "prefix=/poll"});
    buddy({"quiet@x", "robot=1"});
    buddy({"ann@x", "name=Ann", "prefix=/ann"});
    content({"bots", "s1", "weather@x", "quiet@x", "ann@x", "poll@x"});
    // A lone "-" stands for an empty part. An empty command leaves just the prefix as the full
    // command, with no trailing space, and an empty description stays empty.
    content({"commands", "weather@x", "today:Today's forecast", "-:Just the prefix", "week:-"});

    // The headings follow the order of the bots line. The poll bot has no commands of its own, so
    // it gets one entry made of its prefix, which keeps it usable from the list.
    EXPECT_EQ(list("s1"), (std::vector<std::string>{
                              "G weather@x|Weather Bot||| (avatar)",
                              "weather@x|/weather|today|Today's forecast|/weather today",
                              "weather@x|/weather||Just the prefix|/weather",
                              "weather@x|/weather|week||/weather week",
                              "G poll@x|||| (avatar)",
                              "poll@x|/poll|||/poll",
                          }));
    // A conversation without bots, a failed core and a refused id.
    EXPECT_TRUE(list("s2").empty());
    // A refused id gives nil, unlike the conversation without bots above, which gives an empty
    // list.
    EXPECT_EQ(list(""), std::vector<std::string>{"nil"});
    // Now the core fails the request for a conversation that had bots a moment ago, and the result
    // must be nil and not an empty list.
    core().setAnswer(SimMessenger::kInterface, 0, 247, ns::Value(0));
    EXPECT_EQ(list("s1"), std::vector<std::string>{"nil"});
}

// Stores a command, then reads back several stored forms. The prefix is taken from the bot at
// reading time, not from what was stored.
TEST_F(KLMessengerBotsTest, TheLastUsedCommandComesBackWithTheCurrentPrefix)
{
    buddy({"weather@x", "robot=1", "prefix=/weather"});
    auto entry = ns::make<KLChatsCommandData>();
    entry->jid = "weather@x";
    entry->command = "today";
    EXPECT_TRUE(messenger()->setLastUsedRobotCommand(entry.get()));
    const auto stored = callsTo(SimMessenger::kInterface, 0, 249);
    ASSERT_EQ(stored.size(), 1u);
    // The record carries the JID, command and description but no prefix, and the description that
    // was never set goes out as "".
    EXPECT_EQ(stored[0].arguments[0],
              ns::Value(ns::Dict{{"strJid", "weather@x"}, {"strCommand", "today"}, {"strDescription", ""}}));
    // A null entry is turned down with false.
    EXPECT_FALSE(messenger()->setLastUsedRobotCommand(nullptr));

    struct Case {
        const char* what;
        std::vector<std::string> line;  // the last-command line
        const char* expected;           // nullptr: nil
    };
    // A stored prefix is cut off whatever its case: "/WEATHER tomorrow" leaves "tomorrow", and the
    // full command is rebuilt as "/weather tomorrow". "/Weather" alone leaves an empty command, so
    // the full command is only the prefix. With no JID, or a bot the core does not know, there is
    // no prefix to use and the result is nil.
    const std::vector<Case> cases = {
        {"plain command", {"weather@x", "today", "-"}, "L weather@x|/weather|today||/weather today"},
        {"stored with the prefix in another case", {"weather@x", "/WEATHER tomorrow", "Tomorrow"},
         "L weather@x|/weather|tomorrow|Tomorrow|/weather tomorrow"},
        {"the prefix alone", {"weather@x", "/Weather", "-"}, "L weather@x|/weather|||/weather"},
        {"a bot the core does not know", {"gone@x", "x", "-"}, nullptr},
        {"an empty JID", {"-", "x", "-"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> line = c.line;
        // Each row replaces the command stored by the one before, so the rows do not depend on
        // each other.
        line.insert(line.begin(), "last-command");
        content(line);
        ns::Ref<KLChatsCommandData> last = messenger()->getLastUsedRobotCommand();
        if (!c.expected) {
            EXPECT_EQ(last, nullptr);
            continue;
        }
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(describe(*last), c.expected);
    }
    // A bot that lost its prefix, and none stored.
    content({"last-command", "weather@x", "today", "-"});
    // Clears the prefix of a bot that is otherwise still known. The stored command alone is not
    // enough, so the result is nil.
    buddy({"weather@x", "prefix=-"});
    EXPECT_EQ(messenger()->getLastUsedRobotCommand(), nullptr);
    // With only a "-" nothing is stored any more, which must also read as nil.
    content({"last-command", "-"});
    EXPECT_EQ(messenger()->getLastUsedRobotCommand(), nullptr);
}

} // namespace
} // namespace ptuitest
