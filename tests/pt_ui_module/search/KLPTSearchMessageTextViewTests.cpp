// The message search hit's text view, through the signed-in module and the
// simulated messaging core: name lines (sender runs, "You", the notes
// title, the session title's link, dates, lines cut to their width), the
// hit's text cut around its first key, context messages with built-in
// emoji and mention pills, selections without the separators, which links
// the view opens, and a rendered hit against its golden picture.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTSearchMessageTextView.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "render/GoldenPicture.h"
#include "render/WindowPicture.h"
#include "support/TestPaths.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <regex>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kAnn = "ann@x";
constexpr const char* kTeam = "team@conference.x";
// One UTF-16 unit in the text storage but three bytes in a std::string. Text positions and string
// offsets therefore differ after every line and must not be mixed.
const std::string kSep = "\u2029";

// Feeds the view its three kinds of block and reads the result back from its text storage: name
// lines through addnameWithSenderJID, hits through addContent and context messages through
// addTextMessageContent. Each block ends with a paragraph separator and is appended to what is
// already there, so the order of calls matters and the tests call clear() between cases. The
// helpers read fonts, colours, highlights and attachment cells by UTF-16 position.
class SearchMessageTextViewTest : public NewCommonAPITest {
protected:
    // The base set-up comes first because the rest talks to the signed-in module. The main run
    // loop then gets a short turn, so that what was fired can arrive before a test uses the view.
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        fire("im-connect", {"0"});
        fire("im-set", {"buddy", kAnn, "name=Ann Lee"});
        fire("im-set", {"session", kAnn, std::string("peer=") + kAnn});
        fire("im-set", {"group", kTeam, "name=Team", std::string("members=") + kAnn});
        ns::RunLoop::main().runFor(0.1);
        view_ = ns::make<KLPTSearchMessageTextView>(ns::Rect(0, 0, 513, 32));
    }
    // Only the picture test makes a window. It is closed while the view still exists, and the view
    // goes before the base class takes its module down.
    void TearDown() override
    {
        if (window_)
            window_->close();
        view_.reset();
        NewCommonAPITest::TearDown();
    }
    const ns::TextStorage& text() const { return view_->textStorage(); }
    std::string shown() const { return text().string(); }
    // The ranges on the highlight colour.
    std::vector<ns::Range> highlights() const
    {
        std::vector<ns::Range> found;
        text().enumerateAttribute(ns::BackgroundColorAttributeName, ns::Range{0, text().length()},
                                  [&](const ns::Value& v, ns::Range r, bool&) {
                                      // The enumeration also reports stretches that lack the
                                      // attribute, with a nil value; only the marked ones count.
                                      if (!v.isNil())
                                          found.push_back(r);
                                  });
        return found;
    }
    ns::Ref<ns::Font> fontAt(size_t i) const { return text().attributeAt(ns::FontAttributeName, i).objectAs<ns::Font>(); }
    std::string colourAt(const char* name, size_t i) const
    {
        auto colour = text().attributeAt(name, i).objectAs<ns::Color>();
        return colour ? colour->hexString() : "";
    }
    double spacingBeforeAt(size_t i) const
    {
        auto style = text().attributeAt(ns::ParagraphStyleAttributeName, i).objectAs<ns::ParagraphStyle>();
        // -1 means no paragraph style at all, which keeps it apart from a style whose spacing is
        // 0.
        return style ? style->paragraphSpacingBefore : -1;
    }
    // An attachment takes one character, so looking at every position finds each cell once, in
    // text order. The cast skips attachments of another kind. The pointers belong to the text's
    // attachments, so they must be used before clear().
    template <class Cell>
    std::vector<Cell*> cells() const
    {
        std::vector<Cell*> found;
        for (size_t i = 0; i < text().length(); ++i) {
            auto attachment = text().attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            if (auto* cell = attachment ? dynamic_cast<Cell*>(attachment->attachmentCell().get()) : nullptr)
                found.push_back(cell);
        }
        return found;
    }
    // Gives null when there is no messenger, so the tests assert the result before using it.
    ns::Ref<KLMessageAdapter> message(const std::string& session, const std::string& id)
    {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        return messenger ? messenger->getMessageInSessoin(session, id) : nullptr;
    }
    // Every hit shares the same message, session and sender; the tests vary only the content, the
    // key positions and the local flag, which decides whether long text may be cut.
    static ns::Ref<KLChatSearchMessageInfo> hit(std::string content, std::vector<ns::Range> positions, bool local)
    {
        auto info = ns::make<KLChatSearchMessageInfo>();
        info->msgID = "m1";
        info->sessionID = kAnn;
        info->senderID = kAnn;
        info->content = std::move(content);
        info->positionArray = std::move(positions);
        info->localSearchMessage = local;
        return info;
    }

    ns::Ref<KLPTSearchMessageTextView> view_;
    ns::Ref<ns::Window> window_;
};

// "0123456789" repeated: every cut shows which characters it kept.
std::string digits(size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out.push_back(char('0' + i % 10));
    return out;
}

// --- Name lines -----------------------------------------------------------------------------------------------

TEST_F(SearchMessageTextViewTest, ARunOfOneSenderSharesANameLineAndTheNextSenderGetsTheHeadStyle)
{
    const std::string me = KLNewCommonAPI::myJID();
    ASSERT_FALSE(me.empty());
    view_->addnameWithSenderJID(kAnn, kAnn, std::nullopt, std::nullopt, false, true);
    view_->addnameWithSenderJID(kAnn, kAnn, std::nullopt, std::nullopt, false, true);
    // Two calls, one line: the second found the same sender on top and added nothing.
    ASSERT_EQ(shown(), "Ann Lee" + kSep);
    EXPECT_EQ(spacingBeforeAt(0), 4);  // the first line: the text style
    EXPECT_TRUE(fontAt(0)->isBold());
    EXPECT_EQ(fontAt(0)->pointSize(), 13);
    EXPECT_EQ(colourAt(ns::ForegroundColorAttributeName, 0), "#232333");
    // The avatar rides on the name: generated from Ann's name.
    auto avatar = text().attributeAt(KLPTSearchMessageTextView::kAvatarAttributeName, 0).objectAs<ns::Image>();
    ASSERT_TRUE(avatar);
    EXPECT_TRUE(avatar->isValid());

    // A position in the text, hence UTF-16: "Ann Lee" and its separator make 8 units. The substr
    // below works on bytes, where the same line is 10 long.
    const size_t second = text().length();
    view_->addnameWithSenderJID("bob@x", kAnn, std::nullopt, std::nullopt, false, true);
    EXPECT_EQ(shown().substr(("Ann Lee" + kSep).size()), "bob@x" + kSep);  // no name: the JID
    // 16 points set a new sender apart from the lines above, against 4 for the very first line.
    EXPECT_EQ(spacingBeforeAt(second), 16);
    EXPECT_TRUE(text().attributeAt(KLPTSearchMessageTextView::kAvatarAttributeName, second).objectAs<ns::Image>());

    view_->addnameWithSenderJID(me, kAnn, std::nullopt, std::nullopt, false, true);
    EXPECT_TRUE(ns::str::hasSuffix(shown(), KXBundleHelper::localizedString("You") + kSep));
    // Empty sender or session: nothing.
    const size_t before = text().length();
    view_->addnameWithSenderJID("", kAnn, std::nullopt, std::nullopt, false, true);
    view_->addnameWithSenderJID(kAnn, "", std::nullopt, std::nullopt, false, true);
    EXPECT_EQ(text().length(), before);
}

TEST_F(SearchMessageTextViewTest, AGroupHitNamesItsSessionAsALinkAndDatesReadWithTwelveHourClocks)
{
    // This moment lies in November 2023. The pattern below fixes the year but leaves month, day
    // and hour open, since these depend on the machine's time zone.
    const ns::Date old(1700000000);
    view_->addnameWithSenderJID(kAnn, kTeam, old, std::string("Team"), true, false);
    const std::string postIn = KXBundleHelper::localizedString(KLPTSearchMessageTextView::kPostInKey);
    // A failed lookup would hand back the key itself, and every comparison built on it would then
    // prove nothing.
    EXPECT_NE(postIn, KLPTSearchMessageTextView::kPostInKey);
    const std::string line = shown();
    const std::string head = "Ann Lee " + postIn + " Team  ";
    ASSERT_EQ(line.substr(0, head.size()), head);
    // Whatever stands between the known head and the separator is the date; all of these are byte
    // counts in a std::string.
    const std::string date = line.substr(head.size(), line.size() - head.size() - kSep.size());
    EXPECT_TRUE(std::regex_match(date, std::regex("[A-Z][a-z]{2} [0-3][0-9], 2023 (0[1-9]|1[0-2]):[0-5][0-9] (AM|PM)")))
        << date;
    // Attributes need UTF-16 positions, and the connecting text may hold characters of several
    // bytes in another language, so byte sizes would not do here.
    const size_t title = ns::str::utf16Length("Ann Lee " + postIn + " ");
    EXPECT_EQ(text().attributeAt(ns::LinkAttributeName, title).toString(), kTeam);
    EXPECT_TRUE(fontAt(title)->isBold());
    // One place before the title is a space; two places before it is the last character of the
    // connecting text, which must not be part of the link.
    EXPECT_TRUE(text().attributeAt(ns::LinkAttributeName, title - 2).isNil());  // the connecting text
    const size_t dateAt = ns::str::utf16Length(head);
    EXPECT_EQ(fontAt(dateAt)->pointSize(), 11);
    EXPECT_FALSE(fontAt(dateAt)->isBold());

    // A session of a terminated account keeps its title, unlinked.
    imSetRefreshed({"buddy", kTeam, "account=2"});
    // Clearing must also forget the last sender: the same sender follows at once and still has to
    // get a full name line.
    view_->clear();
    view_->addnameWithSenderJID(kAnn, kTeam, old, std::string("Team"), true, false);
    ASSERT_EQ(shown().substr(0, head.size()), head);
    EXPECT_TRUE(text().attributeAt(ns::LinkAttributeName, title).isNil());
    EXPECT_TRUE(fontAt(title)->isBold());

    // Today: the time and "Today"; in context the title is left out.
    view_->clear();
    view_->addnameWithSenderJID(kAnn, kTeam, ns::Date::now(), std::string("Team"), true, true);
    EXPECT_TRUE(std::regex_match(shown(), std::regex("Ann Lee  (0[1-9]|1[0-2]):[0-5][0-9] (AM|PM), Today\u2029")))
        << shown();
}

TEST_F(SearchMessageTextViewTest, TheNotesSessionShowsItsTitleWithOrWithoutADate)
{
    const std::string me = KLNewCommonAPI::myJID();
    // Both the sender and the session must be my own JID; either one alone is an ordinary chat, as
    // the next two lines show.
    ASSERT_TRUE(KLPTSearchMessageTextView::isMyNotes(me, me));
    EXPECT_FALSE(KLPTSearchMessageTextView::isMyNotes(me, kAnn));
    EXPECT_FALSE(KLPTSearchMessageTextView::isMyNotes(kAnn, me));
    const std::string title = KLNewCommonAPI::myNoteTitle();
    ASSERT_FALSE(title.empty());
    view_->addnameWithSenderJID(me, me, std::nullopt, std::nullopt, false, false);
    EXPECT_EQ(shown(), title + kSep);
    view_->clear();
    view_->addnameWithSenderJID(me, me, ns::Date(1700000000), std::nullopt, false, false);
    // The two extra characters are the gap between the title and the date.
    EXPECT_EQ(shown().substr(0, title.size() + 2), title + "  ");
}

TEST_F(SearchMessageTextViewTest, LongNamesAndTitlesAreCutToTheLinesWidth)
{
    // Seventy of a wide letter are broader than the line, and with no spaces inside the name the
    // double space before the date marks exactly where it ends.
    const std::string longName(70, 'W');
    fire("im-set", {"buddy", "wide@x", "name=" + longName});
    fire("im-set", {"group", "wide@conference.x", "name=" + longName, "members=wide@x"});
    ns::RunLoop::main().runFor(0.1);
    // Measures with the fonts the view uses, bold 13 for names and titles and regular 11 for the
    // date and the connecting text, so the sums compare like with like.
    const auto widthOf = [&](const std::string& s, ns::Ref<ns::Font> font) {
        const ns::AttributedString measured(s, {{ns::FontAttributeName, ns::Value(font)}});
        return KLUtil::widthForHeight(32, &measured);
    };
    const ns::Date old(1700000000);
    // 24 less than the 513 of the view's own width.
    const double available = 489;
    // Alone with its date.
    view_->addnameWithSenderJID("wide@x", kAnn, old, std::nullopt, false, false);
    std::string line = shown();
    std::string name = line.substr(0, line.find("  "));
    const std::string date = line.substr(name.size() + 2, line.size() - name.size() - 2 - kSep.size());
    EXPECT_TRUE(ns::str::hasSuffix(name, "\u2026")) << name;
    EXPECT_LE(widthOf(name, ns::Font::boldSystemFont(13)) + widthOf(date, ns::Font::systemFont(11)), available + 1);
    // The lower bound matters as much as the upper one: a cut that fits but throws away more than
    // 20 points of usable line also fails.
    EXPECT_GT(widthOf(name, ns::Font::boldSystemFont(13)) + widthOf(date, ns::Font::systemFont(11)), available - 20);

    // Name and title both too wide: each gets half of what is left.
    view_->clear();
    view_->addnameWithSenderJID("wide@x", "wide@conference.x", old, longName, true, false);
    line = shown();
    const std::string postIn = " " + KXBundleHelper::localizedString(KLPTSearchMessageTextView::kPostInKey) + " ";
    name = line.substr(0, line.find(postIn));
    const size_t titleStart = name.size() + postIn.size();
    const std::string title = line.substr(titleStart, line.find("  ", titleStart) - titleStart);
    EXPECT_TRUE(ns::str::hasSuffix(name, "\u2026"));
    // Name and title start as the same string, so equal shares of the line must cut them to equal
    // text.
    EXPECT_EQ(title, name);
    // The date and the connecting text take their room first, and the two names halve the
    // remainder. With 130 for the date and 40 for the connecting text, 489 - 170 leaves 319, so
    // the name may take 160, plus 1 for rounding.
    const double rest = available - std::floor(widthOf(date, ns::Font::systemFont(11))) -
                        std::floor(widthOf(postIn.substr(1, postIn.size() - 2), ns::Font::systemFont(11)));
    EXPECT_LE(widthOf(name, ns::Font::boldSystemFont(13)), std::ceil(rest / 2) + 1);
}

// --- Hit text -------------------------------------------------------------------------------------------------

TEST_F(SearchMessageTextViewTest, LongLocalHitsAreCutAroundTheirFirstKeyWithinTheText)
{
    // One character but two UTF-16 units. After 79 letters the text is 81 long, so a cut at 80
    // would fall between its halves. The cut moves past the whole character, nothing is left over,
    // and no dots are added.
    const std::string smile = "\U0001F600";
    // The positions refer to the full content, the marked ranges to the text as shown, so a cut at
    // the front shifts them.
    struct Case {
        const char* what;
        std::string content;
        std::vector<ns::Range> positions;
        bool local;
        std::string expected;
        std::vector<ns::Range> marked;
    };
    const std::string d200 = digits(200), d100 = digits(100), d120 = digits(120), d90 = digits(90);
    // For the key at 150 of 200 the text starts at 110, 40 before the key, and the three leading
    // dots move the mark to 150 - 110 + 3 = 43. For the key at 90 it starts at 15, giving 90 - 15
    // + 3 = 78. A key at 70 of length 10 ends exactly at 80 and still fits. A key at 95 of length
    // 10 would end at 105 in a text of 100, so the text is neither cut nor marked.
    const std::vector<Case> cases = {
        {"80 characters: as it is", digits(80), {{10, 3}}, true, digits(80), {{10, 3}}},
        {"81 without keys: the first 80", digits(81), {}, true, digits(80) + "...", {}},
        {"key early: the first 80", d200, {{70, 10}}, true, d200.substr(0, 80) + "...", {{70, 10}}},
        {"key at 150 of 200", d200, {{150, 4}}, true, "..." + d200.substr(110, 80) + "...", {{43, 4}}},
        {"key of 5 at 90 of 100", d100, {{90, 5}}, true, "..." + d100.substr(15), {{78, 5}}},
        {"a server hit is never cut", d200, {{150, 4}}, false, d200, {{150, 4}}},
        {"a key past the end: no cut", d100, {{95, 10}}, true, d100, {}},
        {"a window before the start is clamped", d120, {{20, 70}}, true, d120.substr(0, 80) + "...", {}},
        {"a window past the end is clamped", d90, {{75, 10}}, true, d90, {{75, 10}}},
        {"a cut never splits a character", std::string(79, 'a') + smile, {}, true, std::string(79, 'a') + smile, {}},
        {"ranges outside the text are skipped", digits(50), {{45, 10}, {ns::NotFound, 2}, {2, 3}}, false, digits(50),
         {{2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view_->clear();
        view_->addContent(hit(c.content, c.positions, c.local).get());
        EXPECT_EQ(shown(), c.expected + kSep);
        EXPECT_EQ(highlights(), c.marked);
        EXPECT_EQ(fontAt(0)->pointSize(), 13);
        EXPECT_EQ(colourAt(ns::ForegroundColorAttributeName, 0), "#232333");
        // Cases without marks have no first range to look at.
        if (!c.marked.empty()) {
            EXPECT_EQ(colourAt(ns::BackgroundColorAttributeName, c.marked[0].location), "#C2DBFA");
        }
    }
    view_->clear();
    view_->addContent(hit("", {}, true).get());
    view_->addContent(nullptr);
    // Empty or null hits add nothing, not even a separator that would show as a blank line.
    EXPECT_EQ(text().length(), 0u);
}

// --- Context messages -----------------------------------------------------------------------------------------

TEST_F(SearchMessageTextViewTest, ContextMessagesShowEmojiLastFirstAndMentionPills)
{
    const std::string me = KLNewCommonAPI::myJID();
    imSetRefreshed({"buddy", me, "name=Max Doe"});
    // Emoji: index 20 and a run past the body are skipped.
    fire("im-set", {"message", kTeam, "e1", "body=:) hi :( yo", std::string("sender=") + kAnn, "guid=e1",
                    "emoji=0:2:0,6:8:5,3:5:20,12:40:1"});
    fire("im-set", {"message", kTeam, "a1", "body=@Ann Lee, @Max Doe and @everyone", std::string("sender=") + kAnn,
                    "guid=a1", "at=" + std::string(kAnn) + "," + me, "at-everyone=1"});
    ns::RunLoop::main().runFor(0.1);
    auto emoji = message(kTeam, "e1");
    ASSERT_TRUE(emoji);
    // The highlight is given in positions of the raw body, ":) hi :( yo", where "hi" starts at 3.
    view_->addTextMessageContent(emoji.get(), {{3, 2}});
    // Each emoji run of two characters becomes one attachment character. The run with index 20
    // covers "hi", which therefore stays as text, and the run from 12 starts beyond the 11
    // characters of the body.
    EXPECT_EQ(text().utf16(), u"\uFFFC hi \uFFFC yo\u2029");
    const auto faces = cells<KLPTEmojiCell>();
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0]->name(), ":smile:");
    EXPECT_EQ(faces[1]->index(), 5u);
    EXPECT_EQ(faces[1]->name(), ":sad:");
    EXPECT_TRUE(faces[1]->image());
    // The first emoji shrinks by one character, so the range moves from 3 to 2 and keeps its
    // length.
    EXPECT_EQ(highlights(), (std::vector<ns::Range>{{2, 2}}));  // "hi", moved with the emoji
    EXPECT_EQ(spacingBeforeAt(0), 4);

    // Runs that overlap, unsorted, up to the body's end: the block still
    // ends with its separator.
    view_->clear();
    fire("im-set", {"message", kTeam, "e2", "body=abcdefgh", std::string("sender=") + kAnn, "guid=e2",
                    "emoji=0:8:0,5:8:1"});
    ns::RunLoop::main().runFor(0.1);
    auto overlapping = message(kTeam, "e2");
    ASSERT_TRUE(overlapping);
    view_->addTextMessageContent(overlapping.get(), {});
    // Calling back() on an empty string is undefined, so this has to stop the test first.
    ASSERT_FALSE(text().utf16().empty());
    EXPECT_EQ(text().utf16().back(), u'\u2029');
    // The run from 5 to 8 is replaced and the text shrinks to six characters. The run from 0 to 8
    // overlaps it and is left out; applied to the shortened text, it would swallow the separator
    // as well.
    EXPECT_EQ(text().utf16(), u"abcde\uFFFC\u2029");

    view_->clear();
    auto mentions = message(kTeam, "a1");
    ASSERT_TRUE(mentions);
    view_->addTextMessageContent(mentions.get(), {});
    // A whole mention, including the space inside a name, becomes a single character, while the
    // commas and words between stay.
    EXPECT_EQ(text().utf16(), u"\uFFFC, \uFFFC and \uFFFC\u2029");
    const auto pills = cells<KLPTAtUserCell>();
    ASSERT_EQ(pills.size(), 3u);
    EXPECT_EQ(pills[0]->name(), "@Ann Lee");
    // Only mentions that concern me are coloured, by my name or through everyone; a mention of
    // someone else has no background.
    EXPECT_FALSE(pills[0]->backgroundColor());
    EXPECT_EQ(pills[1]->name(), "@Max Doe");
    ASSERT_TRUE(pills[1]->backgroundColor());
    EXPECT_EQ(pills[1]->backgroundColor()->hexString(), "#2D8CFF");
    // The pill shows a different word from the body's "@everyone", and it carries a JID of its own
    // since no single contact stands behind it.
    EXPECT_EQ(pills[2]->name(), "@all");
    EXPECT_EQ(pills[2]->jid(), KLPTSearchMessageTextView::kEveryoneJID);
    ASSERT_TRUE(pills[2]->backgroundColor());
    EXPECT_EQ(pills[2]->backgroundColor()->hexString(), "#2D8CFF");
}

TEST_F(SearchMessageTextViewTest, BotBodiesShowTheirMessageOrTheirRawText)
{
    struct Case {
        const char* body;
        const char* shown;
        bool marked;
    };
    // The first body is complete XML, so only the text of its message element appears. The second
    // never closes its tags, so it is shown as it came rather than lost. In both, the mark is
    // checked at position 0 of what is shown.
    const std::vector<Case> cases = {
        {"<m><message>Deploy done</message></m>", "Deploy done", true},
        {"<m><title>oops", "<m><title>oops", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Built by hand with just a type and a body, so no session or message in the simulated
        // core is involved.
        auto bot = ns::make<KLMessageAdapter>();
        bot->m_msgType = KLMessageAdapter::kTypeRobot;
        bot->m_msgBody = c.body;
        view_->clear();
        view_->addTextMessageContent(bot.get(), {ns::Range{0, 2}});
        EXPECT_EQ(shown(), c.shown + kSep);
        EXPECT_EQ(!text().attributeAt(ns::BackgroundColorAttributeName, 0).isNil(), c.marked);
    }
}

// --- Selection and links --------------------------------------------------------------------------------------

TEST_F(SearchMessageTextViewTest, ASelectionOverThreeLinesLeavesTheirSeparatorsOut)
{
    view_->addnameWithSenderJID(kAnn, kAnn, std::nullopt, std::nullopt, false, false);
    view_->addContent(hit("first line", {}, true).get());
    auto last = ns::make<KLMessageAdapter>();
    last->m_msgBody = "third";
    view_->addTextMessageContent(last.get(), {});
    ASSERT_EQ(shown(), "Ann Lee" + kSep + "first line" + kSep + "third" + kSep);
    view_->setSelectedRanges({ns::Range{0, text().length()}});
    EXPECT_EQ(view_->selectedRanges(), (std::vector<ns::Range>{{0, 7}, {8, 10}, {19, 5}}));
    // From inside the first line to the end of the second.
    view_->setSelectedRanges({ns::Range{4, 15}});
    EXPECT_EQ(view_->selectedRanges(), (std::vector<ns::Range>{{4, 3}, {8, 10}}));
    // A caret, and a range of a separator alone, pass unchanged.
    view_->setSelectedRanges({ns::Range{3, 0}});
    EXPECT_EQ(view_->selectedRanges(), (std::vector<ns::Range>{{3, 0}}));
    // Taking the separator out would leave no range at all to select.
    view_->setSelectedRanges({ns::Range{7, 1}});
    EXPECT_EQ(view_->selectedRanges(), (std::vector<ns::Range>{{7, 1}}));
    // Ranges past the text are dropped from the pieces.
    EXPECT_EQ(KLPTSearchMessageTextView::selectionWithoutSeparators(u"ab\u2029cd", {{1, 40}, {9, 2}}),
              (std::vector<ns::Range>{{1, 1}, {3, 2}}));
}

TEST_F(SearchMessageTextViewTest, OnlyWebLinksAreOpened)
{
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    // The cast gives null if another backend is installed, and then there is no record to read.
    ASSERT_NE(recorder, nullptr);
    // The workspace is shared by the whole process, so links opened earlier would otherwise be
    // counted here.
    recorder->clearEvents();
    // The team's JID is what a session title links to and has no web scheme, so it must not reach
    // the workspace. The capital HTTPS shows that the scheme is compared without regard to case,
    // and the address is passed on unchanged.
    for (const char* link : {kTeam, "file:///etc/passwd", "javascript:alert(1)", "HTTPS://a.test/x", "http://b.test"})
        view_->clickedOnLink(ns::Value(link), 0);
    EXPECT_EQ(recorder->openedURLs(), (std::vector<std::string>{"HTTPS://a.test/x", "http://b.test"}));
}

// --- Pictures -------------------------------------------------------------------------------------------------

TEST_F(SearchMessageTextViewTest, ARenderedHitShowsItsAvatarBoldSenderAndHighlightedKey)
{
    // Kept in the fixture rather than in a local, so that TearDown closes it even when an
    // assertion ends the test early.
    window_ = ns::make<ns::Window>(ns::Rect(100, 100, 520, 90), ns::WindowStyleMask::Borderless);
    window_->orderFront();
    view_->setFrame(ns::Rect(0, 0, 513, 90));
    view_->setDrawsBackground(false);
    window_->contentView()->addSubview(view_);
    view_->addnameWithSenderJID(kAnn, kTeam, ns::Date(1700000000), std::string("Team"), true, false);
    // "budget" starts at 4 and again at 37. The text has 58 characters, below the limit of 80, so
    // both marks stay where they are and no dots appear.
    view_->addContent(hit("The budget for Q3 is ready, with the budget sheet attached", {{4, 6}, {37, 6}}, true).get());
    // Lets pending work on the main loop finish, so the picture is taken of the settled view.
    ns::RunLoop::main().runUntilIdle();
    const render::Picture picture = render::WindowPicture::of(*window_, 1);
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_TRUE(
        rendertest::matchesGolden(picture, testpaths::source("tests/pt_ui_module/search/golden/search-hit.png")));
}

} // namespace
} // namespace ptuitest
