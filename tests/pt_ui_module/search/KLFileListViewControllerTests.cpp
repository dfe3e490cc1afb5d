// A conversation's file panel through the signed-in module, the file
// manager and the simulated core: its title and tabs, the recent pages and
// their end, the key search and its dropped answers, merging without
// duplicates or jumps, hover, removal from both tabs, refused deletions and
// closing with Escape.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLCSearchTextField.h"
#include "search/KLChatFileItem.h"
#include "search/KLMessageSearchModule.h"
#include "search/KLFileListCellView.h"
#include "search/KLFileListViewController.h"
#include "search/KLFileManager.h"
#include "search/KLPTSearchImageCollectionView.h"

#include "KCommonUI/KLIMTrackingScrollView.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Serves as both the group's id and its session's id, so a file whose sessions field names it
// shows up when the panel opens on this conversation.
constexpr const char* kFileListTeam = "team@conf";

// Gives each test a signed-in user, one contact and one group conversation. A test usually stores
// files, opens the panel, then plays the server by firing callbacks that carry the panel's latest
// request id.
class FileListPanelTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line asks the messenger adapter for
        // the signed-in user's own id.
        NewCommonAPITest::SetUp();
        me_ = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMySelfJID();
        fire("im-set", {"buddy", "ann@x", "name=Ann"});
        // Ann owns the team, not the signed-in user. The refused deletions below depend on this,
        // and so does the later step that makes the user an administrator.
        fire("im-set", {"group", kFileListTeam, "name=Team", "in-group=1", "owner=ann@x"});
        fire("im-set", {"session", kFileListTeam, "group=1"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
    }
    void TearDown() override
    {
        // The manager is shared and would carry its panel into the next test, so it is cleaned up
        // while the module still runs, before the base tear-down.
        if (KLFileManager* files = KLFileManager::shareInstance())
            files->cleanUp();
        NewCommonAPITest::TearDown();
    }
    // A file shared in the team at that time (ms); a picture when image.
    void teamFile(const std::string& id, int64_t time, bool image = false, const std::string& owner = "ann@x")
    {
        // The id doubles as the file name without its extension, so ids() yields "old" where
        // tableNames() yields "old.txt". Storing a file adds no row to a list already loaded; a
        // reload or a server answer naming it does that.
        fire("im-set", {"file", id, "owner=" + owner, "name=" + id + (image ? ".png" : ".txt"),
                        std::string("type=") + (image ? "1" : "0"), "time=" + std::to_string(time),
                        std::string("sessions=") + kFileListTeam});
    }
    KLFileListViewController* open(bool images, const std::string& session = kFileListTeam)
    {
        // The pointer belongs to the manager. Tests take it anew after each showing instead of
        // relying on the same controller coming back.
        KLFileManager::showFileListPanelBySessionId(session, images, nullptr);
        return KLFileManager::shareInstance()->fileListViewController();
    }
    static KLInvisiblePlainWindow* host()
    {
        return KLInvisiblePlainWindow::hostWindow(KLPTUIMgr::UIMgr()->ptMainWindowMgr()->window());
    }
    // Reads the model rather than the table, in model order, so a test can tell a wrong list apart
    // from a table that was not refreshed.
    static std::vector<std::string> ids(const KLChatFileRowList& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows.rows())
            out.push_back(row->fileItem->webID);
        return out;
    }
    // The names the file table shows, top to bottom.
    static std::vector<std::string> tableNames(KLFileListViewController* panel)
    {
        std::vector<std::string> names;
        ns::TableView* table = panel->fileTableView();
        // Passing true asks the table to make a view for a row that has none yet, so rows below
        // the visible part are read too. A cell of another type is skipped, which shows up as a
        // missing name in the comparison.
        for (long row = 0; row < table->numberOfRows(); ++row)
            if (auto* cell = dynamic_cast<KLFileListCellView*>(table->viewAtColumn(0, row, true)))
                names.push_back(cell->fileName->stringValue());
        return names;
    }
    // Collects the second argument of the recorded calls with this name, which for a recent-files
    // query is the time stamp it starts from. Calls accumulate until the recorder is cleared, so
    // clear it before the step being measured.
    std::vector<std::string> queryStamps(const std::string& name)
    {
        std::vector<std::string> stamps;
        for (const auto& call : core().recorder().calls())
            if (call.name == name && call.arguments.size() >= 2)
                stamps.push_back(std::to_string(call.arguments[1].toInt64()));
        return stamps;
    }
    // The next search replaces this id, so a test that wants to answer an older request must save
    // it before typing again.
    std::string lastSearchRequest() { return core().messenger().searchMgr().lastRequestId(); }
    void answerSearch(const std::string& request, std::vector<std::string> files)
    {
        // The fourth word is the result: 0 here for success, while the failing search further down
        // sends 5. With no files the answer is a successful search without a match.
        std::vector<std::string> words{"search", "4", request, "0"};
        for (const auto& id : files)
            words.push_back("file=" + id);
        fire("im-service-callback", words);
    }
    void type(KLFileListViewController* panel, const std::string& text)
    {
        // What the field tells its delegate as the user edits it.
        panel->searchTextField()->setStringValue(text);
        // Setting the text from code does not tell the delegate, so the notification is built by
        // hand; without it no search would start.
        panel->controlTextDidChange(ns::Notification(ns::ControlTextDidChangeNotification, panel->searchTextField()));
    }

    // Set in SetUp; used as the owner of a file the user may delete and as the administrator's id.
    std::string me_;
};

TEST_F(FileListPanelTest, ThePanelIsTheWindowsAlertViewTitledByTheSessionsNameOnTheChosenTab)
{
    // Two ways to have no usable name: a group whose name is empty, and a session whose peer was
    // not added as a contact. Both must fall back to the plain title.
    fire("im-set", {"group", "nameless@conf", "name=", "in-group=1"});
    fire("im-set", {"session", "nameless@conf", "group=1"});
    fire("im-set", {"session", "stranger@x", "peer=stranger@x"});
    struct Case {
        const char* session;
        bool images;
        std::string title;
    };
    for (const Case& c : std::vector<Case>{{kFileListTeam, false, "Shared in Team"},
                                           {"ann@x", true, "Shared in Ann"},
                                           {"nameless@conf", false, "Shared Files"},
                                           {"stranger@x", true, "Shared Files"}}) {
        SCOPED_TRACE(c.session);
        KLFileListViewController* panel = open(c.images, c.session);
        ASSERT_TRUE(panel);
        // The panel has no window of its own: it is placed as the alert view of the invisible
        // window hosted over the main window.
        EXPECT_EQ(host()->alertView(), panel->view());
        EXPECT_EQ(panel->titleTextFiled()->stringValue(), c.title);
        // Images is segment 0 and Files is segment 1, so the index runs opposite to what a bool
        // converted to a number would give.
        EXPECT_EQ(panel->segmentView()->selectedIndex(), c.images ? 0 : 1);
        EXPECT_EQ(panel->showImage(), c.images);
        EXPECT_EQ(panel->tabView()->selectedTabViewItem()->identifier().toString(), c.images ? "images" : "files");
        // A current editor means the field has the keyboard focus, so the user can type a key as
        // soon as the panel opens.
        EXPECT_TRUE(panel->searchTextField()->currentEditor());
    }
    KLFileListViewController* panel = open(false);
    EXPECT_EQ(panel->segmentView()->labelForSegment(0), "Images");
    EXPECT_EQ(panel->segmentView()->labelForSegment(1), "Files");
    EXPECT_EQ(panel->searchTextField()->placeholderAttributedString()->string(), "Search files");
    // This is the Escape character; the closing test at the end relies on the key reaching the
    // button through the window.
    EXPECT_EQ(panel->closeButton()->keyEquivalent(), "\x1b");
    // An empty id leaves the panel as it was.
    KLFileManager::showFileListPanelBySessionId("", true, nullptr);
    EXPECT_EQ(panel->sessionId(), kFileListTeam);
}

TEST_F(FileListPanelTest, TheGridHoldsThreeItemsOf168To170By114AndRowsAre64High)
{
    // Four pictures are the fewest that spill over a row of three, which is what proves the column
    // count below.
    for (int i = 0; i < 4; ++i)
        teamFile("p" + std::to_string(i), 1000 + i, true);
    KLFileListViewController* panel = open(true);
    KLPTSearchImageCollectionView* grid = panel->imageCollectionView();
    ASSERT_EQ(grid->items().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // The width is a range because it may vary a little with the space available, while the
        // height is fixed.
        const ns::Rect frame = grid->frameForItemAtIndex(i);
        EXPECT_GE(frame.size.width, 168);
        EXPECT_LE(frame.size.width, 170);
        EXPECT_EQ(frame.size.height, 114);
    }
    // The fourth item starts exactly one item height down, so there is no gap between rows, and
    // the third item still sits at the top.
    EXPECT_EQ(grid->frameForItemAtIndex(3).origin.y, 114);
    EXPECT_EQ(grid->frameForItemAtIndex(2).origin.y, 0);
    EXPECT_EQ(panel->heightOfRow(panel->fileTableView(), 0), 64);
    // The file row's measures.
    auto cell = ns::make<KLFileListCellView>();
    // Before it has a frame the cell reports a default width of 520; once framed at 500 it reports
    // that width instead.
    EXPECT_EQ(cell->cellWidth(), 520);
    cell->setFrame({0, 0, 500, 64});
    EXPECT_EQ(cell->cellWidth(), 500);
    EXPECT_EQ(cell->contentLeadingConstant(), 24);
    EXPECT_EQ(cell->contentTrialingConstant(), 24);
    EXPECT_TRUE(cell->needDeleteFileAction());
    EXPECT_FALSE(cell->needDeleteAllAction());
}

TEST_F(FileListPanelTest, EveryShownRowIsFilledAtItsOwnWidthAndItsLinesRunToItsEnd)
{
    // Rows new to the table and rows from its pool (last shown at another
    // width, with or without the scroller) show what a row filled at their
    // width shows: the lines end at the row's end, not where the first
    // width's would.
    const std::string longName(160, 'n');
    // Names of more than 160 characters make the name line run the full width of the row. The
    // thirteenth file has a short name and the latest time, so it becomes the top row.
    for (int i = 0; i < 12; ++i)
        teamFile(longName + std::to_string(i), 1000 + i);
    teamFile("short", 5000);
    KLFileListViewController* panel = open(false);
    // Compares the rows on screen with newly built cells of the same size and item. A reused row
    // that kept the layout of an earlier width then differs from its fresh twin.
    const auto check = [&](const char* when, long rows) {
        SCOPED_TRACE(when);
        ns::TableView* table = panel->fileTableView();
        long checked = 0;
        // Visits only rows that currently have a view, so rows that were not built are not judged
        // here; the count after the loop covers that.
        table->enumerateAvailableRowViews([&](ns::TableRowView* rowView, long row) {
            auto* cell = dynamic_cast<KLFileListCellView*>(rowView->viewAtColumn(0));
            // A failed assertion here leaves this inner lambda alone: the row is not counted and
            // the test goes on.
            ASSERT_NE(cell, nullptr);
            auto fresh = ns::make<KLFileListCellView>();
            // The size is set before the item is filled in, since the layout being checked depends
            // on the width. The origin is irrelevant, as the parts' frames are relative to the
            // cell.
            fresh->setFrame(ns::Rect({0, 0}, cell->frame().size));
            fresh->itemInfo = cell->itemInfo;
            fresh->updateUIFromFileItem();
            // Every part where a row laid out at that size puts it.
            const auto parts = [](KLFileListCellView& view) {
                // Frames become text with a hidden mark, so one comparison covers both place and
                // visibility and a failure prints both lists.
                std::vector<std::string> placed;
                for (ns::View* part : std::initializer_list<ns::View*>{
                         view.humbnailView.get(), view.fileName.get(), view.dateInfo.get(), view.myTextView.get(),
                         view.shareActionButton.get(), view.otherInfo.get(), view.progress.get(),
                         view.cancelButton.get(), view.moreButton.get(), view.shareButton.get(),
                         view.downloadButton.get(), view.openButton.get()})
                    placed.push_back(ns::toString(part->frame()) + (part->isHidden() ? " hidden" : ""));
                return placed;
            };
            EXPECT_EQ(parts(*cell), parts(*fresh)) << row;
            EXPECT_EQ(cell->dateInfo->stringValue(), fresh->dateInfo->stringValue()) << row;
            EXPECT_EQ(cell->myTextView->stringValue(), fresh->myTextView->stringValue()) << row;
            // The name must stop at the trailing margin: in a row 500 wide with a margin of 24,
            // its right edge is at 476.
            EXPECT_EQ(ns::maxX(cell->fileName->frame()), cell->frame().size.width - cell->contentTrialingConstant())
                << row;
            ++checked;
        });
        // Without this the check would pass when no row had a view. The smaller number is used
        // because the list may hold fewer rows than its height can show.
        EXPECT_GE(checked, std::min(rows, panel->fileTableView()->numberOfRows()));
    };
    // At least the rows the list's height shows.
    const long shown = long(std::ceil(panel->fileScrollView()->contentView()->bounds().size.height /
                                      KLFileListViewController::kRowHeight));
    check("first showing", shown);
    // The other tab and back: the rows come from the pool.
    for (int i = 0; i < 2; ++i) {
        // The first pass goes from files to images, the second back to files. Selecting a segment
        // from code is followed by calling its action directly, which is what makes the panel
        // switch.
        panel->segmentView()->setSelectedIndex(panel->showImage() ? 1 : 0);
        panel->onSegmented(panel->segmentView());
    }
    check("back on the files", shown);
    // A key narrows the list to one row (no scroller), then spaces show all again.
    type(panel, "short");
    // The id is read after typing, because typing is what creates the request being answered.
    answerSearch(lastSearchRequest(), {"short"});
    check("one row", 1);
    type(panel, "  ");
    check("all rows again", shown);
}

TEST_F(FileListPanelTest, RecentPagesEndWithTheRetentionNoticeOnlyForTheServersLastPageWithLocalStorage)
{
    // The older file is stored first, so the expected order must come from sorting by time and not
    // from the order of storing.
    teamFile("old", 1000);
    teamFile("new", 3000);
    struct Case {
        const char* name;
        bool querySent;
        int localStorage;
        bool noticeShown;
    };
    // The notice needs both conditions, a server page that ended the list and a nonzero local
    // storage setting, so the other two cases each take one away.
    for (const Case& c : std::vector<Case>{{"no server part", false, 365, false},
                                           {"last page, local storage", true, 365, true},
                                           {"last page, no local storage", true, 0, false}}) {
        SCOPED_TRACE(c.name);
        // Decides whether the core reports that it also asked the server. If it did not, there is
        // no request to wait for and the local files are the whole list.
        fire("im-file", {"query-sent", c.querySent ? "1" : "0"});
        fire("im-set", {"messenger", "local-storage=" + std::to_string(c.localStorage)});
        KLFileListViewController* panel = open(false);
        // The local files show at once, newest first.
        EXPECT_EQ(ids(panel->fileDatas()), (std::vector<std::string>{"new", "old"}));
        EXPECT_EQ(tableNames(panel), (std::vector<std::string>{"new.txt", "old.txt"}));
        EXPECT_EQ(panel->lastSearchRequestId().empty(), !c.querySent);
        KLIMTrackingScrollView* scroll = panel->fileScrollView();
        if (c.querySent) {
            // After the request id come the result, the stamp of the next page and then the file
            // ids. A zero stamp means there are no further pages.
            fire("im-callback", {"103", panel->lastSearchRequestId(), "0", "0"});
        }
        EXPECT_TRUE(scroll->isNoMore());
        EXPECT_FALSE(scroll->isRefreshing());
        // The text under the list is set only when the notice applies, so a null string stands for
        // an end without a notice.
        EXPECT_EQ(scroll->pullUpNomoreAttributedString() != nullptr, c.noticeShown);
        EXPECT_FALSE(panel->activityIndicator()->isAnimating());
        EXPECT_TRUE(panel->errorTextField()->isHidden());
    }
}

TEST_F(FileListPanelTest, TheServersPagesMergeOnceNewestFirstKeepThePlaceAndThePullUpAsksTheNextPage)
{
    fire("im-file", {"query-sent", "1"});
    // Times run from 100000 for f0 to 122000 for f11 in steps of 2000, which leaves room to slot a
    // file between two neighbours.
    for (int i = 0; i < 12; ++i)
        teamFile("f" + std::to_string(i), 100000 + i * 2000);
    KLFileListViewController* panel = open(false);
    ASSERT_EQ(panel->fileDatas().size(), 12u);
    KLIMTrackingScrollView* scroll = panel->fileScrollView();
    ns::ClipView* clip = scroll->contentView();
    clip->scrollToPoint({0, 100});
    // Read back rather than assumed to be 100, because the clip view may limit how far it scrolls.
    const double origin = clip->bounds().origin.y;
    // The server repeats two shown files and adds two the store lacked.
    teamFile("g1", 107000);
    teamFile("g2", 50000);
    // f3 and f4 are already listed and g1 comes twice, so five ids add just two rows: 12 + 2 = 14.
    fire("im-callback", {"103", panel->lastSearchRequestId(), "0", "77000", "f3", "g1", "f4", "g2", "g1"});
    EXPECT_EQ(panel->fileDatas().size(), 14u);
    // Newest first, f11 to f4 take places 0 to 7. g1 at 107000 falls between f4 at 108000 and f3
    // at 106000, so it lands at 8.
    EXPECT_EQ(panel->fileDatas().indexOfWebId("g1"), 8);
    EXPECT_EQ(ids(panel->fileDatas()).back(), "g2");
    // The merge reloads the rows, but the user must stay where they were reading.
    EXPECT_EQ(clip->bounds().origin.y, origin);
    // The next page starts at the stamp the server gave, not at the time of the oldest row, which
    // is 50000 for g2.
    EXPECT_EQ(panel->recentFileTimeStamp(), 77000);
    EXPECT_FALSE(scroll->isNoMore());

    // Scrolling to the end pulls the next page, from the stamp the server gave.
    core().recorder().clear();
    // Fourteen rows of 64 make 896, further than the clip can go, so it stops at the end and
    // triggers the pull.
    clip->scrollToPoint({0, 14 * 64});
    EXPECT_EQ(queryStamps("QuerySessionFiles"), std::vector<std::string>{"77000"});
    EXPECT_TRUE(scroll->isRefreshing());
    // A second pull while the page is on its way asks nothing.
    clip->scrollToPoint({0, 0});
    clip->scrollToPoint({0, 14 * 64});
    EXPECT_EQ(queryStamps("QuerySessionFiles").size(), 1u);
    // An empty last page is a valid answer: it ends the refresh and marks the list complete
    // without touching the rows.
    fire("im-callback", {"103", panel->lastSearchRequestId(), "0", "0"});
    EXPECT_TRUE(scroll->isNoMore());
    EXPECT_EQ(panel->recentFileTimeStamp(), 0);
}

TEST_F(FileListPanelTest, AKeySearchesTheServerSpacesShowRecentFilesAndStaleAnswersAreDropped)
{
    fire("im-file", {"query-sent", "1"});
    teamFile("plan", 1000);
    teamFile("notes", 2000);
    teamFile("deck", 3000);
    KLFileListViewController* panel = open(false);
    // Drops the query made by opening the panel, so the counts below belong to the typing.
    core().recorder().clear();

    type(panel, "pl");
    // The search goes out during the text change itself; a delay added before it would break this
    // and the request ids read next.
    EXPECT_EQ(coreCalls("SearchFiles"), 1u);
    const std::string first = lastSearchRequest();
    EXPECT_TRUE(panel->fileDatas().empty());
    EXPECT_TRUE(panel->activityIndicator()->isAnimating());
    // Paging belongs to the recent files. While a key is set the list counts as ended, so
    // scrolling down does not ask for another page.
    EXPECT_TRUE(panel->fileScrollView()->isNoMore());
    type(panel, "pla");
    const std::string second = lastSearchRequest();
    ASSERT_NE(first, second);
    // The first request was cancelled: its answer never arrives here.
    answerSearch(first, {"deck"});
    EXPECT_TRUE(panel->fileDatas().empty());
    answerSearch(second, {"plan"});
    EXPECT_EQ(ids(panel->fileDatas()), std::vector<std::string>{"plan"});
    EXPECT_FALSE(panel->activityIndicator()->isAnimating());
    EXPECT_FALSE(panel->tabView()->isHidden());

    // No match, and a failure, are said over the emptied list.
    type(panel, "zzz");
    // A success without files and a failure share one text field, so the message is what tells
    // them apart.
    answerSearch(lastSearchRequest(), {});
    EXPECT_FALSE(panel->errorTextField()->isHidden());
    EXPECT_EQ(panel->errorTextField()->stringValue(), "No matching files");
    type(panel, "zz");
    fire("im-service-callback", {"search", "4", lastSearchRequest(), "5"});
    EXPECT_EQ(panel->errorTextField()->stringValue(),
              KXBundleHelper::localizedString(KLMessageSearchModule::kSearchFailKey));

    // Spaces are the empty key: the recent files again, no search.
    core().recorder().clear();
    type(panel, "   ");
    // The key is trimmed before it is compared, so three spaces count as no key and start the
    // recent query in place of a search.
    EXPECT_EQ(coreCalls("SearchFiles"), 0u);
    EXPECT_EQ(coreCalls("QuerySessionFiles"), 1u);
    EXPECT_EQ(panel->currentSearchKey(), "");
    // No server answer was fired here: the rows come from the local store at once, while the query
    // is still open.
    EXPECT_EQ(ids(panel->fileDatas()), (std::vector<std::string>{"deck", "notes", "plan"}));
    EXPECT_TRUE(panel->errorTextField()->isHidden());
}

TEST_F(FileListPanelTest, AFailedRecentQuerySaysTypeToSearchOnlyOverAnEmptyTabAndOtherTabsAnswersAreDropped)
{
    fire("im-file", {"query-sent", "1"});
    KLFileListViewController* panel = open(false);
    EXPECT_TRUE(panel->activityIndicator()->isAnimating());
    // The result 1 marks the query as failed. With no local file to show, the message takes the
    // place of the hidden tab view.
    fire("im-callback", {"103", panel->lastSearchRequestId(), "1", "0"});
    EXPECT_EQ(panel->errorTextField()->stringValue(), "Type to search");
    EXPECT_FALSE(panel->errorTextField()->isHidden());
    EXPECT_TRUE(panel->tabView()->isHidden());

    teamFile("kept", 1000);
    panel = open(false);
    // The same failure with a row on show is kept silent, since covering usable local files with a
    // message would hide them.
    fire("im-callback", {"103", panel->lastSearchRequestId(), "1", "0"});
    EXPECT_TRUE(panel->errorTextField()->isHidden());
    EXPECT_EQ(ids(panel->fileDatas()), std::vector<std::string>{"kept"});

    // The answer for the files tab arrives after the switch to images.
    panel = open(false);
    // Saved before the switch, because the panel's latest request id may no longer be that of the
    // files tab afterwards.
    const std::string filesRequest = panel->lastSearchRequestId();
    teamFile("late", 2000);
    panel->segmentView()->setSelectedIndex(0);
    panel->onSegmented(panel->segmentView());
    EXPECT_EQ(panel->tabView()->selectedTabViewItem()->identifier().toString(), "images");
    // A successful answer that names a stored file would normally add a row. It must not, because
    // the tab it was meant for is no longer the one shown.
    fire("im-callback", {"103", filesRequest, "0", "0", "late"});
    EXPECT_EQ(ids(panel->fileDatas()), std::vector<std::string>{"kept"});
}

TEST_F(FileListPanelTest, RemovingAFileListedInBothTabsTakesItFromBothAndARefusedDeleteKeepsTheRows)
{
    // Pictures are listed in both tabs and doc in the files tab alone. The owners differ too: two
    // files are Ann's and one is the user's.
    teamFile("pic", 2000, true);
    teamFile("doc", 1000);
    teamFile("mine", 3000, true, me_);
    KLFileListViewController* panel = open(true);
    // Each tab fills its own list when it is shown, so both have to be visited before a removal
    // from both can be checked.
    panel->segmentView()->setSelectedIndex(1);
    panel->onSegmented(panel->segmentView());
    EXPECT_EQ(ids(panel->fileDatas()), (std::vector<std::string>{"mine", "pic", "doc"}));
    panel->segmentView()->setSelectedIndex(0);
    panel->onSegmented(panel->segmentView());
    EXPECT_EQ(ids(panel->imageDatas()), (std::vector<std::string>{"mine", "pic"}));

    // Ann's file in a group she owns: the core refuses, nothing changes.
    core().recorder().clear();
    panel->deleteFileByID("pic");
    // The count proves the request did reach the core and was refused there. The rows may be
    // dropped only after the core agrees.
    EXPECT_EQ(coreCalls("DeleteFile"), 1u);
    EXPECT_EQ(ids(panel->imageDatas()), (std::vector<std::string>{"mine", "pic"}));
    EXPECT_EQ(panel->fileDatas().size(), 3u);
    // The file row's Delete asks to unshare it here: refused too.
    panel->segmentView()->setSelectedIndex(1);
    panel->onSegmented(panel->segmentView());
    // Rows run mine, pic, doc, so row 1 is Ann's picture; the name check below guards against
    // acting on another row.
    auto* row = dynamic_cast<KLFileListCellView*>(panel->fileTableView()->viewAtColumn(0, 1, true));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->fileName->stringValue(), "pic.png");
    // Enters after the confirmation question. It takes the file out of this conversation through
    // UnshareFile, whereas deleteFileByID goes through DeleteFile.
    row->deleteConfirmed();
    EXPECT_EQ(coreCalls("UnshareFile"), 1u);
    EXPECT_EQ(panel->fileDatas().size(), 3u);
    EXPECT_EQ(panel->imageDatas().size(), 2u);

    // My own file goes from both tabs: a row of the table fades out.
    panel->deleteFileByID("mine");
    EXPECT_EQ(ids(panel->fileDatas()), (std::vector<std::string>{"pic", "doc"}));
    EXPECT_EQ(ids(panel->imageDatas()), std::vector<std::string>{"pic"});
    // The table and the grid are checked as well as the lists, since a model and view that
    // disagree would leave a row without an item.
    EXPECT_EQ(panel->fileTableView()->numberOfRows(), 2);
    EXPECT_EQ(panel->imageCollectionView()->items().size(), 1u);
    // Made an administrator of the team, I may take Ann's file out of it.
    fire("im-set", {"group", kFileListTeam, "admins=" + me_});
    // Fetched again because the removal moved the rows up: Ann's picture is now row 0 and the old
    // pointer may belong to a reused cell.
    row = dynamic_cast<KLFileListCellView*>(panel->fileTableView()->viewAtColumn(0, 0, true));
    ASSERT_TRUE(row);
    row->deleteConfirmed();
    EXPECT_EQ(ids(panel->fileDatas()), std::vector<std::string>{"doc"});
    EXPECT_TRUE(panel->imageDatas().empty());
    panel->deleteFileByID("");
    // The two calls are those for pic and mine. The empty id adds none, and the row deletions are
    // counted under UnshareFile.
    EXPECT_EQ(coreCalls("DeleteFile"), 2u);
}

TEST_F(FileListPanelTest, ThePointerHoversOneRowOrGridItemAndLeavingEndsIt)
{
    // The images tab gets two items, leaving the third column empty, and the files tab gets three
    // rows.
    teamFile("a", 3000, true);
    teamFile("b", 2000, true);
    teamFile("c", 1000);
    KLFileListViewController* panel = open(true);
    ns::Window* window = panel->view()->window();
    ASSERT_TRUE(window);
    KLPTSearchImageCollectionView* grid = panel->imageCollectionView();
    // Converting to a null view gives window coordinates, which is how a mouse event states its
    // place. The event goes straight to the panel, with no real pointer or tracking area involved.
    auto moveTo = [&](ns::View* view, ns::Point point) {
        auto event = ns::Event::mouseEvent(ns::EventType::MouseMoved, view->convertPointToView(point, nullptr), window);
        panel->updateWhenMouseMove(event.get());
    };
    moveTo(grid, {10, 10});
    EXPECT_EQ(panel->lastSelectedImageIndex(), 0);
    EXPECT_TRUE(grid->itemAtIndex(0)->isHovered());
    // Another part of the same item changes nothing.
    moveTo(grid, {100, 100});
    EXPECT_EQ(panel->lastSelectedImageIndex(), 0);
    // Items are 168 to 170 wide, so x = 200 lies in the second one and x = 400 in the empty third
    // column.
    moveTo(grid, {200, 10});
    EXPECT_EQ(panel->lastSelectedImageIndex(), 1);
    EXPECT_FALSE(grid->itemAtIndex(0)->isHovered());
    EXPECT_TRUE(grid->itemAtIndex(1)->isHovered());
    // Off the items, then off the list.
    moveTo(grid, {400, 10});
    // The value -1 stands for no item; the old item must also lose its hover state, or two could
    // look hovered later.
    EXPECT_EQ(panel->lastSelectedImageIndex(), -1);
    EXPECT_FALSE(grid->itemAtIndex(1)->isHovered());
    moveTo(grid, {10, 10});
    panel->updateWhenMouseExited(nullptr);
    EXPECT_FALSE(grid->itemAtIndex(0)->isHovered());

    panel->segmentView()->setSelectedIndex(1);
    panel->onSegmented(panel->segmentView());
    ns::TableView* table = panel->fileTableView();
    ASSERT_EQ(table->numberOfRows(), 3);
    // In the table hovering is shown as selection. Rows are 64 high, so y = 74 and y = 114 are
    // both in row 1 and y = 10 is in row 0.
    moveTo(table, {50, 64 + 10});
    EXPECT_EQ(table->selectedRow(), 1);
    moveTo(table, {50, 64 + 50});
    EXPECT_EQ(table->selectedRow(), 1);
    moveTo(table, {50, 10});
    EXPECT_EQ(table->selectedRow(), 0);
    // Hovering must replace the selection rather than extend it.
    EXPECT_EQ(table->numberOfSelectedRows(), 1);
    panel->updateWhenMouseExited(nullptr);
    EXPECT_EQ(table->selectedRow(), -1);
}

TEST_F(FileListPanelTest, EscapeClosesThePanelAndTheNextShowingReloadsTheChosenTabFromItsFirstPage)
{
    fire("im-file", {"query-sent", "1"});
    teamFile("a", 1000);
    KLFileListViewController* panel = open(false);
    // This search is left unanswered, so the panel is closed with a request still open.
    type(panel, "a");
    ns::Window* window = panel->view()->window();
    ASSERT_TRUE(window);
    // Sent through the window rather than to the button, so the test covers the whole path from
    // the key press to closing.
    window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Escape, "\x1b", window, 0));
    window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, ns::KeyCode::Escape, "\x1b", window, 0));
    EXPECT_FALSE(host()->alertView());
    EXPECT_EQ(panel->searchTextField()->stringValue(), "");
    // The key stays until the next showing reloads from the first page.
    EXPECT_EQ(panel->currentSearchKey(), "a");
    core().recorder().clear();
    panel = open(false);
    EXPECT_EQ(host()->alertView(), panel->view());
    EXPECT_EQ(panel->currentSearchKey(), "");
    // The recorder was cleared before reopening, so this one call is the first page being asked
    // for anew.
    ASSERT_EQ(coreCalls("QuerySessionFiles"), 1u);
    EXPECT_EQ(ids(panel->fileDatas()), std::vector<std::string>{"a"});
}

} // namespace
} // namespace ptuitest
