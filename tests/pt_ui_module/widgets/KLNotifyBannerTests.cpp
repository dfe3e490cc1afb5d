// The chat notice banner: the text of each kind, the height that follows
// the text, the try-again click, the close button, and drawing after a
// retention notice without its text.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "main_window/widgets/KLNotifyBanner.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutManager.h"
#include "ns/ProcessInfo.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

#include <cmath>

namespace {

// Sets a banner's file name and kind, then reads back the attributed text, the height constraint,
// the recorded drawing and the calls to its blocks. Setting the kind builds the text from the
// name, and the layout of that text gives the height, the places that can be clicked and what is
// drawn. For that reason the tests set the name first and the kind second. The fixture shows the
// banner at 400 by 40 and loads it before each test, and cleans it up before letting it go. The
// last test needs no banner state and marks links in a text of its own.
class NotifyBannerTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        banner = show(ns::make<KLNotifyBanner>(), ns::Rect(20, 20, 400, 40));
        banner->viewWillLoad();
    }
    void TearDown() override
    {
        // One test has already cleaned the banner up by this point, so cleanUp has to bear being
        // called twice.
        banner->cleanUp();
        banner.reset();
        WidgetsTest::TearDown();
    }
    // A banner without content reads as an empty string, so a kind that shows nothing can be
    // compared like the others.
    std::string text() const { return banner->content() ? banner->content()->string() : std::string(); }
    // Answers 0 when the character has no font. The content itself is not checked, so a kind must
    // have been set first.
    double fontSize(size_t index = 0) const
    {
        auto font = banner->content()->attributeAt(ns::FontAttributeName, index).objectAs<ns::Font>();
        return font ? font->pointSize() : 0;
    }
    // An empty string means that the character carries no colour, which keeps it apart from black,
    // #000000.
    std::string colour(size_t index = 0) const
    {
        auto color = banner->content()->attributeAt(ns::ForegroundColorAttributeName, index).objectAs<ns::Color>();
        return color ? color->hexString() : "";
    }
    double heightConstant() const { return banner->viewHeightConstraint()->constant(); }

    ns::Ref<KLNotifyBanner> banner;
};

TEST_F(NotifyBannerTest, EachKindShowsItsTextWithTheNameQuotedWhereGiven)
{
    const std::string grey = ns::Color::srgb(70 / 255.0, 70 / 255.0, 89 / 255.0)->hexString();
    struct Case {
        unsigned long kind;
        const char* file;
        const char* text;
        double size;
        std::string colour;
    };
    // Kinds 4 and 6 appear with and without a name, since the wording changes and not just the
    // quoted part: kind 6 without a name says that sending failed. Kind 13 puts the name in
    // without quotes, and 42, a kind with no wording of its own, shows the name as it is.
    const Case cases[] = {
        {4, "report.pdf", "\"report.pdf\" has been sent out.", 12, "#000000"},
        {4, "", "has been sent out.", 12, "#000000"},
        {6, "notes.txt", "\"notes.txt\" no longer exists.", 12, "#000000"},
        {6, "", "failed to send", 12, "#000000"},
        {7, "a.exe", "\"a.exe\" is not a supported file format.", 12, "#000000"},
        {16, "", "is not a supported file format.", 12, "#000000"},
        {3, "", "Connecting...", 13, grey},
        {13, "Ann", "To decrypt the messages, Ann must be online and a decryption key must be available.", 12, grey},
        {15, "Custom notice", "Custom notice", 13, grey},
        {42, "Anything", "Anything", 12, "#000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The name comes before the kind, because the text is made when the kind is set.
        banner->setFileName(c.file);
        banner->setNotifyType(c.kind);
        EXPECT_EQ(banner->notifyType(), c.kind);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(fontSize(), c.size);
        EXPECT_EQ(colour(), c.colour);
        auto paragraph = banner->content()->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
        ASSERT_TRUE(paragraph);
        EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Left);
    }

    // Kind 5 leads with the failure icon.
    banner->setFileName("");
    // The icon is an attachment that takes up a character at the front, so the words are searched
    // for instead of comparing the whole text.
    banner->setNotifyType(5);
    EXPECT_EQ(banner->content()->attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>() != nullptr,
              true);
    EXPECT_NE(text().find("failed to send"), std::string::npos);

    // Kind 1: "try again" is underlined and is the action range.
    banner->setNotifyType(1);
    EXPECT_EQ(text(), "Unable to load content. Try again ");
    // The range starts at 24, the length of the first sentence with its space, and is 9 long. The
    // space at the end of the text lies outside it.
    const ns::Range action = banner->actionRange();
    EXPECT_EQ(action.location, std::string("Unable to load content. ").size());
    EXPECT_EQ(action.length, std::string("Try again").size());
    EXPECT_EQ(banner->content()->attributeAt(ns::UnderlineStyleAttributeName, action.location).toInt64(),
              ns::UnderlineStyleSingle);

    // Kind 15 without a name shows nothing.
    banner->setFileName("");
    banner->setNotifyType(15);
    EXPECT_EQ(text(), "");
}

TEST_F(NotifyBannerTest, HeightFollowsTheWrappedTextAndTheBannerWidth)
{
    banner->setFileName("");
    banner->setNotifyType(3);
    EXPECT_EQ(heightConstant(), 40) << "one line";

    std::string longName;
    for (int i = 0; i < 12; ++i)
        longName += "a notice that runs over several lines ";
    banner->setFileName(longName);
    banner->setNotifyType(15);
    // The used height comes from the laid out text, and the constraint adds 24 to it and drops the
    // fraction: a used height of 47.6 would give 71.
    const double used = banner->heightOfContainer();
    EXPECT_GT(used, 30);
    EXPECT_EQ(heightConstant(), std::trunc(used + 24));
    // The text gets the banner's width less 70, here 330, and the container is cut to the height
    // the text used.
    EXPECT_EQ(banner->textContainer()->containerSize(), ns::Size(400 - 70, used));

    // A narrower banner lays its text out again, taller.
    banner->setFrameSize({250, banner->frame().size.height});
    // At 250 points the text has 180 to run in, so the same words need more lines. The constraint
    // follows without the kind being set again.
    EXPECT_GT(banner->heightOfContainer(), used);
    EXPECT_EQ(heightConstant(), std::trunc(banner->heightOfContainer() + 24));
}

TEST_F(NotifyBannerTest, TryAgainRunsTheSyncBlockAndTheCloseButtonTheCloseBlock)
{
    int syncs = 0;
    int closes = 0;
    banner->setOnSyncFailedAction([&](KLNotifyBanner*) { ++syncs; });
    banner->setOnCloseNotifyBanner([&](KLNotifyBanner*) { ++closes; });
    banner->setNotifyType(1);
    (void)drawn<ns::DrawOp::Text>(*banner);

    // Finds a character in the layout and clicks its centre. Glyph rectangles are relative to the
    // text container, so the text's offset in the banner, 40 across and 12 up or down, is added: a
    // glyph at (10, 0) of 8 by 16 is clicked at (54, 20).
    auto clickOnCharacter = [&](size_t index) {
        const ns::Rect glyph = banner->layoutManager()->boundingRectForGlyphRange(ns::Range{index, 1},
                                                                                   banner->textContainer());
        const ns::Point inBanner{glyph.origin.x + glyph.size.width / 2 + 40, glyph.origin.y + glyph.size.height / 2 + 12};
        const ns::Point p = banner->convertPointToScreen(inBanner);
        app().postMouseEvent(ns::EventType::LeftMouseDown, p);
        app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    };
    // Character 2 lies in the first sentence, before the range that starts at 24.
    clickOnCharacter(2);
    EXPECT_EQ(syncs, 0) << "outside the try-again part";
    clickOnCharacter(banner->actionRange().location + 1);
    EXPECT_EQ(syncs, 1);

    // Other kinds ignore clicks on their text.
    banner->setNotifyType(2);
    clickOnCharacter(2);
    EXPECT_EQ(syncs, 1);

    ASSERT_TRUE(banner->closeButton());
    click(*banner->closeButton());
    EXPECT_EQ(closes, 1);

    // After clean-up nothing runs.
    banner->cleanUp();
    // The handler is called directly, which shows that cleanUp dropped the block itself and not
    // just the button that leads to it.
    banner->onCloseBtnClicked(nullptr);
    EXPECT_EQ(closes, 1);
}

TEST_F(NotifyBannerTest, DrawsAWhiteRoundedCardAndStaysWithinTheTextAfterARetentionNoticeWithoutItsText)
{
    banner->setFileName("A long notice text that fills the banner");
    banner->setNotifyType(15);
    auto fills = drawn<ns::DrawOp::FillPath>(*banner);
    ASSERT_GE(fills.size(), 1u);
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");
    // The card is inset one point on each side, so 400 by 40 becomes 398 by 38.
    EXPECT_EQ(fills[0].path->bounds(), ns::Rect(1, 1, 398, 38));
    auto texts = drawn<ns::DrawOp::Text>(*banner);
    ASSERT_EQ(texts.size(), 1u);
    // This is the offset that a click on the text has to allow for as well.
    EXPECT_EQ(texts[0].rect.origin, ns::Point(40, 12));

    // Without a retention period only the clock icon remains and no new
    // layout is made; drawing shows just that one character.
    banner->setNotifyType(10);
    // The earlier notice had 40 characters and its layout is still there. A range taken from that
    // layout would run past the single character of the new content, so drawing has to keep to the
    // content's length.
    ASSERT_EQ(banner->content()->length(), 1u);
    texts = drawn<ns::DrawOp::Text>(*banner);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->length(), 1u);
}

TEST_F(NotifyBannerTest, OlderSystemsOutlineTheCardInLightGrey)
{
    banner->setFileName("Saved");
    banner->setNotifyType(15);
    struct Case {
        int64_t minor;
        bool outlined;
    };
    // The outline ends between 10.11 and 10.12. The banner stays the same through the loop, so the
    // version must be read when it draws.
    for (const Case c : {Case{11, true}, Case{12, false}, Case{15, false}}) {
        SCOPED_TRACE(c.minor);
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, c.minor, 0});
        const auto strokes = drawn<ns::DrawOp::StrokePath>(*banner);
        // Stopping on a wrong count keeps the index below within the list.
        ASSERT_EQ(strokes.size(), c.outlined ? 1u : 0u);
        if (c.outlined) {
            EXPECT_EQ(strokes[0].color->hexString(), ns::Color::lightGray()->hexString());
            EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(1, 1, 398, 38));
        }
    }
    ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
}

TEST_F(NotifyBannerTest, EveryOccurrenceOfALinkTextIsColouredAndLinked)
{
    // The link texts come from the localized strings, so the positions below are worked out from
    // their lengths and not written as fixed numbers.
    const std::string learn = KXBundleHelper::localizedString("LN_Msg_Learn_More_33477");
    const std::string change = KXBundleHelper::localizedString("LN_Changed_Settings_33477");
    auto text = ns::AttributedString::create(learn + ", or " + change + " and " + learn + ".");
    // The text is changed in place. It starts without colours, so any colour found afterwards was
    // put there by this call.
    KLNotifyBanner::markRetentionLinks(*text);
    const std::string gold = ns::Color::srgb(222 / 255.0, 170 / 255.0, 0)->hexString();
    const auto colourAt = [&text](size_t index) {
        auto color = text->attributeAt(ns::ForegroundColorAttributeName, index).objectAs<ns::Color>();
        return color ? color->hexString() : std::string();
    };
    // Both joining pieces, the comma with its word and the plain one, are 5 characters long. With
    // lengths of 10 and 8 the second occurrence would start at 10 + 5 + 8 + 5 = 28.
    const size_t second = learn.size() + 5 + change.size() + 5;
    // Both ends of each occurrence of the first text are checked, and the start of the other link
    // between them, so a search that stopped at the first match would fail.
    for (const size_t at : {size_t(0), learn.size() - 1, learn.size() + 5, second, second + learn.size() - 1}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(colourAt(at), gold);
        EXPECT_FALSE(text->attributeAt(KLNotifyBanner::kURLAttributeName, at).isNil());
    }
    EXPECT_EQ(colourAt(learn.size() + 1), "") << "the words between stay as they were";
    // The character just before the second occurrence is a plain space, so the link must not begin
    // early.
    EXPECT_TRUE(text->attributeAt(KLNotifyBanner::kURLAttributeName, second - 1).isNil());
}

} // namespace
