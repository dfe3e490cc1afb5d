// The profile section of a one-to-one chat's information panel: its one
// row, the details table the cell renders from the contacts module's
// cached and fresh profiles (slot 136 of the simulated core) and the
// buddy, the cloud phone's numbers by KLSIPCallHelper's states, the row's
// measured height reaching the outline, links, the copy policy and a
// picture of the cell.
#include "pt_ui_module/chats/SessionInfoFixture.h"

#include "chats/session_info/cells/KLChatsProfileDetailCellView.h"
#include "frame/KXLoader.h"
#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"
#include "render/Picture.h"
#include "render/WindowPicture.h"
#include "simcore/SimMessenger.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Cell = KLChatsProfileDetailCellView;

// The fixture drives a real panel from both ends: fire(), line() and myCompany() change what the
// simulated core knows, setPhone() changes the phone helper, and the static readers look at the
// result as the outline holds it. A test shows the panel first, changes the core or the helper,
// then refreshes with updateProfileInfo() or an answer through profile(), and compares the text or
// height. The readers go from section node to row node to cell, so they need an open section and a
// laid-out window. The phone helper outlives a test, which is why its three states are saved and
// put back.
class SessionInfoProfileTest : public SessionInfoTest {
protected:
    // The base fixture must be up before the helper is asked for. If the helper is missing the
    // test stops here, which is what lets setPhone() use it later without a null check.
    void SetUp() override
    {
        SessionInfoTest::SetUp();
        KLSIPCallHelper* sip = this->sip();
        ASSERT_TRUE(sip);
        saved_ = {sip->isSIPFeatureEnabled(), sip->isCloudPBXEnable(), sip->isSIPRegistered()};
    }
    // The helper is reached through the shared loader, so states left changed would carry over
    // into the next test. They are restored while the base fixture is still standing, and the null
    // check covers a SetUp that stopped early.
    void TearDown() override
    {
        if (KLSIPCallHelper* sip = this->sip()) {
            sip->setSIPFeatureEnabled(saved_[0]);
            sip->setCloudPBXEnable(saved_[1]);
            sip->setSIPRegistered(saved_[2]);
        }
        SessionInfoTest::TearDown();
    }

    static KLSIPCallHelper* sip() { return KXLoader::sharedInstance()->sipCallHelper(); }
    static void setPhone(bool feature, bool cloudPBX, bool registered)
    {
        sip()->setSIPFeatureEnabled(feature);
        sip()->setCloudPBXEnable(cloudPBX);
        sip()->setSIPRegistered(registered);
    }
    // The core answers a profile request (slot 136).
    void profile(std::vector<std::string> fields)
    {
        // The slot number has to come first, ahead of the result, jid and profile fields. The
        // vector is taken by value so that it can be put in front without touching the caller's
        // list.
        fields.insert(fields.begin(), "136");
        fire("im-callback", std::move(fields));
    }
    // My own company number, as the core keeps it.
    void myCompany(const std::string& number)
    {
        simcore::SimMessenger& m = core().messenger();
        // The cloud phone is switched on even for an empty number, so an empty string means an
        // account that has the phone but no company number, not one without the phone.
        m.change(m.myself(), [&](simcore::SimBuddy& me) {
            me.hasCloudPhone = true;
            me.companyNumber = number;
        });
    }

    // The peer's panel shown with its profile section open.
    KLChatsSessionInfoViewCtrl* showProfile()
    {
        KLChatsSessionInfoViewCtrl* panel = showPanel(kPeer);
        panel->expandProfileNode();
        // Layout gives the freshly opened row its cell, so callers can read cellOf() and shown()
        // straight away, without running the loop.
        window_->layoutIfNeeded();
        return panel;
    }
    static ns::TreeNode* profileRowNode(KLChatsSessionInfoViewCtrl* panel)
    {
        // The section's first child is the profile row and the separator follows it. The result is
        // null when the panel has no profile section.
        ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionProfile);
        return section ? section->childAt(0) : nullptr;
    }
    static KLChatsSessionInfoProfileInfo* profileRow(KLChatsSessionInfoViewCtrl* panel)
    {
        return dynamic_cast<KLChatsSessionInfoProfileInfo*>(infoOf(profileRowNode(panel)));
    }
    static Cell* cellOf(KLChatsSessionInfoViewCtrl* panel)
    {
        ns::OutlineView* outline = panel->outlineView();
        // A row index below zero means the node is not among the outline's visible rows, for
        // example in a closed section, and there is then no cell to return.
        const long row = outline->rowForItem(profileRowNode(panel));
        return row < 0 ? nullptr : dynamic_cast<Cell*>(outline->viewAtColumn(0, row, false));
    }
    static std::string shown(KLChatsSessionInfoViewCtrl* panel)
    {
        Cell* cell = cellOf(panel);
        // The marker keeps a missing cell apart from a cell with no details. The latter gives an
        // empty string, which several tests expect as a valid result.
        return cell && cell->textView() ? cell->textView()->string() : std::string("<no cell>");
    }
    static double rowHeight(KLChatsSessionInfoViewCtrl* panel)
    {
        // This is the height the outline really uses. It can lag behind textHeight on the row's
        // info, because the outline is told of a new measurement only after a delay.
        ns::OutlineView* outline = panel->outlineView();
        return outline->rectOfRow(outline->rowForItem(profileRowNode(panel))).size.height;
    }
    // The link values of the shown details, in order.
    static std::vector<std::string> links(const ns::AttributedString& text)
    {
        std::vector<std::string> found;
        // The whole text is walked, and stretches without a link report a nil value, which is
        // skipped. What remains is one entry for each linked stretch, in text order.
        text.enumerateAttribute(ns::LinkAttributeName, ns::Range{0, text.length()},
                                [&](const ns::Value& value, ns::Range, bool&) {
                                    if (!value.isNil())
                                        found.push_back(value.toString());
                                });
        return found;
    }

    // The order is feature, cloud PBX, registered, the same as setPhone()'s parameters and the
    // phone column of the case table.
    std::array<bool, 3> saved_{};
};

TEST_F(SessionInfoProfileTest, TheSectionHoldsOneRowRebuiltOnEachOpeningWithItsMeasuredHeight)
{
    line({"buddy", kPeer, "status-text=Out until Monday"});
    KLChatsSessionInfoViewCtrl* panel = showProfile();
    EXPECT_EQ(sectionTypes(panel, kSessionInfoSectionProfile),
              (std::vector<uint64_t>{kSessionInfoRowProfile, kSessionInfoRowSeparator}));
    KLChatsSessionInfoProfileInfo* first = profileRow(panel);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->jid, kPeer);
    // The wait is longer than the 0.3 s the cell holds back its height notice, so the measurement
    // has settled before it is stored for comparison.
    run(0.4);
    const uint64_t measured = first->textHeight;
    // Heights up to 9 count as not measured and give the default of 112, so a value above 9 shows
    // that a real measurement was stored.
    EXPECT_GT(measured, 9u);

    // Closed, then opened again: a new row that keeps the height.
    panel->outlineView()->collapseItem(panel->getNodeByType(kSessionInfoSectionProfile));
    // Refreshing a closed section must leave its row object alone, hence the comparison of
    // pointers and not of contents.
    panel->updateProfileInfo();
    EXPECT_EQ(profileRow(panel), first) << "a closed section waits for its next opening";
    panel->expandProfileNode();
    KLChatsSessionInfoProfileInfo* second = profileRow(panel);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->textHeight, measured);
    // Reopening replaces the children and does not append to them: the count would be four if the
    // old row and separator stayed.
    EXPECT_EQ(sectionTypes(panel, kSessionInfoSectionProfile).size(), 2u);

    // A buddy update from the core rebuilds the open section and shows the change.
    fire("im-set", {"buddy", kPeer, "status-text=Back on Monday"});
    // The first command changes the stored buddy. This one delivers callback slot 6 with the
    // peer's id, and the panel reacts to it without any call from the test.
    fire("im-callback", {"6", kPeer});
    run(0.1);
    window_->layoutIfNeeded();
    EXPECT_NE(profileRow(panel), second);
    EXPECT_EQ(profileRow(panel)->textHeight, measured);
    EXPECT_EQ(shown(panel), "Personal Note\nBack on Monday\n");
}

TEST_F(SessionInfoProfileTest, PairsFollowTheProfileTheBuddyAndThePhoneStates)
{
    struct Case {
        const char* name;
        std::vector<std::string> buddy;    // im-set buddy fields
        std::vector<std::string> profile;  // slot 136 fields after result and jid
        std::array<bool, 3> phone;         // feature, cloud PBX, registered
        const char* myCompany;
        const char* expected;
    };
    // One buddy and one panel serve all the cases, so each case starts by emptying the fields an
    // earlier one may have set. The case's own fields are appended afterwards and win: "phone="
    // followed by "phone=5550111" leaves 5550111.
    const std::vector<std::string> plain = {"status-text=", "phone=", "email=", "sip=", "company-number=",
                                            "extension=", "direct="};
    // An empty phone column means all three states are off. A country code goes in front only when
    // the number has no plus, so 5550100 with country 1 gives "+1 5550100", while "+44 20 7946"
    // stays as it is; the code also applies to a number taken from the buddy. The company number
    // needs registration, an extension and the same company number on my side: 100 and 7 give "100
    // #7". Direct numbers are split at colons, one to a line.
    const Case cases[] = {
        {"nothing at all", {}, {}, {false, false, false}, "", ""},
        {"code put before a phone without +", {}, {"phone=5550100", "country=1"}, {}, "",
         "Phone\n+1 5550100\n"},
        {"a phone with + unchanged", {}, {"phone=+44 20 7946", "country=44"}, {}, "", "Phone\n+44 20 7946\n"},
        {"no code, phone unchanged", {}, {"phone=5550100"}, {}, "", "Phone\n5550100\n"},
        {"the buddy's phone and e-mail when the profile has none", {"phone=5550111", "email=ann@x.example"},
         {"country=1"}, {}, "", "Phone\n+1 5550111\nEmail\nann@x.example\n"},
        {"the profile's first, in order after the note",
         {"status-text=Busy", "phone=1", "email=old@x.example"}, {"phone=2", "email=new@x.example"}, {}, "",
         "Personal Note\nBusy\nPhone\n2\nEmail\nnew@x.example\n"},
        {"internal number: feature on, no cloud PBX", {"sip=4411", "company-number=100", "extension=7"}, {},
         {true, false, true}, "100", "Internal Number\n4411\n"},
        {"no internal number with the feature off", {"sip=4411"}, {}, {false, false, false}, "", ""},
        {"cloud PBX, not registered: nothing", {"sip=4411", "company-number=100", "extension=7", "direct=A:B"}, {},
         {true, true, false}, "100", ""},
        {"cloud PBX, registered, same company", {"company-number=100", "extension=7", "direct=A:B:C"}, {},
         {true, true, true}, "100", "Company Number\n100  #7\nDirect Number\nA\nB\nC\n"},
        {"another company: no company number", {"company-number=100", "extension=7", "direct=A"}, {},
         {true, true, true}, "200", "Direct Number\nA\n"},
        {"no extension: no company number", {"company-number=100"}, {}, {true, true, true}, "100", ""},
        {"I have no company number", {"company-number=100", "extension=7"}, {}, {true, true, true}, "", ""},
    };
    KLChatsSessionInfoViewCtrl* panel = showProfile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> words = {"buddy", kPeer};
        words.insert(words.end(), plain.begin(), plain.end());
        words.insert(words.end(), c.buddy.begin(), c.buddy.end());
        line(words);
        // My number and the phone states are set before the refresh and the answer, so the
        // rendering compared below already sees them.
        myCompany(c.myCompany);
        setPhone(c.phone[0], c.phone[1], c.phone[2]);
        // The panel asks again on the buddy update; the core answers.
        panel->updateProfileInfo();
        // The empty phone, country and e-mail overwrite what the previous case left in the cached
        // profile. The case's fields follow and take precedence, as with the buddy's words.
        std::vector<std::string> fields = {"result=0", std::string("jid=") + kPeer, "phone=", "country=", "email="};
        fields.insert(fields.end(), c.profile.begin(), c.profile.end());
        profile(fields);
        EXPECT_EQ(shown(panel), c.expected);
    }
}

TEST_F(SessionInfoProfileTest, TheCachedProfileShowsAtOnceAndOnlyTheCellsPeersAnswerAfter)
{
    line({"buddy", kPeer, "email=ann@x.example"});
    KLChatsSessionInfoViewCtrl* panel = showProfile();
    EXPECT_EQ(shown(panel), "Email\nann@x.example\n") << "no profile yet: the buddy's own fields";
    // The answer has no e-mail, so that pair still comes from the buddy while the phone comes from
    // the profile: the choice between the two is made field by field.
    profile({"result=0", std::string("jid=") + kPeer, "phone=5550100", "country=1"});
    EXPECT_EQ(shown(panel), "Phone\n+1 5550100\nEmail\nann@x.example\n");

    // The next opening shows the cached profile before any answer.
    panel->outlineView()->collapseItem(panel->getNodeByType(kSessionInfoSectionProfile));
    // No answer is fired between this opening and the check, so the phone number can only come
    // from the profile kept earlier.
    panel->expandProfileNode();
    window_->layoutIfNeeded();
    EXPECT_EQ(shown(panel), "Phone\n+1 5550100\nEmail\nann@x.example\n");

    // An answer for another peer, or a failed one, changes nothing.
    line({"buddy", "bob@x", "name=Bob"});
    profile({"result=0", "jid=bob@x", "phone=999"});
    // The jid is the right one here, so the nonzero result alone must keep 999 out. In the answer
    // before it, the result was good and only the jid differed.
    profile({"result=5", std::string("jid=") + kPeer, "phone=999"});
    EXPECT_EQ(shown(panel), "Phone\n+1 5550100\nEmail\nann@x.example\n");

    // A cell reused for another peer ignores Ann's late answer.
    Cell* cell = cellOf(panel);
    ASSERT_TRUE(cell);
    // This asks for Ann's profile again, so her answer is still awaited when the cell is handed
    // Bob's row.
    panel->updateProfileInfo();
    auto bobRow = ns::make<KLChatsSessionInfoProfileInfo>();
    bobRow->jid = "bob@x";
    cell->setObjectValue(ns::Value(ns::Ref<KLChatsSessionInfoBaseInfo>(bobRow)));
    const std::string before = cell->textView()->string();
    // The number differs from the one cached for Ann, so the text would visibly change if the cell
    // accepted her answer.
    profile({"result=0", std::string("jid=") + kPeer, "phone=111"});
    EXPECT_EQ(cell->textView()->string(), before);
    EXPECT_EQ(cell->jid(), "bob@x");
    // A nil value empties the cell's jid.
    cell->setObjectValue(ns::Value());
    EXPECT_EQ(cell->jid(), "");
}

TEST_F(SessionInfoProfileTest, TheRowIs112HighUntilAMeasurementAbove9ReachesTheOutline)
{
    KLChatsSessionInfoViewCtrl* panel = showProfile();
    run(0.4);
    EXPECT_EQ(shown(panel), "");
    // Even after the notice delay an empty table leaves the stored height at zero, so the row
    // falls back to its default.
    EXPECT_EQ(profileRow(panel)->textHeight, 0u);
    EXPECT_EQ(rowHeight(panel), 112) << "no details";

    KLChatsSessionInfoProfileInfo manual;
    // The limit is strict: 9 still gives the default 112, and 10 is the first value used as it
    // stands.
    manual.textHeight = 9;
    EXPECT_EQ(manual.height(), 112);
    manual.textHeight = 10;
    EXPECT_EQ(manual.height(), 10);

    line({"buddy", kPeer, "status-text=Working from the lake house this week", "phone=5550100",
          "email=ann@x.example"});
    panel->updateProfileInfo();
    window_->layoutIfNeeded();
    Cell* cell = cellOf(panel);
    ASSERT_TRUE(cell);
    // The expected height comes from the text the cell really holds, at the width the cell
    // measures with, so the test does not depend on font metrics written down as numbers.
    const double expected = KLUtil::heightForWidth(Cell::kTextWidth, &cell->textView()->textStorage());
    // Without this a row still at its default height could pass for a measured one.
    EXPECT_GT(expected, 112) << "three pairs are taller than the default";
    // The stored height is a whole number with the fraction cut off, so a text 150.6 high is
    // stored as 150. The outline's row is compared with the same truncated value.
    EXPECT_EQ(profileRow(panel)->textHeight, static_cast<uint64_t>(expected));
    // The outline hears of it 0.3 s after the last rendering.
    run(0.2);
    panel->updateProfileInfo();
    run(0.2);
    EXPECT_EQ(ns::pendingPerformCount(cellOf(panel)), 1u);
    run(0.15);
    EXPECT_EQ(rowHeight(panel), static_cast<double>(static_cast<uint64_t>(expected)));
    // Measuring the row again renders nothing again: the notices end.
    run(1.0);
    // A changed row height makes the outline ask for the row again. If that rendered and measured
    // anew, each notice would cause the next and the count would never settle at zero.
    EXPECT_EQ(ns::pendingPerformCount(cellOf(panel)), 0u);
    // The text view fills the row less 10 points each side and 1 above and below.
    window_->layoutIfNeeded();
    const ns::Rect text = cellOf(panel)->textView()->frame();
    EXPECT_EQ(text.origin.x, 10);
    EXPECT_EQ(text.size.width, cellOf(panel)->frame().size.width - 20);
    EXPECT_EQ(text.size.height, cellOf(panel)->frame().size.height - 2);
}

TEST_F(SessionInfoProfileTest, LinksOnlyForWebMailAndPhoneSchemes)
{
    line({"buddy", kPeer,
          "status-text=see https://a.example/x, www.b.example, ftp://c.example javascript:alert(1) "
          "file:///etc/passwd x-app://open",
          "email=ann@x.example"});
    KLChatsSessionInfoViewCtrl* panel = showProfile();
    Cell* cell = cellOf(panel);
    ASSERT_TRUE(cell);
    // Of the addresses in the note only the web ones become links, and the bare www address gains
    // an http scheme. The e-mail value becomes a mailto link and comes last, because the note is
    // rendered before it.
    EXPECT_EQ(links(cell->textView()->textStorage()),
              (std::vector<std::string>{"https://a.example/x", "http://www.b.example", "mailto:ann@x.example"}));

    // A link of another scheme that reached the text is not opened.
    EXPECT_TRUE(cell->textViewClickedOnLink(cell->textView(), ns::Value(std::string("javascript:alert(1)")), 0));
    EXPECT_TRUE(cell->textViewClickedOnLink(cell->textView(), ns::Value(std::string("ftp://c.example")), 0));
    EXPECT_FALSE(cell->textViewClickedOnLink(cell->textView(), ns::Value(std::string("tel:+15550100")), 0));
    EXPECT_FALSE(cell->textViewClickedOnLink(cell->textView(), ns::Value(std::string("HTTPS://a.example")), 0));

    // The styles: bold 10-point labels 8 points apart from their values,
    // 13-point values 16 points above the next label, all in 0x232333.
    const ns::AttributedString& text = cell->textView()->textStorage();
    const auto font = [&](size_t index) { return text.attributeAt(ns::FontAttributeName, index).objectAs<ns::Font>(); };
    // "Personal Note" takes indexes 0 to 12 and its line break 13, so index 14 is the first
    // character of the value.
    ASSERT_TRUE(font(0) && font(14));
    EXPECT_EQ(font(0)->pointSize(), 10);
    EXPECT_TRUE(font(0)->isBold());
    EXPECT_EQ(font(14)->pointSize(), 13);
    const auto style = [&](size_t index) {
        return text.attributeAt(ns::ParagraphStyleAttributeName, index).objectAs<ns::ParagraphStyle>();
    };
    ASSERT_TRUE(style(0) && style(14));
    ns::TextTableBlock* label = ns::tableBlockOf(style(0).get());
    ns::TextTableBlock* value = ns::tableBlockOf(style(14).get());
    ASSERT_TRUE(label && value);
    // Label and value are separate rows of one table, the label in row 0 and its value in row 1,
    // so their spacing is set by the blocks' bottom margins.
    EXPECT_EQ(label->startingRow(), 0u);
    EXPECT_EQ(value->startingRow(), 1u);
    EXPECT_EQ(label->table(), value->table());
    EXPECT_TRUE(label->table()->hidesEmptyCells());
    EXPECT_EQ(label->widthForLayer(ns::TextBlockLayer::Margin, ns::RectEdge::MaxY), 8);
    EXPECT_EQ(value->widthForLayer(ns::TextBlockLayer::Margin, ns::RectEdge::MaxY), 16);
    EXPECT_EQ(value->widthForLayer(ns::TextBlockLayer::Border, ns::RectEdge::MinX), 1);
    EXPECT_EQ(text.attributeAt(ns::ForegroundColorAttributeName, 14).objectAs<ns::Color>()->description(),
              ns::Color::fromHex(0x232333)->description());
}

TEST_F(SessionInfoProfileTest, CopyAndTheOtherMenuItemsFollowTheCopyPolicy)
{
    line({"buddy", kPeer, "email=ann@x.example"});
    KLChatsSessionInfoViewCtrl* panel = showProfile();
    KLTextView* text = cellOf(panel)->textView();
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->isEditable());
    EXPECT_FALSE(text->drawsBackground());
    // Selects everything first, so that Copy has something to act on, then lists the item titles
    // with a plus for enabled and a minus for disabled. The selection stays behind, and the copy()
    // calls below rely on it.
    auto menuItems = [&] {
        text->selectAll();
        auto event = ns::Event::mouseEvent(ns::EventType::RightMouseDown, ns::Point(20, 20), window_.get());
        ns::Ref<ns::Menu> menu = text->menuForEvent(*event);
        // The enabled flags are read only after the update, which is when a menu validates its
        // items.
        menu->update();
        std::string enabled;
        for (const auto& item : menu->itemArray())
            if (!item->isSeparatorItem())
                enabled += item->title() + (item->isEnabled() ? "+ " : "- ");
        return enabled;
    };
    // Searching backwards from position 0 is a starts-with test, so further items may follow Paste
    // here. With copying disabled the whole string is compared, and nothing may follow.
    EXPECT_EQ(menuItems().rfind("Cut- Copy+ Paste- ", 0), 0u) << menuItems();
    ns::Pasteboard::general().clearContents();
    text->copy();
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), "Email\nann@x.example\n");

    line({"messenger", "copy=2"});
    ASSERT_TRUE(KLNewCommonAPI::isCopyDisable());
    EXPECT_EQ(menuItems(), "Cut- Copy- Paste- ") << "no Share either";
    // The text copied earlier has to go first, or the last check could not tell a refused copy
    // from an old one.
    ns::Pasteboard::general().clearContents();
    text->copy();
    EXPECT_FALSE(ns::Pasteboard::general().stringForType().has_value());
}

TEST_F(SessionInfoProfileTest, APictureOfTheCellShowsTheDetailsOnWhite)
{
    line({"buddy", kPeer, "status-text=Out until Monday", "phone=5550100", "email=ann@x.example"});
    KLChatsSessionInfoViewCtrl* panel = showProfile();
    run(0.4);
    window_->layoutIfNeeded();
    Cell* cell = cellOf(panel);
    ASSERT_TRUE(cell);
    // At scale 1 a pixel is a point, so view coordinates can be used as pixel positions without
    // conversion.
    const render::Picture picture = render::WindowPicture::of(*window_, 1);
    if (const char* dir = std::getenv("PROFILE_CELL_PICTURES"))
        render::WindowPicture::write(*window_, std::string(dir) + "/profile-cell.png", 1);
    ASSERT_FALSE(picture.isEmpty());
    // The text view's box in the picture (y from the top).
    const ns::Rect box = cell->textView()->convertRectToView(cell->textView()->bounds(), nullptr);
    const double windowHeight = window_->contentView()->frame().size.height;
    // The picture has the title bar above the content.
    const int titleBar = picture.height() - int(windowHeight);
    // The flip to picture rows starts from the box's upper edge. With a content height of 600, a
    // title bar of 22 and a box at y 300 that is 200 high, the top row is 22 + 600 - 500 = 122.
    const int top = titleBar + int(windowHeight - (box.origin.y + box.size.height));
    const int left = int(box.origin.x);
    // Rows of ink: the text's lines, each dark (0x232333 over white), and
    // nothing but white or near-white below the measured text.
    auto inkInRow = [&](int y) {
        for (int x = left; x < left + int(box.size.width); ++x) {
            const render::Picture::Pixel p = picture.pixelAt(x, y);
            // The text colour's channels are 35, 35 and 51, well under 128, while the paler pixels
            // at the edges of letters are not counted as ink.
            if (p.red < 128 && p.green < 128 && p.blue < 128)
                return true;
        }
        return false;
    };
    // A band of lines: ink rows with gaps of at most 3 rows (an underline,
    // a descender) inside it.
    const int measured = int(profileRow(panel)->textHeight);
    int inkRows = 0;
    int bands = 0;
    // Starting at 4, as if blank rows came before, lets ink in the very first row open a band.
    int blankRun = 4;
    for (int y = top; y < top + measured; ++y) {
        const bool ink = inkInRow(y);
        inkRows += ink;
        // Ink opens a new band only after more than three blank rows. Ink, three blanks and ink
        // make one band; with four blanks they make two. The count must be taken before blankRun
        // is reset on the next line.
        bands += ink && blankRun > 3;
        blankRun = ink ? 0 : blankRun + 1;
    }
    EXPECT_EQ(bands, 6) << "three labels and three values, each a line of its own";
    EXPECT_GT(inkRows, 30);
    // The scan starts two rows below the measured height, which leaves a small tolerance at the
    // lower edge.
    for (int y = top + measured + 2; y < top + int(box.size.height); ++y)
        EXPECT_FALSE(inkInRow(y)) << "row " << y;
    const render::Picture::Pixel background = picture.pixelAt(left + int(box.size.width) - 2, top + 2);
    EXPECT_GT(background.red, 240);
    EXPECT_GT(background.blue, 240);
}

} // namespace
} // namespace ptuitest
