// The facade's chatbot action parser, emoji font rule, avatars and local
// file places: the parser on its own, the rest through the module signed
// in against the simulated core (the Chats tab answers the emoji table,
// the contacts module the buddies, the data folder holds the shares).
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLPTEmojiCell.h"
#include "contacts/KLBuddyAdapter.h"
#include "search/KLChatFileItem.h"

#include "ns/AttributedString.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Json.h"
#include "rnx/CFileName.h"
#include "simcore/SimMessenger.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace ptuitest {
namespace {

namespace keys = KLNewCommonAPIKeys;

// A description as JSON text (keys sorted), "nil" for none.
std::string describe(const std::optional<ns::Dict>& description)
{
    // The word nil can't be mixed up with an empty dictionary, which would be written as {}, so
    // the tables below can expect "no command" and "a command" as plain strings.
    if (!description)
        return "nil";
    std::string text;
    ns::json::write(ns::Value(*description), text, nullptr, {false});
    return text;
}

TEST(NewCommonAPICommandParser, CommandsBecomeDescriptionsAndAnythingElseNil)
{
    // Each row gives the whole JSON, so a missing or extra key fails too. A first argument of '1'
    // gives type 1, while '2' or a lone text gives type 2. A lone '1' is refused: sendMsg('1') has
    // a type but no text. GET keeps its query in url, while POST with a path cuts the query off
    // into para. There two%20words is decoded, flag gets no value key, and bodyMessage keeps the
    // address as it was written.
    const std::pair<const char*, const char*> cases[] = {
        {"sendMsg('1', 'hello')", R"({"bodyMessage":"hello","commandType":0,"isPost":true,"type":1})"},
        {"copyMsg(\"hi\")", R"({"bodyMessage":"hi","commandType":1,"isPost":true,"type":2})"},
        {"sendMsg('2','help me')", R"({"bodyMessage":"help me","commandType":0,"isPost":true,"type":2})"},
        {"sendMsg(\"1\", \"x\")", R"({"bodyMessage":"x","commandType":0,"isPost":true,"type":1})"},
        {"  sendMsg(  '1' 'padded'  ) ", R"({"bodyMessage":"padded","commandType":0,"isPost":true,"type":1})"},
        // Both names: sendMsg wins.
        {"copyMsg/sendMsg('a')", R"({"bodyMessage":"a","commandType":0,"isPost":true,"type":2})"},
        {"sendHttpMsg('GET', 'https://bot.example/api?q=1')",
         R"({"bodyMessage":"https://bot.example/api?q=1","commandType":2,"isPost":false,"type":3,)"
         R"("url":"https://bot.example/api?q=1"})"},
        {"sendHttpMsg(\"POST\", \"https://bot.example/api/run?a=1&b=two%20words&flag\")",
         R"({"bodyMessage":"https://bot.example/api/run?a=1&b=two%20words&flag","commandType":2,"isPost":true,)"
         R"("para":[{"name":"a","value":"1"},{"name":"b","value":"two words"},{"name":"flag"}],"type":3,)"
         R"("url":"https://bot.example/api/run"})"},
        // POST without a query (or without a path): the whole body is the address.
        {"sendHttpMsg('POST', 'https://bot.example/api/run')",
         R"({"bodyMessage":"https://bot.example/api/run","commandType":2,"isPost":true,"type":3,)"
         R"("url":"https://bot.example/api/run"})"},
        {"sendHttpMsg('POST', 'https://bot.example?x=1')",
         R"({"bodyMessage":"https://bot.example?x=1","commandType":2,"isPost":true,"type":3,)"
         R"("url":"https://bot.example?x=1"})"},
        {"sendHttpMsg('PUT', 'x')", "nil"},
        {"sendHttpMsg('GET')", "nil"},
        {"sendHttpMsg('GET', '')", "nil"},
        {"sendMsg 'hello'", "nil"},
        {"sendMsg)'x'(", "nil"},
        {"sendMsg(   )", "nil"},
        {"sendMsg('1')", "nil"},
        {"sendMsg('')", "nil"},
        {"sendMsg(x)", "nil"},
        {"callBot('x')", "nil"},
        {"", "nil"},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(describe(KLNewCommonAPI::commonAppCommandInfoFromString(command)), expected) << command;

    // The dictionary form reads the command under the key "string". No dictionary and an empty
    // command both give nil, and a real command gives the same description as the string form.
    EXPECT_EQ(describe(KLNewCommonAPI::commonAppCommandInfoFromInfo(std::nullopt)), "nil");
    EXPECT_EQ(describe(KLNewCommonAPI::commonAppCommandInfoFromInfo(ns::Dict{{"string", ns::Value("")}})), "nil");
    EXPECT_EQ(describe(KLNewCommonAPI::commonAppCommandInfoFromInfo(ns::Dict{{"string", ns::Value("copyMsg('a')")}})),
              R"({"bodyMessage":"a","commandType":1,"isPost":true,"type":2})");
}

TEST(NewCommonAPICommandParser, QuotedTextLiesBetweenTheFirstAndTheLastQuote)
{
    // The match is greedy, so the quotes inside 'a' and 'b' stay in the result. Two quotes with
    // nothing between them give an empty string, not nullopt. It is the command parser that turns
    // sendMsg('') down. A lone quote has no partner and gives nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"'abc'", "abc"},
        {"\"abc\"", "abc"},
        {"'a' and 'b'", "a' and 'b"},
        {"''", ""},
        {"x'y", std::nullopt},
        {"none", std::nullopt},
        // The only single quote is an apostrophe inside double quotes.
        {"\"it's\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(KLNewCommonAPI::getBodyMessageFromString(text), expected) << text;
}

// Shared by the emoji tests. Its helpers build a text with an attachment and read back the fonts
// the facade has set, so each test can compare plain numbers.
class NewCommonAPIEmojiTest : public NewCommonAPITest {
protected:
    void TearDown() override
    {
        // One test takes the emoji face away, and faces belong to the process, not to the test.
        // Putting them back here, before the base class tears down, works even when an assertion
        // has ended the test early.
        ns::Font::resetFacesForTesting();
        NewCommonAPITest::TearDown();
    }
    // The point size of the font at each composed sequence, 0 where none.
    static std::vector<double> sizes(const ns::AttributedString& text)
    {
        std::vector<double> out;
        for (size_t i = 0; i < text.length(); ++i) {
            // Where no font was set the lookup gives null, which becomes 0. No real size in these
            // tests is 0, so 0 safely means that the facade left that place alone.
            const auto font = text.attributeAt(ns::FontAttributeName, i).objectAs<ns::Font>();
            out.push_back(font ? font->pointSize() : 0);
        }
        return out;
    }
    // Puts the attachment after the given text, so index 0 is still the first character of that
    // text. The cell is a counted reference, so a caller that keeps its own can look at the cell
    // after the font change.
    static ns::Ref<ns::AttributedString> withAttachment(const std::string& before, ns::Ref<ns::TextAttachmentCell> cell)
    {
        auto text = ns::AttributedString::create(before);
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(std::move(cell));
        text->append(*ns::AttributedString::withAttachment(attachment));
        return text;
    }
};

TEST_F(NewCommonAPIEmojiTest, EmojiOnlyTextGetsThirtyPointsAndEmojiInTextTwentyTwo)
{
    const std::string three = "\U0001F600\U0001F603\U0001F604";
    // Each of these emoji lies outside the basic plane and takes two UTF-16 units. So 99 of them
    // make 198 units and still count as emoji only, while one more makes 200 and drops the text to
    // 22 points.
    std::string ninetyNine;
    for (int i = 0; i < 99; ++i)
        ninetyNine += "\U0001F600";
    // Spaces, line breaks and the line separator don't spoil an emoji-only text, and joined
    // families, flags and skin tones count as emoji. One letter or digit, before or after, makes
    // the text mixed. Each row has one size because all emoji in a text get the same one.
    struct Case {
        std::string text;
        double size;
    } cases[] = {
        {three, 30},
        {three + "a", 22},
        {"a" + three, 22},
        {three + " \n\u2028", 30},
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467 \U0001F1EF\U0001F1F5 \U0001F44D\U0001F3FD", 30},
        {ninetyNine, 30},             // 198 UTF-16 units
        {ninetyNine + "\U0001F600", 22},  // 200: never emoji only
        {three + "\u00E9", 22},
        {three + "1", 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = ns::AttributedString::create(c.text);
        KLNewCommonAPI::changeEmojiStringFont(*text);
        // Every emoji carries the size; the rest no font.
        const auto found = sizes(*text);
        // The loop below accepts places without a font, so on its own it would pass for a text
        // where nothing was changed. This line requires at least one emoji with the expected size.
        EXPECT_NE(std::find(found.begin(), found.end(), c.size), found.end());
        for (double size : found)
            EXPECT_TRUE(size == 0 || size == c.size) << size;
        // Only the row that begins with the letter a may have no font at its first place. In all
        // other rows the first place is an emoji and must have one.
        EXPECT_EQ(found[0] == 0, c.text[0] == 'a');
    }
}

TEST_F(NewCommonAPIEmojiTest, EmojiCellsAreBigOnlyInEmojiOnlyText)
{
    // The same cell goes into both texts below. The first pass sets its big flag, so the second
    // pass has to clear it again and can't just leave it as it was.
    auto cell = ns::make<KLPTEmojiCell>();
    auto text = withAttachment("\U0001F600", cell);
    KLNewCommonAPI::changeEmojiStringFont(*text);
    EXPECT_TRUE(cell->isBigSize());
    EXPECT_EQ(sizes(*text)[0], 30);

    text = withAttachment("\U0001F600 ok", cell);
    KLNewCommonAPI::changeEmojiStringFont(*text);
    EXPECT_FALSE(cell->isBigSize());

    // A picture (no emoji cell) is not an emoji.
    text = withAttachment("\U0001F600", ns::make<ns::TextAttachmentCell>());
    // The first font is for emoji-only text and the second for mixed text. The plain attachment
    // makes this text mixed, so the call returns false and the emoji gets 22 points from the
    // second font.
    EXPECT_FALSE(KLNewCommonAPI::changeEmojiString(*text, ns::Font::emojiFont(30), ns::Font::emojiFont(22)));
    EXPECT_EQ(sizes(*text)[0], 22);
}

TEST_F(NewCommonAPIEmojiTest, TheComposerKeepsTheSizeOfItsFirstCallAndNothingHappensWithoutTheFace)
{
    auto text = ns::AttributedString::create("\U0001F600 and text");
    // This first call fixes the composer's size at 18. The later call asks for 40 on a new text
    // and still gets 18, so the size is kept by the facade and not by the text.
    KLNewCommonAPI::changeEmojiStringFontForIMInputTextView(*text, 18);
    EXPECT_EQ(sizes(*text)[0], 18);
    text = ns::AttributedString::create("\U0001F600");
    KLNewCommonAPI::changeEmojiStringFontForIMInputTextView(*text, 40);
    EXPECT_EQ(sizes(*text)[0], 18);

    // The reset drops the composer font kept by the calls above. Without it, a remembered 18 point
    // font could hide what happens when the face is missing.
    KLNewCommonAPI::resetForTesting();
    ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
    text = ns::AttributedString::create("\U0001F600");
    KLNewCommonAPI::changeEmojiStringFont(*text);
    KLNewCommonAPI::changeEmojiStringFontForIMInputTextView(*text, 18);
    // Both calls ran on this text without the face. Zero means that neither of them set a font,
    // not even a substitute.
    EXPECT_EQ(sizes(*text)[0], 0);
}

TEST_F(NewCommonAPIEmojiTest, FilteredStringsAndTheEmojiTable)
{
    // These are single plain characters and blanks that must not be taken for emoji. Digits, * and
    // # matter because Unicode uses them as the base of keycap emoji, so an emoji font may well
    // hold them.
    for (const char* filtered : {"", " ", "*", "#", "0", "9", "a", "\n", "\t", "\u3000", "\u2028"})
        EXPECT_TRUE(KLNewCommonAPI::isFilterEmojiString(filtered)) << filtered;
    // Passing the filter doesn't make a string an emoji. "ab" and "12" pass because the filter
    // drops single characters only, and the accented letter passes because it is not ASCII.
    for (const char* kept : {"\U0001F600", "\u00E9", "ab", "12", "\u2764\uFE0F"})
        EXPECT_FALSE(KLNewCommonAPI::isFilterEmojiString(kept)) << kept;
    // The question is about one whole emoji. The flag is made of two code points but is a single
    // entry, while two faces in a row are two entries and so not in the table.
    EXPECT_TRUE(KLNewCommonAPI::isInEmojiFont("\U0001F600"));
    EXPECT_TRUE(KLNewCommonAPI::isInEmojiFont("\U0001F1EF\U0001F1F5"));
    EXPECT_FALSE(KLNewCommonAPI::isInEmojiFont("\U0001F600\U0001F600"));
    EXPECT_FALSE(KLNewCommonAPI::isInEmojiFont("a"));
    EXPECT_FALSE(KLNewCommonAPI::isInEmojiFont(""));
}

TEST(NewCommonAPIBuiltInEmoji, TwentyPicturesWithTheirShortcodesAndFourAliases)
{
    // A set drops duplicates, so a size of 20 after the loop shows that the shortcodes differ from
    // each other as well as how many there are.
    std::set<std::string> shortcodes;
    for (uint32_t i = 0; i < KLNewCommonAPI::kBuiltInEmojiCount; ++i) {
        const std::string image = KLNewCommonAPI::builtInEmojiImageName(i);
        EXPECT_EQ(image, "kl_emoji_" + std::to_string(i));
        EXPECT_TRUE(ns::Image::named(image)) << image;
        shortcodes.insert(KLNewCommonAPI::builtInEmojiShortcode(i));
    }
    EXPECT_EQ(shortcodes.size(), 20u);
    EXPECT_STREQ(KLNewCommonAPI::builtInEmojiShortcode(0), ":smile:");
    EXPECT_STREQ(KLNewCommonAPI::builtInEmojiShortcode(19), ":party:");
    // Indices 1 and 19 stand for the pictures without an alias. They give an empty view, so a
    // caller can compare the result without a null check.
    const std::vector<std::pair<uint32_t, std::string_view>> aliases = {{0, ":)"}, {2, ":D"}, {3, ":P"}, {5, ":("},
                                                                        {1, ""},   {19, ""}};
    for (const auto& [index, alias] : aliases)
        EXPECT_EQ(KLNewCommonAPI::builtInEmojiAlias(index), alias) << index;
    // Past the table: nothing, whatever a message claims.
    EXPECT_EQ(KLNewCommonAPI::builtInEmojiImageName(20), nullptr);
    // The largest index is tried as well as 20, the first one past the end. A bounds check that
    // added 1 to it would wrap round to 0 and let it through.
    EXPECT_EQ(KLNewCommonAPI::builtInEmojiShortcode(UINT32_MAX), nullptr);
    EXPECT_EQ(KLNewCommonAPI::builtInEmojiAlias(20), "");
}

TEST_F(NewCommonAPITest, AvatarsAre24PointsForRoomsAnd32ForPeople)
{
    // One buddy for each branch: a person, a room, a room device and someone with no name. The
    // room device must get the room size of 24 points, not the size for people.
    fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
    fire("im-set", {"buddy", "room@x", "name=Board Room", "room=1"});
    fire("im-set", {"buddy", "dev@x", "name=Lobby", "room-device=1"});
    fire("im-set", {"buddy", "anon@x"});
    struct Case {
        const char* jid;
        double side;
    } cases[] = {{"ann@x", 32}, {"room@x", 24}, {"dev@x", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jid);
        const auto buddy = KLNewCommonAPI::getBuddyInfo(c.jid);
        ASSERT_TRUE(buddy);
        const auto avatar = KLNewCommonAPI::getUserAvatarByBuddyInfo(buddy.get());
        ASSERT_TRUE(avatar);
        EXPECT_EQ(avatar->size(), (ns::Size{c.side, c.side}));
        // The big avatar takes the size the caller asks for. It is 60 by 60 for rooms and people
        // alike, so the 24 and 32 point rule doesn't apply here.
        const auto big = KLNewCommonAPI::getUserBigAvatarByBuddyInfo(buddy.get(), {60, 60});
        ASSERT_TRUE(big);
        EXPECT_EQ(big->size(), (ns::Size{60, 60}));
        EXPECT_TRUE(KLNewCommonAPI::getUserAvatarByID(c.jid));
    }
    // Nobody without a name gets a made-up picture; by id the default one.
    const auto anon = KLNewCommonAPI::getBuddyInfo("anon@x");
    ASSERT_TRUE(anon);
    EXPECT_FALSE(KLNewCommonAPI::getUserAvatarByBuddyInfo(anon.get()));
    // The two lookups differ for a buddy without a name: by buddy there is nothing, by id there is
    // the default picture. An id the core doesn't know gives nothing even by id.
    const auto fallback = KLNewCommonAPI::getUserAvatarByID("anon@x");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->size(), ns::Image::named("Avatar_Default")->size());
    EXPECT_FALSE(KLNewCommonAPI::getUserAvatarByID("nobody@x"));
    EXPECT_FALSE(KLNewCommonAPI::getUserAvatarByBuddyInfo(nullptr));

    testsupport::TempFolder folder;
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is checked below.
        std::ofstream(folder / "not-a-picture.png") << "text";
    }
    // The name ends in .png but the content is text, so the check can't go by the extension alone.
    // A missing file and an empty path are refused in the same way.
    EXPECT_FALSE(KLNewCommonAPI::isValidImage(folder / "not-a-picture.png"));
    EXPECT_FALSE(KLNewCommonAPI::isValidImage(folder / "missing.png"));
    EXPECT_FALSE(KLNewCommonAPI::isValidImage(""));
}

// Points the downloads folder at a temporary place, so these tests never write to the user's own.
// The environment belongs to the whole process, so the old value has to be put back after each
// test.
class NewCommonAPIFilesTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // The value is copied into a string because setenv below may make the pointer from getenv
        // invalid. It has to be read before the variable is replaced.
        if (const char* old = std::getenv("XDG_DOWNLOAD_DIR"))
            oldDownloads_ = old;
        downloads_ = downloadsRoot_ / "Downloads";
        std::filesystem::create_directory(downloads_);
        ::setenv("XDG_DOWNLOAD_DIR", downloads_.c_str(), 1);
    }
    void TearDown() override
    {
        // Unset and set to nothing are different states. An empty optional means the variable did
        // not exist before, so it is removed and not set to an empty string.
        if (oldDownloads_)
            ::setenv("XDG_DOWNLOAD_DIR", oldDownloads_->c_str(), 1);
        else
            ::unsetenv("XDG_DOWNLOAD_DIR");
        NewCommonAPITest::TearDown();
    }
    void touch(const std::string& name) { std::ofstream(downloads_ + "/" + name) << "x"; }
    // Gives the permission bits as four octal digits, such as 0700. The struct starts zeroed, so
    // if stat fails the result is 0000, which no check here expects.
    static std::string mode(const std::string& path)
    {
        struct stat info{};
        ::stat(path.c_str(), &info);
        char text[8];
        std::snprintf(text, sizeof text, "%04o", unsigned(info.st_mode & 07777));
        return text;
    }

    // A member and not a local, so the folder outlives TearDown and is still there when the
    // variable is put back.
    testsupport::TempFolder downloadsRoot_;
    std::string downloads_;
    std::optional<std::string> oldDownloads_;
};

TEST_F(NewCommonAPIFilesTest, DownloadsGetAFreePlainNameInsideDownloads)
{
    // These files decide the numbers below. Both report.pdf and report(1).pdf are taken, so the
    // next free name is report(2).pdf, with the number placed before the extension. The file
    // download takes the default name, so each refused name ends up as download(1).
    touch("report.pdf");
    touch("report(1).pdf");
    touch("notes");
    touch("download");
    // The target doesn't exist, so a check that follows links would call this name free, and a
    // download written there would go to the link's target instead of into Downloads.
    std::filesystem::create_symlink("/nonexistent/target", downloads_ + "/link.txt");
    // Several rows expect the same download(1). That holds only because the call picks a name
    // without creating the file; otherwise the second of these rows would get download(2).
    const std::pair<std::string, std::string> cases[] = {
        {"report.pdf", "report(2).pdf"},
        {"fresh.pdf", "fresh.pdf"},
        {"notes", "notes(1)"},
        {"archive.tar.gz", "archive.tar.gz"},
        {"../../etc/passwd", "passwd"},
        {"a/b/c.txt", "c.txt"},
        {"link.txt", "link(1).txt"},  // a dangling link is taken too
        // Refused names fall back to the default name.
        {"", "download(1)"},
        {".", "download(1)"},
        {"..", "download(1)"},
        {"dir/", "download(1)"},
        {".hidden", "download(1)"},
        {"bad\x01name.txt", "download(1)"},
        {"back\\slash.txt", "download(1)"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const std::optional<std::string> path = KLNewCommonAPI::localDownloadPathForFileName(name);
        ASSERT_TRUE(path);
        // The whole path is compared, so a right name in a wrong folder fails too. This is what
        // keeps ../../etc/passwd inside Downloads as passwd.
        EXPECT_EQ(*path, downloads_ + "/" + expected);
    }
    // Without the folder there is no place to offer, so the call gives nothing, even for a name
    // that would otherwise be fine.
    std::filesystem::remove_all(downloads_);
    EXPECT_FALSE(KLNewCommonAPI::localDownloadPathForFileName("report.pdf"));
}

TEST_F(NewCommonAPIFilesTest, CloudSharesAreWrittenIntoPrivateFoldersUnderTheShareRoot)
{
    const std::string root = Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1);
    // Shares lie under the user data folder, then my JID, then FileIntegration, then one folder
    // per file. The JID keeps accounts apart and the last folder keeps equal names apart.
    const std::string mine = root + "/" + simcore::SimMessenger::kDemoJid + "/FileIntegration/";
    const auto readAll = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A usable last path part is kept, and anything else falls back to the second argument. The
    // NUL row gives its length, 3 + 1 + 4 = 8, because the string would otherwise stop at the NUL
    // and become the plain name "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"notes.txt", "notes.txt"},
        {"../../../escape.txt", "escape.txt"},
        {"..", "fallback.txt"},
        {".profile", "fallback.txt"},
        {"tab\tname", "fallback.txt"},
        {"", "fallback.txt"},
        {".", "fallback.txt"},
        {"a/", "fallback.txt"},
        {std::string("nul\0name", 8), "fallback.txt"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        const auto path = KLNewCommonAPI::createMyLoclFileForIntegrationShare(name, "fallback.txt", "hello");
        ASSERT_TRUE(path);
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the path begins with my own share folder.
        ASSERT_EQ(path->rfind(mine, 0), 0u) << *path;
        EXPECT_EQ(std::filesystem::path(*path).filename().string(), expected);
        EXPECT_EQ(readAll(*path), "hello");
        const std::string guidFolder = std::filesystem::path(*path).parent_path().string();
        // Both the folder for this file and the one named after my JID must be closed to other
        // users. Checking only the inner one would miss an outer folder that others can list.
        EXPECT_EQ(mode(guidFolder), "0700");
        EXPECT_EQ(mode(root + "/" + simcore::SimMessenger::kDemoJid), "0700");
    }
    // The fallback name is checked by the same rules as the first name. When both are refused, the
    // file is called readme. An empty text writes no file at all.
    const auto readme = KLNewCommonAPI::createMyLoclFileForIntegrationShare("..", "../", "hi");
    ASSERT_TRUE(readme);
    EXPECT_EQ(std::filesystem::path(*readme).filename().string(), "readme");
    EXPECT_FALSE(KLNewCommonAPI::createMyLoclFileForIntegrationShare("a.txt", "d", ""));
    // My JID names a folder only when it is a plain name.
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->setCachedMyUserId("../../elsewhere");
    // The changed id stays in place for the rest of the test, so this step comes last. The next
    // line looks where such an id would lead and makes sure no folder was made there.
    EXPECT_FALSE(KLNewCommonAPI::createMyLoclFileForIntegrationShare("a.txt", "d", "text"));
    EXPECT_FALSE(std::filesystem::exists(root + "/../../elsewhere"));
}

TEST_F(NewCommonAPIFilesTest, PicturePlacesShareTextAndFileItems)
{
    const auto picture = KLNewCommonAPI::getImagePathForURL("https://cdn.example/a/pic.png?size=2#top");
    ASSERT_TRUE(picture);
    const std::filesystem::path place(*picture);
    // The extension comes from the path of the address alone; the query and the fragment after it
    // are left out.
    EXPECT_EQ(place.extension(), ".png");
    // 36 characters is the length of a GUID written as text, 32 hex digits and 4 hyphens. The name
    // from the address is not used, so two addresses ending in pic.png don't collide.
    EXPECT_EQ(place.stem().string().size(), 36u);
    EXPECT_TRUE(std::filesystem::is_directory(place.parent_path()));
    EXPECT_EQ(place.parent_path().string(), ns::FileManager::dataDirectory() + "/Logs/BRONTEL/image");
    // Three addresses with no usable extension: one whose escapes decode to slashes and dots, one
    // without a file name, and one ending in a bare dot. Each still gets a place in the same
    // folder, only without an extension.
    for (const char* url :
         {"https://cdn.example/a/evil.p%2F..%2Fng", "https://cdn.example/", "https://cdn.example/x."}) {
        const auto path = KLNewCommonAPI::getImagePathForURL(url);
        ASSERT_TRUE(path) << url;
        EXPECT_EQ(std::filesystem::path(*path).extension(), "") << url;
        EXPECT_EQ(std::filesystem::path(*path).parent_path(), place.parent_path()) << url;
    }

    EXPECT_EQ(KLNewCommonAPI::fileIntegrationMsgBodyWithShareType(11, "https://share.example/f/1"),
              "Demo User shared a file from browser. Open it in browser to see it. \n Download link: "
              "https://share.example/f/1");
    // Another share type and an empty link give the same sentence. The label stays at the end with
    // nothing after it.
    EXPECT_EQ(KLNewCommonAPI::fileIntegrationMsgBodyWithShareType(0, ""),
              "Demo User shared a file from browser. Open it in browser to see it. \n Download link: ");

    fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
    fire("im-set", {"buddy", "mail@x", "email=m@corvane.example"});
    fire("im-set", {"buddy", "blank@x"});
    auto item = ns::make<KLChatFileItem>();
    EXPECT_FALSE(KLNewCommonAPI::isValidFileItem(nullptr));
    EXPECT_FALSE(KLNewCommonAPI::isValidFileItem(item.get()));
    // An owner counts when the core knows the buddy and it has a name or an email address. A known
    // buddy with neither is as invalid as an unknown one.
    const std::pair<const char*, bool> owners[] = {
        {"ann@x", true}, {"mail@x", true}, {"blank@x", false}, {"nobody@x", false}};
    for (const auto& [owner, valid] : owners) {
        item->owner = owner;
        EXPECT_EQ(KLNewCommonAPI::isValidFileItem(item.get()), valid) << owner;
    }
    // A valid owner goes back in first, so the file type alone can be the cause of the refusal.
    item->owner = "ann@x";
    item->fileType = KLChatFileItem::kFileTypeRefused;
    EXPECT_FALSE(KLNewCommonAPI::isValidFileItem(item.get()));
}

} // namespace
} // namespace ptuitest
