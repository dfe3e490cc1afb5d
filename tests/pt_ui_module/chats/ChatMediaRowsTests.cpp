// Pictures, files, call records, bot cards and app cards as the rows of a
// real message list render them from messages of the simulated core, and
// what the pointer does over them: the file status table and its row
// buttons, the picture download rules, the call-record looks and join
// address, the bot card's styles and app type, the app card from the row
// model, click dispatch to card buttons, link hover with its tool tip, and
// cursor rectangles.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLCommonAppEditViewCtrl.h"
#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIMgr.h"
#include "phone/KLCallHistoryHelper.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLPTTimedChatSperatorCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "support/TinyPng.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Format.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"
#include "ns/TextStorage.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>

namespace ptuitest {
namespace {

// This address does double duty: store() files messages under it as the session and open() shows
// that session, and it is also the default sender, so a row counts as received unless kMe is
// passed.
constexpr const char* kAnn = "ann@xmpp.corvane.example";
constexpr const char* kMe = "demo.user@xmpp.corvane.example";

// Gives its tests a connected peer and a scratch folder, so a message can point at a file that
// really exists or at a path that does not. The card and pointer fixtures further down derive from
// it.
class ChatMediaRowsTest : public MessageListTest {
protected:
    void SetUp() override
    {
        // The base comes first because connectWithPeer(), the core and the window all belong to
        // it.
        MessageListTest::SetUp();
        connectWithPeer(kAnn, "Ann Lee");
        // The process id keeps test processes running at the same time out of each other's folder.
        // Tests within one process reuse the name, which works because TearDown() removes the
        // folder each time.
        folder_ = std::filesystem::temp_directory_path() / ("media-rows-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        localFile_ = (folder_ / "here.pdf").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on disk before a row looks for it. Its content is not a real PDF; the tests need it to
        // exist. Adding ".gone" to the path gives one that does not.
        std::ofstream(localFile_) << "pdf";
    }
    void TearDown() override
    {
        // The folder is removed last, so the paths held by rows and cells stay valid while the
        // base takes the list down.
        MessageListTest::TearDown();
        std::filesystem::remove_all(folder_);
    }
    void store(const std::string& id, const std::vector<std::string>& fields, const std::string& sender = kAnn)
    {
        storeIn(kAnn, id, fields, sender);
    }
    KLChatSessionContentViewCtrl* open() { return openList(kAnn); }
    // Counts the recorded core calls of that name whose first argument, read as text, is the given
    // id. The count runs from the last clear() of the recorder, so a test clears it just before
    // the step it wants to measure.
    size_t callsNamed(const std::string& name, const std::string& firstArgument)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().calls()) {
            // A call without arguments is skipped before arguments[0] is read.
            if (call.name == name && !call.arguments.empty() && call.arguments[0].toString() == firstArgument)
                ++count;
        }
        return count;
    }


    std::filesystem::path folder_;
    std::string localFile_;
};

// Runs in three passes: store the whole table, move the sending rows to state 1 and render them
// again, then compare every cell, its spoken text and its buttons. A last pass switches resuming
// off and checks three rows again.
TEST_F(ChatMediaRowsTest, FileStatusFollowsMessageStateTransferLocalCopyAndResume)
{
    // A row of the table gives what the message says, whether its file is on disk and who sent it,
    // and then the status expected. For instance s4 and s4gone share state 2 and transfer 4; with
    // the file present the status is 2, without it 10.
    struct Case {
        const char* id;
        int state;
        int transfer;
        bool local;
        bool mine;
        int64_t status;
    };
    // Unchanged rows keep the status a cell is made with (0). A list pages
    // in its latest 20 messages.
    const std::vector<Case> cases = {
        {"up1", 1, 1, true, true, 1},      {"up3", 1, 3, true, true, 5},      {"up3gone", 1, 3, false, true, 3},
        {"up4", 1, 4, false, true, 2},     {"up9", 1, 9, true, true, 0},      {"s0", 2, 0, true, true, 10},
        {"s4", 2, 4, true, true, 2},       {"s4gone", 2, 4, false, true, 10}, {"s10", 2, 10, true, true, 6},
        {"s12", 2, 12, true, true, 9},     {"s13", 2, 13, true, true, 7},
        {"s13gone", 2, 13, false, true, 10}, {"s18", 2, 18, true, true, 2},   
        {"r12", 3, 12, true, false, 9},    {"r15", 3, 15, true, false, 0},
        {"r15gone", 3, 15, false, false, 10}, {"mine7", 7, 4, true, true, 2}, {"theirs7", 7, 10, true, false, 6},
        {"failed", 4, 0, true, true, 3},   {"notSent", 6, 0, true, true, 4},
    };
    // Resuming is switched on before the list opens, since the statuses below are read from cells
    // rendered with this setting. up3 shows it: 5 with resuming on, 3 once it is off.
    fire("im-set", {"messenger", "file-resume=1"});
    // A message still sending joins the list as the composer puts it there:
    // it is listed sent, then its state becomes 1.
    for (const Case& c : cases)
        store(c.id,
              {"type=10", "body=[File]", "file=2048:doc.pdf", "state=" + std::to_string(c.state == 1 ? 2 : c.state),
               "transfer=" + std::to_string(c.transfer), "local-path=" + (c.local ? localFile_ : localFile_ + ".gone")},
              c.mine ? kMe : kAnn);
    // The table holds exactly 20 messages, as many as the list pages in. One more case would push
    // up1, the oldest, out of the list, and the checks on it would fail.
    KLChatSessionContentViewCtrl* list = open();
    for (const Case& c : cases) {
        if (c.state != 1)
            continue;
        // Stops the test here if the row was not listed, because the next line goes through its
        // node and row model without a check.
        ASSERT_TRUE(textOf(list, c.id)) << c.id;
        // The state is written straight into the row's message and no event is fired, so the row
        // has to be told to render again with updateContent().
        KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID(c.id))->messageInfo()->m_msgState = 1;
        textOf(list, c.id)->updateContent();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The cell is looked up after the rendering above, not kept from before it, so the checks
        // do not depend on updateContent() reusing the same cell.
        KLPTFileCell* cell = cellOf<KLPTFileCell>(list, c.id);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->status, c.status);
        EXPECT_EQ(cell->fileName, "doc.pdf");
        // A screen reader hears what the status offers.
        static const std::map<int64_t, const char*> kSpoken = {
            {1, "Uploading"},      {2, "Click to open"},  {3, "Click to retry"},  {4, "Click to resend"},
            {5, "Upload paused"},  {6, "Downloading"},    {7, "Click to open"},   {8, "Click to retry"},
            {9, "Download paused"}, {10, "Click to download"}};
        // Status 0 has no entry in the table, and then the spoken status must be empty. up9 and
        // r15 take this path.
        const auto spoken = kSpoken.find(c.status);
        const std::string heard = textOf(list, c.id)->accessibilityLabel();
        EXPECT_EQ(textOf(list, c.id)->fileCellAccessibilityString(), spoken == kSpoken.end() ? "" : spoken->second);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The status text after the second comma is left to the check above.
        EXPECT_EQ(heard.rfind(KXBundleHelper::localizedString("File") + ", doc.pdf, ", 0), 0u) << heard;
        EXPECT_TRUE(cell->isFileTransferResumeEnabled);
        // The row's buttons show while the transfer runs or is paused.
        KLChatMsgItemView* row = rowView(list, c.id);
        // Paused transfers count as running here: 1 and 6 are moving, 5 and 9 are paused, and in
        // all four the row offers both cancelling and pausing or resuming.
        const bool running = c.status == 1 || c.status == 5 || c.status == 6 || c.status == 9;
        EXPECT_EQ(row->cancelBtn()->isHidden(), !running);
        EXPECT_EQ(row->pauseResumeBtn()->isHidden(), !running);
        if (running) {
            const bool paused = c.status == 5 || c.status == 9;
            // The tool tip names what a click would do, not the present state, so a paused
            // transfer says "Resume".
            EXPECT_EQ(row->pauseResumeBtn()->toolTip(), KXBundleHelper::localizedString(paused ? "Resume" : "Pause"));
        }
    }
    // An upload registers its cell's animation; a finished send takes it off.
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    EXPECT_TRUE(animations->isCellAnimation("up1", kAnn, false, false));
    EXPECT_FALSE(animations->isCellAnimation("s4", kAnn, false, false));
    // Without resuming, a stalled upload retries and a stalled download is 8 (mine) or 10 (theirs).
    fire("im-set", {"messenger", "file-resume=0"});
    // Nothing but the setting has changed for these rows: up3 goes from 5 to 3, s12 from 9 to 8
    // and r12 from 9 to 10. Each is rendered again and its cell fetched anew before the
    // comparison.
    for (const auto& [id, status] : {std::pair{"up3", 3}, std::pair{"s12", 8}, std::pair{"r12", 10}}) {
        textOf(list, id)->updateContent();
        EXPECT_EQ(cellOf<KLPTFileCell>(list, id)->status, status) << id;
    }
}

// The percentage reported by the upload wins when there is one; otherwise the ratio is the
// transferred bytes as a share of the file size, kept within 0 to 100.
TEST_F(ChatMediaRowsTest, FileRatioComesFromUploadPercentElseTransferredShare)
{
    // Worked through: "percent" gives 42 although 900 of 1000 bytes would be 90. "share" gives 333
    // * 100 / 1000 = 33. "capped" would be 500 and is held at 100. "empty" has size 0 and must
    // give 0 instead of dividing by it.
    struct Case {
        const char* id;
        std::vector<std::string> fields;
        int64_t ratio;
    };
    const std::vector<Case> cases = {
        {"percent", {"upload=42:0:0:0", "file=1000:a.bin", "transferred=900"}, 42},
        {"share", {"file=1000:a.bin", "transfer=10", "transferred=333"}, 33},
        {"capped", {"file=1000:a.bin", "transfer=10", "transferred=5000"}, 100},
        {"empty", {"file=0:a.bin", "transfer=10", "transferred=50"}, 0},
        // An upload still running at 100 starts its bar again.
        {"restart", {"upload=100:0:0:0", "file=1000:a.bin", "transfer=1"}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> fields{"type=10", "body=[File]"};
        fields.insert(fields.end(), c.fields.begin(), c.fields.end());
        store(c.id, fields, kMe);
    }
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(textOf(list, "restart"));
    // The row is stored without a state and has to become 1, still sending, for the restart rule
    // to apply. Until then its 100 percent is not that of a running upload.
    KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("restart"))->messageInfo()->m_msgState = 1;
    textOf(list, "restart")->updateContent();
    for (const Case& c : cases) {
        KLPTFileCell* cell = cellOf<KLPTFileCell>(list, c.id);
        ASSERT_TRUE(cell) << c.id;
        EXPECT_EQ(cell->ratio, c.ratio) << c.id;
        // One side is made a std::string so that the texts are compared; two const char pointers
        // would compare addresses.
        EXPECT_EQ(cell->realSize, c.id == std::string("empty") ? 0u : 1000u) << c.id;
    }
}

// Five messages cover the ways a picture row can start out: with a preview on disk, with nothing
// on disk, as kind 6 with and without its file, and as a failed send. The spinner and the recorded
// download calls tell which path each took.
TEST_F(ChatMediaRowsTest, PicturesShowPreviewElseFileElseWaitForTheirDownload)
{
    const std::string picture = (folder_ / "p.png").string();
    // Unlike here.pdf this has to be a real image, because the cell and the attachment are
    // expected to hold a decoded picture.
    testsupport::writeTinyPng(picture);
    store("preview", {"type=1", "body=[Image]", "preview-path=" + picture, "preview-downloaded=1"});
    store("missing", {"type=1", "body=[Image]"});
    store("sticker", {"type=6", "body=[Image]"});
    store("stickerHere", {"type=6", "body=[Image]", "downloaded=1", "local-path=" + picture});
    store("failedSend", {"type=5", "body=[Image]", "state=4"});
    // Cleared between storing and opening, so the download calls counted below come from the rows
    // being rendered.
    core().recorder().clear();
    KLChatSessionContentViewCtrl* list = open();

    KLPTIMImageCell* shown = cellOf<KLPTIMImageCell>(list, "preview");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->image());
    EXPECT_EQ(shown->previewPath, picture);

    // Nothing on disk: an empty cell, an automatic-download check and the spinner.
    KLPTIMImageCell* waiting = cellOf<KLPTIMImageCell>(list, "missing");
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->image());
    EXPECT_EQ(waiting->fileStatus, 0);
    // At least one call is asked for, not exactly one, since a row may be rendered more than once.
    // The sticker's zero further down is exact, because there any call at all would be wrong.
    EXPECT_GE(callsNamed("CheckAutoDownloadForMessage", "missing"), 1u);
    EXPECT_TRUE(textOf(list, "missing")->isDoAnimation());
    // Kind 6 is downloaded at once, never asked about.
    EXPECT_GE(callsNamed("DownloadFileForMessage", "sticker"), 1u);
    EXPECT_EQ(callsNamed("CheckAutoDownloadForMessage", "sticker"), 0u);
    // A downloaded kind 6 is a file wrapper, not a cell.
    KLChatMsgItemTextView* stickerHere = textOf(list, "stickerHere");
    // This attachment carries a file wrapper and an image but no cell, so the usual cellOf()
    // lookup would find nothing. The test reads the attachment attribute of character 0 instead.
    EXPECT_FALSE(stickerHere->currentTextAttachmentCell());
    auto attachment =
        stickerHere->textStorage().attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
    ASSERT_TRUE(attachment);
    // The cast fails for a plain file wrapper; only KLPTFileWrapper carries the filePath that is
    // checked next.
    auto* wrapper = dynamic_cast<KLPTFileWrapper*>(attachment->fileWrapper().get());
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->filePath, picture);
    EXPECT_EQ(wrapper->preferredFilename(), "p.png");
    // The picture itself shows, at its size, so a click reaches it.
    EXPECT_EQ(stickerHere->rectOfCharacterAtIndex(0).size.width, 1);
    EXPECT_TRUE(attachment->image());
    // A failed send: no spinner, status 8; a timed-out picture the same.
    EXPECT_EQ(cellOf<KLPTIMImageCell>(list, "failedSend")->fileStatus, 8);
    EXPECT_FALSE(textOf(list, "failedSend")->isDoAnimation());
    KLChatMsgItemInfo* late = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("missing"));
    // This is the row that showed status 0 and a spinner above. With the timeout set on its
    // message and one more rendering it must change to 8 and stop spinning, with no event from the
    // core.
    late->messageInfo()->isTimeout = true;
    textOf(list, "missing")->updateContent();
    EXPECT_EQ(cellOf<KLPTIMImageCell>(list, "missing")->fileStatus, 8);
    EXPECT_FALSE(textOf(list, "missing")->isDoAnimation());
}

// The links are set on the row's item by hand, as a list of dictionaries, and updateUI() turns
// them into one cell that holds every preview. Heights, text and drawn images are then read from
// that cell.
TEST_F(ChatMediaRowsTest, LinkPreviewsShowAsOneCellWithTheirDownloadedPictures)
{
    const std::string picture = (folder_ / "page.png").string();
    const std::string favicon = (folder_ / "icon.png").string();
    testsupport::writeTinyPng(picture);
    testsupport::writeTinyPng(favicon);
    store("link", {"body=Look at https://corvane.example/a"});
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemView* view = rowView(list, "link");
    ASSERT_TRUE(view);
    KLChatMsgItemContentView* content = view->contentView();
    // Builds the dictionary for one link. The two paths decide whether pictures appear: a path
    // with no file behind it, or an empty one, leaves that picture out.
    auto link = [](const char* title, const std::string& image, const std::string& icon) {
        return ns::Value(ns::Dict{{"siteName", ns::Value(std::string("Corvane"))},
                                  {"title", ns::Value(std::string(title))},
                                  {"desc", ns::Value(std::string("About it"))},
                                  {"imagePath", ns::Value(image)},
                                  {"faviconPath", ns::Value(icon)}});
    };
    // Looked up again on each use, because setting other links and updating may replace the cell,
    // and an old pointer would then dangle.
    auto previewCell = [&] {
        return dynamic_cast<KLPTURLPreviewCell*>(content->linkePreviewView()->currentTextAttachmentCell());
    };
    // Links and the expanded flag go in before updateUI(), and the height is read after it, so the
    // height covers the preview.
    view->item()->setLinks(ns::Array{link("A page", picture, favicon)});
    view->item()->setIsExpanded(true);
    content->updateUI();
    const float one = content->fitHeight();
    KLPTURLPreviewCell* cell = previewCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(content->linkePreviewView()->textStorage().length(), 1u) << "the text is the one cell";
    ASSERT_EQ(cell->previews().size(), 1u);
    // The pictures on disk were marked downloaded and are drawn.
    EXPECT_TRUE(cell->previews()[0].picture);
    EXPECT_TRUE(cell->previews()[0].favicon);
    // The cell's text is site name, title and description joined by line breaks; it is also what
    // the view's dump reports as shown.
    EXPECT_EQ(cell->stringValue(), "Corvane\nA page\nAbout it");
    EXPECT_NE(content->linkePreviewView()->dumpSummary().find("shown=\"Corvane\\nA page\\nAbout it\""), std::string::npos);
    // Draws the preview into a recording context of the view's own size. The scope makes that
    // context the current one for drawRect() and ends with the lambda; the returned context keeps
    // the operations, so they can be counted.
    auto draw = [&] {
        ns::View* preview = content->linkePreviewView();
        auto context = ns::GraphicsContext::create(preview->bounds().size, preview->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        preview->drawRect(preview->bounds());
        return context;
    };
    EXPECT_EQ(draw()->payloadsOf<ns::DrawOp::Image>().size(), 2u) << "favicon and picture";
    // The cell spans the preview's width and grows by a second preview; a
    // picture not yet downloaded is not drawn.
    EXPECT_EQ(content->linkePreviewView()->cellFrameForCharacterAtIndex(0).size.height, cell->heightForWidth(
        content->linkePreviewView()->cellFrameForCharacterAtIndex(0).size.width));
    // The second link names a picture that is not on disk and has no favicon. It must add height
    // but no image, so the number of drawn images stays at two.
    view->item()->setLinks(ns::Array{link("A page", picture, favicon), link("Another", picture + ".gone", "")});
    content->updateUI();
    EXPECT_GT(content->fitHeight(), one);
    ASSERT_TRUE(previewCell());
    ASSERT_EQ(previewCell()->previews().size(), 2u);
    EXPECT_FALSE(previewCell()->previews()[1].picture);
    EXPECT_EQ(draw()->payloadsOf<ns::DrawOp::Image>().size(), 2u);
}

// One message is stored per call type from 50 to 55, and each cell is compared with its text, its
// icon and its declined mark. The join address comes from the call history, not from the message.
TEST_F(ChatMediaRowsTest, CallRecordsShowTheirTextIconAndJoinAddress)
{
    // The key is what is looked up in the string table. Some keys are readable English and some
    // begin with LN_; either way the cell must show the looked-up text.
    struct Case {
        int type;
        const char* key;
        const char* icon;
    };
    const std::vector<Case> cases = {
        {50, "Missed Call", "miss_call_icon"},
        {51, "LN_Call_Accepted_35364", "Incoming_call_icon"},
        {52, "Incoming Call - Declined", "Incoming_call_icon"},
        {53, "LN_Call_Incoming_35364", "Incoming_call_icon"},
        {54, "LN_Call_Canceled_46215", "Incoming_call_icon"},
        {55, "LN_is_Outgoint_Call_54635", "outgoing_call_icon"},
    };
    // The history entry is tied to the message by "guid-50", the same guid the first stored record
    // gets below. It has to exist before the list renders that row. The other records get no
    // entry, which is why call51 has an empty address.
    KXLoader::sharedInstance()->callHistoryHelper()->addMeetingCallHistory(kAnn, "81234567890", true, 1, false,
                                                                           "guid-50", ns::Date());
    for (const Case& c : cases)
        store("call" + std::to_string(c.type), {"type=" + std::to_string(c.type), "body=call", "guid=guid-" + std::to_string(c.type)});
    KLChatSessionContentViewCtrl* list = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string id = "call" + std::to_string(c.type);
        KLPTMissCallCell* cell = cellOf<KLPTMissCallCell>(list, id);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->message, KXBundleHelper::localizedString(c.key));
        EXPECT_FALSE(cell->message.empty());
        // A lookup that finds nothing could hand the key back, and then the comparison above would
        // pass with the raw key on both sides. Refusing texts that begin with LN_ catches that.
        EXPECT_EQ(cell->message.rfind("LN_", 0), std::string::npos);
        EXPECT_EQ(cell->isDeclined, c.type == 52);
        ASSERT_TRUE(cell->image());
        EXPECT_EQ(cell->image()->size(), KXBundleHelper::getImageByName(c.icon)->size());
        // An image without a name is let through here, and then only the size comparison above
        // speaks for the icon.
        EXPECT_EQ(cell->image()->name().empty() ? std::string(c.icon) : cell->image()->name(), c.icon);
        EXPECT_EQ(textOf(list, id)->UIType(), KLChatMsgItemTextView::kUITypeCallRecord);
    }
    // The number of the history entry ends up behind "/j/" in the address, which shows that the
    // record was found by its guid.
    EXPECT_NE(cellOf<KLPTMissCallCell>(list, "call50")->url.find("/j/81234567890"), std::string::npos);
    EXPECT_EQ(cellOf<KLPTMissCallCell>(list, "call51")->url, "");
}

// The markup is rendered to one attributed string: summary, then body, then footer, each closed by
// a paragraph separator. Font size and colour are sampled in each part to show that it has its own
// style.
TEST_F(ChatMediaRowsTest, BotCardsStyleSummaryBodyAndFooterAndDropItemsAfterTheFooter)
{
    store("bot", {"type=11",
                  "body=<msg><templateId>{6D1D4AC6-3689-44eb-9E2C-3CCED0EC0943}</templateId>"
                  "<title>CI<img src=\"http://insecure.example/p.png\"/></title>"
                  "<summary><p>Build <a href=\"https://ci.example/1\">#1</a></p></summary>"
                  "<body><p>passed<footer>by CI</footer>dropped</p></body></msg>"});
    store("other", {"type=11", "body=<msg><templateId>{nope}</templateId><title>T</title><body><p>x</p></body></msg>"});
    // Only what rendering asks of the core is of interest, since the last loop searches every
    // recorded call for the picture's host.
    core().recorder().clear();
    KLChatSessionContentViewCtrl* list = open();
    KLPTAppIntegrationCell* card = cellOf<KLPTAppIntegrationCell>(list, "bot");
    ASSERT_TRUE(card && card->body);
    // The template id picks the app type: the known id in "bot" gives 1, and the unknown one in
    // "other" falls back to 3.
    EXPECT_EQ(card->appType, 1);
    EXPECT_EQ(cellOf<KLPTAppIntegrationCell>(list, "other")->appType, 3);
    // A reference into the card, not a copy, so it is valid only while this row is not rendered
    // again.
    const ns::AttributedString& body = *card->body;
    // "dropped" stands after the footer in the same paragraph and must not appear; the footer ends
    // what is shown.
    EXPECT_EQ(body.string(), "Build #1\u2029passed\u2029by CI\u2029");
    auto fontAt = [&](size_t i) { return body.attributeAt(ns::FontAttributeName, i).objectAs<ns::Font>(); };
    auto colourAt = [&](size_t i) { return hexOf(body.attributeAt(ns::ForegroundColorAttributeName, i)); };
    EXPECT_EQ(fontAt(0)->pointSize(), 14);
    EXPECT_EQ(colourAt(0), "#333333");
    // "Build " takes characters 0 to 5, so 6 is the "#" of the link text "#1".
    EXPECT_EQ(colourAt(6), "#2D8CFF");  // the link
    const size_t passed = body.string().find("passed");
    EXPECT_EQ(fontAt(passed)->pointSize(), 13);
    EXPECT_EQ(colourAt(passed), "#919191");
    const size_t footer = body.string().find("by CI");
    EXPECT_EQ(fontAt(footer)->pointSize(), 12);
    EXPECT_EQ(colourAt(footer), "#3A3C3E");
    // The one link of the summary is listed with its address, apart from the text, which shows
    // only "#1".
    ASSERT_EQ(card->bodyURLsInfo.size(), 1u);
    EXPECT_EQ(ns::valueFor(card->bodyURLsInfo[0].dictValue(), "url").toString(), "https://ci.example/1");
    auto paragraph = body.attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->paragraphSpacing, 10);
    EXPECT_EQ(card->jid, kAnn);
    // The title picture is fetched only from an https address.
    EXPECT_EQ(card->imageURL, "http://insecure.example/p.png");
    // The address is kept on the card all the same; what must not happen is a request for it.
    // Searching the whole description of each call finds one whatever the call is named and
    // wherever the address is passed.
    for (const auto& call : core().recorder().calls())
        EXPECT_EQ(call.description().find("insecure.example"), std::string::npos) << call.description();
}

// A card with a text of four runs, two of them links, and a row of two buttons. The runs joined
// give exactly the text. "Approve" has no style and "Off" has style 3, so one card serves the
// tests of both kinds of button.
constexpr const char* kCardJson = R"({
  "body": [
    {"kind": 1, "text": "See the page or mail us",
     "runs": [{"text": "See "}, {"text": "the page", "hyperlink": "https://docs.corvane.example/page"},
              {"text": " or "}, {"text": "mail us", "mailto": "builds@corvane.example"}]},
    {"kind": 5, "eventID": "a1", "actions": [{"text": "Approve", "value": "yes"}, {"text": "Off", "value": "no", "style": 3}]}
  ]
})";

// Adds card messages to the rows. A card needs two parts under one id: a message of type 14 in the
// session and a template given to the core's card service.
class ChatCardRowTest : public ChatMediaRowsTest {
protected:
    // Call this before open(), as the tests do, so that the row finds its template when it is
    // first rendered. A failed ASSERT in here ends only this helper; the test goes on with the
    // failure recorded.
    void setCard(const std::string& id, const std::string& json)
    {
        std::string error;
        auto card = simcore::parseCardTemplate(json, error);
        ASSERT_TRUE(card) << error;
        // The service takes over the parsed card, so it must not be used here after the move.
        core().messenger().commonAppService().setTemplate(kAnn, id, std::move(card));
    }
    // The character of the first attachment whose cell passes the test.
    template <class Pred>
    static long cellIndex(KLChatMsgItemTextView* text, Pred pred)
    {
        // Walks the text one character at a time and returns the index of the first match, or -1.
        // The index is the one that the hover and rectangle methods of the text view take.
        const ns::TextStorage& storage = text->textStorage();
        for (size_t i = 0; i < storage.length(); ++i) {
            auto a = storage.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            // An attachment may have no cell, as with pictures shown through a file wrapper, so
            // the cell is checked before the test is handed its pointer.
            if (a && a->attachmentCell() && pred(a->attachmentCell().get()))
                return long(i);
        }
        return -1;
    }
    // The row of a card of kCardJson in a shown list, and the character of
    // its enabled button ("Approve").
    KLChatMsgItemTextView* openButtonCard(KLChatSessionContentViewCtrl*& list, long& approve)
    {
        store("card", {"type=14", "body=card"});
        setCard("card", kCardJson);
        list = open();
        KLChatMsgItemTextView* text = textOf(list, "card");
        // The index stays -1 when the row or the button is not found, and the tests check it
        // before they use it. Leaving out style 3 and "more" buttons makes "Approve" the only
        // match.
        approve = text ? cellIndex(text, [](ns::TextAttachmentCell* c) {
            auto* b = dynamic_cast<KLPTCommonAppButtonCell*>(c);
            return b && b->style != 3 && !b->isMoreButton;
        }) : -1;
        return text;
    }
    // A click at the middle of a character, in the view's coordinates.
    static ns::Point pointOf(KLChatMsgItemTextView* text, long index)
    {
        // The index must be a found one: -1 turned into size_t would be a huge number. The
        // rectangle is converted to the view's coordinates, which is what onMouseUpAtPoint() is
        // given.
        const ns::Rect r = text->inView(text->rectOfCharacterAtIndex(size_t(index)));
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
};

TEST_F(ChatCardRowTest, TheRowShowsItsCardAndAnUnsupportedOneAsItsSentence)
{
    store("card", {"type=14", "body=card"});
    store("old", {"type=14", "body=card"});
    setCard("card", kCardJson);
    setCard("old", R"({"unsupported": true, "body": []})");
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* text = textOf(list, "card");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->UIType(), KLChatMsgItemTextView::kUITypeAppMessage);
    EXPECT_NE(text->textStorage().string().find("See the page or mail us"), std::string::npos);
    // The model is kept in the row: a second render reuses it.
    KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("card"));
    // Holding a reference keeps the first model alive through the second rendering. Without it a
    // new model could be put at the freed address, and the pointer comparison would pass by
    // chance.
    ns::Ref<KLCommonAppData> model = row->commonAppData().objectAs<KLCommonAppData>();
    ASSERT_TRUE(model);
    text->updateContent();
    EXPECT_EQ(row->commonAppData().objectAs<KLCommonAppData>().get(), model.get());
    // The sentence for an unsupported card has the peer's name filled in, so the expected text is
    // built from the same string table entry and "Ann Lee".
    const std::string sentence =
        ns::str::formatv(KXBundleHelper::localizedString("LN_%@_UnsuportCommonApp_62410"), std::string("Ann Lee"));
    EXPECT_EQ(textOf(list, "old")->textStorage().string(), sentence);
    EXPECT_EQ(sentence.find("LN_"), std::string::npos);
    EXPECT_EQ(hexOf(textOf(list, "old")->textStorage().attributeAt(ns::ForegroundColorAttributeName, 0)), "#3A3C3E");
}

// One card is taken through clicks, hovering and cursor rectangles in turn. The style-3 button
// serves as the counterexample in each part: it sends nothing, does not light up and gets no hand.
TEST_F(ChatCardRowTest, ButtonsSendTheirCommandExceptStyleThreeAndLinksLightUpWithTheirAddress)
{
    KLChatSessionContentViewCtrl* list = nullptr;
    long approve = -1;
    KLChatMsgItemTextView* text = openButtonCard(list, approve);
    ASSERT_TRUE(text);
    const long off = cellIndex(text, [](ns::TextAttachmentCell* c) {
        auto* b = dynamic_cast<KLPTCommonAppButtonCell*>(c);
        return b && b->style == 3;
    });
    // Both indexes are checked before pointOf() turns them into positions.
    ASSERT_GE(approve, 0);
    ASSERT_GE(off, 0);
    core().recorder().clear();
    // The style-3 button is clicked first, while the recorder is still empty, so any call to the
    // card service at this point can only come from it.
    text->onMouseUpAtPoint(pointOf(text, off));
    EXPECT_EQ(core().recorder().callsTo("ICommonAppService", 0, 12).size(), 0u);
    text->onMouseUpAtPoint(pointOf(text, approve));
    size_t sent = 0;
    for (const auto& call : core().recorder().calls()) {
        if (call.name != "SendButtonCommand")
            continue;
        ++sent;
        // The command has to carry the message id, the event id of the action row, the button's
        // value and its label. All four are searched for in the call's description, so their order
        // does not matter.
        const std::string said = call.description();
        for (const char* part : {"card", "a1", "yes", "Approve"})
            EXPECT_NE(said.find(part), std::string::npos) << said;
    }
    EXPECT_EQ(sent, 1u);
    // A style-3 button lights up never, the other does.
    EXPECT_FALSE(text->checkUpdateTextInfoAtIndex(off, true, nullptr));
    text->mouseMoveAtIndex(approve);
    // The cell is fetched again through the attachment at that character, so this checks the cell
    // now in the text and not an older one.
    EXPECT_TRUE(dynamic_cast<KLPTCommonAppButtonCell*>(text->textStorage()
                                                           .attributeAt(ns::AttachmentAttributeName, size_t(approve))
                                                           .objectAs<ns::TextAttachment>()
                                                           ->attachmentCell()
                                                           .get())
                    ->isHover);

    // Over a link: underlined in 0E71EB with its address shown; moving
    // within it keeps it lit; leaving the card switches it off.
    const std::string shown = text->textStorage().string();
    // string() is UTF-8 but the text view counts in UTF-16 units. The part before the word is
    // converted and its length taken as the index; a byte offset would come out too high after any
    // character outside ASCII.
    const long page = long(ns::str::toUtf16(shown.substr(0, shown.find("the page"))).size());
    const long mail = long(ns::str::toUtf16(shown.substr(0, shown.find("mail us"))).size());
    auto underline = [&](long i) {
        return hexOf(text->textStorage().attributeAt(ns::UnderlineColorAttributeName, size_t(i)));
    };
    text->mouseMoveAtIndex(page);
    EXPECT_EQ(underline(page), "#0E71EB");
    EXPECT_TRUE(KLTooltipMgr::sharedMgr().isTooltipShowingWith("https://docs.corvane.example/page"));
    // Still inside "the page", whose first character is checked again: a move within a link must
    // not switch it off.
    text->mouseMoveAtIndex(page + 2);
    EXPECT_EQ(underline(page), "#0E71EB");
    // Goes from one link directly to the other, with no exit between, so the move itself has to
    // clear the first underline and replace the tool tip.
    text->mouseMoveAtIndex(mail);
    EXPECT_NE(underline(page), "#0E71EB");
    EXPECT_EQ(underline(mail), "#0E71EB");
    EXPECT_TRUE(KLTooltipMgr::sharedMgr().isTooltipShowingWith("builds@corvane.example"));
    text->mouseExistedInRobotMessage();
    EXPECT_NE(underline(mail), "#0E71EB");
    EXPECT_FALSE(KLTooltipMgr::sharedMgr().isShowing());
    // The remembered index must go back to -1, or the view would still hold a character as hovered
    // after the pointer has left.
    EXPECT_EQ(text->lastHoverIndex(), -1);

    // Hand cursors: the links and every button but the style-3 one.
    text->discardCursorRects();
    // The old rectangles are discarded first, so that the list checked below holds only what this
    // one call adds.
    text->resetCursorRects();
    // Tests the middle of the character, the same point a click would use, against every
    // rectangle. Overlaps do no harm: one hit is enough.
    auto covered = [&](long i) {
        const ns::Point p = pointOf(text, i);
        for (const auto& rect : text->cursorRects()) {
            if (ns::pointInRect(p, rect.rect))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(covered(page));
    EXPECT_TRUE(covered(approve));
    EXPECT_FALSE(covered(off));
}

// The two kinds of row get their cursor in different ways: a file row has it as an attribute on
// its character and adds no rectangles, while a text row adds rectangles for its links.
TEST_F(ChatCardRowTest, FileRowsHaveNoCursorRectanglesAndTextRowsCoverLinks)
{
    store("file", {"type=10", "body=[File]", "file=10:a.txt"});
    store("text", {"body=see https://corvane.example/x now"});
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* file = textOf(list, "file");
    KLChatMsgItemTextView* text = textOf(list, "text");
    ASSERT_TRUE(file && text);
    file->discardCursorRects();
    file->resetCursorRects();
    EXPECT_TRUE(file->cursorRects().empty());
    EXPECT_TRUE(file->textStorage().attributeAt(ns::CursorAttributeName, 0).isNumber());
    text->discardCursorRects();
    text->resetCursorRects();
    EXPECT_FALSE(text->cursorRects().empty());
}

// The popover belongs to a timed wait over a name, and each move within the name restarts it. The
// user manager records whose profile is shown and which view it is anchored to.
TEST_F(ChatCardRowTest, TheProfilePopoverOpensOnlyOnceThePointerRestsOnAName)
{
    store("card", {"type=14", "body=card"});
    setCard("card", R"({"body": [{"kind": 1, "text": "Ask Ann Lee now",
        "runs": [{"text": "Ask "}, {"text": "Ann Lee", "linkToJid": "ann@xmpp.corvane.example"}, {"text": " now"}]}]})");
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* text = textOf(list, "card");
    ASSERT_TRUE(text);
    KLUserManager* users = KLPTUIMgr::UIMgr()->userManager();
    ASSERT_TRUE(users);
    const std::string shown = text->textStorage().string();
    const long name = long(ns::str::toUtf16(shown.substr(0, shown.find("Ann Lee"))).size());
    ASSERT_GE(name, 0);
    // At the first check 0.5 s have passed since the pointer reached the name, but only 0.25 s
    // since it last moved, so nothing may show yet. At the second check it has rested for 0.55 s
    // and the profile must be open.
    text->mouseMoveAtIndex(name);
    runFor(0.25);
    // Moving on within the name starts the wait again.
    text->mouseMoveAtIndex(name + 3);
    runFor(0.25);
    EXPECT_NE(users->shownProfileUserId(), kAnn);
    runFor(0.3);
    EXPECT_EQ(users->shownProfileUserId(), kAnn);
    EXPECT_EQ(users->shownProfileAnchor(), text);
}

// The registered cell animation is what remembers the click. When the row is rendered with its
// file present, that mark is used up and the file goes to the opener, which lets the picture
// through and holds back the script.
TEST_F(ChatMediaRowsTest, APictureClickedBeforeItsDownloadOpensOnArrivalOnlyThroughTheGuardedOpener)
{
    const std::string picture = (folder_ / "p.png").string();
    const std::string script = (folder_ / "run.sh").string();
    std::ofstream(picture) << "png";
    // Both messages claim to be images of type 1; only the path tells the script from the picture.
    std::ofstream(script) << "#!/bin/sh";
    store("pic", {"type=1", "body=[Image]"});
    store("trap", {"type=1", "body=[Image]"});
    KLChatSessionContentViewCtrl* list = open();
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    // The shared workspace runs on a recording backend in these tests, so an opened file is noted
    // down and not launched. Earlier events are cleared so that the counts start from zero.
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(backend);
    backend->clearEvents();
    for (const auto& [id, path] : {std::pair{"pic", picture}, std::pair{"trap", script}}) {
        // The click registered the cell's animation; then the file arrives.
        animations->addImageCellTimerWithSessionID(kAnn, id, false, false);
        fire("im-set", {"message", kAnn, id, "downloaded=1", "local-path=" + path});
        KLChatMsgItemInfo* row = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID(id));
        // The row's own message is given the same values as the core's, so that the rendering that
        // follows sees the file as arrived.
        row->messageInfo()->m_isFileDownloaded = true;
        row->messageInfo()->m_localFilePath = path;
        textOf(list, id)->updateContent();
        // The mark goes in both cases, even for the script that is not opened, so a later
        // rendering has no click left to act on.
        EXPECT_FALSE(animations->isCellAnimation(id, kAnn, false, false)) << id;
    }
    const std::vector<std::string> opened = backend->openedFiles();
    // Exactly one opening is expected although the row may be rendered several times.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), picture), 1);
    // Someone else's script is never run.
    EXPECT_EQ(std::count(opened.begin(), opened.end(), script), 0);
}

// Both cards hold a file entry that is clicked in the same way; they differ in the scheme of the
// address. The https one goes to the opener as a URL, the file one goes nowhere.
TEST_F(ChatCardRowTest, ACardFileOpensOnlyAWebAddressThroughTheOpener)
{
    store("web", {"type=14", "body=card"});
    store("local", {"type=14", "body=card"});
    setCard("web", R"({"body": [{"kind": 4, "resourceUrl": "https://files.corvane.example/log.txt",
        "info": {"title": {"text": "build.log"}}}]})");
    setCard("local", R"({"body": [{"kind": 4, "resourceUrl": "file:///etc/passwd",
        "info": {"title": {"text": "passwd"}}}]})");
    KLChatSessionContentViewCtrl* list = open();
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(backend);
    backend->clearEvents();
    for (const char* id : {"web", "local"}) {
        KLChatMsgItemTextView* text = textOf(list, id);
        ASSERT_TRUE(text) << id;
        const long file = cellIndex(text, [](ns::TextAttachmentCell* c) { return dynamic_cast<KLPTCommonAppFileCell*>(c); });
        ASSERT_GE(file, 0) << id;
        text->onMouseUpAtPoint(pointOf(text, file));
    }
    // Comparing the whole list shows at once that the web address was opened once and that the
    // file address was not opened as a URL. The next line rules out that it was opened as a file.
    EXPECT_EQ(backend->openedURLs(), std::vector<std::string>{"https://files.corvane.example/log.txt"});
    EXPECT_TRUE(backend->openedFiles().empty());
}

// Two short fields are laid side by side in a table. The middle of a character in the second field
// has to lead back to that character's index, and a point outside the table to -1.
TEST_F(ChatCardRowTest, AShortFieldTableFindsTheCharacterOfTheCellUnderThePoint)
{
    store("grid", {"type=14", "body=card"});
    store("plain", {"type=14", "body=card"});
    setCard("grid", R"({"body": [{"kind": 3, "eventID": "f1", "fields": [
        {"key": "Branch", "text": "main", "short": true}, {"key": "Owner", "text": "Ann", "short": true}]}]})");
    setCard("plain", kCardJson);
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* grid = textOf(list, "grid");
    ASSERT_TRUE(grid);
    const std::string shown = grid->textStorage().string();
    const size_t owner = shown.find("Ann");
    ASSERT_NE(owner, std::string::npos);
    const long index = long(ns::str::toUtf16(shown.substr(0, owner)).size());
    const ns::Rect r = grid->rectOfCharacterAtIndex(size_t(index));
    EXPECT_EQ(grid->indexInTextTableAtPoint({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}), index);
    EXPECT_EQ(grid->indexInTextTableAtPoint({-50, -50}), -1);
    // A card without a table of short fields answers none.
    KLChatMsgItemTextView* plain = textOf(list, "plain");
    EXPECT_EQ(plain->indexInTextTableAtPoint(pointOf(plain, 1)), -1);
}

// A message text view whose cells' own handlers (built with those cells)
// say which one a pointer event reached, and with which cell.
class PointerTextView : public KLChatMsgItemTextView {
public:
    using KLChatMsgItemTextView::KLChatMsgItemTextView;
    // What the pointer reached, in order, as handler name and cell. The cell pointers are for
    // comparison only and are not owned here; the view's text or the test holds the cells.
    std::vector<std::pair<std::string, ns::TextAttachmentCell*>> reached;
    // The answer the download handler gives. The dispatch acts on it: a loading state is shown
    // only when the download was accepted.
    bool snippetManagerAccepts = false;

    // These overrides note the call and do not pass it on to the base, so a click opens no menu,
    // starts no download and plays no sound. What is tested is the choice of handler alone.
    void onGiphyCellAtPoint(ns::Point, ns::TextAttachmentCell* cell, long) override { note("giphy", cell); }
    bool downloadCodeSnippetZipFile(const std::string&, const std::string&) override
    {
        // This handler is not given a cell, so null is noted; the test skips the cell comparison
        // for it.
        note("snippet-download", nullptr);
        return snippetManagerAccepts;
    }
    void updateCodeSnippetLoadingUI(KLMessageAdapter*, ns::TextAttachmentCell* cell) override { note("snippet-loading", cell); }
    void onCodeSnippetMouseUpAtPoint(ns::Point, ns::TextAttachmentCell* cell, long) override { note("snippet", cell); }
    void onImageMouseUpAtCell(ns::TextAttachmentCell* cell) override { note("image", cell); }
    void onFileCellMouseUpAtPoint(ns::Point, KLPTFileCell* cell, long) override { note("file", cell); }
    void onVoiceCellMouseUp(ns::TextAttachmentCell* cell) override { note("voice", cell); }
    void showCommonAppMenuInCell(ns::TextAttachmentCell* cell, long) override { note("menu", cell); }
    void onMouseMoveOnFileCell(KLPTFileCell* cell) override { note("file-move", cell); }
    void onMouseEnteredOnFileCell(bool entered, KLPTFileCell* cell) override
    {
        // Entering and leaving arrive through one method and are told apart by its flag, so they
        // are noted under two names.
        note(entered ? "file-entered" : "file-exited", cell);
    }

private:
    void note(const char* what, ns::TextAttachmentCell* cell) { reached.emplace_back(what, cell); }
};

// A cell that changes when the pointer leaves its text.
class ExitingCell : public KLPTBaseTextAttachmentCell {
public:
    bool wantsExit = true;
    int exits = 0;
    bool shouldUpdateWhenExit() const override { return wantsExit; }
    void mouseExisted() override { ++exits; }
};

// Shows a single cell in a text view that is not part of a list, so that any cell kind can be put
// under the pointer without a message that would produce it.
class MessagePointerTest : public ChatMediaRowsTest {
protected:
    // A text view of a message of that type showing one cell, on top of
    // the window's content.
    PointerTextView* showCell(ns::Ref<ns::TextAttachmentCell> cell, int32_t type = 10)
    {
        auto message = ns::make<KLMessageAdapter>();
        message->m_msgType = type;
        message->sessionID = kAnn;
        message->m_msgID = "m";
        auto item = ns::make<KLChatMsgItemInfo>();
        item->setMessageInfo(message);
        auto view = ns::make<PointerTextView>(ns::Rect{20, 20, 400, 200});
        view->setMessageInfo(item);
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(cell);
        // The text is replaced after the message info is set, so character 0 is the given cell
        // whatever the message itself would show.
        view->textStorage().setAttributedString(*ns::AttributedString::withAttachment(attachment));
        // The former view is taken out before the new one goes in at the same place; otherwise it
        // would still lie in the window under the pointer.
        if (view_)
            view_->removeFromSuperview();
        view_ = view;
        window_->contentView()->addSubview(view);
        runFor(0.1);
        // The view stays alive through view_, so the returned pointer is good until the next
        // showCell() or TearDown().
        return view.get();
    }
    // The pointer onto the middle of the view's first character, or off it.
    void pointAtCell(KLChatMsgItemTextView* view, bool onto, bool thenRun = true)
    {
        // Moves the application's pointer and does not call a handler, so entering, moving and
        // leaving go through the window's own tracking. With thenRun false the run loop is not
        // turned, which lets a caller look at needsDisplay() before a redraw can reset it.
        const ns::Rect r = view->inView(view->rectOfCharacterAtIndex(0));
        const ns::Point inView = onto ? ns::Point{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}
                                      : ns::Point{-200, -200};
        ns::Window* window = view->window();
        // The point goes from the view to the window, which is what converting to a null view
        // means, and from there to the screen.
        ns::Application::shared().moveMouseTo(window->convertPointToScreen(view->convertPointToView(inView, nullptr)));
        if (thenRun)
            runFor(0.05);
    }
    static ns::Point middleOfCell(KLChatMsgItemTextView* view)
    {
        const ns::Rect r = view->inView(view->rectOfCharacterAtIndex(0));
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
    void TearDown() override
    {
        // The view is removed before the base teardown because the window it sits in belongs to
        // the base.
        if (view_)
            view_->removeFromSuperview();
        view_ = nullptr;
        ChatMediaRowsTest::TearDown();
    }
    ns::Ref<PointerTextView> view_;
};

// Each case puts one kind of cell on screen, clicks its middle and compares the full list of
// handlers reached. An empty list means that the click must do nothing.
TEST_F(MessagePointerTest, AClickGoesToTheHandlerOfTheCellKindUnderIt)
{
    struct Case {
        const char* name;
        // A factory and not a ready cell, so each case builds its cell only when its turn comes.
        std::function<ns::Ref<ns::TextAttachmentCell>()> make;
        bool snippetManagerAccepts;
        std::vector<std::string> reached;
    };
    auto placeholder = [](int64_t status) {
        // The status is captured by value, because the returned factory runs long after this
        // parameter is gone. The button factory below does the same.
        return [status] {
            auto cell = ns::make<KLPTCodeSnippetPlaceholderCell>();
            cell->fileStatus = status;
            return ns::Ref<ns::TextAttachmentCell>(cell);
        };
    };
    auto button = [](unsigned style, bool more) {
        return [style, more] {
            auto cell = ns::make<KLPTCommonAppButtonCell>();
            cell->name = "Go";
            cell->style = style;
            cell->isMoreButton = more;
            return ns::Ref<ns::TextAttachmentCell>(cell);
        };
    };
    // A failed snippet has status 8: the click asks for the download, and the loading state
    // follows only if that is accepted. With status 6 the same cell ignores the click. A "more"
    // button opens the menu, but not in style 3.
    const std::vector<Case> cases = {
        {"giphy header", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTGiphyHeaderCell>()); }, false, {"giphy"}},
        {"giphy image", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTGiphyImageCell>()); }, false, {"giphy"}},
        {"failed snippet, accepted", placeholder(8), true, {"snippet-download", "snippet-loading"}},
        {"failed snippet, refused", placeholder(8), false, {"snippet-download"}},
        {"snippet still loading", placeholder(6), true, {}},
        {"snippet", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTCodeSnippetCell>()); }, false, {"snippet"}},
        {"picture", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTIMImageCell>()); }, false, {"image"}},
        {"file", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTFileCell>()); }, false, {"file"}},
        {"voice", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTIMVoiceCell>()); }, false, {"voice"}},
        {"select", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTCommonAppSelectCell>()); }, false, {"menu"}},
        {"more button", button(0, true), false, {"menu"}},
        {"disabled more button", button(3, true), false, {}},
        {"timed separator", [] { return ns::Ref<ns::TextAttachmentCell>(ns::make<KLPTTimedChatSperatorCell>()); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::Ref<ns::TextAttachmentCell> cell = c.make();
        PointerTextView* view = showCell(cell);
        // Has to follow showCell(), which makes a new view with the flag at its default, and
        // precede the click that reads it.
        view->snippetManagerAccepts = c.snippetManagerAccepts;
        view->onMouseUpAtPoint(middleOfCell(view));
        std::vector<std::string> names;
        for (const auto& [name, reachedCell] : view->reached) {
            names.push_back(name);
            if (reachedCell) {
                EXPECT_EQ(reachedCell, cell.get()) << name;
            }
        }
        EXPECT_EQ(names, c.reached);
    }
    // My picture sent as a file (a plain attachment with its file and
    // picture) opens through the guarded opener when the file is there.
    auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(backend);
    backend->clearEvents();
    const std::string picture = (folder_ / "mine.png").string();
    testsupport::writeTinyPng(picture);
    // The absent path is tried first and the real one second. Both rounds show the same image, so
    // the click always lands on a picture and only the file's presence differs.
    for (const std::string& path : {picture + ".gone", picture}) {
        // The cell is null because the text is replaced a few lines down by an attachment with a
        // file wrapper; this call is there for the view and its message of type 6.
        PointerTextView* view = showCell(nullptr, 6);
        view->setIsMe(true);
        auto wrapper = ns::make<KLPTFileWrapper>();
        wrapper->filePath = path;
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setFileWrapper(wrapper);
        attachment->setImage(ns::Image::fromFile(picture));
        // The bounds give the picture 40 by 40 points, so that the click in its middle has
        // something to hit.
        attachment->setBounds({0, 0, 40, 40});
        view->textStorage().setAttributedString(*ns::AttributedString::withAttachment(attachment));
        view->onMouseUpAtPoint(middleOfCell(view));
        EXPECT_TRUE(view->reached.empty());
    }
    // One entry in all: the round with the absent file opened nothing.
    EXPECT_EQ(backend->openedFiles(), std::vector<std::string>{picture});
}

// File cells have their own enter, move and exit handlers. Other cells are asked through
// shouldUpdateWhenExit() whether they care about the pointer leaving, and the view is redrawn only
// if they do.
TEST_F(MessagePointerTest, ThePointerOverAFileCellReachesItsHoverAndOtherCellsRedrawWhenItLeaves)
{
    auto file = ns::make<KLPTFileCell>();
    PointerTextView* view = showCell(file);
    pointAtCell(view, true);
    pointAtCell(view, false);
    std::vector<std::string> names;
    for (const auto& [name, cell] : view->reached) {
        names.push_back(name);
        EXPECT_EQ(cell, file.get()) << name;
    }
    // Entering, moving over the cell, leaving.
    ASSERT_FALSE(names.empty());
    // Only the first, the last and the presence of a move are fixed, because the number of moves
    // in between depends on the event handling.
    EXPECT_EQ(names.front(), "file-entered");
    EXPECT_NE(std::find(names.begin(), names.end(), "file-move"), names.end());
    EXPECT_EQ(names.back(), "file-exited");

    // Another cell is told of the pointer leaving only when it asks, and
    // the view is drawn again then.
    for (bool wants : {true, false}) {
        auto other = ns::make<ExitingCell>();
        other->wantsExit = wants;
        PointerTextView* shown = showCell(other, 1);
        pointAtCell(shown, true);
        // The run loop is left alone here: turning it could draw the view and reset needsDisplay()
        // before the check.
        pointAtCell(shown, false, false);
        EXPECT_EQ(other->exits, wants ? 1 : 0) << wants;
        EXPECT_EQ(shown->needsDisplay(), wants) << wants;
        EXPECT_TRUE(shown->reached.empty());
    }
    // Over a plain text message, moving reaches no cell.
    auto plain = ns::make<KLPTFileCell>();
    // The same kind of cell as in the first part, but in a message of type 0. The message type,
    // not the cell, decides whether moves are passed on.
    PointerTextView* text = showCell(plain, 0);
    pointAtCell(text, true);
    for (const auto& [name, cell] : text->reached)
        EXPECT_NE(name, "file-move");
}

// The view's dump gives the card in a short readable form, and the test follows it through
// folding, a new rendering and unfolding, with the row height measured along the way. Then it
// clicks the pencil of the editable field.
TEST_F(ChatCardRowTest, AGroupArrowFoldsItsFilesAndAPencilOpensTheFieldEditor)
{
    store("card", {"type=14", "body=card"});
    setCard("card", R"({"body": [{"kind": 1, "text": "main", "editable": true, "eventID": "e1"},
        {"kind": 4, "resourceUrl": "https://files.corvane.example/a.log", "size": 12, "info": {"title": {"text": "a.log"}}}]})");
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* text = textOf(list, "card");
    KLChatMsgItemView* row = rowView(list, "card");
    ASSERT_TRUE(text && row);
    auto reading = [&] {
        const std::string dump = text->dumpSummary();
        // Cuts out the value between the quotes. The 7 is the length of the searched text, from
        // its leading space to its opening quote; the value ends at the next quote. A dump without
        // a card reads as empty.
        const size_t at = dump.find(" card=\"");
        return at == std::string::npos ? std::string() : dump.substr(at + 7, dump.find('"', at + 7) - at - 7);
    };
    // The arrow reads {v} when the group is open and {>} when it is folded, and the file entry is
    // present only in the open form.
    const std::string open = "main{edit} / 1 Attachment{v} / {file a.log,12 bytes -> https://files.corvane.example/a.log}";
    EXPECT_EQ(reading(), open);
    // The row's height as the list lays it out.
    auto height = [&] {
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        return outline->rectOfRow(outline->rowForItem(list->getNodeByMessageID("card"))).size.height;
    };
    const double tall = height();
    // Searched anew for each click, since folding and unfolding rebuild the text and the arrow may
    // move.
    auto arrow = [&] { return cellIndex(text, [](ns::TextAttachmentCell* c) { return dynamic_cast<KLPTCommonAppExpandCell*>(c); }); };
    text->onMouseUpAtPoint(pointOf(text, arrow()));
    EXPECT_EQ(reading(), "main{edit} / 1 Attachment{>}");
    // The text changes at once, but the list measures the row later, so the run loop has to turn
    // before the height is read.
    runFor(0.5);
    EXPECT_LT(height(), tall) << "the row is measured again";
    // Rendered again, the group stays folded; a second click opens it.
    text->updateContent();
    EXPECT_EQ(reading(), "main{edit} / 1 Attachment{>}");
    text->onMouseUpAtPoint(pointOf(text, arrow()));
    EXPECT_EQ(reading(), open);
    runFor(0.5);
    // Must be exactly the former height, so that repeated folding does not let the row grow or
    // shrink.
    EXPECT_EQ(height(), tall);

    const long pencil = cellIndex(text, [](ns::TextAttachmentCell* c) { return dynamic_cast<KLPTCommonAppActionCell*>(c); });
    ASSERT_GE(pencil, 0);
    text->onMouseUpAtPoint(pointOf(text, pencil));
    // The editor belongs to the shared chat manager, not to the row, so it is fetched there after
    // the click.
    KLCommonAppEditViewCtrl* editor = KLNewCommonAPI::chatMgr()->commonAppEditViewCtrl();
    ASSERT_TRUE(editor && editor->textView());
    EXPECT_TRUE(editor->textView()->window());
    EXPECT_EQ(editor->textView()->string(), "main");
    // Ends the edit, so that the shared editor is not left open for the tests that follow.
    editor->cancelButtonClick(nullptr);
}

// Elsewhere a button waits for the mouse to be released. With the starred flag on the row, the
// press alone has to send the command, so the test sends only presses.
TEST_F(ChatCardRowTest, APressInAStarredPanelRowAlreadyClicks)
{
    KLChatSessionContentViewCtrl* list = nullptr;
    long approve = -1;
    KLChatMsgItemTextView* text = openButtonCard(list, approve);
    ASSERT_TRUE(text);
    ASSERT_GE(approve, 0);
    ns::Window* window = text->window();
    ASSERT_TRUE(window);
    const ns::Point inWindow = text->convertPointToView(pointOf(text, approve), nullptr);
    KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("card"));
    // The ordinary row goes first: its press must send nothing, which shows that the single
    // command in the second round comes from the flag.
    for (bool starredPanel : {false, true}) {
        item->setIInfoFlag(starredPanel ? KLChatMsgItemInfo::kInfoFlagSessionStarred : 0);
        core().recorder().clear();
        // The pointer is put at the same place as the event, so code that asks for the pointer's
        // position and code that reads the event agree.
        ns::Application::shared().moveMouseTo(window->convertPointToScreen(inWindow));
        ns::Ref<ns::Event> press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, inWindow, window);
        text->mouseDown(*press);
        size_t sent = 0;
        for (const auto& call : core().recorder().calls())
            sent += call.name == "SendButtonCommand" ? 1 : 0;
        EXPECT_EQ(sent, starredPanel ? 1u : 0u) << starredPanel;
    }
    // The row's flag is put back, so that teardown meets an ordinary row.
    item->setIInfoFlag(0);
}

// The three rows show the same words. A hand appears where the digits are marked as a number, by
// an attribute in the text row and by a "sip" run in the card, and not where they are mere digits.
TEST_F(ChatCardRowTest, PhoneNumbersGetHandCursorsInTextAndInCardsThatHaveThem)
{
    store("text", {"body=call 555 0100 now"});
    store("sip", {"type=14", "body=card"});
    store("nosip", {"type=14", "body=card"});
    setCard("sip", R"({"body": [{"kind": 1, "text": "call 555 0100 now",
        "runs": [{"text": "call "}, {"text": "555 0100", "sip": "5550100"}, {"text": " now"}]}]})");
    setCard("nosip", R"({"body": [{"kind": 1, "text": "call 555 0100 now"}]})");
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemTextView* text = textOf(list, "text");
    ASSERT_TRUE(text);
    // A number marked in plain text (the renderer of numbers marks them so).
    const std::string body = text->textStorage().string();
    const size_t at = body.find("555");
    ASSERT_NE(at, std::string::npos);
    // The text is plain ASCII, so the byte offset found above is also the character index. The 8
    // covers "555 0100" with its space.
    text->textStorage().addAttribute(KLCommonAppKeys::kPhoneNumber, ns::Value(std::string("5550100")), ns::Range{at, 8});
    struct Case {
        const char* id;
        bool covered;
    };
    for (const Case& c : {Case{"text", true}, Case{"sip", true}, Case{"nosip", false}}) {
        SCOPED_TRACE(c.id);
        KLChatMsgItemTextView* view = textOf(list, c.id);
        ASSERT_TRUE(view);
        const std::string shown = view->textStorage().string();
        const long number = long(ns::str::toUtf16(shown.substr(0, shown.find("555"))).size());
        view->discardCursorRects();
        view->resetCursorRects();
        bool covered = false;
        for (const auto& rect : view->cursorRects())
            covered = covered || ns::pointInRect(pointOf(view, number + 4), rect.rect);
        EXPECT_EQ(covered, c.covered);
    }
}

// Two voice messages, one on disk and one not, are compared for their cell and their download
// check. After that a file row is highlighted and its frame colour read from the drawing.
TEST_F(ChatMediaRowsTest, VoiceClipsShowTheirCellAndFileRowsLightUpUnderThePointer)
{
    store("heard", {"type=2", "body=[Voice]", "downloaded=1", "local-path=" + localFile_});
    store("new", {"type=2", "body=[Voice]"});
    store("file", {"type=10", "body=[File]", "file=2048:doc.pdf"});
    core().recorder().clear();
    KLChatSessionContentViewCtrl* list = open();
    KLChatMsgItemInfo* heardRow = KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID("heard"));
    // The length is set on the row's message by hand and needs another rendering to reach the
    // cell. It comes out as 7 in the cell and as 7" in the drawn text.
    heardRow->messageInfo()->m_audioLength = 7;
    textOf(list, "heard")->updateContent();
    KLPTIMVoiceCell* heard = cellOf<KLPTIMVoiceCell>(list, "heard");
    ASSERT_TRUE(heard);
    EXPECT_EQ(textOf(list, "heard")->UIType(), KLChatMsgItemTextView::kUITypeVoice);
    EXPECT_TRUE(heard->isDownloaded);
    EXPECT_EQ(heard->type, 2);
    EXPECT_EQ(heard->messageID, "heard");
    EXPECT_EQ(heard->length, 7u);
    EXPECT_EQ(heard->path, localFile_);
    // A clip already on disk must not ask the core about downloading; the new one must ask at
    // least once.
    EXPECT_EQ(callsNamed("CheckAutoDownloadForMessage", "heard"), 0u);
    KLPTIMVoiceCell* fresh = cellOf<KLPTIMVoiceCell>(list, "new");
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(fresh->isDownloaded);
    EXPECT_GE(callsNamed("CheckAutoDownloadForMessage", "new"), 1u);
    // Draws the view into a recording context and joins the texts. The bar after each one prevents
    // a match that runs from one drawn text into the next.
    auto drawnTexts = [](ns::View* view) {
        auto context = ns::GraphicsContext::create(view->bounds().size, view->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view->drawRect(view->bounds());
        std::string all;
        for (const auto& op : context->payloadsOf<ns::DrawOp::Text>())
            all += op.text->string() + "|";
        return all;
    };
    EXPECT_NE(drawnTexts(textOf(list, "heard")).find("7\""), std::string::npos);

    // The row's hover reaches the file cell, which is drawn again at once.
    KLChatMsgItemView* row = rowView(list, "file");
    KLPTFileCell* file = cellOf<KLPTFileCell>(list, "file");
    ASSERT_TRUE(row && file);
    // Reads the colour of the first stroked path, which here is the cell's frame, or "none" when
    // nothing was stroked, so a frame that is not drawn fails the comparison instead of reading an
    // empty list.
    auto frameColour = [&] {
        KLChatMsgItemTextView* view = textOf(list, "file");
        auto context = ns::GraphicsContext::create(view->bounds().size, view->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view->drawRect(view->bounds());
        const auto strokes = context->payloadsOf<ns::DrawOp::StrokePath>();
        return strokes.empty() ? std::string("none") : strokes.front().color->hexString();
    };
    for (bool hovered : {true, false}) {
        // The highlight is set on the row, not on the cell, so this also checks that the row hands
        // it down.
        row->setHighlighted(hovered);
        EXPECT_EQ(file->isHovered, hovered);
        // Checked before frameColour() draws the view itself, so a pending redraw would still show
        // here.
        EXPECT_FALSE(textOf(list, "file")->needsDisplay()) << "redrawn at once";
        EXPECT_EQ(frameColour(), hovered ? "#0E71EB" : "#EDEDF4");
    }
}

} // namespace
} // namespace ptuitest
