// Chat files and their views through the signed-in module and the
// simulated core: a file item copies the core's web id, time and flags and
// orders itself by its shares; a conversation's file list opens over the
// main window; the Chats tab's files page lists my files and all files; a
// file row deletes everywhere or out of its conversation.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLAllFileListViewController.h"
#include "search/KLChatFileItem.h"
#include "search/KLFileListViewController.h"
#include "search/KLFileManager.h"
#include "search/KLPTSearchFilesItemView.h"
#include "search/KLPTSearchImageCollectionView.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/Button.h"
#include "ns/Date.h"
#include "ns/DateFormatter.h"
#include "ns/Event.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "simcore/SimCore.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Files come from the simulated core, set by im-file events, when the path through the adapters
// matters, and are built by hand when a single item or view is tested.
class ChatFileViewsTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // Gives the id ann@x a display name, which the owner line of a file row shows in place of
        // the id.
        fire("im-set", {"buddy", "ann@x", "name=Ann"});
        // Used as an owner to make a file mine, and as a sharee to make a share to me; both depend
        // on the id of the signed-in user.
        me_ = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMySelfJID();
    }
    // An unknown web id gives an item with an empty webID, not null, so callers have to look at
    // the id to tell whether the file was found.
    ns::Ref<KLChatFileItem> fileFromCore(const std::string& webId)
    {
        return KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getFileWithWebFileID(webId);
    }
    // Share dates are in seconds, while the timestamps an item works out from them are in
    // milliseconds: a share at 10 gives 10000.
    static ns::Ref<KLChatFileShareAction> share(const std::string& sharee, int64_t seconds)
    {
        auto action = ns::make<KLChatFileShareAction>();
        action->sharee = sharee;
        action->date = seconds;
        return action;
    }
    // The names the rows of a list view show, top to bottom.
    static std::vector<std::string> rowNames(ns::View* view)
    {
        std::vector<std::string> names;
        // A null view gives an empty list instead of a crash. Subviews that are not file rows are
        // passed over by the cast, and the rest count as top to bottom in subview order.
        for (const auto& sub : view ? view->subviews() : std::vector<ns::Ref<ns::View>>{})
            if (auto* row = dynamic_cast<KLPTSearchFilesItemView*>(sub.get()))
                names.push_back(row->fileName->stringValue());
        return names;
    }
    // Reads the data behind a list, where rowNames() reads the views; comparing both shows that
    // the two are in step.
    static std::vector<std::string> names(const std::vector<ns::Ref<KLChatFileItemInfo>>& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row->fileItem->fileName);
        return out;
    }

    std::string me_;
};

TEST_F(ChatFileViewsTest, AFileItemCopiesTheCoresWebIdTimeAndFlags)
{
    fire("im-file", {"set", "w1", "owner=" + me_, "name=shot.png", "type=1", "time=1599999999999", "screenshot=1"});
    ns::Ref<KLChatFileItem> file = fileFromCore("w1");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->webID, "w1");
    // The core's time is in milliseconds and is cut to whole seconds, not rounded: 1599999999999
    // gives 1599999999, where rounding would give 1600000000.
    EXPECT_EQ(file->date, 1599999999);
    EXPECT_TRUE(file->isScreenShot);
    EXPECT_TRUE(file->isImage());
    EXPECT_TRUE(file->isMyFile);
    EXPECT_FALSE(file->isFileIntegrationType());
    // One call to each slot covers the whole fill. The checks above read the item's own copy and
    // must not go back to the core.
    for (int slot : {22, 24, 42})
        EXPECT_EQ(calls(simcore::SimWebFile::kInterface, 0, slot), 1u) << slot;

    // Kinds 1, 4 and 5 are pictures, 7 an integration file.
    for (const auto& [type, image, integration] :
         std::vector<std::tuple<int32_t, bool, bool>>{{4, true, false}, {5, true, false}, {2, false, false},
                                                      {7, false, true}}) {
        // Only the type is changed, so both answers have to follow from its present value and not
        // from something remembered at the fill.
        file->fileType = type;
        EXPECT_EQ(file->isImage(), image) << type;
        EXPECT_EQ(file->isFileIntegrationType(), integration) << type;
    }

    // Equal by web id; an item without one equals only itself; a row
    // follows its file.
    ns::Ref<KLChatFileItem> again = fileFromCore("w1");
    // The name now differs while the web id is the same, and the two items must still be equal.
    again->fileName = "other";
    EXPECT_TRUE(file->isEqual(again.get()));
    auto blank = ns::make<KLChatFileItem>();
    auto blank2 = ns::make<KLChatFileItem>();
    EXPECT_TRUE(blank->isEqual(blank.get()));
    EXPECT_FALSE(blank->isEqual(blank2.get()));
    auto rowA = ns::make<KLChatFileItemInfo>();
    auto rowB = ns::make<KLChatFileItemInfo>();
    rowA->fileItem = file;
    rowB->fileItem = again;
    EXPECT_TRUE(rowA->isEqual(rowB.get()));

    // An unknown web id leaves the item empty; an empty owner keeps the old one.
    EXPECT_TRUE(fileFromCore("nope")->webID.empty());
    fire("im-file", {"set", "w2", "owner=", "name=", "time=2000"});
    simcore::SimWebFile* raw = core().messenger().fileContentMgr().findFile("w2");
    ASSERT_TRUE(raw);
    // Fills an item that already holds w1, so what the core leaves empty can be told from what it
    // replaces.
    file->updateWithFileInfo(raw);
    EXPECT_EQ(file->owner, me_);
    EXPECT_TRUE(file->isMyFile);
    // The empty name is passed over just as the empty owner is, while the web id and the time are
    // taken from the new file: 2000 milliseconds become a date of 2.
    EXPECT_EQ(file->fileName, "shot.png");
    EXPECT_EQ(file->webID, "w2");
    EXPECT_EQ(file->date, 2);
}

TEST_F(ChatFileViewsTest, AFilesTimeInAConversationIsItsLatestShareThereElseToMeElseItsOwn)
{
    auto file = ns::make<KLChatFileItem>();
    // In seconds; the timestamps below are in milliseconds, so the file's own time shows as 5000.
    file->date = 5;
    // Without shares the file's own time, for every conversation.
    for (const char* session : {"", "a@conf", "c@conf"}) {
        file->updateTimestampWithSessionID(session);
        EXPECT_EQ(file->timestamp, 5000) << session;
    }
    // For a named conversation its own share counts, so a@conf gives 10000. The empty session
    // takes the latest of all, 20000. c@conf has no share and none goes to me yet, so it falls
    // back to the file's 5000.
    file->shareActions = {share("a@conf", 10), share("b@conf", 20)};
    const struct {
        const char* session;
        int64_t expected;
    } cases[] = {{"a@conf", 10000}, {"b@conf", 20000}, {"", 20000}, {"c@conf", 5000}};
    for (const auto& c : cases) {
        file->updateTimestampWithSessionID(c.session);
        EXPECT_EQ(file->timestamp, c.expected) << c.session;
    }
    // Now a share to me exists. c@conf still has none of its own, so the answer changes from the
    // file's 5000 to 15000.
    file->shareActions.push_back(share(me_, 15));
    EXPECT_EQ(file->compareEarliestTimeStampWithSession("c@conf"), 15000);
    // For the empty session the latest share would give 20000; the stored value of 30000 lies
    // after it and is what comes back.
    file->earliestTimeStmap = 30000;
    EXPECT_EQ(file->compareEarliestTimeStampWithSession(""), 30000);

    // Removing a share takes only the first match; an empty sharee nothing.
    file->shareActions.push_back(share("a@conf", 40));
    EXPECT_FALSE(file->removeAction(""));
    EXPECT_TRUE(file->removeAction("a@conf"));
    // The shares were a@conf 10, b@conf 20, mine 15 and a@conf 40. Removing the first a@conf
    // leaves three, with the one at 40 still last.
    ASSERT_EQ(file->shareActions.size(), 3u);
    EXPECT_EQ(file->shareActions.back()->date, 40);
    EXPECT_FALSE(file->removeAction("z@conf"));
}

TEST_F(ChatFileViewsTest, AConversationsFileListOpensOverTheMainWindowWithOneControllerForAll)
{
    fire("im-file", {"set", "f1", "owner=ann@x", "name=old.txt", "time=1000", "shares=s1:m1"});
    fire("im-file", {"set", "f2", "owner=ann@x", "name=new.png", "type=1", "image=1", "time=3000", "shares=s1:m2"});
    fire("im-file", {"set", "f3", "owner=ann@x", "name=else.txt", "time=2000", "shares=s2:m3"});
    KLFileManager* files = KLFileManager::shareInstance();
    ASSERT_TRUE(files);
    // Without a conversation there is nothing to list, so the call must not even create the
    // controller.
    KLFileManager::showFileListPanelBySessionId("", false, nullptr);
    EXPECT_FALSE(files->fileListViewController());

    KLFileManager::showFileListPanelBySessionId("s1", false, nullptr);
    KLFileListViewController* list = files->fileListViewController();
    ASSERT_TRUE(list);
    // The panel lives in a plain window laid over the main window, and is found through that main
    // window.
    auto* host = KLInvisiblePlainWindow::hostWindow(KLPTUIMgr::UIMgr()->ptMainWindowMgr()->window());
    ASSERT_TRUE(host);
    EXPECT_EQ(host->alertView(), list->view());
    // Newest first: f2 at 3000 comes before f1 at 1000. The picture is listed among the files as
    // well, and f3 is missing because it was shared in s2.
    EXPECT_EQ(names(list->fileDatas().rows()), (std::vector<std::string>{"new.png", "old.txt"}));

    // Another conversation, on its pictures: the same controller.
    KLFileManager::showFileListPanelBySessionId("s2", true, nullptr);
    EXPECT_EQ(files->fileListViewController(), list);
    EXPECT_EQ(list->sessionId(), "s2");
    EXPECT_TRUE(list->defaultShowImage());
    // The one file of s2 is a text file. Pictures left over from s1 would show up here, since the
    // controller is the same.
    EXPECT_TRUE(list->imageDatas().empty());
    // Pictures show in the grid, each item with the grid's handlers.
    KLFileManager::showFileListPanelBySessionId("s1", true, nullptr);
    KLPTSearchImageCollectionView* grid = list->imageCollectionView();
    ASSERT_EQ(grid->items().size(), 1u);
    KLPTSearchImageCollectionItem* item = grid->items()[0].get();
    EXPECT_EQ(item->nameLabel->stringValue(), "new.png");
    EXPECT_EQ(item->avatarView->radius, 4);
    ns::Ref<ns::Event> entered = ns::Event::mouseEvent(ns::EventType::MouseEntered, {10, 10}, nullptr);
    ns::Ref<ns::Event> exited = ns::Event::mouseEvent(ns::EventType::MouseExited, {10, 10}, nullptr);
    // The events are handed to the item directly, so hovering is tested without a real pointer or
    // tracking areas.
    item->mouseEntered(*entered);
    EXPECT_TRUE(item->isHovered());
    item->mouseExited(*exited);
    EXPECT_FALSE(item->isHovered());
    // The core gave no shares, so the picture leaves this list at once.
    item->deleteConfirmed();
    // The list's data and the grid's items have to go together; otherwise the grid would show a
    // picture its list no longer has.
    EXPECT_TRUE(list->imageDatas().empty());
    EXPECT_TRUE(grid->items().empty());
}

TEST_F(ChatFileViewsTest, TheFilesPageListsMyFilesAndAllFilesNewestFirstAndAddsTheServersAnswer)
{
    fire("im-file", {"set", "mine", "owner=" + me_, "name=mine.txt", "time=1000", "shares=s1:m1"});
    fire("im-file", {"set", "hers", "owner=ann@x", "name=hers.txt", "time=3000", "shares=s1:m2"});
    // This file without an owner and the next one of type 6 must stay out of both lists. They have
    // the latest times, so they would stand at the top if they were let in.
    fire("im-file", {"set", "none", "owner=", "name=ownerless.txt", "time=4000"});
    fire("im-file", {"set", "refused", "owner=ann@x", "name=refused.txt", "type=6", "time=5000"});
    auto page = ns::make<KLAllFileListViewController>();
    ns::View* view = page->view();
    ASSERT_TRUE(view);
    // My files are picked by owner, all files include mine; both are filled from the local store
    // before the server has answered.
    page->reloadFiles();
    EXPECT_EQ(names(page->myFileDatas()), (std::vector<std::string>{"mine.txt"}));
    EXPECT_EQ(names(page->allFileDatas()), (std::vector<std::string>{"hers.txt", "mine.txt"}));
    ASSERT_EQ(view->subviews().size(), 2u);
    // The second subview holds the list and shows all files at first, in the order of
    // allFileDatas().
    EXPECT_EQ(rowNames(view->subviews()[1].get()), (std::vector<std::string>{"hers.txt", "mine.txt"}));

    // The server's answer adds what the local store lacked, once.
    fire("im-file", {"query-sent", "1"});
    // With queries reported as sent, this reload leaves two request ids waiting, one for my files
    // and one for all files. Each answer is matched to its list by that id.
    page->reloadFiles();
    // Put into the store after the reload, so the lists don't have it yet and only the server's
    // answer can bring it in.
    fire("im-file", {"set", "late", "owner=ann@x", "name=late.txt", "time=2500", "shares=s1:m3"});
    const std::string request = page->allFileRequestId();
    ASSERT_FALSE(request.empty());
    // The answer names a new file and one already listed. "hers" must not appear twice, so three
    // rows are expected and not four.
    fire("im-callback", {"103", request, "0", "77", "late", "hers"});
    // The id is cleared once its answer has arrived, so the same answer could not be taken a
    // second time.
    EXPECT_TRUE(page->allFileRequestId().empty());
    // The new row is sorted into place and not appended: 2500 falls between 3000 and 1000.
    EXPECT_EQ(names(page->allFileDatas()), (std::vector<std::string>{"hers.txt", "late.txt", "mine.txt"}));
    EXPECT_EQ(rowNames(view->subviews()[1].get()), (std::vector<std::string>{"hers.txt", "late.txt", "mine.txt"}));
    // A reload drops the query still awaited: its late answer changes nothing.
    const std::string mine = page->myFileRequestId();
    ASSERT_FALSE(mine.empty());
    page->reloadFiles();
    fire("im-callback", {"103", mine, "0", "77", "late"});
    EXPECT_EQ(names(page->myFileDatas()), (std::vector<std::string>{"mine.txt"}));
    page->cleanData();
    EXPECT_TRUE(page->myFileDatas().empty());
    EXPECT_TRUE(page->allFileDatas().empty());
    // The rows must leave the view along with the data behind them.
    EXPECT_TRUE(rowNames(view->subviews()[1].get()).empty());
    page->cleanUp();
}

TEST_F(ChatFileViewsTest, AFilledRowIsPlacedAsLayingOutEachStepPlacesIt)
{
    // A fill places the row's parts once, at its end; laying the row out
    // again step by step (the selection look) must move nothing, whatever
    // the width, the selection, the shares or the file the row showed.
    auto row = ns::make<KLPTSearchFilesItemView>();
    // Names each part with its frame and hidden state, so a mismatch tells which part moved. The
    // order of the subviews is compared along with it.
    const auto frames = [&] {
        std::vector<std::string> placed;
        for (const auto& sub : row->subviews())
            placed.push_back(sub->identifier() + " " + ns::toString(sub->frame()) + (sub->isHidden() ? " hidden" : ""));
        return placed;
    };
    struct Case {
        double width;
        bool selected;
        int shares;
        const char* name;
        int32_t cloudService;  // a shared cloud file's kind; 0 for a plain file
    };
    // The size line and the shared-in button are measured once, at the end
    // of the fill: each case changes what they are measured from (the
    // selection hides or shows the shared-in button, the shares whether it
    // is offered, a cloud file's service lengthens the size line).
    const Case cases[] = {
        {600, false, 1, "a.txt", 0},
        {600, true, 3, "a much longer name of a file that runs under the tools.pdf", 0},
        {420, true, 1, "b.png", 0},
        {820, false, 3, "c.zip", 0},
        {820, true, 0, "d.txt", 0},
        {600, true, 3, "plan.gdoc", 1},
        {420, false, 3, "sheet.gsheet", 2},
        {420, true, 3, "e.txt", 0},
    };
    // One row goes through all the cases, so anything left from the former file, width or
    // selection would show up in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Width and selection are set before the fill, because the single placing at its end has
        // to take both into account.
        row->setFrame(ns::Rect(0, 0, c.width, 64));
        row->setSelected(c.selected);
        auto info = ns::make<KLChatFileItemInfo>();
        info->fileItem = ns::make<KLChatFileItem>();
        info->fileItem->webID = c.name;
        info->fileItem->fileName = c.name;
        info->fileItem->fileSize = 123456;
        // The service kind is set together with the integration type, which is what marks the item
        // as a cloud file.
        if (c.cloudService != 0) {
            info->fileItem->fileType = KLChatFileItem::kFileTypeIntegration;
            info->fileItem->fileIntegrationType = c.cloudService;
        }
        // The shares go to different sessions s0, s1 and so on, so their number is also the number
        // of conversations the file is in.
        for (int i = 0; i < c.shares; ++i)
            info->fileItem->shareActions.push_back(share("s" + std::to_string(i), i + 1));
        row->itemInfo = info;
        row->updateUIFromFileItem();
        const std::vector<std::string> filled = frames();
        // Lays the row out again with nothing changed in between, so any difference from the first
        // record comes from the fill's own placing.
        row->updateUI();
        EXPECT_EQ(frames(), filled);
    }
}

TEST_F(ChatFileViewsTest, ARowMovedWithoutResizingHasItsPartsWhereAPlacingPutsThem)
{
    // A list places its rows again and again; a row only moved keeps its
    // parts as they are. After every change of what it shows (its file,
    // the selection, the transfer look, its size) and a move, its parts
    // must sit where placing them again (a resize there and back) puts them.
    const auto frames = [](KLPTSearchFilesItemView& row) {
        std::vector<std::string> placed;
        for (const auto& sub : row.subviews())
            placed.push_back(sub->identifier() + " " + ns::toString(sub->frame()) + (sub->isHidden() ? " hidden" : ""));
        return placed;
    };
    const auto file = [&](const char* name, int shares) {
        auto info = ns::make<KLChatFileItemInfo>();
        info->fileItem = ns::make<KLChatFileItem>();
        info->fileItem->webID = name;
        info->fileItem->fileName = name;
        info->fileItem->fileSize = 2048;
        for (int i = 0; i < shares; ++i)
            info->fileItem->shareActions.push_back(share("s" + std::to_string(i), i + 1));
        return info;
    };
    // Each step builds on the row as the former step left it. A null name keeps the file already
    // shown, so the first step has to bring one.
    struct Step {
        const char* what;
        double width;
        double height;
        bool selected;
        uint64_t style;
        const char* name;  // a new file to fill, or null
        int shares;
    };
    const uint64_t idle = KLChatFileItemInfo::kFileStyleIdle;
    const uint64_t failed = KLChatFileItemInfo::kFileStyleDownloadFailed;
    const Step steps[] = {
        {"first fill", 600, 64, false, idle, "a.txt", 1},
        {"selected", 600, 64, true, idle, nullptr, 0},
        {"downloading", 600, 64, true, KLChatFileItemInfo::kFileStyleDownloading, nullptr, 0},
        {"another file", 600, 64, true, idle, "a much longer name of a file that runs under the tools.pdf", 3},
        {"unselected", 600, 64, false, idle, nullptr, 0},
        {"narrower", 420, 64, false, idle, nullptr, 0},
        {"taller", 420, 80, false, idle, nullptr, 0},
        {"download failed", 420, 80, false, failed, nullptr, 0},
        {"selected while failed", 420, 80, true, failed, nullptr, 0},
        {"no shares", 420, 80, true, idle, "b.png", 0},
        {"wider", 820, 80, false, idle, nullptr, 0},
    };
    auto row = ns::make<KLPTSearchFilesItemView>();
    ns::Ref<KLChatFileItemInfo> info;
    double y = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Gives the row the step's size while it is still at the old position; the pure move comes
        // later, after the content has changed.
        row->setFrame(ns::Rect(0, y, step.width, step.height));
        row->setSelected(step.selected);
        if (step.name) {
            info = file(step.name, step.shares);
            row->itemInfo = info;
            row->updateUIFromFileItem();
        }
        // The look is refreshed only when the style really changes, after any fill of this step,
        // so the row is already showing the right file.
        if (info->fileStyle != step.style) {
            info->fileStyle = step.style;
            row->updateUIWhenStyleChanged();
        }
        // The next frame differs in its origin alone. In the first step the row goes from y 0 to y
        // 64 and stays 600 by 64, which is a move without a resize.
        y += step.height;
        row->setFrame(ns::Rect(0, y, step.width, step.height));
        const std::vector<std::string> moved = frames(*row);
        // One point wider and back again forces a new placing at the final size; setting the same
        // frame once more would give the row no new width to place for.
        row->setFrame(ns::Rect(0, y, step.width + 1, step.height));
        row->setFrame(ns::Rect(0, y, step.width, step.height));
        EXPECT_EQ(moved, frames(*row));
    }
}

TEST_F(ChatFileViewsTest, TheOwnerAndTimeLineIsTheOwnerThenTodaysTimeOrTheDate)
{
    // The expected text is made with the same formatter class and pattern, so the test does not
    // depend on the time zone of the machine.
    const auto text = [](const char* pattern, int64_t seconds) {
        auto formatter = ns::make<ns::DateFormatter>();
        formatter->setDateFormat(pattern);
        return formatter->stringFromDate(ns::Date::dateWithTimeIntervalSince1970(double(seconds)));
    };
    // Taken once, so the share and the expected text stand for the same moment even if the clock
    // moves on during the test.
    const int64_t now = int64_t(ns::Date::now().timeIntervalSince1970());
    struct Case {
        const char* what;
        bool mine;
        int64_t shared;
        std::string line;
    };
    // A share from today is shown as "Today" and the time; an older one has the full date in front
    // of the time.
    const Case cases[] = {
        {"mine, long ago", true, 1700000000, "You, " + text("MM/dd/yyyy hh:mm a", 1700000000)},
        {"Ann's, long ago", false, 1600000000, "Ann, " + text("MM/dd/yyyy hh:mm a", 1600000000)},
        {"Ann's, just now", false, now, "Ann, Today " + text("hh:mm a", now)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = ns::make<KLChatFileItemInfo>();
        info->fileItem = ns::make<KLChatFileItem>();
        info->fileItem->webID = "w";
        info->fileItem->fileName = "a.txt";
        info->fileItem->owner = "ann@x";
        // The owner is ann@x in each case, so "You" has to come from this flag and not from
        // comparing ids.
        info->fileItem->isMyFile = c.mine;
        // The item's own date is left unset: the time on the line is that of the share.
        info->fileItem->shareActions.push_back(share("s1", c.shared));
        auto row = ns::make<KLPTSearchFilesItemView>();
        row->setFrame(ns::Rect(0, 0, 600, 64));
        row->itemInfo = info;
        row->updateUIFromFileItem();
        EXPECT_EQ(row->dateInfo->stringValue(), c.line);
    }
}

TEST_F(ChatFileViewsTest, ARowGivenANewWidthShowsWhatARowFilledAtThatWidthShows)
{
    // Lists fill a row, then may give it another width (a scroller shows or
    // hides, the window is resized): the lines, their texts and where they
    // end before the tools must then be those of a row filled at the new width.
    const auto shown = [](KLPTSearchFilesItemView& row) {
        // The texts are compared besides the frames, because a line may be shortened to the room
        // it has, and the shortened text depends on the width.
        std::vector<std::string> seen{row.fileName->stringValue(), row.dateInfo->stringValue(),
                                      row.myTextView->stringValue()};
        for (const auto& sub : row.subviews())
            seen.push_back(sub->identifier() + " " + ns::toString(sub->frame()) + (sub->isHidden() ? " hidden" : ""));
        return seen;
    };
    // The cases widen and narrow the row, with and without selection. The last two go both ways
    // between 911 and 920, a change of just 9 points that still has to be taken up.
    struct Case {
        double from;
        double to;
        bool selected;
        int shares;
        const char* name;
    };
    const Case cases[] = {
        {600, 420, true, 1, "a much longer name of a file that runs under the tools.pdf"},
        {420, 820, false, 1, "a much longer name of a file that runs under the tools.pdf"},
        {820, 600, true, 3, "c.zip"},
        {911, 920, true, 0, "a name long enough to reach the tools of a wide row of the list.txt"},
        {920, 911, false, 3, "a name long enough to reach the tools of a wide row of the list.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.from)) + " to " + std::to_string(int(c.to)));
        auto info = ns::make<KLChatFileItemInfo>();
        info->fileItem = ns::make<KLChatFileItem>();
        info->fileItem->webID = c.name;
        info->fileItem->fileName = c.name;
        info->fileItem->owner = "ann@x";
        info->fileItem->fileSize = 123456;
        for (int i = 0; i < c.shares; ++i)
            info->fileItem->shareActions.push_back(share("s" + std::to_string(i), i + 1));
        auto row = ns::make<KLPTSearchFilesItemView>();
        row->setFrame(ns::Rect(0, 0, c.from, 64));
        row->setSelected(c.selected);
        row->itemInfo = info;
        row->updateUIFromFileItem();
        // The resize is all that happens here: no second fill follows, so the row itself must
        // bring its lines and texts up to date.
        row->setFrame(ns::Rect(0, 0, c.to, 64));

        // The measure for the resized row: a new one with the same file and selection, which has
        // had no other width.
        auto fresh = ns::make<KLPTSearchFilesItemView>();
        fresh->setFrame(ns::Rect(0, 0, c.to, 64));
        fresh->setSelected(c.selected);
        fresh->itemInfo = info;
        fresh->updateUIFromFileItem();
        EXPECT_EQ(shown(*row), shown(*fresh));
    }
}

TEST_F(ChatFileViewsTest, AGridReusingItsItemsShowsEveryChangeAsAGridMakingThemAnew)
{
    // Two grids get the same changes: one makes every item anew, the other
    // shows its spare items over other rows. After every change their items
    // must look and answer the same, and the reusing grid must really reuse.
    const auto row = [](const std::string& name) {
        auto info = ns::make<KLChatFileItemInfo>();
        info->fileItem = ns::make<KLChatFileItem>();
        info->fileItem->webID = name;
        info->fileItem->fileName = name;
        return info;
    };
    // Records what a reused item could carry over from its former row: name, frames, picture
    // alpha, share button, hover and handlers.
    const auto describe = [](const KLPTSearchImageCollectionView& grid) {
        std::vector<std::string> seen;
        for (const auto& sub : grid.subviews()) {
            auto* item = dynamic_cast<KLPTSearchImageCollectionItem*>(sub.get());
            // A null row gets a plain item without a name label. Its parts can't be read, so its
            // frame alone is noted.
            if (!item || !item->nameLabel) {
                seen.push_back("plain " + ns::toString(sub->frame()));
                continue;
            }
            seen.push_back(ns::toString(item->frame()) + " info " +
                           (item->itemInfo ? item->itemInfo->fileItem->fileName : std::string("none")) + " label " +
                           item->nameLabel->stringValue() + " " + ns::toString(item->nameLabel->frame()) + " picture " +
                           ns::toString(item->avatarView->frame()) + " alpha " +
                           std::to_string(item->avatarView->alphaValue()) + " share " +
                           ns::toString(item->shareButton->frame()) + (item->shareButton->isHidden() ? " hidden" : "") +
                           (item->isHovered() ? " hovered" : "") +
                           (item->deleteFile && item->deleteFromUI && item->willShowMenu ? " handled" : " unhandled"));
        }
        return seen;
    };
    auto fresh = ns::make<KLPTSearchImageCollectionView>(ns::Rect{0, 0, 512, 300});
    auto reusing = ns::make<KLPTSearchImageCollectionView>(ns::Rect{0, 0, 512, 300});
    // Switched on for this grid alone, before any rows are loaded; all other settings are the same
    // for both.
    reusing->reusesItems = true;
    for (auto* grid : {fresh.get(), reusing.get()}) {
        // Leaving gaps aside, three items at the widest take 510 of the 512 points. In the
        // narrower step three at the narrowest take 480 of 481, so resizing changes their widths
        // while three still fit.
        grid->setMaxItemSize({170, 114});
        grid->setMinItemSize({160, 114});
        grid->setMaxNumberOfColumns(3);
        // The handlers do nothing. They are set so that describe() can tell whether each item, new
        // or reused, has been given them.
        grid->deleteFile = [](const std::string&) {};
        grid->deleteFromUI = [](const std::string&) {};
        grid->willShowMenu = [](bool) {};
    }
    const std::vector<ns::Ref<KLChatFileItemInfo>> rows = {row("a.png"), row("a much longer picture name.png"),
                                                          row("c.jpg"), row("d.gif"), row("e.png")};
    ns::Ref<ns::Event> entered = ns::Event::mouseEvent(ns::EventType::MouseEntered, {10, 10}, nullptr);
    struct Step {
        const char* what;
        std::function<void(KLPTSearchImageCollectionView&)> change;
    };
    // The order matters: an item is hovered or altered first and then taken out, so whatever it
    // failed to reset would show when it comes back over another row.
    const Step steps[] = {
        {"three rows", [&](auto& grid) { grid.reloadWithItems({rows[0], rows[1], rows[2]}); }},
        {"the second hovered, the first made a sticker",
         [&](auto& grid) {
             // Leaves a hovered item and one with a changed look behind, just before the grid is
             // emptied and its items become spare.
             grid.itemAtIndex(1)->mouseEntered(*entered);
             grid.itemAtIndex(0)->addEmoji(nullptr);
         }},
        {"emptied", [&](auto& grid) { grid.reloadWithItems({}); }},
        {"other rows", [&](auto& grid) { grid.reloadWithItems({rows[3], rows[1]}); }},
        {"one put in", [&](auto& grid) { grid.insertItemWithRow(rows[4], 1); }},
        {"the first taken away", [&](auto& grid) { grid.removeItemAtIndex(0); }},
        {"narrower", [&](auto& grid) { grid.setFrame({0, 0, 481, 300}); }},
        {"all five", [&](auto& grid) { grid.reloadWithItems(rows); }},
        {"hovered again", [&](auto& grid) { grid.itemAtIndex(4)->mouseEntered(*entered); }},
        {"two rows over the hovered one", [&](auto& grid) { grid.reloadWithItems({rows[2], rows[0]}); }},
        {"wider, a null row", [&](auto& grid) {
             // Resizes first and then loads, so a spare item has to take the new size along with
             // its new row. The null row in the middle shows that a plain item keeps its place in
             // the order.
             grid.setFrame({0, 0, 512, 300});
             grid.reloadWithItems({rows[4], nullptr, rows[3]});
         }},
    };
    // insert() reports false for an item already met after an earlier step, and that is what the
    // count goes by.
    std::set<const KLPTSearchImageCollectionItem*> made;
    size_t reused = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(*fresh);
        step.change(*reusing);
        EXPECT_EQ(describe(*reusing), describe(*fresh));
        for (const auto& item : reusing->items())
            if (!made.insert(item.get()).second)
                ++reused;
        // However many rows leave at once, the grid keeps no more than a fixed number of spare
        // items.
        EXPECT_LE(reusing->spareItemCount(), KLPTSearchImageCollectionView::kSpareItems);
    }
    EXPECT_GT(reused, 10u);
    // An item still held elsewhere keeps its row when the grid lets it go,
    // and a plain item (of the null row) is not kept: only the third is.
    ns::Ref<KLPTSearchImageCollectionItem> held = reusing->items()[0];
    const size_t spare = reusing->spareItemCount();
    reusing->reloadWithItems({});
    EXPECT_EQ(reusing->spareItemCount(), spare + 1);
    // The item is out of the grid but still shows its own file. Reusing it would change the
    // picture under whoever holds it.
    EXPECT_EQ(held->itemInfo, rows[4]);
    EXPECT_EQ(held->superview(), nullptr);
}

TEST_F(ChatFileViewsTest, AFileRowDeletesEverywhereOrOutOfItsConversation)
{
    // Fixes the answers that decide which actions the row offers. The flag all can be switched
    // midway, to go from deleting everywhere to deleting out of the conversation.
    struct Row : KLPTSearchFilesItemView {
        bool all = true;
        bool needDeleteFileAction() const override { return true; }
        bool needDeleteAllAction() const override { return all; }
        bool ignoreShowSignleShareAction() const override { return true; }
    };
    auto row = ns::make<Row>();
    auto info = ns::make<KLChatFileItemInfo>();
    info->fileItem = ns::make<KLChatFileItem>();
    info->fileItem->webID = "w1";
    info->fileItem->fileName = "a.txt";
    // Two shares in the same conversation, so that taking one away does not yet empty it.
    info->fileItem->shareActions = {share("s1", 1), share("s1", 2)};
    info->currentSession = "s1";
    row->itemInfo = info;
    std::vector<std::string> heard;
    row->deleteFile = [&](const std::string& id) { heard.push_back("deleteFile " + id); };
    row->deleteFromUI = [&](const std::string& id) { heard.push_back("deleteFromUI " + id); };
    row->willShowMenu = [&](bool shown) { heard.push_back(shown ? "menu open" : "menu closed"); };
    row->chatToSession = [&](const std::string& id) { heard.push_back("chat " + id); };
    row->updateUIFromFileItem();
    EXPECT_EQ(row->fileName->stringValue(), "a.txt");
    // The row ignores single shares, but there are two here, so the indicator shows.
    EXPECT_TRUE(row->isShareIndicatorShown());
    EXPECT_EQ(row->menuTitles(), std::vector<std::string>{"Delete"});

    row->menuWillOpen();
    // Deleting everywhere calls deleteFile at once and leaves the shares on the item alone; the
    // two deletions below still find both.
    row->deleteConfirmed();
    row->menuDidClose();
    // Out of the conversation: the row leaves once no share there is left.
    row->all = false;
    // The first call removes one s1 share and says nothing, because another is left. The second
    // removes the last one, and only then is deleteFromUI called.
    row->deleteConfirmed();
    row->deleteConfirmed();
    row->openShareSession("s9");
    // An empty session id opens no chat.
    row->openShareSession("");
    // Seven calls give five entries: the first deletion out of the conversation and the empty
    // session leave no trace. Comparing the whole list also fixes the order.
    EXPECT_EQ(heard, (std::vector<std::string>{"menu open", "deleteFile w1", "menu closed", "deleteFromUI w1",
                                               "chat s9"}));
    // One share left and single shares ignored: no indicator.
    info->fileItem->shareActions = {share("s2", 1)};
    // The shares were changed on the item directly, so the row has to be filled again before its
    // indicator follows.
    row->updateUIFromFileItem();
    EXPECT_FALSE(row->isShareIndicatorShown());
}

} // namespace
} // namespace ptuitest
