// The messages around a search hit that are not plain text, rendered by a
// real search message text view from messages of the simulated core:
// every kind as its cell (pictures, files, calls with their meeting,
// snippets, voice, animated images, bot cards, app cards), pictures only
// within the size limits, web links only in bot cards, template ids to app
// types, the snippet's hidden lines, the search cells' sizes and the file
// card's drawing, the app-card styles of the search column and the side
// bars behind the text.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "phone/KLCallHistoryHelper.h"
#include "search/KLPTSearchMessageTextView.h"
#include "search/KLSearchCells.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "support/TinyPng.h"

#include <filesystem>
#include <fstream>

namespace ptuitest {
namespace {

// Used both as the conversation and as the last argument of `storeIn`, and again by `message` to
// look a message up. The three must agree or nothing is found.
constexpr const char* kKindsPeer = "ann@xmpp.corvane.example";

// Each test stores messages in the simulated core, renders one with `render`, and then asks
// `firstCell` for the cell type it expects. A null from `firstCell` therefore means that the
// message was shown in another form.
class SearchContextKindsTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        connectWithPeer(kKindsPeer, "Ann Lee");
        folder_ = std::filesystem::path(ns::FileManager::dataDirectory()) / "search-context-kinds";
        std::filesystem::create_directories(folder_);
        // The width of 513 and the padding of 8 set below are the basis of the column arithmetic
        // in the size tests: 513 - 8 - 44 = 461. Changing either one changes those expectations.
        view_ = ns::make<KLPTSearchMessageTextView>(ns::Rect{0, 0, 513, 32});
        view_->textContainer()->setLineFragmentPadding(8);
        window_->contentView()->addSubview(view_);
    }
    void TearDown() override
    {
        // The view leaves the window before the base class takes its part down. The folder goes
        // last, when the view that showed its pictures has been released.
        view_->removeFromSuperview();
        view_ = nullptr;
        MessageListTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    void store(const std::string& id, const std::vector<std::string>& fields) { storeIn(kKindsPeer, id, fields, kKindsPeer); }
    ns::Ref<KLMessageAdapter> message(const std::string& id)
    {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        // Null when there is no messenger or the message is unknown; `render` reports that with
        // the id.
        return messenger ? messenger->getMessageInSessoin(kKindsPeer, id) : nullptr;
    }
    // A fresh view holding only that message, as a context fill shows it.
    ns::TextStorage& render(const std::string& id)
    {
        // Without this the previous message would stay in the text, and both index 0 and
        // `firstCell` would still refer to it.
        view_->clear();
        const ns::Ref<KLMessageAdapter> m = message(id);
        // An `ASSERT` returns without a value and so cannot be used in a function that returns a
        // reference.
        EXPECT_TRUE(m) << id;
        view_->addTextMessageContent(m.get(), {});
        return view_->textStorage();
    }
    // The cell of the first attachment of the view's text.
    template <class Cell>
    Cell* firstCell()
    {
        const ns::TextStorage& text = view_->textStorage();
        for (size_t i = 0; i < text.length(); ++i) {
            const auto attachment = text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            // An attachment whose cell is of another type is passed over, not taken as a failure.
            // That lets a message with several attachments, such as an animated image with header,
            // picture and logo, be asked for each in turn.
            if (auto* cell = attachment ? dynamic_cast<Cell*>(attachment->attachmentCell().get()) : nullptr)
                return cell;
        }
        return nullptr;
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder_ / name).string();
        // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end
        // of the statement, so the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string tinyPng(const std::string& name)
    {
        const std::string path = (folder_ / name).string();
        testsupport::writeTinyPng(path);
        return path;
    }
    size_t callsNamed(const std::string& name)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().calls())
            count += call.name == name;
        return count;
    }
    // The view's background as drawn into a recording context.
    std::vector<ns::DrawOp> background()
    {
        // Asking for the used rectangle makes the layout manager lay the text out first, since the
        // bars behind it are placed by the lines.
        view_->layoutManager()->usedRectForTextContainer(view_->textContainer());
        auto context = ns::GraphicsContext::create(view_->bounds().size, true);
        ns::GraphicsContext::push(context);
        view_->drawViewBackgroundInRect(view_->bounds());
        ns::GraphicsContext::pop();
        return context->flattenedOps();
    }

    std::filesystem::path folder_;
    ns::Ref<KLPTSearchMessageTextView> view_;
};

// Stores all the kinds first and then renders them one by one. The closing loop checks what four
// of them share: a single attachment character, the paragraph separator and the indent of the
// column.
TEST_F(SearchContextKindsTest, EveryKindIsItsCellInTheContextStyleEndingWithASeparator)
{
    const std::string preview = tinyPng("preview.png");
    const std::string local = tinyPng("file.png");
    store("picture", {"type=1", "body=[Image]", "preview-path=" + preview, "preview-downloaded=1"});
    // This picture has no preview, just the file itself, so it takes the path of a file wrapper
    // and not that of a picture cell.
    store("asfile", {"type=6", "body=[Image]", "local-path=" + local, "downloaded=1"});
    store("file", {"type=10", "body=[File]", "file=2048:report.pdf"});
    store("voice", {"type=2", "body=[Voice]", "audio=7", "local-path=" + write("v.amr", "#!AMR")});
    for (int type = 50; type <= 55; ++type)
        store("call" + std::to_string(type), {"type=" + std::to_string(type), "body=call", "guid=g" + std::to_string(type)});
    // The history entry is filed under `g51`, the guid given to the call of type 51. The other
    // five calls have guids that the history does not know, which is what the link check below
    // depends on.
    KXLoader::sharedInstance()->callHistoryHelper()->addMeetingCallHistory(kKindsPeer, "81234567890", true, 1, false, "g51",
                                                                           ns::Date());

    ASSERT_TRUE(render("picture").length() > 0);
    KLPTIMImageCell* picture = firstCell<KLPTIMImageCell>();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());
    EXPECT_EQ(picture->messageID, "picture");
    EXPECT_EQ(picture->previewPath, preview);
    EXPECT_TRUE(picture->isPreviewDownloaded);

    // A picture sent as a file holds the file itself.
    render("asfile");
    // The picture is the whole content of the message, so its attachment sits at index 0.
    const auto attachment = view_->textStorage().attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
    ASSERT_TRUE(attachment);
    auto* wrapper = dynamic_cast<KLPTFileWrapper*>(attachment->fileWrapper().get());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->filePath, local);
    EXPECT_EQ(wrapper->messageID, "asfile");
    EXPECT_EQ(wrapper->preferredFilename(), "file.png");
    EXPECT_TRUE(attachment->image());

    render("file");
    KLSearchFileCell* file = firstCell<KLSearchFileCell>();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "report.pdf");
    EXPECT_EQ(file->realSize, 2048u);
    // The card in the search column offers no sharing and has no clickable areas, although it
    // knows the file's name and size.
    EXPECT_FALSE(file->isEnableShare);
    EXPECT_TRUE(file->actionAreas().empty());

    render("voice");
    KLPTIMVoiceCell* voice = firstCell<KLPTIMVoiceCell>();
    ASSERT_TRUE(voice);
    EXPECT_TRUE(voice->isDownloaded);
    EXPECT_EQ(voice->type, 2);
    EXPECT_EQ(voice->length, 7u);
    EXPECT_EQ(voice->messageID, "voice");

    for (int type = 50; type <= 55; ++type) {
        SCOPED_TRACE(type);
        render("call" + std::to_string(type));
        KLPTMissCallCell* call = firstCell<KLPTMissCallCell>();
        ASSERT_TRUE(call);
        EXPECT_EQ(call->message, KXBundleHelper::localizedString(KLChatMsgItemTextView::callRecordLook(type).textKey));
        // An untranslated text would still show its key, which starts with `LN_`. The comparison
        // above would not notice, because both sides would hold that same key.
        EXPECT_EQ(call->message.rfind("LN_", 0), std::string::npos);
        EXPECT_EQ(call->isDeclined, type == 52);
        EXPECT_TRUE(call->image());
        // Both sides are booleans, so this checks two things: the link is present for 51 and
        // absent for the other types.
        EXPECT_TRUE(call->time.has_value());
        // Only the call the history knows joins its meeting.
        EXPECT_EQ(call->url.find("/j/81234567890") != std::string::npos, type == 51) << call->url;
    }

    for (const char* id : {"picture", "file", "voice", "call50"}) {
        SCOPED_TRACE(id);
        const ns::TextStorage& text = render(id);
        // Two units: the character that stands for the attachment and the separator that closes
        // the message. The separator keeps the next message in a paragraph of its own.
        ASSERT_EQ(text.length(), 2u);
        EXPECT_EQ(text.utf16().back(), KLPTSearchMessageTextView::kParagraphSeparator);
        const auto style = text.attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
        ASSERT_TRUE(style);
        // The same 44 is subtracted when the column width is worked out, so the indent and the
        // cells' width have to change together.
        EXPECT_EQ(style->headIndent, 44);
        EXPECT_EQ(style->firstLineHeadIndent, 44);
    }
}

TEST_F(SearchContextKindsTest, PicturesShowOnlyWhenTheyDecodeWithinTheLimits)
{
    // A GIF whose header declares 65535 x 65535 pixels, a PNG that claims
    // to be one but is cut short, and an empty file: none is decoded into a
    // cell; the message's text stands in their place.
    std::string gif = "GIF89a";
    // The length is given because the bytes end in zeros, which would otherwise cut the string
    // short. The first four bytes are width and height, two bytes each.
    gif += std::string("\xFF\xFF\xFF\xFF\x00\x00\x00", 7);
    const std::string huge = write("huge.gif", gif);
    std::ifstream in(tinyPng("whole.png"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A PNG starts with 8 bytes of signature and 25 of header chunk, so 40 bytes keep the declared
    // size intact but end before any complete picture data. A check of the dimensions alone would
    // let it through.
    const std::string cut = write("cut.png", whole.substr(0, 40));
    const std::string empty = write("empty.png", "");
    struct Case {
        const char* id;
        std::string path;
        const char* body;
        bool cell;
    };
    // The cases differ in the file behind the preview, apart from the last, which has the
    // oversized file and an empty body to show what is left when neither picture nor text can be
    // used.
    const std::vector<Case> cases = {
        {"whole", (folder_ / "whole.png").string(), "[Image]", true},
        {"huge", huge, "[Image]", false},
        {"cut", cut, "[Image]", false},
        {"empty", empty, "[Image]", false},
        {"nobody", huge, "", false},
    };
    for (const Case& c : cases)
        store(c.id, {"type=5", std::string("body=") + c.body, "preview-path=" + c.path, "preview-downloaded=1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const ns::TextStorage& text = render(c.id);
        EXPECT_EQ(firstCell<KLPTIMImageCell>() != nullptr, c.cell);
        if (!c.cell) {
            // The body is followed by the paragraph separator. With an empty body nothing is
            // added, not even the separator, so no blank paragraph appears.
            EXPECT_EQ(text.string(), *c.body ? std::string(c.body) + "\u2029" : std::string());
        }
    }
    EXPECT_TRUE(KLPTSearchMessageTextView::pictureWithinLimit((folder_ / "whole.png").string()));
    EXPECT_FALSE(KLPTSearchMessageTextView::pictureWithinLimit(huge));
    // A folder exists at its path but is not a picture, so existence alone must not be enough.
    EXPECT_FALSE(KLPTSearchMessageTextView::pictureWithinLimit(folder_.string()));
}

// The template id decides the app type: three known ids give 2, 1 and 0, and an unknown id or none
// at all gives 3. The links test then looks at what becomes clickable within such a card.
TEST_F(SearchContextKindsTest, BotCardsTakeTheirAppTypeAndOnlyWebLinks)
{
    struct Case {
        const char* id;
        const char* templateId;
        int64_t appType;
    };
    const std::vector<Case> cases = {
        {"t2", "{F1551076-E1E1-4ec8-A89D-7F4D4E4AA917}", 2},
        {"t1", "{6D1D4AC6-3689-44eb-9E2C-3CCED0EC0943}", 1},
        {"t0", "{E8FB8897-5E18-424f-954C-A950E8C7FFE2}", 0},
        {"unknown", "{00000000-0000-0000-0000-000000000000}", 3},
    };
    for (const Case& c : cases)
        store(c.id, {"type=11", std::string("body=<msg><templateId>") + c.templateId +
                                    "</templateId><title>CI</title><summary><p>Build</p></summary></msg>"});
    // Four links with different schemes in one paragraph, so that the accepted and the rejected
    // ones are judged in the same body.
    store("links", {"type=11", "body=<msg><title>CI</title><summary><p><a href=\"https://ci.example/1\">secure</a> "
                               "<a href=\"http://ci.example/2\">plain</a> <a href=\"javascript:alert(1)\">script</a> "
                               "<a href=\"file:///etc/passwd\">local</a></p></summary><body><p>by CI</p></body></msg>"});
    store("plain", {"type=11", "body=<msg><message>just words</message></msg>"});
    store("broken", {"type=11", "body=<msg><summary>"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        render(c.id);
        KLSearchAppIntegrationCell* card = firstCell<KLSearchAppIntegrationCell>();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->appType, c.appType);
        EXPECT_EQ(card->jid, kKindsPeer);
    }
    render("links");
    KLSearchAppIntegrationCell* card = firstCell<KLSearchAppIntegrationCell>();
    ASSERT_TRUE(card && card->body);
    EXPECT_EQ(card->appType, 3);
    const ns::AttributedString& body = *card->body;
    // The addresses are collected in order, so the comparison also shows that the two rejected
    // links left no entry behind.
    std::vector<std::string> urls;
    for (const ns::Value& link : card->bodyURLsInfo) {
        urls.push_back(ns::valueFor(link.dictValue(), "url").toString());
        const ns::Dict& range = ns::valueFor(link.dictValue(), "range").dictValue();
        // The range must end within the body, or later use of it as a text position would run past
        // the end.
        EXPECT_LE(size_t(ns::valueFor(range, "location").toInt64() + ns::valueFor(range, "length").toInt64()), body.length());
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"https://ci.example/1", "http://ci.example/2"}));
    // Looks at the colour of the word's first character. `find` gives a byte offset, which serves
    // as a text position here because the card's words are plain ASCII.
    auto colourAt = [&](const char* word) {
        return hexOf(body.attributeAt(ns::ForegroundColorAttributeName, body.string().find(word)));
    };
    EXPECT_EQ(colourAt("secure"), "#2D8CFF");
    EXPECT_EQ(colourAt("plain"), "#2D8CFF");
    // The words of a rejected link stay readable; they merely keep the colour of ordinary text
    // instead of the link colour.
    EXPECT_EQ(colourAt("script"), "#333333");
    EXPECT_EQ(colourAt("local"), "#333333");
    EXPECT_EQ(hexOf(body.attributeAt(ns::ForegroundColorAttributeName, body.string().find("by CI"))), "#919191");

    // A plain message and a body that does not parse read as text.
    EXPECT_EQ(render("plain").string(), "just words\u2029");
    EXPECT_FALSE(firstCell<KLSearchAppIntegrationCell>());
    // When the markup does not parse, the raw body is shown as it is, so the message does not
    // vanish from the results.
    EXPECT_EQ(render("broken").string(), "<msg><summary>\u2029");
}

// Adds snippets to the fixture. A snippet counts as downloaded here when its archive is on disk
// with the unpacked files beside it.
class SearchSnippetKindsTest : public SearchContextKindsTest {
protected:
    // A snippet whose package is on disk, unpacked, with that property file.
    void storeSnippet(const std::string& id, const std::string& totalLines)
    {
        // The folder is named after the message, since all the snippets use the same file names
        // and would otherwise overwrite one another.
        const std::filesystem::path folder = folder_ / id;
        std::filesystem::create_directories(folder);
        const std::string archive = (folder / "code.py.zip").string();
        // The archive holds just two bytes and could not be unpacked, so the contents have to come
        // from the files written next to it.
        std::ofstream(archive) << "PK";
        std::ofstream((folder / "code.py").string()) << "print(1)\n";
        std::ofstream((folder / "code._rtf").string())
            << R"({\rtf1\ansi{\fonttbl\f0 Menlo;}\f0 line 1\par line 2\par line 3\par line 4\par line 5\par line 6})";
        // The line count is inserted as it stands, without quotes. A caller can pass `"9"` with
        // its quotes to make it a JSON string instead of a number.
        std::ofstream((folder / "code._properties").string())
            << R"({"description":"","total_lines":)" + totalLines + R"(,"type":"Python"})" << "\n";
        store(id, {"type=13", "body=[Code Snippet]", "file=99:code.py.zip", "local-path=" + archive});
    }
};

TEST_F(SearchSnippetKindsTest, ASnippetHidesItsLinesBeyondFiveOrWaitsForItsDownload)
{
    // The hidden lines are the total less five, never below zero: 12 gives 7, while 5, 3 and 0
    // give 0. The quoted 9 would give 4 if it were read as a number, but a string counts as no
    // total.
    const std::vector<std::pair<std::string, int64_t>> cases = {{"5", 0}, {"12", 7}, {"3", 0}, {"0", 0}, {"\"9\"", 0}};
    for (size_t i = 0; i < cases.size(); ++i)
        storeSnippet("s" + std::to_string(i), cases[i].first);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        render("s" + std::to_string(i));
        KLSearchCodeSnipeCell* cell = firstCell<KLSearchCodeSnipeCell>();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->linesNumber, cases[i].second);
        // Both endings are dropped: `code.py.zip` shows as `code`, and the language comes from the
        // property file.
        EXPECT_EQ(cell->fileName, "code");
        EXPECT_EQ(cell->languageName(), "Python");
        EXPECT_FALSE(cell->needShowDownloadUI());
        EXPECT_NE(cell->copyCodeSnippetContent().find("line 1"), std::string::npos);
    }

    // Not downloaded: the download starts and a placeholder waits; one the
    // core refuses shows the failed placeholder.
    store("remote", {"type=13", "body=[Code Snippet]", "file=99:code.py.zip"});
    // Cleared so that the count below covers this rendering alone; exactly one download may be
    // started.
    core().recorder().clear();
    render("remote");
    KLPTCodeSnippetPlaceholderCell* waiting = firstCell<KLPTCodeSnippetPlaceholderCell>();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->fileStatus, 0);
    EXPECT_EQ(waiting->buttonType(), 0);
    EXPECT_EQ(waiting->messageID, "remote");
    EXPECT_TRUE(waiting->image());
    EXPECT_EQ(callsNamed("DownloadFileForMessage"), 1u);

    // Without a file name the manager cannot start it.
    store("nameless", {"type=13", "body=[Code Snippet]"});
    // With no file name the placeholder is shown as failed at once, so it does not wait for a
    // download that was never started.
    render("nameless");
    KLPTCodeSnippetPlaceholderCell* failed = firstCell<KLPTCodeSnippetPlaceholderCell>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileStatus, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
}

// Three images take the three ways: the big picture is on disk, status 2; it has an address and
// its download is accepted, status 1; the download is refused, status 3. The header and picture
// cells are there in all of them.
TEST_F(SearchContextKindsTest, AnimatedImagesShowDownloadedWaitingOrFailed)
{
    const std::string big = tinyPng("big.png");
    // The file on disk is what sets this one apart. It also has an address, but with the picture
    // present it shows as downloaded.
    fire("im-content", {"giphy", "g-here", "big-path=" + big, "tags=party", "big-url=https://g.example/big.gif"});
    fire("im-content", {"giphy", "g-remote", "big-url=https://g.example/remote.gif", "url=https://g.example/small.gif"});
    fire("im-content", {"giphy", "g-refused", "big-url=https://g.example/refused.gif"});
    store("here", {"type=12", "body=[GIF]", "giphy=g-here"});
    store("remote", {"type=12", "body=[GIF]", "giphy=g-remote"});
    store("refused", {"type=12", "body=[GIF]", "giphy=g-refused"});

    render("here");
    KLPTGiphyHeaderCell* header = firstCell<KLPTGiphyHeaderCell>();
    ASSERT_TRUE(header && header->giphyData);
    EXPECT_EQ(header->giphyData->downloadStatus, 2);
    EXPECT_EQ(header->giphyData->imageLocalPath, big);
    // The title is taken from the tags; the next image has none and falls back to `Giphy`.
    EXPECT_EQ(header->title(), "party");
    KLPTGiphyImageCell* image = firstCell<KLPTGiphyImageCell>();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->image());
    EXPECT_EQ(view_->textStorage().utf16().back(), KLPTSearchMessageTextView::kParagraphSeparator);
    // The logo follows the picture, taking no click.
    KLPTIMImageCell* logo = firstCell<KLPTIMImageCell>();
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->hasNoMenu);
    EXPECT_TRUE(logo->image());

    core().recorder().clear();
    render("remote");
    header = firstCell<KLPTGiphyHeaderCell>();
    ASSERT_TRUE(header && header->giphyData);
    EXPECT_EQ(header->giphyData->downloadStatus, 1);
    EXPECT_EQ(header->title(), "Giphy");
    ASSERT_EQ(callsNamed("DownloadGiphy"), 1u);
    for (const auto& call : core().recorder().calls()) {
        if (call.name != "DownloadGiphy")
            continue;
        const ns::Dict& request = call.arguments[0].dictValue();
        // The core knows a small address and a big one for this image. The big one is requested,
        // and `nIsBigPic` must say so.
        EXPECT_EQ(ns::valueFor(request, "strUrl").toString(), "https://g.example/remote.gif");
        EXPECT_EQ(ns::valueFor(request, "strGiphyID").toString(), "g-remote");
        EXPECT_EQ(ns::valueFor(request, "nIsBigPic").toInt64(), 1);
    }
    // The placeholder stands in for the picture.
    ASSERT_TRUE(firstCell<KLPTGiphyImageCell>());
    // Pointers are compared, not contents: header and placeholder share one data object, so a
    // change of status made there is seen by both.
    EXPECT_EQ(firstCell<KLPTGiphyImageCell>()->giphyData.get(), header->giphyData.get());

    // Answering 0 makes the download call fail. The answer stays set, so this case has to come
    // after the one that needs the download to start.
    core().setAnswer("IKeloMessenger", 0, 242, ns::Value(int64_t{0}));
    render("refused");
    header = firstCell<KLPTGiphyHeaderCell>();
    ASSERT_TRUE(header && header->giphyData);
    EXPECT_EQ(header->giphyData->downloadStatus, 3);
    ASSERT_TRUE(firstCell<KLPTGiphyImageCell>());
}

// Calls `applyGiphyInfo` directly with a hand-made dictionary, because its point is values of the
// wrong type under the right keys.
TEST_F(SearchContextKindsTest, MistypedAnimatedImageInformationReadsAsEmpty)
{
    auto data = ns::make<KLPTGiphyData>();
    data->guid = "m";
    data->giphyID = "g";
    const std::string big = tinyPng("typed.png");
    // Numbers and an array stand where strings belong, and a string where the size belongs. None
    // is converted: the array's valid path is not unpacked, and `"12"` gives 0, not 12.
    view_->applyGiphyInfo(data.get(), ns::Dict{{"_tag", ns::Value(int64_t(7))},
                                               {"_bigLocalPath", ns::Value(int64_t(1))},
                                               {"_localPath", ns::Value(ns::Array{ns::Value(big)})},
                                               {"_bigPcSize", ns::Value("12")}});
    EXPECT_EQ(data->giphyString(), "Giphy");
    EXPECT_EQ(data->imageLocalPath, "");
    EXPECT_EQ(data->size(), 0);
    // Without a usable path the image counts as failed. The second call supplies a real path on
    // the same object and gets 2, so an earlier failure does not stick.
    EXPECT_EQ(data->downloadStatus, 3);
    view_->applyGiphyInfo(data.get(), ns::Dict{{"_bigLocalPath", ns::Value(big)}, {"_bigPcSize", ns::Value(-5.0)}});
    EXPECT_EQ(data->imageLocalPath, big);
    // A negative size is raised to 0, while the valid path beside it is still taken.
    EXPECT_EQ(data->size(), 0);
    EXPECT_EQ(data->downloadStatus, 2);
}

// Each cell's height is its text height plus a fixed frame, with extra for optional parts. The
// text is measured at the column width first, so the expectations hold whatever the font gives.
TEST_F(SearchContextKindsTest, SearchCellsTakeTheColumnsWidthAndTheirHeights)
{
    // 513 wide, padding 8: the column is 513 - 8 - 44.
    const ns::TextContainer* container = view_->textContainer();
    ASSERT_EQ(container->containerSize().width, 513);
    const double column = 513 - 8 - 44;
    EXPECT_EQ(searchColumnWidth(container), column);
    // Without a container there is no column to measure, and the answer is 0.
    EXPECT_EQ(searchColumnWidth(nullptr), 0);

    auto snippet = ns::make<KLSearchCodeSnipeCell>();
    snippet->initContent(ns::make<ns::AttributedString>("one\ntwo"));
    const float text = snippet->stringHeightForFixedWidth(float(column));
    // A text height of 0 would let the sums below pass without any text having been measured.
    ASSERT_GT(text, 0);
    ns::Rect frame = snippet->cellFrameForTextContainer(container, {}, {}, 0);
    EXPECT_EQ(frame, (ns::Rect{0, 0, column, text + 46.0}));
    EXPECT_EQ(snippet->cachedHeight(), text + 46);
    snippet->setNeedShowDownloadUI(true);
    // The download row adds its own height and a gap of 6 to the 46 already there.
    EXPECT_EQ(snippet->cellFrameForTextContainer(container, {}, {}, 0).size.height,
              text + 46 + KLPTCodeSnippetCell::kDownloadHeight + 6);
    snippet->isCollapsed = true;
    // Collapsed, the cell is 20 high whatever its text and download row need, but it keeps the
    // full width.
    EXPECT_EQ(snippet->cellFrameForTextContainer(container, {}, {}, 0), (ns::Rect{0, 0, column, 20}));
    // The height measured expanded stays cached.
    EXPECT_EQ(snippet->cachedHeight(), text + 46 + KLPTCodeSnippetCell::kDownloadHeight + 6);

    auto card = ns::make<KLSearchAppIntegrationCell>();
    card->body = ns::make<ns::AttributedString>("Build passed");
    const float body = card->stringHeightForFixedWidth(float(column));
    ASSERT_GT(body, 0);
    EXPECT_EQ(card->cellFrameForTextContainer(container, {}, {}, 0), (ns::Rect{0, 0, column, body + 31.0}));
    // One action is enough to add the row of buttons, which makes the card 42 higher than its body
    // and frame.
    card->actionArray = ns::Array{ns::Value(ns::Dict{{"title", ns::Value("Approve")}, {"action", ns::Value("/approve")}})};
    ASSERT_TRUE(card->hasActionButton());
    EXPECT_EQ(card->cellFrameForTextContainer(container, {}, {}, 0), (ns::Rect{0, 0, column, body + 31.0 + 42}));
    // The size is remembered as laid out, and the calls below without a container depend on it.
    EXPECT_EQ(card->cachedSize(), (ns::Size{column, body + 31.0 + 42}));
    // The action button lies inside the card.
    EXPECT_LE(ns::maxY(card->firstActionRect()), card->cellSize().height);

    // The view's drawing lays its text out again without the container:
    // the cells keep the column they were laid out in, so that the text
    // under them is drawn where it was laid out.
    EXPECT_EQ(card->cellFrameForTextContainer(nullptr, {}, {}, 0), (ns::Rect{0, 0, column, body + 31.0 + 42}));
    snippet->isCollapsed = false;
    // After expanding again the width still comes from the earlier layout, as no container is
    // given to work it out from.
    EXPECT_EQ(snippet->cellFrameForTextContainer(nullptr, {}, {}, 0).size.width, column);

    // A narrow container never gives a negative width.
    ns::TextContainer narrow(ns::Size{30, 0});
    // The container is 30 wide, less than the indent of 44 alone, so the difference is negative
    // and is held at 0.
    EXPECT_EQ(card->cellFrameForTextContainer(&narrow, {}, {}, 0).size.width, 0);
}

// Draws the cell into a recording context and checks the recorded operations, so positions can be
// compared exactly without looking at pixels.
TEST_F(SearchContextKindsTest, TheFileCardKeepsEqualMarginsAndDrawsNameAndSize)
{
    auto cell = ns::make<KLSearchFileCell>();
    cell->fileName = "a-very-long-report-name-that-goes-on-and-on-and-on-and-on-and-on-and-on.pdf";
    cell->realSize = 2048;
    cell->status = 1;
    auto draw = [&](const ns::Rect& frame) {
        auto context = ns::GraphicsContext::create(view_->bounds().size, true);
        ns::GraphicsContext::push(context);
        cell->drawWithFrame(frame, view_.get(), 0);
        ns::GraphicsContext::pop();
        return context->flattenedOps();
    };
    // From x 52, 480 wide in a 513 view: narrowed to 513 - 104.
    std::vector<ns::DrawOp> ops = draw({52, 10, 480, 40});
    // The left margin of 52 is repeated on the right: 513 - 2 * 52 = 409, and 52 + 409 = 461
    // leaves 52 free. The height of 40 is kept in the frame although the card is drawn 70 high.
    EXPECT_EQ(cell->cellFrame(), (ns::Rect{52, 10, 513 - 104, 40}));
    EXPECT_TRUE(cell->actionAreas().empty());
    ASSERT_TRUE(cell->image());
    const ns::Size icon = cell->image()->size();
    // These pointers lead into `ops`, which therefore must stay unchanged and alive until the last
    // check that uses them.
    const ns::DrawOp::FillPath* box = nullptr;
    const ns::DrawOp::StrokePath* edge = nullptr;
    std::vector<const ns::DrawOp::Text*> texts;
    const ns::DrawOp::Image* drawnIcon = nullptr;
    // The first fill, stroke and image are taken as the card, its edge and its icon. All texts are
    // kept, since their number and order are checked: the name, then the size.
    for (const ns::DrawOp& op : ops) {
        if (!box)
            box = op.as<ns::DrawOp::FillPath>();
        if (!edge)
            edge = op.as<ns::DrawOp::StrokePath>();
        if (const auto* text = op.as<ns::DrawOp::Text>())
            texts.push_back(text);
        if (!drawnIcon)
            drawnIcon = op.as<ns::DrawOp::Image>();
    }
    ASSERT_TRUE(box && edge && drawnIcon);
    // 70 high whatever the line gave, inset by a point.
    EXPECT_EQ(box->path->bounds(), (ns::Rect{53, 11, 513 - 104 - 2, 68}));
    EXPECT_EQ(hexOf(ns::Value(edge->color)), "#EDEDF4");
    // The icon starts 21 from the card's left edge and is centred in the 70 points drawn, not in
    // the 40 of the line.
    EXPECT_EQ(drawnIcon->rect, (ns::Rect{52 + 21, 10 + (70 - icon.height) / 2, icon.width, icon.height}));
    ASSERT_EQ(texts.size(), 2u);
    // The name starts 32 plus the icon's width from the card's edge, which is 11 past the icon
    // because the icon itself starts at 21.
    const double nameX = 52 + icon.width + 32;
    EXPECT_EQ(texts[0]->text->string(), cell->fileName);
    // With this width the name ends 22 before the card's right edge whatever the icon's width: 32
    // + (409 - 54) = 387 of 409. The long name is passed on whole and must fit by the way it is
    // drawn.
    EXPECT_EQ(texts[0]->rect, (ns::Rect{nameX, 10 + (70 - icon.height) / 2, 513 - 104 - icon.width - 54, 18}));
    EXPECT_EQ(texts[1]->text->string(), "2 KB");
    EXPECT_EQ(texts[1]->rect.origin.y, texts[0]->rect.origin.y + 18);
    EXPECT_EQ(texts[1]->rect.origin.x, nameX);
    // Worked out, the limit is 52 + 409 - 15 + 6 = 452, so the size line stays inside the card,
    // which ends at 461.
    EXPECT_LE(texts[1]->rect.origin.x + texts[1]->rect.size.width, 52 + (513 - 104) - 15 + 6);

    // Neither path nor name: the empty card only.
    auto bare = ns::make<KLSearchFileCell>();
    auto context = ns::GraphicsContext::create(view_->bounds().size, true);
    ns::GraphicsContext::push(context);
    bare->drawWithFrame({10, 0, 200, 70}, view_.get(), 0);
    ns::GraphicsContext::pop();
    // Fills and strokes are the only operations allowed, so neither an icon nor an empty text is
    // drawn.
    for (const ns::DrawOp& op : context->flattenedOps())
        EXPECT_TRUE(op.kind() == ns::DrawOp::Kind::FillPath || op.kind() == ns::DrawOp::Kind::StrokePath) << op.describe();
}

// The table is keyed by the part's type and by whether it comes first. First parts mostly get 16
// points before them, and the final row shows that type 40 is treated like types 2 and 7 when
// first.
TEST_F(SearchContextKindsTest, AppCardStylesFollowTheSearchColumn)
{
    struct Case {
        unsigned type;
        bool first;
        double indent;
        double before;
        double after;
        double lineSpacing;
        ns::LineBreakMode lineBreak;
    };
    const auto wrap = ns::LineBreakMode::WordWrapping;
    const std::vector<Case> cases = {
        {0, true, 0, 16, 0, 0, wrap},    {0, false, 44, 4, 4, 0, wrap},  {1, true, 0, 16, 0, 0, wrap},
        {6, true, 0, 16, 0, 0, wrap},    {6, false, 0, 0, 0, 0, ns::LineBreakMode::TruncatingTail},
        {3, true, 66, 11, 0, 0, wrap},   {3, false, 66, 4, 0, 0, wrap},  {2, true, 66, 16, 0, 0, wrap},
        {2, false, 66, 12, 0, 0, wrap},  {13, false, 66, 12, 0, 0, wrap}, {7, true, 66, 16, 0, 0, wrap},
        {7, false, 66, 3, 4, 0, wrap},   {8, false, 66, 10, 0, 4, wrap}, {12, false, 66, 6, 0, 0, wrap},
        {15, false, 66, 12, 0, 0, wrap}, {40, true, 66, 16, 0, 0, wrap},
    };
    // The card starts without a head. The table's cases do not need one, and the check after the
    // loop depends on its absence.
    KLSearchAppData card;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.first ? " first" : " later"));
        const ns::Ref<ns::ParagraphStyle> style = card.paragraphStyleForType(c.type, c.first);
        EXPECT_EQ(style->alignment, ns::TextAlignment::Natural);
        EXPECT_EQ(style->firstLineHeadIndent, c.indent);
        EXPECT_EQ(style->headIndent, c.indent);
        EXPECT_EQ(style->paragraphSpacingBefore, c.before);
        EXPECT_EQ(style->paragraphSpacing, c.after);
        EXPECT_EQ(style->lineSpacing, c.lineSpacing);
        EXPECT_EQ(style->lineBreakMode, c.lineBreak);
    }
    // A later sub-head gets 3 points before only under a head.
    EXPECT_EQ(card.paragraphStyleForType(1, false)->paragraphSpacingBefore, 0);
    EXPECT_EQ(card.paragraphStyleForType(1, false)->headIndent, 44);
    // An empty head item is enough, since the spacing depends on a head being there and not on
    // what it says.
    card.head = ns::make<KLCommonAppHeadItem>();
    EXPECT_EQ(card.paragraphStyleForType(1, false)->paragraphSpacingBefore, 3);
}

TEST_F(SearchContextKindsTest, AppCardsAreTheirTextAndDrawTheirSideBarsAtTheColumn)
{
    store("card", {"type=14", "body=card"});
    store("empty", {"type=14", "body=no card here"});
    std::string error;
    auto card = simcore::parseCardTemplate(
        R"({"body": [{"kind": 1, "text": "Deploy done"},
                     {"kind": 6, "barColor": "12AB0000", "body": [{"kind": 1, "text": "quoted words"}]}]})",
        error);
    // Stops here with the parser's own message, as the card is moved into the core next and must
    // not be used after that.
    ASSERT_TRUE(card) << error;
    // The template is filed under the conversation and the message id, and has to be in place
    // before the message is rendered. The message called `empty` gets none.
    core().messenger().commonAppService().setTemplate(kKindsPeer, "card", std::move(card));

    const ns::TextStorage& text = render("card");
    EXPECT_NE(text.string().find("Deploy done"), std::string::npos);
    EXPECT_NE(text.string().find("quoted words"), std::string::npos);
    EXPECT_EQ(text.utf16().back(), KLPTSearchMessageTextView::kParagraphSeparator);
    // The view hands out the base type. The cast shows that it built the search column's own
    // model, the one whose styles are checked above.
    auto* data = dynamic_cast<KLSearchAppData*>(view_->commonAppData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->messageID, "card");
    ASSERT_TRUE(data->hasSplitSideBar());
    const size_t quoted = text.string().find("quoted words");
    const auto style = text.attributeAt(ns::ParagraphStyleAttributeName, quoted).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(style);
    EXPECT_GE(style->headIndent, 44);

    // The same card again keeps its model.
    render("card");
    // `render` clears the view first, so the same pointer shows that the model is kept across
    // clearing and not rebuilt for a message already known.
    EXPECT_EQ(view_->commonAppData(), data);

    bool bar = false;
    for (const ns::DrawOp& op : background()) {
        const auto* fill = op.as<ns::DrawOp::FillPath>();
        // The bar's colour was given as `12AB0000` and is drawn as `#AB0000`, so the two leading
        // digits do not appear in the colour compared here. Other fills in the background are
        // skipped.
        if (!fill || hexOf(ns::Value(fill->color)) != "#AB0000")
            continue;
        bar = true;
        const ns::Rect rect = fill->path->bounds();
        // The bar starts at the column's indent of 44 and is 4 wide, so it stands at the edge of
        // the column and not at the edge of the view.
        EXPECT_EQ(rect.origin.x, 44);
        EXPECT_EQ(rect.size.width, 4);
        EXPECT_GT(rect.size.height, 2);
    }
    // Without this flag the loop would pass when no bar was drawn at all, as its checks run only
    // for a matching fill.
    EXPECT_TRUE(bar);

    // A message without a card reads as its text, and draws no bar.
    EXPECT_EQ(render("empty").string(), "no card here\u2029");
    // The same view has just drawn the bar for the other message, so this also shows that the
    // earlier card leaves nothing behind in the background.
    for (const ns::DrawOp& op : background()) {
        const auto* fill = op.as<ns::DrawOp::FillPath>();
        EXPECT_FALSE(fill && hexOf(ns::Value(fill->color)) == "#AB0000");
    }
}

} // namespace
} // namespace ptuitest
