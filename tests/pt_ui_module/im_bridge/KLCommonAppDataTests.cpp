// The card model built from the simulated core's card templates: settings,
// head, body kinds, fallbacks, limits, sizes, times, line breaks, select
// look-ups and rebuilds.
#include "pt_ui_module/im_bridge/CommonAppCardFixture.h"

#include "im_bridge/app_cards/KLCommonAppHostAction.h"

#include "KCommonUI/KLHostActions.h"
#include "simcore/CallRecorder.h"

#include <cmath>
#include <set>

namespace ptuitest {
namespace {

// Gives null both when the index is past the end and when the element there has another class. One
// ASSERT_TRUE on the result therefore checks that the element was built, that it sits at this
// position and that it has the expected type.
template <class T>
ns::Ref<T> itemAt(const std::vector<ns::Ref<KLCommonAppBaseItem>>& items, size_t index)
{
    return index < items.size() ? std::dynamic_pointer_cast<T>(items[index]) : nullptr;
}

// Runs the same string through three fields that read it by different rules. In these cases a text
// style accepts only # followed by six hex digits. Both bars also accept the digits without # and
// take the last six of a longer string, so 12AB0000 gives #AB0000 and #AB000012 gives #000012.
// When the string is too short or not hex, the card's side bar falls back to #0E71EB, while a
// sub-body's bar has no default and stays unset.
TEST_F(CommonAppCardTest, ColourStringsOfEachLength)
{
    struct Case {
        const char* color;
        const char* style;    // a text style's colour
        const char* sideBar;  // the card's side bar
        const char* subBody;  // a sub-body's bar
    };
    const Case cases[] = {
        {"#0E71EB", "#0E71EB", "#0E71EB", "#0E71EB"},
        {"0E71EB", "unset", "#0E71EB", "#0E71EB"},
        {"12AB0000", "unset", "#AB0000", "#AB0000"},
        {"#AB000012", "unset", "#000012", "#000012"},
        {"#AB00", "unset", "#0E71EB", "unset"},
        {"#GGHHII", "unset", "#0E71EB", "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        const std::string color = c.color;
        // The colour is spliced between raw string pieces without JSON escaping. That works
        // because no case holds a quote or a backslash; a new case with either would change the
        // card itself.
        auto model = build(R"({"settings": {"sideBar": false, "barColor": ")" + color +
                           R"("}, "head": {"text": "H", "style": {"color": ")" + color +
                           R"("}}, "body": [{"kind": 6, "barColor": ")" + color + R"("}]})");
        EXPECT_EQ(hex(model->head->color), c.style);
        EXPECT_EQ(hex(model->defaultBarColor), c.sideBar);
        // The switch and the colour are independent: the card turns the bar off, yet its colour is
        // still read.
        EXPECT_FALSE(model->hasSplitSideBar());
        EXPECT_EQ(hex(itemAt<KLCommonAppSubBuddyItem>(model->bodyItems, 0)->barColor), c.subBody);
    }
}

// A card that leaves out settings has its side bar on, in the default colour. This differs from a
// model that found no card, where the bar is off and the colour is null, as
// TemplateAskedOnlyWithBothIds checks.
TEST_F(CommonAppCardTest, SideBarWithoutSettingsOrColour)
{
    auto bare = build(R"({"head": {"text": "Hi"}})");
    EXPECT_TRUE(bare->hasSplitSideBar());
    EXPECT_EQ(hex(bare->defaultBarColor), "#0E71EB");
    auto noColour = build(R"({"settings": {"sideBar": true}})");
    EXPECT_TRUE(noColour->hasSplitSideBar());
    EXPECT_EQ(hex(noColour->defaultBarColor), "#0E71EB");
}

// Covers the flags kept on the card itself and those the model gathers from the head's runs, here
// hasMonospace and hasSip. The card has no body, which gives an empty list of items and no
// failure.
TEST_F(CommonAppCardTest, HeadSubHeadAndCardFlags)
{
    auto model = build(R"({"unsupported": true, "onlyVisibleToMe": true,
        "head": {"text": "Deploy\ndone", "style": {"bold": true, "italic": true},
                 "runs": [{"text": "x", "monospace": 256, "bold": 257, "sip": "+1 555"}],
                 "subHead": {"text": "by bot", "style": {"color": "#123456"}, "runs": []}}})");
    EXPECT_TRUE(model->isUnsupportMessage());
    EXPECT_TRUE(model->isOnlyVisibleToMe());
    ASSERT_TRUE(model->head);
    EXPECT_EQ(model->head->type, KLCommonAppItemType::kHead);
    // The \n inside the raw string is a JSON escape, so the parser turns it into a real line feed,
    // and the model then replaces that with the line separator U+2028.
    EXPECT_EQ(model->head->text, "Deploy\u2028done");
    EXPECT_TRUE(model->head->isBold);
    EXPECT_TRUE(model->head->isItalic);
    ASSERT_TRUE(model->head->markedTextArray);
    ASSERT_EQ(model->head->markedTextArray->size(), 1u);
    // Only each flag's lowest byte counts.
    EXPECT_FALSE(model->head->markedTextArray->front()->isMonospace);
    // 257 is 0x101, whose lowest byte is 1, so the run is bold. The 256 given for monospace is
    // 0x100, whose lowest byte is 0, so that flag is off and the model's own hasMonospace stays
    // false as well.
    EXPECT_TRUE(model->head->markedTextArray->front()->isBold);
    EXPECT_FALSE(model->hasMonospace());
    EXPECT_TRUE(model->hasSip());
    ASSERT_TRUE(model->subHead);
    EXPECT_EQ(model->subHead->type, KLCommonAppItemType::kSubHead);
    EXPECT_EQ(model->subHead->text, "by bot");
    EXPECT_EQ(hex(model->subHead->color), "#123456");
    // An empty runs list gives an array with no elements, whereas a missing one gives null. Code
    // that reads markedTextArray has to handle both.
    EXPECT_TRUE(model->subHead->markedTextArray && model->subHead->markedTextArray->empty());
    EXPECT_TRUE(model->bodyItems.empty());
}

// The two lines differ in their link. Both ask to be editable, but the second has a link and so
// ends up not editable.
TEST_F(CommonAppCardTest, MessageTextLinkEditableAndLineBreaks)
{
    auto model = build(R"({"body": [
        {"kind": 1, "text": "a\r\nb", "eventID": "e1", "editable": true, "style": {"bold": true},
         "runs": [{"text": "c\nd", "hyperlink": "https://x.example/\n"}]},
        {"kind": 1, "text": "t", "link": "https://x.example", "editable": true}]})");
    auto first = itemAt<KLCommonAppMessageItem>(model->bodyItems, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, KLCommonAppItemType::kMessage);
    // Each line break character is replaced on its own, so the pair \r\n becomes two separators
    // and not one.
    EXPECT_EQ(first->text, "a\u2028\u2028b");
    EXPECT_EQ(first->eventID, "e1");
    EXPECT_TRUE(first->isEditalbe);
    EXPECT_TRUE(first->isBold);
    ASSERT_TRUE(first->markedTextArray);
    EXPECT_EQ(first->markedTextArray->front()->text, "c\u2028d");
    // Links are copied as they are.
    EXPECT_EQ(first->markedTextArray->front()->hyperlink, "https://x.example/\n");
    auto linked = itemAt<KLCommonAppMessageItem>(model->bodyItems, 1);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->link, "https://x.example");
    EXPECT_FALSE(linked->isEditalbe);
    // This line has no runs, so the array is null and not merely empty.
    EXPECT_FALSE(linked->markedTextArray);
}

// The first select is filled in and the second has nothing but an option type. The type number is
// passed through as given, 3 and 7 here, while groups, a group's items and the selection are each
// null when the card leaves them out.
TEST_F(CommonAppCardTest, SelectGroupsSelectionAndType)
{
    auto model = build(R"({"body": [
        {"kind": 2, "text": "Pick", "eventID": "sel", "style": {"color": "#00FF00"},
         "options": {"type": 3, "groups": [{"group": "G", "items": [{"text": "One", "value": "1"}, {"text": "", "value": "2"}]},
                                           {"group": ""}]},
         "selected": [{"text": "One", "value": "1"}]},
        {"kind": 2, "options": {"type": 7}}]})");
    auto select = itemAt<KLCommonAppSelectItem>(model->bodyItems, 0);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->type, KLCommonAppItemType::kSelect);
    EXPECT_EQ(select->text, "Pick");
    EXPECT_EQ(hex(select->color), "#00FF00");
    ASSERT_TRUE(select->data && select->data->groups);
    EXPECT_EQ(select->data->type, 3u);
    ASSERT_EQ(select->data->groups->size(), 2u);
    const auto& group = select->data->groups->at(0);
    EXPECT_EQ(group->group, "G");
    ASSERT_TRUE(group->selectItems);
    EXPECT_EQ(group->selectItems->at(1)->value, "2");
    // An option with an empty text keeps its place, so its value 2 can still be found at index 1.
    EXPECT_EQ(group->selectItems->at(1)->text, "");
    // The second group has an empty name and no items, yet it still counts as a group; only its
    // item list is null.
    EXPECT_FALSE(select->data->groups->at(1)->selectItems);
    ASSERT_TRUE(select->selectItems);
    EXPECT_EQ(select->selectItems->at(0)->text, "One");
    auto empty = itemAt<KLCommonAppSelectItem>(model->bodyItems, 1);
    ASSERT_TRUE(empty && empty->data);
    EXPECT_FALSE(empty->data->groups);
    EXPECT_EQ(empty->data->type, 7u);
    EXPECT_FALSE(empty->selectItems);
}

// Single fields have no eventID of their own in the card, so the model copies the container's f
// onto each of them.
TEST_F(CommonAppCardTest, FieldsTakeTheContainersEventID)
{
    auto model = build(R"({"body": [
        {"kind": 3, "eventID": "f", "fields": [
            {"key": "Owner\n", "text": "Ann", "isName": true, "short": true, "editable": true},
            {"key": "Site", "text": "here", "link": "https://s.example", "editable": true, "runs": [{"text": "here"}]}]},
        {"kind": 3, "eventID": "lost"}]})");
    // The second container has no fields list and is dropped whole, so one item is left from two
    // body elements.
    ASSERT_EQ(model->bodyItems.size(), 1u);
    auto fields = itemAt<KLCommonAppFieldItems>(model->bodyItems, 0);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->type, KLCommonAppItemType::kFields);
    ASSERT_EQ(fields->fieldItems.size(), 2u);
    const auto& owner = fields->fieldItems[0];
    EXPECT_EQ(owner->type, KLCommonAppItemType::kField);
    EXPECT_EQ(owner->key, "Owner\u2028");
    EXPECT_TRUE(owner->isName);
    EXPECT_TRUE(owner->isShort);
    EXPECT_TRUE(owner->isEditalbe);
    EXPECT_EQ(owner->eventID, "f");
    // As with message lines, a link rules out editing even though the card sets editable.
    EXPECT_FALSE(fields->fieldItems[1]->isEditalbe);
    EXPECT_EQ(fields->fieldItems[1]->eventID, "f");
    EXPECT_TRUE(fields->fieldItems[1]->markedTextArray);
}

// The first attachment gives everything, the second only its resourceUrl, which shows the value
// used for each part that is missing.
TEST_F(CommonAppCardTest, AttachmentsSizeInfoAndBold)
{
    auto model = build(R"({"body": [
        {"kind": 4, "resourceUrl": "https://f.example/a.pdf", "imageUrl": "https://f.example/a.png", "extension": "pdf",
         "size": 2048, "info": {"title": {"text": "Report", "style": {"bold": false, "color": "#FF0000"}},
                                "description": {"text": "Q3\nnumbers", "style": {"italic": true}}}},
        {"kind": 4, "resourceUrl": "https://f.example/b"}]})");
    auto full = itemAt<KLCommonAppAttachItem>(model->bodyItems, 0);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->type, KLCommonAppItemType::kAttachment);
    EXPECT_EQ(full->size, 2048);
    EXPECT_EQ(full->extention, "pdf");
    EXPECT_EQ(full->text, "Report");
    // A title is bold unless its style says otherwise. Here bold is false in the card, while the
    // bare attachment below has no title style and comes out bold.
    EXPECT_FALSE(full->isBold);
    EXPECT_EQ(hex(full->color), "#FF0000");
    ASSERT_TRUE(full->descriptionItem());
    EXPECT_EQ(full->descriptionItem()->text, "Q3\u2028numbers");
    EXPECT_TRUE(full->descriptionItem()->isItalic);
    auto bare = itemAt<KLCommonAppAttachItem>(model->bodyItems, 1);
    ASSERT_TRUE(bare);
    // A missing size is stored as -1, which keeps it apart from a real size of 0.
    EXPECT_EQ(bare->size, -1);
    EXPECT_TRUE(bare->isBold);
    EXPECT_EQ(bare->text, "");
    EXPECT_FALSE(bare->descriptionItem());
}

// Three rows show how the button list and the limit interact. Without a limit the row gets 6. An
// empty actions list still makes a row and keeps its limit of 2, but a row with no actions key is
// dropped, so its limit of 9 is seen nowhere.
TEST_F(CommonAppCardTest, ActionsLimitAndButtons)
{
    auto model = build(R"({"body": [
        {"kind": 5, "eventID": "a", "actions": [{"text": "Yes\n", "value": "y", "style": 2}, {"text": "No"}]},
        {"kind": 5, "limit": 2, "actions": []},
        {"kind": 5, "limit": 9}]})");
    ASSERT_EQ(model->bodyItems.size(), 2u);
    auto actions = itemAt<KLCommonAppActionItems>(model->bodyItems, 0);
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->type, KLCommonAppItemType::kActions);
    EXPECT_EQ(actions->limited, 6);
    EXPECT_EQ(actions->eventID, "a");
    ASSERT_EQ(actions->actions.size(), 2u);
    EXPECT_EQ(actions->actions[0]->type, KLCommonAppItemType::kAction);
    // Button texts are copied as they are.
    EXPECT_EQ(actions->actions[0]->text, "Yes\n");
    EXPECT_EQ(actions->actions[0]->value, "y");
    EXPECT_EQ(actions->actions[0]->style, 2u);
    EXPECT_EQ(itemAt<KLCommonAppActionItems>(model->bodyItems, 1)->limited, 2);
}

// Milliseconds become whole seconds by dropping the fraction. For -1999 that gives -1, where
// rounding down would give -2, and 999 gives 0. The last case does not fit in 32 bits, so a
// narrower type on the way would change the result.
TEST_F(CommonAppCardTest, SubBodyTimesTowardZero)
{
    struct Case {
        int64_t ms;
        double seconds;
    };
    for (const Case c : {Case{1999, 1}, Case{-1999, -1}, Case{999, 0}, Case{-2000, -2}, Case{1700000000123, 1700000000}}) {
        SCOPED_TRACE(c.ms);
        auto model = buildElement(R"({"kind": 6, "time": )" + std::to_string(c.ms) + "}");
        auto sub = itemAt<KLCommonAppSubBuddyItem>(model->bodyItems, 0);
        ASSERT_TRUE(sub && sub->time);
        EXPECT_EQ(sub->time->timeIntervalSince1970(), c.seconds);
    }
    auto untimed = buildElement(R"({"kind": 6})");
    // A missing time leaves the pointer null, so it can be told apart from a time of 0 seconds.
    EXPECT_FALSE(itemAt<KLCommonAppSubBuddyItem>(untimed->bodyItems, 0)->time);
}

// Sub-bodies are built one level deep, and both the model's flags and the select look-up reach
// into that level. The monospace run sits on the sub-body and still sets the flag for the whole
// card.
TEST_F(CommonAppCardTest, SubBodiesOneLevelDeep)
{
    auto model = build(R"({"body": [
        {"kind": 6, "footer": "by\nbot", "iconURL": "https://i.example/i.png",
         "runs": [{"text": "f", "monospace": 1}],
         "body": [{"kind": 2, "eventID": "inner"},
                  {"kind": 6, "body": [{"kind": 2, "eventID": "deep"}]},
                  {"kind": 1, "text": "m"}]},
        {"kind": 2, "eventID": "top"}]})");
    EXPECT_TRUE(model->hasSubBody());
    EXPECT_TRUE(model->hasMonospace());
    auto sub = itemAt<KLCommonAppSubBuddyItem>(model->bodyItems, 0);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->type, KLCommonAppItemType::kSubBody);
    EXPECT_EQ(sub->footer, "by\u2028bot");
    EXPECT_EQ(sub->iconURL, "https://i.example/i.png");
    ASSERT_TRUE(sub->markedTextArray);
    // The nested sub-body is not built; what follows it is.
    ASSERT_EQ(sub->bodyItems.size(), 2u);
    EXPECT_TRUE(itemAt<KLCommonAppSelectItem>(sub->bodyItems, 0));
    EXPECT_TRUE(itemAt<KLCommonAppMessageItem>(sub->bodyItems, 1));
    // Stops the test before bodyItems[1] is read below if the top-level select was not built.
    ASSERT_GE(model->bodyItems.size(), 2u);
    EXPECT_EQ(model->getSelectItemByEventID("top"), model->bodyItems[1]);
    // The look-up returns the same object that the sub-body holds and not a copy, so a change made
    // through the result shows in the card.
    EXPECT_EQ(model->getSelectItemByEventID("inner"), sub->bodyItems[0]);
    // This select sits in the nested sub-body, which was not built, so the look-up has nothing to
    // find.
    EXPECT_FALSE(model->getSelectItemByEventID("deep"));
    EXPECT_FALSE(model->getSelectItemByEventID(""));
    EXPECT_FALSE(model->getSelectItemByEventID("none"));
}

// An unsupported element is kept only if it has a fallback text, and an unknown kind needs both
// supported 0 and a fallback. Of the seven elements, the second and sixth have no fallback, and
// the fourth is of an unknown kind but marked as supported, so four remain.
TEST_F(CommonAppCardTest, UnsupportedElementsKeepOnlyAFallback)
{
    auto model = build(R"({"body": [
        {"kind": 1, "supported": 0, "fallback": "Update\nto see", "text": "hidden"},
        {"kind": 5, "supported": 0, "actions": [{"text": "x"}]},
        {"kind": 3, "supported": 0, "fallback": "fields"},
        {"kind": 42, "supported": 1, "fallback": "never"},
        {"kind": 42, "supported": 0, "fallback": "future"},
        {"kind": 0, "supported": 0},
        {"kind": 6, "supported": 0, "fallback": "old", "footer": "kept"}]})");
    ASSERT_EQ(model->bodyItems.size(), 4u);
    auto message = itemAt<KLCommonAppMessageItem>(model->bodyItems, 0);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isUnsupport);
    EXPECT_EQ(message->fallBack, "Update\u2028to see");
    // The card's text hidden is not copied; what the user is to see is in fallBack.
    EXPECT_EQ(message->text, "");
    auto fields = itemAt<KLCommonAppFieldItems>(model->bodyItems, 1);
    ASSERT_TRUE(fields);
    EXPECT_TRUE(fields->isUnsupport);
    auto unknown = model->bodyItems[2];
    // An unknown kind becomes a plain base item of type 0. The 42 from the card is not kept, so
    // code that switches on the type sees 0.
    EXPECT_EQ(unknown->type, 0u);
    EXPECT_TRUE(unknown->isUnsupport);
    EXPECT_EQ(unknown->fallBack, "future");
    auto sub = itemAt<KLCommonAppSubBuddyItem>(model->bodyItems, 3);
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isUnsupport);
    EXPECT_EQ(sub->fallBack, "old");
    // A sub-body differs from a message here: its footer is still copied when it is unsupported.
    EXPECT_EQ(sub->footer, "kept");
}

// A rebuild replaces the settings and the body but adds to the rest. The second card has no head,
// no sub-body and no monospace run, so whatever is still set afterwards comes from the first build
// or from the two setters called here.
TEST_F(CommonAppCardTest, RebuildKeepsFlagsExpandInfoAndHead)
{
    auto model = build(R"({"head": {"text": "First"}, "body": [{"kind": 6, "runs": [{"text": "x", "monospace": 1}]},
        {"kind": 1, "text": "one"}]})");
    model->expandInfo = {0, 2};
    model->setHasShortField(true);
    ASSERT_TRUE(model->hasMonospace() && model->hasSubBody());
    const auto head = model->head;
    setCard(R"({"settings": {"sideBar": false}, "body": [{"kind": 1, "text": "two"}]})");
    model->constructData();
    // Compares pointers: the head is the very object from the first build, not an equal one built
    // again.
    EXPECT_EQ(model->head, head);
    EXPECT_EQ(model->head->text, "First");
    EXPECT_FALSE(model->hasSplitSideBar());
    ASSERT_EQ(model->bodyItems.size(), 1u);
    EXPECT_EQ(model->bodyItems[0]->text, "two");
    // The flags are not cleared by a rebuild. This one stays true although the new card has no
    // monospace text.
    EXPECT_TRUE(model->hasMonospace());
    EXPECT_TRUE(model->hasSubBody());
    EXPECT_TRUE(model->hasShortField());
    EXPECT_EQ(model->expandInfo, (std::set<uint64_t>{0, 2}));
    // Without a card the model keeps everything.
    core().messenger().commonAppService().setTemplate(kSession, kMessage, nullptr);
    model->constructData();
    EXPECT_EQ(model->bodyItems.size(), 1u);
}

// An empty session or message id must stop the model before it asks the service. The recorder is
// cleared after setCard and again before the loop, so each count covers only the model's own
// calls.
TEST_F(CommonAppCardTest, TemplateAskedOnlyWithBothIds)
{
    setCard(R"({"head": {"text": "H"}})");
    core().recorder().clear();
    auto model = ns::make<KLCommonAppData>();
    model->initWithSessionID(kSession, kMessage);
    const auto calls = core().recorder().callsTo("ICommonAppService", 0, 2);
    ASSERT_EQ(calls.size(), 1u);
    // The two ids are searched for as one quoted string, which also fixes their order: session
    // first, then message.
    EXPECT_NE(calls[0].description().find(std::string("\"") + kSession + "\", \"" + kMessage + "\""), std::string::npos)
        << calls[0].description();
    core().recorder().clear();
    for (auto ids : {std::pair<const char*, const char*>{"", kMessage}, {kSession, ""}}) {
        auto empty = ns::make<KLCommonAppData>();
        empty->initWithSessionID(ids.first, ids.second);
        EXPECT_FALSE(empty->head);
        EXPECT_FALSE(empty->hasSplitSideBar());
    }
    EXPECT_TRUE(core().recorder().callsTo("ICommonAppService", 0, 2).empty());
    // No card for the message, or no service: an empty model.
    auto none = ns::make<KLCommonAppData>();
    none->initWithSessionID(kSession, "other");
    EXPECT_FALSE(none->head);
    EXPECT_FALSE(none->defaultBarColor);
    // With this answer the model gets no service. The card set at the start is still in place for
    // these ids, so an empty head here cannot come from a missing card.
    core().setAnswer("ICVPTAppAPI", 1, 29, ns::Value(false));
    auto noService = ns::make<KLCommonAppData>();
    noService->initWithSessionID(kSession, kMessage);
    EXPECT_FALSE(noService->head);
}

// Each message names the place as a path, such as body[0].kind, so a mistake in a long card can be
// found. Unknown keys are refused rather than ignored. In a run bold must be a number, although a
// text style takes true or false.
TEST_F(CommonAppCardTest, BadCardDescriptionsSayWhy)
{
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"[1]", "the card must be an object"},
        {"{\"head\": 1}", "the card.head must be an object"},
        {"{\"body\": [{\"kind\": 1, \"txt\": \"a\"}]}", "unknown key \"txt\" in body[0]"},
        {"{\"body\": [{\"text\": \"a\"}]}", "body[0].kind must be a number"},
        {"{\"head\": {\"runs\": [{\"bold\": true}]}}", "head.runs[0].bold must be a number"},
        {"{", "the card is not JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(simcore::parseCardTemplate(c.json, error)) << c.json;
        // Looks for the reason inside the message, so words around it may change without breaking
        // the test.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << ": " << error;
    }
}

// Runs the host action from start to end: a good call with its report, then a message without a
// card, then a call with too few arguments.
TEST_F(CommonAppCardTest, HostWayInReportsTheCardsLines)
{
    setCard(R"({"head": {"text": "Build", "runs": [{"text": "Build"}, {"text": " log", "hyperlink": "https://l.example"}]},
        "body": [{"kind": 5, "actions": [{"text": "Retry"}]}, {"kind": 3, "fields": [{"key": "Branch", "text": "main"}]}]})");
    KLHostActions* host = KLHostActions::shared();
    std::string error;
    ASSERT_TRUE(host->run(kHostActionAppCard, {kSession, kMessage}, error)) << error;
    // The first line shows the defaults for a card without settings, and its 2 items are the two
    // body elements. The head line joins the texts of both runs, Build and log, and gives the link
    // of the second. The row of buttons has no limit in the card, so it reports 6.
    const std::vector<std::string> expected = {
        "side bar yes #0E71EB, 2 items",
        "head: \"Build log<PS>\" link=https://l.example",
        "actions (at most 6): Retry",
        "field Branch: \"main\"",
    };
    EXPECT_EQ(host->lastReport(), expected);
    EXPECT_FALSE(host->run(kHostActionAppCard, {kSession, "none"}, error));
    EXPECT_EQ(error, std::string("the message none of ") + kSession + " has no card");
    // A failed run empties the report, so lines from the earlier success cannot be taken for its
    // result.
    EXPECT_TRUE(host->lastReport().empty());
    EXPECT_FALSE(host->run(kHostActionAppCard, {kSession}, error));
    EXPECT_NE(error.find("takes a conversation id and a message id"), std::string::npos);
}

} // namespace
} // namespace ptuitest
