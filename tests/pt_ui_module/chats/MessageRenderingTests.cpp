// Message text as the rows of a real message list render it from messages
// the simulated core holds: by kind and state (substitute sentences, the
// upgrade sentence, invitations, encrypted states with their colours, bot
// bodies as text, card or raw text, the cells of other kinds), the
// built-in emoji runs, mentions in groups only, search hits and links; the
// shared message keeps the core's body and type.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextStorage.h"
#include "ns/TreeNode.h"

namespace ptuitest {
namespace {

// The mention cases use these as jids. A pill for kRenderMe gets a filled background, one for
// kRenderBob gets none.
constexpr const char* kRenderAnn = "ann@xmpp.corvane.example";
constexpr const char* kRenderBob = "bob@xmpp.corvane.example";
constexpr const char* kRenderMe = "demo.user@xmpp.corvane.example";
constexpr const char* kRenderTeam = "team@conference.xmpp.corvane.example";

// Every test here starts from the same simulated core: two named buddies, a one-to-one session
// with Ann and a group session. A test stores its messages first, opens the list on them, then
// reads the rows' text views.
class MessageRenderingTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        // The names matter to the expected text: "Ann Lee" fills the placeholder of the invitation
        // and blocked-file sentences.
        fire("im-set", {"buddy", kRenderAnn, "name=Ann Lee"});
        fire("im-set", {"buddy", kRenderBob, "name=Bob"});
        fire("im-set", {"session", kRenderAnn, std::string("peer=") + kRenderAnn});
        // group=1 is what sets this session apart from Ann's. The mention test relies on it to get
        // pills here and plain text there.
        fire("im-set", {"session", kRenderTeam, "group=1"});
    }
    // The sender defaults to Ann in the group session too, so a message counts as incoming unless
    // a test says otherwise.
    void store(const std::string& session, const std::string& id, const std::vector<std::string>& fields,
               const std::string& sender = kRenderAnn)
    {
        storeIn(session, id, fields, sender);
    }
    KLChatSessionContentViewCtrl* open(const std::string& session) { return openList(session); }
    static std::string text(const std::string& key) { return KXBundleHelper::localizedString(key); }
};

// One table covers the choice between body, substitute sentence and cell. All messages go into one
// session, so each row is also rendered next to rows of other kinds.
TEST_F(MessageRenderingTest, EachKindAndStateRendersItsText)
{
    struct Case {
        const char* id;
        std::vector<std::string> fields;
        std::string shown;
        uint64_t uiType;
        // Left empty for the rows that show a cell, and the colour check is then skipped.
        const char* colour;  // of the first character
    };
    // For encrypted messages the state picks the sentence: 8 and 12 share one but differ in
    // colour, 11 and 13 share another, 3 is in progress, and only 7 shows the body. For bots a
    // filled message element wins over the title, an empty one leads to a card with no text, and
    // markup that does not parse is shown raw.
    const std::vector<Case> cases = {
        {"plain", {"body=Lunch at noon?"}, "Lunch at noon?", 0, "#3A3C3E"},
        {"unsupported", {"body=whatever", "supported=0"}, text("[Upgrade to the latest version to see this message.]"), 0,
         "#3A3C3E"},
        {"e2e8", {"body=secret", "e2e=1", "state=8"}, text("[Cannot decrypt message]"), 0, "#E60000"},
        {"e2e12", {"body=secret", "e2e=1", "state=12"}, text("[Cannot decrypt message]"), 0, "#3A3C3E"},
        {"e2e11", {"body=secret", "e2e=1", "state=11"}, text("[This is an encrypted message]"), 0, "#3A3C3E"},
        {"e2e13", {"body=secret", "e2e=1", "state=13"}, text("[This is an encrypted message]"), 0, "#3A3C3E"},
        {"e2e3", {"body=secret", "e2e=1", "state=3"}, text("Decrypting…"), 0, "#808080"},
        {"e2e7", {"body=now readable", "e2e=1", "state=7"}, "now readable", 0, "#3A3C3E"},
        {"botText", {"type=11", "body=<msg><message>Deploy done</message><title>no</title></msg>"}, "Deploy done", 0,
         "#3A3C3E"},
        {"botCard", {"type=11", "body=<msg><title>CI</title><body><p>Build <b style=\"font-weight:bold\">passed</b></p></body></msg>"},
         "CI Build passed", 7, ""},
        {"botEmptyMessage", {"type=11", "body=<msg><message/><title>no</title></msg>"}, "", 7, ""},
        {"botBroken", {"type=11", "body=<msg><title>oops"}, "<msg><title>oops", 0, "#3A3C3E"},
        {"picture", {"type=1", "body=p.png"}, "", 4, ""},
        {"file", {"type=10", "body=doc.pdf", "file=2048:doc.pdf"}, "doc.pdf", 3, ""},
        {"missedCall", {"type=50", "body=Missed Call"}, "Missed Call", 9, ""},
    };
    for (const Case& c : cases)
        store(kRenderAnn, c.id, c.fields);
    KLChatSessionContentViewCtrl* list = open(kRenderAnn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KLChatMsgItemTextView* view = textOf(list, c.id);
        // A failed ASSERT leaves the whole test, not just this round, so the cases after it are
        // not checked in that run.
        ASSERT_TRUE(view);
        const ns::AttributedString& shown = view->textStorage();
        // A cell stands for the whole message: what it shows is its text.
        ns::TextAttachmentCell* cell = view->currentTextAttachmentCell();
        EXPECT_EQ(cell ? cell->stringValue() : shown.string(), c.shown);
        EXPECT_EQ(view->UIType(), c.uiType);
        // Reading the attribute at index 0 needs at least one character, which the rows with an
        // expected colour have.
        if (*c.colour) {
            EXPECT_EQ(hexOf(shown.attributeAt(ns::ForegroundColorAttributeName, 0)), c.colour);
        }
    }
    // A decrypting row stays decrypting while the core keeps the message in state 11.
    KLChatMsgItemInfo* waiting = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("e2e11"));
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->isDecoding());
    // The flag lives on the row model, not on the message. updateContent reads it again, so the
    // text changes although the state is still 11.
    waiting->setIsDecoding(true);
    textOf(list, "e2e11")->updateContent();
    EXPECT_EQ(textOf(list, "e2e11")->textStorage().string(), text("Decrypting…"));
    // Nobody set the flag on this row: rendering a message in state 3 turned it on.
    EXPECT_TRUE(KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("e2e3"))->isDecoding());
    EXPECT_TRUE(textOf(list, "e2e3")->isUndecoded());
    // A message that failed to decrypt is finished, so it does not count as undecoded the way one
    // in progress does.
    EXPECT_FALSE(textOf(list, "e2e8")->isUndecoded());
    // The card's bold item is bold.
    auto* botCard = dynamic_cast<KLPTAppIntegrationCell*>(textOf(list, "botCard")->currentTextAttachmentCell());
    ASSERT_TRUE(botCard && botCard->body);
    const ns::AttributedString& card = *botCard->body;
    // Two from the end falls inside "passed", the only bold word, whether or not the body ends in
    // one extra character.
    ns::Ref<ns::Font> bold = card.attributeAt(ns::FontAttributeName, card.length() - 2).objectAs<ns::Font>();
    ASSERT_TRUE(bold);
    EXPECT_TRUE(bold->isBold());
}

// The stored body "x" must not appear. Each type has its own sentence, with the buddy's name put
// in for the placeholder.
TEST_F(MessageRenderingTest, InvitationsReadAsTheirSentences)
{
    store(kRenderAnn, "invite", {"type=70", "body=x"});
    store(kRenderAnn, "accepted", {"type=71", "body=x"});
    KLChatSessionContentViewCtrl* list = open(kRenderAnn);
    for (const auto& [id, key] : {std::pair{"invite", "%@ is inviting you to chat."},
                                  std::pair{"accepted", "%@ accepted your chat invitation."}}) {
        KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID(id));
        ASSERT_TRUE(row);
        // A text view made by hand shows that the sentence depends on the row model alone. It
        // needs its frame set up and its message assigned before updateContent can render.
        auto view = ns::make<KLChatMsgItemTextView>(ns::Rect{0, 0, 300, 40});
        view->initWithFrame();
        view->setMessageInfo(ns::protect(row));
        view->updateContent();
        EXPECT_EQ(view->textStorage().string(), ns::str::formatv(text(key), std::string("Ann Lee")));
    }
}

// The sentences exist only in the view. The row model points to the shared message, so writing one
// into the body or changing the type would reach every other user of that message.
TEST_F(MessageRenderingTest, SubstituteSentencesLeaveTheSharedMessageAsTheCoreSentIt)
{
    store(kRenderAnn, "f1", {"type=10", "body=doc.pdf"});
    store(kRenderAnn, "f2", {"type=10", "body=old.pdf"});
    // Set before the list opens. Both settings are needed for the blocked case: sending is off and
    // receiving is restricted as well.
    fire("im-set", {"messenger", "file-transfer-off=1", "file-receiver=2"});
    KLChatSessionContentViewCtrl* list = open(kRenderAnn);
    KLChatMsgItemInfo* blocked = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("f1"));
    ASSERT_TRUE(blocked);
    // Or-ed in, so flags the list has already put on the row survive.
    blocked->setIInfoFlag(blocked->iInfoFlag() | KLChatMsgItemInfo::kInfoFlagTransferableFile);
    KLChatMsgItemTextView* view = textOf(list, "f1");
    ASSERT_TRUE(view);
    view->updateContent();
    EXPECT_EQ(view->textStorage().string(), ns::str::formatv(text("LN_%@_FileTransferDisable_86060"), std::string("Ann Lee")));
    // Type 0 is plain text. The same kind of message gives 3 in the first test, where nothing
    // blocks it.
    EXPECT_EQ(view->UIType(), 0u);
    EXPECT_EQ(blocked->messageInfo()->m_msgType, 10);
    // The sentence on screen has not replaced the message's own body, which reads "[File]" for a
    // file.
    EXPECT_EQ(blocked->messageInfo()->m_msgBody, "[File]");
    // My own file is shown as a file even then.
    view->setIsMe(true);
    view->updateContent();
    EXPECT_EQ(view->UIType(), KLChatMsgItemTextView::kUITypeFile);

    // Transfers are allowed again first, so the sentence for f2 can only come from the removal
    // mark set below.
    fire("im-set", {"messenger", "file-transfer-off=0"});
    KLChatMsgItemInfo* removed = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("f2"));
    ASSERT_TRUE(removed);
    // The mark sits on the message itself, reached through the row. Nothing announces the change,
    // so the view has to be told to render again.
    removed->messageInfo()->fileMessageWhichShouldConvertToTextMessage = 1;
    textOf(list, "f2")->updateContent();
    EXPECT_EQ(textOf(list, "f2")->textStorage().string(), text("LN_FileHasBeenRemovedFromThisChat_89706"));
    EXPECT_EQ(removed->messageInfo()->m_msgType, 10);
}

// Each run is start:end:index with the end exclusive. In "a:)b:(c" the runs 1:3 and 4:6 each
// shrink to one character. Taking 4:6 first keeps 1:3 valid; the other way round ":(" would
// already have moved to 3:5.
TEST_F(MessageRenderingTest, BuiltInEmojiRunsAreReplacedFromTheLastWhenTheyFit)
{
    struct Case {
        const char* id;
        const char* body;
        const char* runs;
        std::u16string shown;
        std::vector<std::string> names;
    };
    // An emoji takes a single UTF-16 unit in the text, whatever the length of the characters it
    // replaced.
    const std::u16string obj(1, ns::AttachmentCharacter);
    // Index 19 is accepted and 20 is not, and a run must be non-empty, in order and within the
    // text. In "overlap" 1:3 goes first and leaves the emoji at 1; the run 0:3 then covers that
    // emoji and is skipped.
    const std::vector<Case> cases = {
        {"two", "a:)b:(c", "1:3:0,4:6:5", u"a" + obj + u"b" + obj + u"c", {":smile:", ":sad:"}},
        {"last", "xy:)", "2:4:19", u"xy" + obj, {":party:"}},
        {"index20", "a:)", "1:3:20", u"a:)", {}},
        {"empty", "a:)", "1:1:0", u"a:)", {}},
        {"reversed", "a:)", "3:1:0", u"a:)", {}},
        {"pastEnd", "a:)", "1:4:0", u"a:)", {}},
        // A run over an emoji already put in leaves it be.
        {"overlap", "a:)bcd", "0:3:5,1:3:0", u"a" + obj + u"bcd", {":smile:"}},
        // Offsets count UTF-16 units: the emoji before takes two.
        {"surrogates", "\xF0\x9F\x98\x80:)", "2:4:2", u"\U0001F600" + obj, {":laugh:"}},
    };
    for (const Case& c : cases)
        store(kRenderAnn, c.id, {std::string("body=") + c.body, std::string("emoji=") + c.runs});
    KLChatSessionContentViewCtrl* list = open(kRenderAnn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        KLChatMsgItemTextView* view = textOf(list, c.id);
        ASSERT_TRUE(view);
        const ns::AttributedString& shown = view->textStorage();
        EXPECT_EQ(shown.utf16(), c.shown);
        std::vector<std::string> names;
        // The walk goes from front to back, so the names come out in reading order although the
        // runs were replaced from the last.
        for (size_t i = 0; i < shown.length(); ++i) {
            auto attachment = shown.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            auto* cell = attachment ? dynamic_cast<KLPTEmojiCell*>(attachment->attachmentCell().get()) : nullptr;
            if (cell) {
                names.push_back(cell->name());
                EXPECT_TRUE(cell->image());
                // Name and index are stored separately in the cell, so this checks that they still
                // belong together.
                EXPECT_EQ(cell->name(), KLNewCommonAPI::builtInEmojiShortcode(cell->index()));
            }
        }
        EXPECT_EQ(names, c.names);
    }
}

// A pill needs three things: a group session, an entry in the message's mention list and the
// matching "@" text in the body.
TEST_F(MessageRenderingTest, MentionsBecomePillsInGroupsOnly)
{
    struct Pill {
        std::string name, jid, fill;
    };
    struct Case {
        const char* session;
        const char* id;
        std::vector<std::string> fields;
        std::vector<Pill> pills;
        size_t plainAts;  // "@" left as text
    };
    const std::string me = std::string("at=") + kRenderMe;
    // Each entry in the list turns one occurrence into a pill: with Bob listed once the second
    // "@Bob" stays text, listed twice both change. Mentions of everyone read "@all" on the pill
    // however they were typed, and only one of the two in "all" is taken. "oneToOne" repeats the
    // body of "me" outside a group.
    const std::vector<Case> cases = {
        {kRenderTeam, "bobOnce", {"body=@Bob, ask @Bob", std::string("at=") + kRenderBob}, {{"@Bob", kRenderBob, "none"}}, 1},
        {kRenderTeam, "bobTwice", {"body=@Bob, ask @Bob", std::string("at=") + kRenderBob + "," + kRenderBob},
         {{"@Bob", kRenderBob, "none"}, {"@Bob", kRenderBob, "none"}}, 0},
        {kRenderTeam, "me", {"body=hi @Demo User", me}, {{"@Demo User", kRenderMe, "#0E71EB"}}, 0},
        {kRenderTeam, "everyone", {"body=@everyone look", "at-everyone=1"}, {{"@all", "##@EVERYONE##", "#0E71EB"}}, 0},
        {kRenderTeam, "all", {"body=look @all and @everyone", "at-everyone=1"}, {{"@all", "##@EVERYONE##", "#0E71EB"}}, 1},
        {kRenderTeam, "absent", {"body=nobody named", std::string("at=") + kRenderBob}, {}, 0},
        {kRenderAnn, "oneToOne", {"body=hi @Demo User", me}, {}, 1},
    };
    for (const Case& c : cases)
        store(c.session, c.id, c.fields);
    for (const char* session : {kRenderTeam, kRenderAnn}) {
        KLChatSessionContentViewCtrl* list = open(session);
        for (const Case& c : cases) {
            if (std::string(c.session) != session)
                continue;
            SCOPED_TRACE(c.id);
            KLChatMsgItemTextView* view = textOf(list, c.id);
            ASSERT_TRUE(view);
            const ns::AttributedString& shown = view->textStorage();
            std::vector<Pill> pills;
            size_t ats = 0;
            for (size_t i = 0; i < shown.length(); ++i) {
                // A pill is one attachment character and keeps its "@" in the cell's name, so only
                // mentions left as text are counted.
                ats += shown.utf16()[i] == u'@';
                auto attachment = shown.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
                if (auto* cell = attachment ? dynamic_cast<KLPTAtUserCell*>(attachment->attachmentCell().get()) : nullptr)
                    pills.push_back({cell->name(), cell->jid(),
                                     cell->backgroundColor() ? cell->backgroundColor()->hexString() : "none"});
            }
            // The sizes must agree before the loop below indexes both vectors.
            ASSERT_EQ(pills.size(), c.pills.size());
            for (size_t i = 0; i < pills.size(); ++i) {
                EXPECT_EQ(pills[i].name, c.pills[i].name);
                EXPECT_EQ(pills[i].jid, c.pills[i].jid);
                EXPECT_EQ(pills[i].fill, c.pills[i].fill);
            }
            EXPECT_EQ(ats, c.plainAts);
        }
    }
}

TEST_F(MessageRenderingTest, SearchHitsLinksAndTheSelectionFollowTheRowModel)
{
    store(kRenderAnn, "s1", {"body=meet at https://example.com/x today"});
    store(kRenderAnn, "u1", {"body=new kind", "trigger-update=1"});
    KLChatSessionContentViewCtrl* list = open(kRenderAnn);
    KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("s1"));
    ASSERT_TRUE(row);
    // The text is 35 characters long. The first hit covers "meet"; the second starts inside the
    // text but would end at 50, and the third has no position at all.
    row->setSearchedRangeArray({ns::Range{0, 4}, ns::Range{30, 20}, ns::Range{ns::NotFound, 1}});
    row->setSelectedType(2);
    // Characters 5 and 6 are "at". The selection is kept on the row model, so it comes back when
    // the view renders the text again.
    row->setSelectedRange(ns::Range{5, 2});
    KLChatMsgItemTextView* view = textOf(list, "s1");
    ASSERT_TRUE(view);
    view->updateContent();
    const ns::AttributedString& shown = view->textStorage();
    EXPECT_EQ(hexOf(shown.attributeAt(ns::BackgroundColorAttributeName, 0)), "#C2DBFA");
    EXPECT_TRUE(shown.attributeAt(ns::BackgroundColorAttributeName, 30).isNil()) << "a hit past the text is dropped";
    // The link runs from 8 up to 29, so 10 is well inside it.
    EXPECT_EQ(shown.attributeAt(ns::LinkAttributeName, 10).stringValue(), "https://example.com/x");
    EXPECT_EQ(view->selectedRange(), (ns::Range{5, 2}));
    // A stored selection the text no longer holds is dropped.
    row->setSelectedRange(ns::Range{30, 20});
    view->updateContent();
    EXPECT_EQ(row->selectedType(), 0u);
    EXPECT_EQ(view->selectedRange(), (ns::Range{0, 0}));

    // A message the core would look up again is asked for by its session and server time.
    KLChatMsgItemTextView* unsupported = textOf(list, "u1");
    ASSERT_TRUE(unsupported);
    // Opening the list has already rendered this row, so earlier calls are cleared and exactly one
    // request belongs to the update below.
    core().recorder().clear();
    unsupported->updateContent();
    size_t asked = 0;
    for (const auto& call : core().recorder().calls())
        asked += call.name == "SearchUnsupportMessage";
    EXPECT_EQ(asked, 1u);
}

} // namespace
} // namespace ptuitest
