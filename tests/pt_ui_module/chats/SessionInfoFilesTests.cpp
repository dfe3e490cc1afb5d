// The session information panel's images and files sections through a
// session's view and the simulated core: the local answer and the server's,
// 30 rows then "View All …" or the retention notice, new shares placed by
// time, changes in place, removals, deletes, and the file notifications.
#include "pt_ui_module/chats/SessionInfoFixture.h"

#include "chats/session_info/cells/KLChatsGroupInfoFileCellView.h"
#include "chats/session_info/cells/KLChatsTimedSpearatorView.h"
#include "main_window/widgets/KLChatToolTipMgr.h"
#include "main_window/widgets/KLChatToolTipWindow.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLPTTimedChatSperatorCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"

namespace ptuitest {
namespace {

using Types = std::vector<uint64_t>;
using Ids = std::vector<std::string>;

// Times are in milliseconds. `file` adds n * 1000, so f0 is shared at 1'600'000'000'000 and f30 at
// 1'600'000'030'000. The base is large enough that an offset below zero, such as the -5 used
// further down, still gives a valid time.
constexpr int64_t kBaseTime = 1'600'000'000'000;

// Two kinds of helper work together here. Some change the simulated core or fire its events, the
// others read what the panel's tree nodes hold. Setting a file in the core with "im-set" leaves a
// filled panel as it was; an "im-callback" event or a posted notification then makes the panel
// look again. Tests keep these two steps apart so that each effect can be tied to its event.
class SessionInfoFilesTest : public SessionInfoTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it brings up the signed-in module, which `myJID`
        // needs, and it clears the call recorder, so `queries` counts from zero in each test.
        SessionInfoTest::SetUp();
        me_ = KLNewCommonAPI::myJID();
        // Tests start with a retention period in force, so an uncut section that has content ends
        // with the notice row. A test that wants no notice turns it off itself.
        localStorage(true);
    }

    // Sets what the core answers when asked for the retention period: a dictionary with one year,
    // or false for no period. A notice view that is already filled does not change by this call
    // alone; it reads the answer at its next `updateUI`.
    void localStorage(bool on)
    {
        if (on)
            core().setAnswer("IKeloMessenger", 0, 210, ns::Value(ns::Dict{{"years", 1}}));
        else
            core().setAnswer("IKeloMessenger", 0, 210, ns::Value(false));
    }

    // A file owned by Ann, shared to `session` at kBaseTime + n seconds.
    void file(const std::string& id, int n, const std::string& session, int type = 0)
    {
        // The cast comes before the multiplication so that the product is worked out in 64 bits.
        // For n = 50 the result is 1'600'000'050'000.
        const std::string time = std::to_string(kBaseTime + int64_t(n) * 1000);
        // The same stamp is written twice, as the file's own time and, after the slash, as the
        // time of its share to the session. The id doubles as the file name, so a later rename is
        // easy to tell from the first state.
        fire("im-set", {"file", id, "owner=" + std::string(kPeer), "name=" + id, "type=" + std::to_string(type),
                        "time=" + time, "sessions=" + session + "/" + time});
    }
    // Files f0 … f<count-1> (f<i> shared at i seconds), the first `images` pictures.
    Ids files(int count, const std::string& session, int images = 0)
    {
        // The ids come back oldest first, while the panel lists newest first. Expected rows are
        // therefore the reverse of this list.
        Ids ids;
        for (int i = 0; i < count; ++i) {
            ids.push_back("f" + std::to_string(i));
            // Pictures take the lowest numbers and so are the oldest files. files(31, s, 10) makes
            // f0 to f9 pictures and f10 to f30 plain files.
            file(ids.back(), i, session, i < images ? 1 : 0);
        }
        return ids;
    }

    KLChatsSessionInfoViewCtrl* expanded(const std::string& session, std::initializer_list<uint64_t> sections)
    {
        // Answers null when the view has no panel, so callers assert the result before they use
        // it.
        KLChatsSessionInfoViewCtrl* panel = openPanel(session);
        if (!panel)
            return nullptr;
        // Expanding a section is what loads it. Files that should be in the first answer must
        // therefore be in the core before this call.
        for (uint64_t section : sections)
            panel->expandNodeByType(section);
        return panel;
    }

    static KLChatFileItem* fileOf(KLChatsSessionInfoBaseInfo* info)
    {
        // A cast of a null pointer gives null, so a node without info passes through here without
        // a check of its own. The pointer handed back is borrowed from the row's file info.
        auto* row = dynamic_cast<KLChatsSessionInfoFilesInfo*>(info);
        return row && row->fileInfo ? row->fileInfo->fileItem.get() : nullptr;
    }
    static Ids fileRows(KLChatsSessionInfoViewCtrl* panel)
    {
        // Rows without a file item, such as the notice, the separator and the utility rows, are
        // skipped, so the result holds ids in display order. The section itself must exist.
        Ids ids;
        for (ns::TreeNode* row : panel->getNodeByType(kSessionInfoSectionFiles)->childNodes())
            if (KLChatFileItem* item = fileOf(infoOf(row)))
                ids.push_back(item->webID);
        return ids;
    }
    static std::string nameOf(KLChatsSessionInfoViewCtrl* panel, const std::string& id)
    {
        // Reads the name held by the row's item and not the one in the core, which shows whether
        // the panel has taken over a change. The answer is empty when no row has that id.
        for (ns::TreeNode* row : panel->getNodeByType(kSessionInfoSectionFiles)->childNodes())
            if (KLChatFileItem* item = fileOf(infoOf(row)); item && item->webID == id)
                return item->fileName;
        return {};
    }
    static KLChatsSessionInfoImagesInfo* imagesRow(KLChatsSessionInfoViewCtrl* panel)
    {
        // The whole grid is one row, the section's first child. While a loading, failure or
        // no-images row stands there instead, the cast fails and the answer is null, just as it is
        // for a missing section.
        ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionImages);
        return section ? dynamic_cast<KLChatsSessionInfoImagesInfo*>(infoOf(section->childAt(0))) : nullptr;
    }
    static Ids imageIds(KLChatsSessionInfoViewCtrl* panel)
    {
        Ids ids;
        if (KLChatsSessionInfoImagesInfo* images = imagesRow(panel))
            for (const auto& row : images->images)
                ids.push_back(fileOf(row.get()) ? fileOf(row.get())->webID : "?");
        return ids;
    }
    // The section's rows after its content rows: utility kinds as 100 + utilType.
    static Types trailing(KLChatsSessionInfoViewCtrl* panel, uint64_t section)
    {
        Types types;
        for (ns::TreeNode* row : panel->getNodeByType(section)->childNodes()) {
            KLChatsSessionInfoBaseInfo* info = infoOf(row);
            // Content rows are left out here because `fileRows` and `imageIds` check them. What
            // remains is how the section ends.
            if (!info || info->isFilesCell() || info->isImagesCell())
                continue;
            auto* util = dynamic_cast<KLChatsSessionInfoUtilInfo*>(info);
            // The offset of 100 lets utility kinds and plain row types share one list without
            // being mixed up. The constants kViewMore to kLoadError below add the same offset.
            types.push_back(util ? 100 + util->utilType : info->type);
        }
        return types;
    }
    static const KLChatsSessionInfoUtilInfo* viewMore(KLChatsSessionInfoViewCtrl* panel, uint64_t section)
    {
        // Gives the first view-more row, or null when the section is not cut, so a caller can use
        // the result as the condition itself.
        for (ns::TreeNode* row : panel->getNodeByType(section)->childNodes())
            if (auto* util = dynamic_cast<KLChatsSessionInfoUtilInfo*>(infoOf(row));
                util && util->utilType == kSessionInfoUtilViewMore)
                return util;
        return nullptr;
    }
    // The server's answer to the pending query of that kind.
    void serverAnswer(KLChatsSessionInfoViewCtrl* panel, bool images, const std::string& session, int result,
                      const Ids& ids)
    {
        // The request id is taken from the panel at the moment of the call, so a query of that
        // kind must still be pending; once it has ended, the id is empty. Result 0 stands for
        // success in these tests and 5 for a failure. The file ids may come in any order, since
        // the panel sorts them by time.
        std::vector<std::string> words = {"104", images ? panel->imageRequestID() : panel->fileRequestID(), session,
                                          std::to_string(result), "0", "0"};
        words.insert(words.end(), ids.begin(), ids.end());
        fire("im-callback", words);
        // Gives work waiting on the main run loop its turn before the caller reads the rows.
        run(0.1);
    }
    // Counts the recorded calls of one slot. The tests watch slot 4 to see whether a section asked
    // for its files again, and the count adds up over the whole test.
    size_t queries(int slot) { return core().recorder().count("FileContentMgr", 0, slot); }

    // These are the values `trailing` gives. Row types stand as they are, utility kinds have 100
    // added.
    static constexpr uint64_t kNotice = kSessionInfoRowTimedChat;
    static constexpr uint64_t kSeparator = kSessionInfoRowSeparator;
    static constexpr uint64_t kViewMore = 100 + kSessionInfoUtilViewMore;
    static constexpr uint64_t kLoading = 100 + kSessionInfoUtilLoading;
    static constexpr uint64_t kNoImages = 100 + kSessionInfoUtilNoImages;
    static constexpr uint64_t kNoFiles = 100 + kSessionInfoUtilNoFiles;
    static constexpr uint64_t kLoadError = 100 + kSessionInfoUtilLoadError;

    // The user's own id. It names the session with oneself and is also the target of a file that
    // someone shares to the user directly.
    std::string me_;
};

// --- Loading and capacity ----------------------------------------------------------------

TEST_F(SessionInfoFilesTest, FilesSectionShowsThirtyNewestThenViewAllOrTheNotice)
{
    // The cases fix which ending wins. An empty section says so even when a period is set; a cut
    // one offers the full list whether or not there is a period; an uncut one shows the notice if
    // there is a period and otherwise just the separator.
    struct Case {
        int count;
        bool storage;
        size_t rows;
        Types trailing;
    } cases[] = {
        {30, true, 30, {kNotice, kSeparator}},
        {31, true, 30, {kViewMore, kSeparator}},
        {31, false, 30, {kViewMore, kSeparator}},
        {3, false, 3, {kSeparator}},
        {0, true, 0, {kNoFiles, kSeparator}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Both the retention answer and the files must be in place before the section is expanded,
        // because that is when its rows are built.
        localStorage(c.storage);
        files(c.count, kGroupChat);
        KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionFiles});
        ASSERT_TRUE(panel);
        const Ids rows = fileRows(panel);
        ASSERT_EQ(rows.size(), c.rows);
        if (!rows.empty()) {
            EXPECT_EQ(rows.front(), "f" + std::to_string(c.count - 1));  // newest first
            // With 31 files and 30 rows the last one is f1, as f0 is cut. With 3 files and 3 rows
            // it is f0.
            EXPECT_EQ(rows.back(), "f" + std::to_string(c.count - int(c.rows)));
        }
        EXPECT_EQ(trailing(panel, kSessionInfoSectionFiles), c.trailing);
        // Entered only in the two cases of 31 files, since the others have no such row.
        if (const KLChatsSessionInfoUtilInfo* more = viewMore(panel, kSessionInfoSectionFiles)) {
            EXPECT_EQ(more->actionType, 13u);
            EXPECT_EQ(more->title, "View All Files");
        }
        // The loop shares one core and one module, so each case has to clear up after itself.
        // Closing the session lets the next case open a new panel.
        session(kGroupChat)->setSessionInfoPageHide(true);
        chats_->closeSessionCtrl(kGroupChat);
        core().messenger().fileContentMgr().queryRequestSent = false;
        // Without this the last case, which has no files, would still find those of the cases
        // before it.
        for (int i = 0; i < c.count; ++i)
            core().messenger().fileContentMgr().removeFile("f" + std::to_string(i));
    }
}

TEST_F(SessionInfoFilesTest, ImagesSectionHoldsThirtyPicturesInOneGrid)
{
    files(31, kGroupChat, 31);
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionImages});
    ASSERT_TRUE(panel && imagesRow(panel));
    ASSERT_EQ(imageIds(panel).size(), 30u);
    EXPECT_EQ(imageIds(panel).front(), "f30");
    // The heights expected in these tests fit two pictures to a line, 88 for each line and 10
    // more. Thirty pictures make 15 lines: 15 * 88 + 10 = 1330.
    EXPECT_FLOAT_EQ(imagesRow(panel)->height(), 1330);
    EXPECT_EQ(trailing(panel, kSessionInfoSectionImages), (Types{kViewMore, kSeparator}));
    ASSERT_TRUE(viewMore(panel, kSessionInfoSectionImages));
    EXPECT_EQ(viewMore(panel, kSessionInfoSectionImages)->actionType, 14u);
    EXPECT_EQ(viewMore(panel, kSessionInfoSectionImages)->title, "View All Images");
}

TEST_F(SessionInfoFilesTest, ServerAnswerOfThirtyOneFilesWithTenPicturesShowsTenThumbnails)
{
    const Ids ids = files(31, kGroupChat, 10);
    // Makes the simulated core leave the query open, which is why the panel holds a request id
    // until `serverAnswer` runs. It has to be set before the section is expanded.
    fire("im-file", {"query-sent", "1"});
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionImages});
    ASSERT_TRUE(panel);
    ASSERT_FALSE(panel->imageRequestID().empty());
    // The answer names 31 files, one more than a section holds, but 21 of them are not pictures.
    // The limit applies to the ten that remain, so the section is not cut and ends with the
    // notice.
    serverAnswer(panel, true, kGroupChat, 0, ids);
    ASSERT_EQ(imageIds(panel), (Ids{"f9", "f8", "f7", "f6", "f5", "f4", "f3", "f2", "f1", "f0"}));
    // Ten pictures make five lines: 5 * 88 + 10 = 450.
    EXPECT_FLOAT_EQ(imagesRow(panel)->height(), 450);
    EXPECT_EQ(trailing(panel, kSessionInfoSectionImages), (Types{kNotice, kSeparator}));
    EXPECT_TRUE(panel->imageRequestID().empty());
}

TEST_F(SessionInfoFilesTest, PendingQueryIsNotStartedTwiceAndTheServerAnswerReplacesTheLocalOne)
{
    files(2, kGroupChat);
    fire("im-file", {"query-sent", "1"});
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    // The local files are shown at once, while the query to the server is still open.
    EXPECT_EQ(fileRows(panel), (Ids{"f1", "f0"}));
    EXPECT_EQ(queries(4), 1u);
    // A request id is still pending here, so this refresh must not send a second query.
    panel->updateFileImageList();
    EXPECT_EQ(queries(4), 1u);
    file("late", 50, kGroupChat);
    // The answer leaves out f1, and f1 loses its row: the server's list takes the place of the
    // local one and is not added to it. "late" comes last in the answer but first in the section,
    // because it was shared at 50 s.
    serverAnswer(panel, false, kGroupChat, 0, {"f0", "late"});
    EXPECT_EQ(fileRows(panel), (Ids{"late", "f0"}));
    EXPECT_TRUE(panel->fileRequestID().empty());
    // With the answer in, the request id is empty and a refresh may ask again, which brings the
    // count to 2.
    panel->updateFileImageList();
    EXPECT_EQ(queries(4), 2u);
}

TEST_F(SessionInfoFilesTest, FailedServerQueryKeepsLocalRowsOrShowsTheFailureRow)
{
    files(2, kGroupChat);
    fire("im-file", {"query-sent", "1"});
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    // A failure carries no list of files. It must not be read as an empty answer, which would
    // clear the two local rows.
    serverAnswer(panel, false, kGroupChat, 5, {});
    EXPECT_EQ(fileRows(panel), (Ids{"f1", "f0"}));

    // The channel has no local files: loading, then the failure row.
    KLChatsSessionInfoViewCtrl* empty = expanded(kChannel, {kSessionInfoSectionFiles});
    ASSERT_TRUE(empty);
    EXPECT_EQ(trailing(empty, kSessionInfoSectionFiles), (Types{kLoading, kSeparator}));
    serverAnswer(empty, false, kChannel, 5, {});
    EXPECT_EQ(trailing(empty, kSessionInfoSectionFiles), (Types{kLoadError, kSeparator}));
    // A failed query gives up its request id too, otherwise the section could never ask again.
    EXPECT_TRUE(empty->fileRequestID().empty());
}

TEST_F(SessionInfoFilesTest, ServerSilenceFor30SecondsCountsAsAFailure)
{
    fire("im-file", {"query-sent", "1"});
    KLChatsSessionInfoViewCtrl* panel = expanded(kChannel, {kSessionInfoSectionImages});
    ASSERT_TRUE(panel);
    EXPECT_EQ(trailing(panel, kSessionInfoSectionImages), (Types{kLoading, kSeparator}));
    // One second past the limit. No answer is fired, so the panel has to end the wait by itself
    // and take the same path as a failure.
    run(31);
    EXPECT_EQ(trailing(panel, kSessionInfoSectionImages), (Types{kLoadError, kSeparator}));
    EXPECT_TRUE(panel->imageRequestID().empty());
}

TEST_F(SessionInfoFilesTest, OwnSessionWaitsForTheServerEvenWithLocalFiles)
{
    // The fixture sets up sessions for Ann, the group and the channel but none with oneself, so it
    // is added here.
    fire("im-set", {"session", me_, "peer=" + me_});
    files(2, me_);
    fire("im-file", {"query-sent", "1"});
    KLChatsSessionInfoViewCtrl* panel = expanded(me_, {kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->getNodeByType(kSessionInfoSectionFiles));
    // In the group chat two local files would show at once. Here they are held back and the
    // section says it is loading until the server has answered.
    EXPECT_TRUE(fileRows(panel).empty());
    EXPECT_EQ(trailing(panel, kSessionInfoSectionFiles), (Types{kLoading, kSeparator}));
    serverAnswer(panel, false, me_, 0, {"f0", "f1"});
    EXPECT_EQ(fileRows(panel), (Ids{"f1", "f0"}));
}

// --- Keeping current ---------------------------------------------------------------------------

TEST_F(SessionInfoFilesTest, NewShareTakesItsPlaceAndPushesTheThirtyFirstOut)
{
    files(30, kGroupChat);
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    // Thirty files fill the section without cutting it, so it still ends with the notice.
    ASSERT_EQ(trailing(panel, kSessionInfoSectionFiles), (Types{kNotice, kSeparator}));
    file("mid", 15, kGroupChat);  // shared at 15.x s: between f15 and f14 once ordered by share time
    fire("im-set", {"file", "mid", "sessions=" + std::string(kGroupChat) + "/" + std::to_string(kBaseTime + 15'500)});
    fire("im-callback", {"109", "mid"});
    const Ids rows = fileRows(panel);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[14], "f15");
    EXPECT_EQ(rows[15], "mid");
    EXPECT_EQ(rows.back(), "f1");  // f0 went
    // One more file is known than fits, so the notice has given way to the view-all row.
    EXPECT_EQ(trailing(panel, kSessionInfoSectionFiles), (Types{kViewMore, kSeparator}));
    // The outline shows what the model holds.
    ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionFiles);
    // Takes the outline's rows below the section and subtracts the root sections that follow it,
    // each a single row while collapsed. What is left must equal the section's children: 30 files,
    // the view-all row and the separator make 32. A model change that never reached the outline
    // would break this.
    EXPECT_EQ(panel->outlineView()->numberOfRows() - panel->outlineView()->rowForItem(section) - 1 -
                  long(panel->dataNode()->childCount() - panel->dataNode()->indexOfChild(section) - 1), long(section->childCount()));

    // The same file again changes nothing; an older one than all shown is cut at once.
    fire("im-callback", {"109", "mid"});
    // Five seconds before f0, so it would be the 31st row.
    file("old", -5, kGroupChat);
    fire("im-callback", {"110", "old"});
    EXPECT_EQ(fileRows(panel), rows);
}

TEST_F(SessionInfoFilesTest, SharedPictureJoinsTheGridAndTheFileRows)
{
    files(1, kGroupChat);
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionImages, kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    EXPECT_EQ(trailing(panel, kSessionInfoSectionImages), (Types{kNoImages, kSeparator}));
    // Type 4 goes into the grid just as type 1 does in the other tests. It was shared at 9 s, so
    // it also stands above f0 in the file rows.
    file("pic", 9, kGroupChat, 4);
    fire("im-callback", {"109", "pic"});
    ASSERT_EQ(imageIds(panel), (Ids{"pic"}));
    // A single picture still takes a full line: 88 + 10 = 98.
    EXPECT_FLOAT_EQ(imagesRow(panel)->height(), 98);
    EXPECT_EQ(trailing(panel, kSessionInfoSectionImages), (Types{kNotice, kSeparator}));
    EXPECT_EQ(fileRows(panel), (Ids{"pic", "f0"}));

    // Shared elsewhere, or unknown to the core: ignored.
    file("other", 10, kChannel, 1);
    fire("im-callback", {"109", "other"});
    fire("im-callback", {"109", "nobody-knows"});
    EXPECT_EQ(imageIds(panel), (Ids{"pic"}));
    EXPECT_EQ(fileRows(panel), (Ids{"pic", "f0"}));
}

TEST_F(SessionInfoFilesTest, OwnerSharingToMeInTheirOneToOneChatIsAccepted)
{
    KLChatsSessionInfoViewCtrl* panel = expanded(kPeer, {kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    // `file` makes Ann the owner but names the user's own id as the session. The panel of Ann's
    // chat has to match it by its owner, as the session id differs from the one the panel shows.
    file("to-me", 1, me_);
    fire("im-callback", {"109", "to-me"});
    EXPECT_EQ(fileRows(panel), (Ids{"to-me"}));
    // Owned by someone else and shared to me: not this chat's.
    fire("im-set", {"buddy", "bob@x", "name=Bob"});
    fire("im-set", {"file", "bobs", "owner=bob@x", "name=bobs", "time=" + std::to_string(kBaseTime),
                    "sessions=" + me_});
    fire("im-callback", {"109", "bobs"});
    EXPECT_EQ(fileRows(panel), (Ids{"to-me"}));
}

TEST_F(SessionInfoFilesTest, StatusUpdateRedrawsTheRowInPlace)
{
    files(3, kGroupChat, 3);
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionImages, kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    // Changes the name in the core alone. The event on the next line is what makes the rows read
    // it.
    fire("im-set", {"file", "f1", "name=renamed.png"});
    fire("im-callback", {"108", "f1"});
    fire("im-callback", {"108", "not-shown"});
    EXPECT_EQ(fileRows(panel), (Ids{"f2", "f1", "f0"}));
    EXPECT_EQ(fileOf(infoOf(panel->getNodeByType(kSessionInfoSectionFiles)->childAt(1)))->fileName, "renamed.png");
    ASSERT_TRUE(imagesRow(panel));
    ASSERT_EQ(imagesRow(panel)->images.size(), 3u);
    // The picture stands in both sections, and each holds its own row for it. The event has to
    // reach both, at index 1 between f2 and f0.
    EXPECT_EQ(fileOf(imagesRow(panel)->images[1].get())->fileName, "renamed.png");
}

TEST_F(SessionInfoFilesTest, RemovingTheLastPictureShowsNoImages)
{
    files(1, kGroupChat, 1);
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionImages, kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    ASSERT_EQ(imageIds(panel), (Ids{"f0"}));
    // The request id is made up by the test, so the panel must act on the file id and the result
    // 0, not on a request of its own.
    fire("im-callback", {"96", "req", "f0", "0"});
    // The grid does not stay behind empty. Its row is replaced, so the section's first child is no
    // longer a grid.
    EXPECT_FALSE(imagesRow(panel));
    EXPECT_EQ(trailing(panel, kSessionInfoSectionImages), (Types{kNoImages, kSeparator}));
    EXPECT_TRUE(fileRows(panel).empty());
    EXPECT_EQ(trailing(panel, kSessionInfoSectionFiles), (Types{kNoFiles, kSeparator}));
}

TEST_F(SessionInfoFilesTest, RemovalFromACutSectionAsksAgain)
{
    files(31, kGroupChat);
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    EXPECT_EQ(queries(4), 1u);
    // The section was cut, so a file without a row could now move up. The panel does not know
    // which one and has to query again, which brings the count from 1 to 2.
    fire("im-callback", {"96", "req", "f30", "0"});
    EXPECT_EQ(queries(4), 2u);
    // The core still lists f30 here, so the fresh answer holds it.
    ASSERT_FALSE(fileRows(panel).empty());
    EXPECT_EQ(fileRows(panel).front(), "f30");
}

TEST_F(SessionInfoFilesTest, DeleteGoesThroughTheMessengerAndRemovesTheRow)
{
    files(2, kGroupChat);
    KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionFiles});
    ASSERT_TRUE(panel);
    // The core refuses the delete, so the row must stay.
    core().setAnswer("FileContentMgr", 0, 19, ns::Value(false));
    panel->deleteFile("f1");
    EXPECT_EQ(fileRows(panel), (Ids{"f1", "f0"}));
    core().setAnswer("FileContentMgr", 0, 19, ns::Value(true));
    panel->deleteFile("f1");
    // Both attempts reached the core, the refused one included.
    EXPECT_EQ(core().recorder().count("FileContentMgr", 0, 19), 2u);
    EXPECT_EQ(fileRows(panel), (Ids{"f0"}));

    // A confirmed delete in the row's own menu takes the same way.
    ns::TreeNode* row = panel->getNodeByType(kSessionInfoSectionFiles)->childAt(0);
    // The panel is in no window here, so no cell has been drawn. The last argument asks the
    // outline to make one.
    auto* cell = dynamic_cast<KLChatsGroupInfoFileCellView*>(
        panel->outlineView()->viewAtColumn(0, panel->outlineView()->rowForItem(row), true));
    ASSERT_TRUE(cell);
    // Starts after the question to the user. The core still answers true from above, so the last
    // row goes.
    cell->deleteConfirmed();
    EXPECT_TRUE(fileRows(panel).empty());
    EXPECT_EQ(trailing(panel, kSessionInfoSectionFiles), (Types{kNoFiles, kSeparator}));
}

TEST_F(SessionInfoFilesTest, CollapsedSectionsAreLeftAlone)
{
    files(2, kGroupChat);
    // Opened without expanding anything, so the section has never been loaded.
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    file("new", 5, kGroupChat);
    fire("im-callback", {"109", "new"});
    fire("im-callback", {"96", "req", "f0", "0"});
    // Neither event may build rows in a section that was never filled. They would stand there as
    // if they were the whole list, and expanding it will ask for the files anyway.
    EXPECT_TRUE(panel->getNodeByType(kSessionInfoSectionFiles)->childNodes().empty());
    EXPECT_EQ(queries(4), 0u);
}

// --- The notification table -----------------------------------------------------------------------

TEST_F(SessionInfoFilesTest, FileNotificationsActOnlyOnWellFormedUserInfo)
{
    // Each case is one notification posted straight to the notification center. `acts` tells
    // whether the panel should change. The cases with a wrong type, an empty id or another session
    // must be ignored without any effect.
    struct Case {
        const char* name;
        const char* notification;
        ns::Dict userInfo;
        bool acts;
    } cases[] = {
        {"deleted", "kIM_FileDeleted", {{"fileID", "f1"}}, true},
        {"deleted, id not text", "kIM_FileDeleted", {{"fileID", 7}}, false},
        {"deleted, empty id", "kIM_FileDeleted", {{"fileID", ""}}, false},
        {"by other", "kIM_FileDeletedByOther", {{"fileID", "f1"}, {"sessions", ns::Array{"x", kGroupChat}}}, true},
        {"by other, elsewhere", "kIM_FileDeletedByOther", {{"fileID", "f1"}, {"sessions", ns::Array{"x"}}}, false},
        {"by other, sessions not an array", "kIM_FileDeletedByOther",
         {{"fileID", "f1"}, {"sessions", kGroupChat}}, false},
        {"by other, sessions not text", "kIM_FileDeletedByOther",
         {{"fileID", "f1"}, {"sessions", ns::Array{1, 2}}}, false},
        {"by other, id not text", "kIM_FileDeletedByOther",
         {{"fileID", ns::Array{"f1"}}, {"sessions", ns::Array{kGroupChat}}}, false},
        {"shared by others", "kIM_NewFileSharedByOthers", {{"fileID", "n"}}, true},
        {"shared by others, id not text", "kIM_NewFileSharedByOthers", {{"fileID", 3}}, false},
        {"personal", "kIM_NewPersonalFile", {{"fileID", "n"}}, true},
        {"share back", "kIM_ShareFile_back", {{"fileID", "n"}, {"sessionID", kGroupChat}}, true},
        {"share back, other session", "kIM_ShareFile_back", {{"fileID", "n"}, {"sessionID", kChannel}}, false},
        {"share back, session not text", "kIM_ShareFile_back", {{"fileID", "n"}, {"sessionID", 1}}, false},
        {"status", "kIM_FileStatusUpdate", {{"fileID", "f1"}}, true},
        {"status, id not text", "kIM_FileStatusUpdate", {{"fileID", 1.5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files(2, kGroupChat);
        KLChatsSessionInfoViewCtrl* panel = expanded(kGroupChat, {kSessionInfoSectionFiles});
        ASSERT_TRUE(panel);
        file("n", 9, kGroupChat);  // shared after the section was filled
        // Together with "n" above, this gives each kind of notification something to show: a
        // delete takes f1 away, a share brings "n" in, a status update makes the row read
        // "changed".
        fire("im-set", {"file", "f1", "name=changed"});
        // Taken after the core was changed, so a difference later on can come only from the
        // notification.
        const Ids before = fileRows(panel);
        ns::NotificationCenter::defaultCenter().postNotificationName(c.notification, nullptr, c.userInfo);
        // A delete or a share alters the list of ids and a status update alters just the name, so
        // either one counts as acting.
        EXPECT_EQ(fileRows(panel) != before || nameOf(panel, "f1") == "changed", c.acts);
        // The next case needs a new panel and f1 under its first name, hence the close and the
        // removal of the files.
        session(kGroupChat)->setSessionInfoPageHide(true);
        chats_->closeSessionCtrl(kGroupChat);
        for (const char* id : {"f0", "f1", "n"})
            core().messenger().fileContentMgr().removeFile(id);
    }
}

// --- The retention notice row ----------------------------------------------------------------------

TEST_F(SessionInfoFilesTest, RetentionNoticeReadsTheFileOrImageTextAndOpensItsToolTip)
{
    auto view = ns::make<KLChatsTimedSpearatorView>(ns::Rect{0, 0, 280, 40});
    auto row = ns::make<KLChatsSessionInfoTimedChatInfo>();
    view->setObjectValue(ns::Value(row));

    // With no period on the first update there is nothing to say, and the text stays empty.
    localStorage(false);
    view->updateUI();
    EXPECT_EQ(view->textView()->string(), "");

    localStorage(true);
    for (bool files : {true, false}) {
        row->isFileTimedChatType = files;
        view->updateUI();
        const ns::TextStorage& text = view->textView()->textStorage();
        // The text is one attachment character, whose cell draws the notice, followed by the
        // paragraph separator U+2029.
        ASSERT_EQ(text.length(), 2u);
        EXPECT_EQ(text.utf16()[1], char16_t(0x2029));
        auto attachment = text.attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
        ASSERT_TRUE(attachment);
        auto* cell = dynamic_cast<KLPTTimedChatSperatorCell*>(attachment->attachmentCell().get());
        ASSERT_TRUE(cell);
        const std::string period = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->localStorageTimeString();
        ASSERT_FALSE(period.empty());
        const std::string expected = ns::str::formatv(
            KXBundleHelper::localizedString(files ? "LN_Older_%@_File_Removed_33477" : "LN_Older_%@_Image_Removed_33477"),
            period);
        EXPECT_EQ(cell->iconTitle(), expected);
        // The expected text is built from the same string table as the view's, so both would agree
        // even if a key were missing. Checking the English opening catches that. `rfind` from
        // position 0 matches only at the start.
        EXPECT_EQ(expected.rfind(files ? "Files older than " : "Images older than ", 0), 0u) << expected;
    }
    // Without a period the row keeps the text it has.
    localStorage(false);
    view->updateUI();
    EXPECT_EQ(view->textView()->textStorage().length(), 2u);

    // The question mark opens tool tip 1 in the view's window.
    auto window = ns::make<ns::Window>(ns::Rect{0, 0, 400, 300}, ns::WindowStyleMask::Borderless);
    window->contentView()->addSubview(view);
    localStorage(true);
    view->updateUI();
    auto attachment =
        view->textView()->textStorage().attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
    auto* cell = dynamic_cast<KLPTTimedChatSperatorCell*>(attachment->attachmentCell().get());
    ASSERT_TRUE(cell && cell->hasClickQuestionMark());
    const ns::Rect frame{0, 0, cell->cellSize().width, cell->cellSize().height};
    const ns::Rect mark = cell->questionMarkRectInFrame(frame);
    // Two points inside the mark's corner, so the click does not fall on its edge. The point goes
    // from the text view to the window because that is how mouse events carry their place.
    ns::Point inWindow = view->textView()->convertPointToView({mark.origin.x + 2, mark.origin.y + 2}, nullptr);
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, inWindow, window.get());
    EXPECT_TRUE(cell->trackMouse(*click, frame, view->textView(), 0));
    ASSERT_TRUE(KLChatToolTipMgr::sharedInstance()->tooltipWindow());
    EXPECT_TRUE(KLChatToolTipMgr::sharedInstance()->tooltipWindow()->isVisible());
    // The tool tip manager is shared by the whole process, so an open tool tip would stay for the
    // tests that follow.
    KLChatToolTipMgr::sharedInstance()->closeTooltipWindow();
    window->close();
}

} // namespace
} // namespace ptuitest
