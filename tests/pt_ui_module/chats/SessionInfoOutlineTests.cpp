// The session information panel's utility rows, row heights and outline
// input, through a session's view and the simulated core: the rules for
// separators, no-content rows, the retention notice and view-more rows,
// the heights the outline is given, and what the pointer, the keys and
// the focus do to the rows.
#include "pt_ui_module/chats/SessionInfoFixture.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoFileCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoGroupCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoImagesCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoNotificationCellView.h"
#include "main_window/widgets/KLBaseTableRowView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "search/KLChatFileItem.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/TextField.h"

#include "ns/AnimationContext.h"
#include "ns/IndexSet.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

#include <functional>
#include <sstream>

namespace ptuitest {
namespace {

// Shared helpers for tests that put known rows into a section and then read the section back as a
// short string such as "none3 sep". The model and the outline are read separately, because a row
// can be in one and not yet in the other.
class SessionInfoOutlineTest : public SessionInfoTest {
protected:
    // Set through a line to the simulated core, so the value outlasts a single panel. Tests that
    // turn it on turn it off again at their end.
    void setLocalStorage(bool on) { line({"messenger", on ? "local-storage=30" : "local-storage=0"}); }

    // Opens a section without its loader, emptied, so that a test puts its
    // own rows there.
    static ns::TreeNode* openEmptySection(KLChatsSessionInfoViewCtrl* panel, uint64_t type)
    {
        // A section the session does not have gives no node; callers assert on the result before
        // using it where that matters.
        ns::TreeNode* node = panel->getNodeByType(type);
        if (!node)
            return nullptr;
        // The children go from the model first. The outline still holds its old rows until the
        // reload at the end.
        node->removeAllChildren();
        // The header's own flag is separate from the outline's expanded state. expandItem is
        // called directly here, not through clickGroupCellWithInfo, so the flag is set by hand to
        // keep the two in agreement.
        if (auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node)))
            header->isExpanded = true;
        panel->outlineView()->expandItem(node);
        // Reloading with children makes the outline drop the rows removed above, so the section
        // starts open and empty in both places.
        panel->outlineView()->reloadItem(node, true);
        return node;
    }

    // Changes the model only. The caller must follow with reloadItem or insertItemsAtIndexes, or
    // the outline does not show the row. The index counts the section's own rows, not the
    // outline's.
    template <typename Row>
    static void insertRow(ns::TreeNode* node, ns::Ref<Row> row, size_t index)
    {
        node->insertChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::move(row))), index);
    }

    // A row as these tests name it.
    static std::string nameOf(const KLChatsSessionInfoBaseInfo* info)
    {
        if (!info)
            return "?";
        // Utility rows are told apart by class before the switch on type, since loading, view-more
        // and no-content rows share one class. A view-more row with action 13 reads "more13", a
        // no-content row of kind 2 reads "none2".
        if (auto* util = dynamic_cast<const KLChatsSessionInfoUtilInfo*>(info)) {
            if (util->type == kSessionInfoRowLoading)
                return "loading";
            // The loading check has to come first: a loading row is known by its type, the other
            // two by their utilType.
            if (util->utilType == kSessionInfoUtilViewMore)
                return "more" + std::to_string(util->actionType);
            return "none" + std::to_string(util->utilType);
        }
        if (auto* notice = dynamic_cast<const KLChatsSessionInfoTimedChatInfo*>(info))
            return notice->isFileTimedChatType ? "notice-files" : "notice-images";
        switch (info->type) {
        case kSessionInfoRowSeparator:
            return "sep";
        case kSessionInfoRowFile:
            return "file";
        case kSessionInfoRowImages:
            return "grid";
        case kSessionInfoRowMessage:
            return "starred";
        // Kinds without a word here appear as their number. That is where the plain "7" comes
        // from, which the tests below expect for the row of the notifications section.
        default:
            return std::to_string(info->type);
        }
    }

    // The section's rows in the model, and as the outline shows them.
    static std::string modelRows(const ns::TreeNode* node)
    {
        std::string out;
        for (const ns::TreeNode* row : node->childNodes())
            out += (out.empty() ? "" : " ") + nameOf(infoOf(row));
        return out;
    }
    // Walks down from the header's row until a row at level 0, which is the next section's header,
    // or the end of the list. A closed section therefore gives an empty string, while a section
    // the outline does not list at all gives "(not shown)".
    static std::string shownRows(KLChatsSessionInfoViewCtrl* panel, ns::TreeNode* node)
    {
        KLNOutlineView* outline = panel->outlineView();
        std::string out;
        const long header = outline->rowForItem(node);
        if (header < 0)
            return "(not shown)";
        for (long row = header + 1; row < outline->numberOfRows() && outline->levelForRow(row) > 0; ++row)
            out += (out.empty() ? "" : " ") +
                   nameOf(infoOf(dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row))));
        return out;
    }
};

// --- Utility rows ------------------------------------------------------------------------------

// One step on a section; what it answers, if anything, goes into a log.
struct Step {
    enum Kind { Separator, NoContent, RemoveNoContent, Notice, NoticeModelOnly, ViewMore, AddFile, Reload };
    Kind kind;
    // Read according to the kind. For NoContent and RemoveNoContent it is the row's utilType; for
    // the notices 1 means files and anything else images; for ViewMore it is the action, 13 for
    // files and otherwise images. Separator, AddFile and Reload ignore it.
    uint64_t value = 0;
};

// One row of the table below. The model and the outline have separate expectations because some
// steps change only the model until a Reload step. In the table, section 52 holds images, 53 files
// and 54 starred messages.
struct UtilityCase {
    const char* name;
    bool localStorage;
    uint64_t section;
    std::vector<Step> steps;
    const char* answers;  // the NoContent steps' answers, in order
    const char* rows;     // the model after the steps
    const char* shown;    // what the outline shows then, without a reload
};

// Each case opens a panel, empties one section, runs its steps in order and compares three
// strings: the answers, the model and the outline.
TEST_F(SessionInfoOutlineTest, UtilityRowsFollowTheirRules)
{
    using S = Step;
    // In the first case the second row of each kind is refused, giving "YNYN", and the later kind
    // goes to the front, giving "none3 none2". In "a no-content row takes the notice away" the
    // model ends as "none2 sep" but the outline as "sep": removing the notice reaches the outline
    // at once, while the added row waits for a reload. "view all files removes the files notice"
    // differs in the same way.
    const UtilityCase cases[] = {
        {"a no-content row once per kind", false, 53,
         {{S::NoContent, 2}, {S::NoContent, 2}, {S::NoContent, 3}, {S::NoContent, 3}, {S::Reload}},
         "YNYN", "none3 none2", "none3 none2"},
        {"the no-content row goes first, before the separator", false, 54,
         {{S::Separator}, {S::NoContent, 3}, {S::Reload}}, "Y", "none3 sep", "none3 sep"},
        {"removing it fades it out of the outline", false, 53,
         {{S::NoContent, 2}, {S::Separator}, {S::Reload}, {S::RemoveNoContent, 2}, {S::RemoveNoContent, 2}}, "Y",
         "sep", "sep"},
        {"removing it with local storage puts the notice before the separator", true, 53,
         {{S::NoContent, 2}, {S::Separator}, {S::Reload}, {S::RemoveNoContent, 2}}, "Y", "notice-files sep",
         "notice-files sep"},
        {"images: the images notice", true, 52,
         {{S::NoContent, 1}, {S::Separator}, {S::Reload}, {S::RemoveNoContent, 1}}, "Y", "notice-images sep",
         "notice-images sep"},
        {"a no-content row takes the notice away", true, 53,
         {{S::Separator}, {S::Reload}, {S::Notice, 1}, {S::NoContent, 2}}, "Y", "none2 sep", "sep"},
        {"starred messages have no notice", true, 54,
         {{S::NoContent, 3}, {S::Separator}, {S::Reload}, {S::RemoveNoContent, 3}}, "Y", "sep", "sep"},
        {"no notice without local storage", false, 53, {{S::Separator}, {S::Reload}, {S::Notice, 1}}, "", "sep",
         "sep"},
        {"one notice only", true, 53, {{S::Separator}, {S::Reload}, {S::Notice, 1}, {S::Notice, 1}}, "",
         "notice-files sep", "notice-files sep"},
        {"before the separator exists the notice is appended", true, 53,
         {{S::Notice, 1}, {S::Separator}, {S::Reload}}, "", "notice-files sep", "notice-files sep"},
        {"beside a separator it waits for the outline", true, 53,
         {{S::Separator}, {S::Reload}, {S::NoticeModelOnly, 1}}, "", "sep", "sep"},
        {"never beside a view-more row", true, 53,
         {{S::Separator}, {S::ViewMore, 13}, {S::Reload}, {S::Notice, 1}}, "", "more13 sep", "more13 sep"},
        {"view all files removes the files notice", true, 53,
         {{S::Separator}, {S::Reload}, {S::Notice, 1}, {S::ViewMore, 13}}, "", "more13 sep", "sep"},
        {"view all images removes the images notice", true, 52,
         {{S::Separator}, {S::Reload}, {S::Notice, 0}, {S::ViewMore, 14}, {S::Reload}}, "", "more14 sep",
         "more14 sep"},
        {"a view-more row without a separator is appended", false, 53,
         {{S::AddFile}, {S::ViewMore, 13}, {S::Reload}}, "", "file more13", "file more13"},
    };
    for (const UtilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the panel opens, so that the panel and all the steps run under the case's
        // setting.
        setLocalStorage(c.localStorage);
        KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
        ASSERT_TRUE(panel);
        ns::TreeNode* node = openEmptySection(panel, c.section);
        ASSERT_TRUE(node);
        std::string answers;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case S::Separator:
                panel->addSeparatorCellToNode(node);
                break;
            case S::NoContent:
                // Y means a row was added, N that the section already had one of that kind.
                // Removing gives no letter, so a second removal shows only by leaving the rows as
                // they were.
                answers += panel->addNoContentCellToNode(node, step.value) ? "Y" : "N";
                break;
            case S::RemoveNoContent:
                panel->removeNoContentCellFromNode(node, step.value);
                break;
            // Both kinds make the same call and differ only in its last argument, which is true
            // when the outline is to be updated too. With false and a separator already in the
            // section, the table expects no notice, not even in the model.
            case S::Notice:
            case S::NoticeModelOnly:
                panel->addTimedChatCellToNode(node, step.value == 1, step.kind == S::Notice);
                break;
            case S::ViewMore:
                panel->addViewMoreCellToNode(node, step.value, step.value == 13 ? "View All Files" : "View All Images");
                break;
            case S::AddFile:
                // Appended to the model only; the cases that use it reload before the comparison.
                insertRow(node, ns::make<KLChatsSessionInfoFilesInfo>(), node->childCount());
                break;
            case S::Reload:
                // Brings the outline level with the model. A case without this step after its last
                // change tests what the panel's own calls showed.
                panel->outlineView()->reloadItem(node, true);
                break;
            }
        }
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(modelRows(node), c.rows);
        EXPECT_EQ(shownRows(panel, node), c.shown);
        // Hiding the page and closing the session lets the panel go, so no rows are carried into
        // the next case.
        session(kGroupChat)->setSessionInfoPageHide(true);
        chats_->closeSessionCtrl(kGroupChat);
    }
    // Leaves the setting off for later tests, whichever case stands last in the table.
    setLocalStorage(false);
}

// Uses the call that decides by a section's content whether the no-content row belongs there,
// first on three empty sections and then on the same three with one row of content each.
TEST_F(SessionInfoOutlineTest, NoContentRowsFollowTheSectionsContent)
{
    // The retention notices expected at the end appear only with local storage on.
    setLocalStorage(true);
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    ns::TreeNode* files = openEmptySection(panel, kSessionInfoSectionFiles);
    ns::TreeNode* images = openEmptySection(panel, kSessionInfoSectionImages);
    ns::TreeNode* starred = openEmptySection(panel, kSessionInfoSectionStarred);
    for (ns::TreeNode* node : {files, images, starred}) {
        // The separator goes in and is reloaded first, so later rows have a place to go before it,
        // both in the model and in the outline.
        panel->addSeparatorCellToNode(node);
        panel->outlineView()->reloadItem(node, true);
    }

    // Empty sections show their no-content row at once, once.
    for (uint64_t type : {kSessionInfoSectionFiles, kSessionInfoSectionImages, kSessionInfoSectionStarred}) {
        // In the table above, addNoContentCellToNode left its row for a reload. This call shows
        // the row in the outline as well, so no reload follows. The second call must add nothing.
        panel->addOrRemoveNoContentCellByGroupType(type);
        panel->addOrRemoveNoContentCellByGroupType(type);
    }
    EXPECT_EQ(shownRows(panel, files), "none2 sep");
    EXPECT_EQ(shownRows(panel, images), "none1 sep");
    EXPECT_EQ(shownRows(panel, starred), "none3 sep");

    // Content came: the row goes, and the files and images sections show
    // the retention notice instead.
    insertRow(files, ns::make<KLChatsSessionInfoFilesInfo>(), 1);
    // The model is changed first and the outline told the same index after. Index 1 lies between
    // the no-content row and the separator: "none2 sep" becomes "none2 file sep". The check then
    // removes none2 and puts the notice before the separator, which gives "file notice-files sep".
    panel->outlineView()->insertItemsAtIndexes(ns::IndexSet(1), files);
    auto grid = ns::make<KLChatsSessionInfoImagesInfo>();
    // One picture, so that the grid row counts as content and not as an empty grid.
    grid->images.push_back(ns::make<KLChatsSessionInfoFilesInfo>());
    insertRow(images, grid, 1);
    panel->outlineView()->insertItemsAtIndexes(ns::IndexSet(1), images);
    auto message = ns::make<KLChatsSessionInfoMessageInfo>();
    insertRow(starred, message, 1);
    panel->outlineView()->insertItemsAtIndexes(ns::IndexSet(1), starred);
    for (uint64_t type : {kSessionInfoSectionFiles, kSessionInfoSectionImages, kSessionInfoSectionStarred})
        panel->addOrRemoveNoContentCellByGroupType(type);
    EXPECT_EQ(shownRows(panel, files), "file notice-files sep");
    EXPECT_EQ(shownRows(panel, images), "grid notice-images sep");
    // Starred messages have no retention notice, so only the no-content row goes, even with local
    // storage on.
    EXPECT_EQ(shownRows(panel, starred), "starred sep");
    // A section that is not there changes nothing.
    panel->addOrRemoveNoContentCellByGroupType(kSessionInfoSectionProfile);
    setLocalStorage(false);
}

// isCanInsertItemToNode is asked in turn for an empty open section, one that is loading, one with
// only a separator, no node at all, and a node that is a row.
TEST_F(SessionInfoOutlineTest, OneMoreFileOrImageOnlyIntoAnOpenSectionThatIsNotLoading)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    ns::TreeNode* files = openEmptySection(panel, kSessionInfoSectionFiles);
    EXPECT_TRUE(panel->isCanInsertItemToNode(files));  // no rows yet
    // A utility row is a loading row unless its type is changed, so nothing more needs to be set
    // here.
    auto loading = ns::make<KLChatsSessionInfoUtilInfo>();
    insertRow(files, loading, 0);
    EXPECT_FALSE(panel->isCanInsertItemToNode(files));
    // Taking the loading row out again leaves the section as it was, so the next answer depends on
    // the separator alone.
    files->removeChildAtIndex(0);
    panel->addSeparatorCellToNode(files);
    EXPECT_TRUE(panel->isCanInsertItemToNode(files));
    // A missing node, or a row rather than a section.
    EXPECT_FALSE(panel->isCanInsertItemToNode(nullptr));
    EXPECT_FALSE(panel->isCanInsertItemToNode(files->childAt(0)));
    // A separator alone does not count while its section is closed.
    panel->outlineView()->collapseItem(files);
    // The separator was added while the section was open and counted then. Collapsing the section
    // is the only change since.
    EXPECT_FALSE(panel->isHasSeparatorCell(files));
}

// --- Heights ----------------------------------------------------------------------------------------

TEST_F(SessionInfoOutlineTest, RowHeightsAreMeasuredOnceAndKept)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    KLNOutlineView* outline = panel->outlineView();
    // Wraps a row in a node of its own. Height questions take the node, so these rows need not be
    // in the panel's tree.
    auto node = [](ns::Ref<KLChatsSessionInfoBaseInfo> row) {
        return ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::move(row)));
    };
    auto typed = [](uint64_t type) { return ns::make<KLChatsSessionInfoBaseInfo>(type); };
    // The type has to be set as well: left at its default the row would count as loading and be 30
    // high, not 52.
    auto util = [](uint64_t utilType) {
        auto row = ns::make<KLChatsSessionInfoUtilInfo>();
        row->type = kSessionInfoRowUtil;
        row->utilType = utilType;
        return row;
    };
    auto header = [](uint64_t type) {
        auto row = ns::make<KLChatsSessionInfoGroupInfo>();
        row->type = type;
        return row;
    };
    // This row gets a session, unlike most rows of the table. The channel rows further down are
    // given one too.
    auto notification = ns::make<KLChatsSessionInfoNotificationsInfo>();
    notification->sessionID = kGroupChat;
    // Expected heights by kind. The last entry sets no height itself and must come out at the 112
    // its class starts with.
    const std::pair<ns::Ref<KLChatsSessionInfoBaseInfo>, double> cases[] = {
        {util(kSessionInfoUtilNoFiles), 52},
        {typed(kSessionInfoRowSeparator), 20},
        {notification, 106},
        {ns::make<KLChatsSessionInfoFilesInfo>(), 60},
        {ns::make<KLChatsSessionInfoMessageInfo>(), 60},
        {ns::make<KLChatsSessionInfoImagesInfo>(), 160},
        {header(kSessionInfoSectionProfile), 40},
        {header(kSessionInfoSectionOptions), 40},
        {ns::make<KLChatsSessionInfoTimedChatInfo>(), 40},
        {ns::make<KLChatsSessionInfoUtilInfo>(), 30},  // loading
        {ns::make<KLChatsSessionInfoOptionsInfo>(), 30},
        {typed(kSessionInfoRowMember), 30},
        {ns::make<KLChatsSessionInfoProfileInfo>(), 112},  // its own default
    };
    for (const auto& [row, height] : cases) {
        SCOPED_TRACE(row->type);
        ns::Ref<ns::TreeNode> item = node(row);
        EXPECT_EQ(panel->heightOfRowByItem(outline, item.get()), height);
        // The answer is also stored in the row, which is what a later question finds. Rows keep a
        // float, hence the cast before the comparison.
        EXPECT_EQ(row->height(), static_cast<float>(height));
    }
    // A stored height above 10 is kept; one of 10 or less is measured again.
    auto option = ns::make<KLChatsSessionInfoOptionsInfo>();
    option->setHeight(44);
    // The height belongs to the row and not to its node, so a new node around the same row still
    // gives 44.
    EXPECT_EQ(panel->heightOfRowByItem(outline, node(option).get()), 44);
    // 10 is the edge itself: it is not above 10, so the row is measured again and gives the 30
    // that the table has for options.
    option->setHeight(10);
    EXPECT_EQ(panel->heightOfRowByItem(outline, node(option).get()), 30);

    // A channel's notification row depends on the width: the view's, or
    // 280 before the view is laid out.
    auto channel = [] {
        // A new row for each call. Had one row been shared, the height stored at the first width
        // would be above 10 and be returned for the second width too.
        auto row = ns::make<KLChatsSessionInfoNotificationsInfo>();
        row->isChannel = true;
        row->sessionID = kChannel;
        return row;
    };
    // The reference heights come straight from the cell's own calculation, so the test fixes which
    // width is used and not a number of its own.
    const double at280 = KLChatsGroupInfoBaseCellView::calculateCellHeight(channel().get(), 280);
    const double at120 = KLChatsGroupInfoBaseCellView::calculateCellHeight(channel().get(), 120);
    // Narrower must really mean taller. With equal heights the two checks below could not tell
    // which width the panel had used.
    EXPECT_GT(at120, at280);
    ns::Rect frame = panel->view()->frame();
    // A width of 0 stands for a view not yet laid out, the case in which 280 is used.
    frame.size.width = 0;
    panel->view()->setFrame(frame);
    EXPECT_EQ(panel->heightOfRowByItem(outline, node(channel()).get()), static_cast<float>(at280));
    frame.size.width = 120;
    panel->view()->setFrame(frame);
    EXPECT_EQ(panel->heightOfRowByItem(outline, node(channel()).get()), static_cast<float>(at120));
}

// The grid's height is not set by the test. It follows from the number of pictures once a frame
// change has settled.
TEST_F(SessionInfoOutlineTest, TheImagesGridGrowsByLinesOfTwoAfterAFrameChange)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    ns::TreeNode* images = openEmptySection(panel, kSessionInfoSectionImages);
    auto grid = ns::make<KLChatsSessionInfoImagesInfo>();
    insertRow(images, grid, 0);
    panel->addSeparatorCellToNode(images);
    panel->outlineView()->reloadItem(images, true);
    // Two pictures make a line, and a count is rounded up to whole lines. The numbers fit 10 plus
    // 88 for each line: 1 and 2 pictures give 98, 3 need a second line and give 186, and 30 make
    // 15 lines, 10 + 15 * 88 = 1330.
    const std::pair<size_t, double> cases[] = {{1, 98}, {2, 98}, {3, 186}, {30, 1330}};
    double width = 300;
    for (const auto& [count, height] : cases) {
        SCOPED_TRACE(count);
        grid->images.clear();
        for (size_t i = 0; i < count; ++i)
            grid->images.push_back(ns::make<KLChatsSessionInfoFilesInfo>());
        // The height left by the previous count, or by the first reload. The pictures have just
        // changed, but that alone must not change the height.
        const float before = grid->height();
        ns::Rect frame = panel->view()->frame();
        // The width grows with every case, 310, 320, 330 and 340, so each setFrame is a real
        // change of frame and starts the check again.
        frame.size.width = width += 10;
        panel->view()->setFrame(frame);
        run(0.3);
        // Still the old height: the check waits for the frame to settle.
        EXPECT_EQ(grid->height(), before);
        // 0.6 seconds in all since the frame change. The check must fall after the first 0.3 and
        // before this ends.
        run(0.3);
        EXPECT_EQ(grid->height(), static_cast<float>(height));
        // The row is looked up and measured in the outline as well: a new height in the grid alone
        // would leave the row drawn at its old size.
        const long row = panel->outlineView()->rowForItem(images->childAt(0));
        EXPECT_EQ(panel->outlineView()->rectOfRow(row).size.height, height);
    }
    // A closed section's grid is not measured.
    panel->outlineView()->collapseItem(images);
    // The 31st picture would need a 16th line and a height of 10 + 16 * 88 = 1418. The section is
    // closed, so 1330 must stay, even though the check is called directly and without a wait.
    grid->images.push_back(ns::make<KLChatsSessionInfoFilesInfo>());
    panel->checkImagesViewChange();
    EXPECT_EQ(grid->height(), 1330.f);
}

// --- The outline in a window: pointer, keys, focus ----------------------------------------------------

class SessionInfoOutlineWindowTest : public SessionInfoOutlineTest {
protected:
    // The pointer onto a row's middle (or below the rows for -1).
    void pointAt(KLChatsSessionInfoViewCtrl* panel, long row)
    {
        KLNOutlineView* outline = panel->outlineView();
        // For -1 the last row's rectangle is taken, and the point lies 5 below its lower edge, so
        // the outline must have at least one row.
        const ns::Rect rect = outline->rectOfRow(row < 0 ? outline->numberOfRows() - 1 : row);
        const double y = row < 0 ? rect.origin.y + rect.size.height + 5 : rect.origin.y + rect.size.height / 2;
        // The pointer is moved through the application in screen coordinates, so the panel learns
        // of it by its own tracking. The outline must be in a window for the conversion.
        ns::Application::shared().moveMouseTo(outline->convertPointToScreen({40, y}));
    }
    void press(uint16_t code)
    {
        // Keeps the window for the length of both events, in case handling the first one lets go
        // of it.
        auto protect = ns::protect(window_.get());
        // The event carries a key code and no characters, so whatever handles it has to go by the
        // code.
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, "", window_.get()));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, "", window_.get()));
    }
    // Looked up anew each time, because opening or closing a section above moves the rows below
    // it.
    static long rowOfSection(KLChatsSessionInfoViewCtrl* panel, uint64_t type)
    {
        return panel->outlineView()->rowForItem(panel->getNodeByType(type));
    }

};

TEST_F(SessionInfoOutlineWindowTest, TheRowUnderThePointerIsTheSelectedRow)
{
    KLChatsSessionInfoViewCtrl* panel = showPanel();
    ASSERT_TRUE(panel);
    KLNOutlineView* outline = panel->outlineView();
    // The test points at rows 0, 1 and 2.
    ASSERT_GE(outline->numberOfRows(), 3);
    ASSERT_TRUE(outline->window());

    // No button is pressed: moving the pointer is enough to change the selection.
    pointAt(panel, 1);
    EXPECT_EQ(outline->selectedRowIndexes(), ns::IndexSet(1));
    pointAt(panel, 2);
    EXPECT_EQ(outline->selectedRowIndexes(), ns::IndexSet(2));
    // The empty part below the rows, then outside the list: nothing is selected.
    pointAt(panel, -1);
    EXPECT_EQ(outline->numberOfSelectedRows(), 0);
    // Selects a row again first, so that leaving the list has a selection to clear.
    pointAt(panel, 0);
    EXPECT_EQ(outline->selectedRow(), 0);
    ns::Application::shared().moveMouseTo(window_->convertPointToScreen({10, 10}));
    EXPECT_EQ(outline->numberOfSelectedRows(), 0);
}

// The images row, once selected, takes the pointer's moves for its
// thumbnails: the row stays selected and no selection change goes out.
TEST_F(SessionInfoOutlineWindowTest, MovesOverTheSelectedImagesRowStayWithIt)
{
    KLChatsSessionInfoViewCtrl* panel = showPanel();
    ASSERT_TRUE(panel);
    KLNOutlineView* outline = panel->outlineView();
    ns::TreeNode* images = openEmptySection(panel, kSessionInfoSectionImages);
    auto grid = ns::make<KLChatsSessionInfoImagesInfo>();
    // Four pictures fill two lines of two, with indexes 0 and 1 above 2 and 3.
    for (int i = 0; i < 4; ++i)
        grid->images.push_back(ns::make<KLChatsSessionInfoFilesInfo>());
    insertRow(images, grid, 0);
    outline->reloadItem(images, true);
    // The cell and the row's rectangle are used next, so the layout has to be done by now.
    window_->layoutIfNeeded();
    const long row = outline->rowForItem(images->childAt(0));
    ASSERT_GE(row, 0);
    int changes = 0;
    // Counts only this outline's notifications, as the outline is passed as the object to listen
    // for.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::OutlineViewSelectionDidChangeNotification, outline, [&](const ns::Notification&) { ++changes; });
    const ns::Rect rect = outline->rectOfRow(row);
    ns::Application::shared().moveMouseTo(outline->convertPointToScreen({30, rect.origin.y + rect.size.height * 0.5}));
    EXPECT_EQ(outline->selectedRow(), row);
    EXPECT_TRUE(dynamic_cast<KLChatsGroupInfoImagesCellView*>(outline->viewAtColumn(0, row, false)));
    // Selecting the images row sent notifications of its own. From here on only moves inside the
    // row are counted.
    changes = 0;
    // The last argument, false, asks for a view that already exists and makes none, so a result
    // here means the row is really shown.
    auto* cell = dynamic_cast<KLChatsGroupInfoImagesCellView*>(outline->viewAtColumn(0, row, false));
    ASSERT_TRUE(cell);
    // The thumbnail under the pointer is highlighted: the second line's
    // second picture, then the first.
    ns::Application::shared().moveMouseTo(outline->convertPointToScreen({200, rect.origin.y + rect.size.height * 0.8}));
    // x 200 falls in the second column and 0.8 of the height in the second line, so the index is 1
    // * 2 + 1 = 3. The next move, to the first column and line, gives 0.
    EXPECT_EQ(cell->selectedIndex(), 3);
    ns::Application::shared().moveMouseTo(outline->convertPointToScreen({40, rect.origin.y + rect.size.height * 0.3}));
    EXPECT_EQ(cell->selectedIndex(), 0);
    EXPECT_EQ(outline->selectedRow(), row);
    EXPECT_EQ(changes, 0);
    // Another row takes the selection from it.
    ns::Application::shared().moveMouseTo(outline->convertPointToScreen({30, outline->rectOfRow(0).origin.y + 5}));
    EXPECT_EQ(outline->selectedRow(), 0);
    EXPECT_GT(changes, 0);
}

// Each row kind gets its cell, reused by identifier: what a cell gets when
// made stays with it, what it gets for a row is set every time.
TEST_F(SessionInfoOutlineWindowTest, EachRowKindGetsItsCell)
{
    KLChatsSessionInfoViewCtrl* panel = showPanel(kGroupChat, 1200);
    ASSERT_TRUE(panel);
    KLNOutlineView* outline = panel->outlineView();
    // One emptied section takes rows of every kind: the cell is chosen by the row and not by the
    // section it stands in.
    ns::TreeNode* section = openEmptySection(panel, kSessionInfoSectionMembers);
    ASSERT_TRUE(section);
    ns::Ref<KLBuddyAdapter> ann = KLUserModule::shareInstance()->getBuddyByJId(kPeer);
    ASSERT_TRUE(ann);
    auto file = ns::make<KLChatsSessionInfoFilesInfo>();
    file->fileInfo = ns::make<KLChatFileItemInfo>();
    auto message = ns::make<KLChatsSessionInfoMessageInfo>();
    message->messageInfo = ns::make<KLChatMsgItemInfo>();
    auto util = ns::make<KLChatsSessionInfoUtilInfo>();
    util->type = kSessionInfoRowUtil;
    util->utilType = kSessionInfoUtilNoFiles;
    // The order matters further down, where cells are fetched by position: 1 is the member, 6 the
    // file and 8 the message. A new kind is best added at the end.
    const std::vector<std::pair<ns::Ref<KLChatsSessionInfoBaseInfo>, std::string>> rows = {
        {ns::make<KLChatsSessionInfoOptionsInfo>(), "optionsCellIdentifier"},
        {ns::make<KLChatsSessionInfoMembersInfo>(ann), "membersCellIdentifier"},
        {ns::make<KLChatsSessionInfoBaseInfo>(kSessionInfoRowSeparator), "separatorCellIdentifier"},
        {ns::make<KLChatsSessionInfoTimedChatInfo>(), "timedChatCellIdentifier"},
        {ns::make<KLChatsSessionInfoNotificationsInfo>(), "notificationCellIdentifier"},
        {util, "loadedInfoCellIdentifier"},
        {file, "fileCellIdentifier"},
        {ns::make<KLChatsSessionInfoImagesInfo>(), "imageCellIdentifier"},
        {message, "messageCellIdentifier"},
        {ns::make<KLChatsSessionInfoProfileInfo>(), "ProfileDetailCellIdentifier"},
        {ns::make<KLChatsSessionInfoBaseInfo>(kSessionInfoRowMember + 40), ""},  // no known kind
    };
    for (const auto& [row, identifier] : rows)
        insertRow(section, row, section->childCount());
    outline->reloadItem(section, true);
    window_->layoutIfNeeded();
    // Finds the outline row through the node, so the index counts within the section. The result
    // is null if the row has no view.
    auto cellAt = [&](size_t index) {
        return outline->viewAtColumn(0, outline->rowForItem(section->childAt(index)), false);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].second);
        ns::View* cell = cellAt(i);
        if (rows[i].second.empty()) {
            // A kind the panel does not know gets no view at all, not an empty cell.
            EXPECT_FALSE(cell);
            continue;
        }
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->identifier(), rows[i].second);
        // Cells that are table cells carry their row as the object value. The condition lets a
        // view of another class pass with only its identifier checked.
        if (auto* tableCell = dynamic_cast<ns::TableCellView*>(cell)) {
            EXPECT_EQ(tableCell->objectValue().objectPointer(), rows[i].first.get());
        }
    }
    auto* header = dynamic_cast<KLChatsGroupInfoGroupCellView*>(
        outline->viewAtColumn(0, outline->rowForItem(section), false));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->identifier(), "groupCellIdentifier");
    // The header reports to the panel.
    EXPECT_EQ(header->delegate(), panel);
    auto* rowView = outline->rowViewAtRow(outline->rowForItem(section), false);
    ASSERT_TRUE(dynamic_cast<KLBaseTableRowView*>(rowView));
    EXPECT_EQ(rowView->identifier(), "SessionInfoRowViewIdentifier");

    auto* member = dynamic_cast<KLChatsGroupInfoMemberCellView*>(cellAt(1));
    ASSERT_TRUE(member);
    EXPECT_FALSE(member->needShowSign());
    EXPECT_TRUE(member->needShowToolButtons());
    EXPECT_TRUE(member->needShowAvatarHighlight);
    EXPECT_EQ(member->selectedRadius(), 8);
    EXPECT_EQ(member->selectedEdgeInset(), (ns::EdgeInsets{0, 12, 0, 12}));
    // The member cell is given the session it is shown in, which the reuse check below relies on.
    EXPECT_EQ(member->channelId(), kGroupChat);
    auto* fileCell = dynamic_cast<KLChatsGroupInfoFileCellView*>(cellAt(6));
    ASSERT_TRUE(fileCell);
    EXPECT_EQ(fileCell->selectedRadius, 8);
    EXPECT_EQ(fileCell->selectedEdgeInset, (ns::EdgeInsets{0, 8, 0, 8}));
    // The very same object as the row's, not an equal one.
    EXPECT_EQ(fileCell->itemInfo, file->fileInfo);
    EXPECT_EQ(fileCell->objectValue().objectPointer(), file.get());
    auto* messageCell = dynamic_cast<KLChatMsgItemView*>(cellAt(8));
    ASSERT_TRUE(messageCell);
    EXPECT_EQ(messageCell->item(), message->messageInfo.get());

    // A menu opened from a file row holds the pointer tracking back.
    ASSERT_TRUE(fileCell->willShowMenu);
    // The cell only calls back with true before the menu and false after it. Both calls are
    // needed: without the second the tracking would stay stopped.
    fileCell->willShowMenu(true);
    EXPECT_TRUE(panel->scrollView()->isStopForMenuPopup());
    fileCell->willShowMenu(false);
    EXPECT_FALSE(panel->scrollView()->isStopForMenuPopup());

    // Reused for a reload: the made-once look stays, the row's values are set again.
    member->setSelectedRadius(3);
    member->setChannelId("other@x");
    // The two values changed by hand show which is which after the reload. The radius stays 3, as
    // it is set only when the cell is made, while the channel goes from "other@x" back to the
    // session.
    outline->reloadItem(section, true);
    window_->layoutIfNeeded();
    auto* again = dynamic_cast<KLChatsGroupInfoMemberCellView*>(cellAt(1));
    ASSERT_TRUE(again);
    // The same pointer proves the cell was reused. With a new cell the two checks after it would
    // say nothing about reuse.
    EXPECT_EQ(again, member);
    EXPECT_EQ(again->selectedRadius(), 3);
    EXPECT_EQ(again->channelId(), kGroupChat);

    // The row under the pointer tells its cell when it gains and loses the selection.
    auto* memberRow = dynamic_cast<KLChatsSessionInfoMembersInfo*>(rows[1].first.get());
    // The flag is read from the row's info, which this test still holds. Moving on to the
    // section's header must clear it again.
    pointAt(panel, outline->rowForItem(section->childAt(1)));
    EXPECT_TRUE(memberRow->isSelected);
    pointAt(panel, outline->rowForItem(section));
    EXPECT_FALSE(memberRow->isSelected);

    // The cells' callbacks do not keep the panel alive.
    ns::Weak<ns::Object> weak = panel->weak_from_this();
    session(kGroupChat)->setSessionInfoPageHide(true);
    chats_->closeSessionCtrl(kGroupChat);
    run(0.1);
    // The rows and their infos are still held by this test, so they must not lead back to the
    // panel either. The panel and outline pointers are no longer valid from the close on.
    EXPECT_TRUE(weak.expired());
}

TEST_F(SessionInfoOutlineWindowTest, KeysOpenAndCloseHeadersAndRunOptions)
{
    KLChatsSessionInfoViewCtrl* panel = showPanel();
    ASSERT_TRUE(panel);
    KLNOutlineView* outline = panel->outlineView();
    // The window hands key events to its first responder, so without this the keys would not reach
    // the outline.
    window_->makeFirstResponder(outline);
    ns::TreeNode* notifications = panel->getNodeByType(kSessionInfoSectionNotifications);
    ASSERT_TRUE(notifications);
    auto* header = infoOf(notifications);
    // The keys act on the selected row. The row is selected again before every key, with its index
    // looked up afresh.
    auto select = [&] { outline->selectRowIndexes(ns::IndexSet(rowOfSection(panel, kSessionInfoSectionNotifications)), false); };
    struct KeyCase {
        uint16_t key;
        bool expandedAfter;
    };
    // Left on a closed header and Right on an open one change nothing.
    const KeyCase cases[] = {{123, false}, {49, true}, {124, true}, {36, false}, {124, true}, {123, false}};
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        select();
        press(c.key);
        // The outline's state and the header's flag are stored apart and have to change together.
        EXPECT_EQ(outline->isItemExpanded(notifications), c.expandedAfter);
        EXPECT_EQ(header->isExpanded, c.expandedAfter);
    }
    // Opened by key, the section shows its rows.
    select();
    press(49);
    EXPECT_EQ(shownRows(panel, notifications), "7");

    // The handler answers YES for the four keys on a header, NO otherwise.
    select();
    // These events go straight to the handler and not through the window, because the test needs
    // its answer.
    auto event = [&](uint16_t key) { return ns::Event::keyEvent(ns::EventType::KeyDown, key, "", window_.get()); };
    // The section was opened just above, so 124 has nothing to do here. The answer is still YES,
    // which keeps the key from the outline.
    EXPECT_TRUE(panel->processOutlineView(outline, *event(124)));
    EXPECT_FALSE(panel->processOutlineView(outline, *event(125)));  // Down arrow: the outline's own
    // With no row selected, even one of the four keys is left to the outline.
    outline->deselectAll();
    EXPECT_FALSE(panel->processOutlineView(outline, *event(49)));

    // On an option row every one of the four keys runs the option: here
    // unblocking, which reaches the core.
    ns::TreeNode* options = openEmptySection(panel, kSessionInfoSectionOptions);
    auto unblock = ns::make<KLChatsSessionInfoOptionsInfo>();
    unblock->title = "Unblock";
    // The action type decides what running the row does; the title is only its label.
    unblock->actionType = 12;
    insertRow(options, unblock, 0);
    outline->reloadItem(options, true);
    const long unblockRow = outline->rowForItem(options->childAt(0));
    // Counts the calls the simulated core recorded under this name, so it shows that the action
    // went all the way through.
    auto unblocks = [&] {
        size_t n = 0;
        for (const simcore::RecordedCall& call : core().recorder().calls())
            n += call.name == "UnblockUsers" ? 1 : 0;
        return n;
    };
    // Drops what opening the panel and the steps so far have recorded.
    core().recorder().clear();
    for (uint16_t key : {49, 36, 123, 124}) {
        // Selected again for every key, so each run starts from the same state whatever the one
        // before did. Four keys must give exactly four calls.
        outline->selectRowIndexes(ns::IndexSet(static_cast<size_t>(unblockRow)), false);
        EXPECT_TRUE(panel->processOutlineView(outline, *event(key)));
    }
    EXPECT_EQ(unblocks(), 4u);
    // Any other row: the outline handles the key.
    ns::TreeNode* row = notifications->childAt(0);
    // The notifications section is still open from before, so its row has a place in the outline.
    outline->selectRowIndexes(ns::IndexSet(static_cast<size_t>(outline->rowForItem(row))), false);
    EXPECT_FALSE(panel->processOutlineView(outline, *event(49)));
}

TEST_F(SessionInfoOutlineWindowTest, FocusSelectsTheFirstRow)
{
    KLChatsSessionInfoViewCtrl* panel = showPanel();
    ASSERT_TRUE(panel);
    KLNOutlineView* outline = panel->outlineView();
    // The focus is taken away first, so that giving it to the outline is a real change and the
    // panel hears of it.
    window_->makeFirstResponder(nullptr);
    outline->deselectAll();
    window_->makeFirstResponder(outline);
    EXPECT_EQ(outline->selectedRow(), 0);
    // A selection already there stays.
    outline->selectRowIndexes(ns::IndexSet(2), false);
    // Row 2 is selected, and the focus leaves and comes back. If returning focus reset the
    // selection, it would be row 0 again.
    window_->makeFirstResponder(nullptr);
    window_->makeFirstResponder(outline);
    EXPECT_EQ(outline->selectedRow(), 2);
    // Losing the focus selects nothing.
    outline->deselectAll();
    // Called directly with false, the message for losing the focus. The selection is cleared
    // first, so a row selected by mistake would show.
    panel->outlineViewBecomeFirstResponse(outline, false);
    EXPECT_EQ(outline->numberOfSelectedRows(), 0);

    // A control inside a cell has the keyboard: selecting a row gives it
    // back to the list; rows that cannot be selected say no.
    ns::TreeNode* notifications = panel->getNodeByType(kSessionInfoSectionNotifications);
    // Opened by its header, so that the section gets its real row and that row a cell to put the
    // control in.
    panel->clickGroupCellWithInfo(infoOf(notifications));
    window_->layoutIfNeeded();
    auto* cell = dynamic_cast<KLChatsGroupInfoNotificationCellView*>(
        outline->viewAtColumn(0, outline->rowForItem(notifications->childAt(0)), false));
    ASSERT_TRUE(cell);
    auto field = ns::make<ns::TextField>(ns::Rect(0, 0, 60, 20));
    // Only an editable field takes the keyboard.
    field->setEditable(true);
    cell->addSubview(field);
    window_->makeFirstResponder(field.get());
    // The responder need not be the field itself, since a text field may edit through another
    // view. It is enough that it is a view inside the outline and not the outline.
    auto* responder = dynamic_cast<ns::View*>(window_->firstResponder());
    ASSERT_TRUE(responder && responder != outline && responder->isDescendantOf(outline));
    // The question has a side effect: besides answering YES it moves the first responder back to
    // the outline.
    EXPECT_TRUE(panel->shouldSelectItem(outline, notifications));
    EXPECT_EQ(window_->firstResponder(), outline);
    // This node is in no section, so the answer rests on the kind of row alone.
    auto separator = ns::TreeNode::treeNodeWithRepresentedObject(
        ns::Value(ns::make<KLChatsSessionInfoBaseInfo>(kSessionInfoRowSeparator)));
    EXPECT_FALSE(panel->shouldSelectItem(outline, separator.get()));
}

// The same call opens and closes, depending on the state it finds. Unlike openEmptySection it runs
// the section's loader, so isLoaded is set and the real row appears.
TEST_F(SessionInfoOutlineTest, OpeningAndClosingASectionByItsHeader)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    ns::TreeNode* node = panel->getNodeByType(kSessionInfoSectionNotifications);
    auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node));
    ASSERT_TRUE(header);
    panel->clickGroupCellWithInfo(header);
    EXPECT_TRUE(panel->outlineView()->isItemExpanded(node));
    EXPECT_TRUE(header->isExpanded);
    EXPECT_TRUE(header->isLoaded);
    EXPECT_EQ(shownRows(panel, node), "7");
    // The second click on the same header closes the section again, and the flag follows.
    panel->clickGroupCellWithInfo(header);
    EXPECT_FALSE(panel->outlineView()->isItemExpanded(node));
    EXPECT_FALSE(header->isExpanded);
    // Rows that are not headers, and no row at all, do nothing.
    panel->clickGroupCellWithInfo(infoOf(panel->dataNode()->childAt(0)));
    // A null info must be accepted as well, and the section closed above must stay closed.
    panel->clickGroupCellWithInfo(nullptr);
    EXPECT_FALSE(panel->outlineView()->isItemExpanded(node));
}

TEST_F(SessionInfoOutlineWindowTest, PressingOneStarredMessageUnselectsTheOthers)
{
    KLChatsSessionInfoViewCtrl* panel = showPanel();
    ASSERT_TRUE(panel);
    ns::TreeNode* starred = openEmptySection(panel, kSessionInfoSectionStarred);
    ASSERT_TRUE(starred);
    for (int i = 0; i < 3; ++i) {
        auto row = ns::make<KLChatsSessionInfoMessageInfo>();
        // Each row has its own message info and adapter, so one message can be told from the
        // others.
        row->messageInfo = ns::make<KLChatMsgItemInfo>();
        row->messageInfo->setMessageInfo(ns::make<KLMessageAdapter>());
        // As the panel lists its starred messages.
        row->messageInfo->setIInfoFlag(KLChatMsgItemInfo::kInfoFlagInfoPanel);
        insertRow(starred, row, starred->childCount());
    }
    panel->outlineView()->reloadItem(starred, true);
    window_->layoutIfNeeded();
    // The views are kept as plain pointers for the rest of the test, so the section must not be
    // reloaded after this.
    std::vector<KLChatMsgItemView*> views;
    for (ns::TreeNode* row : starred->childNodes()) {
        const long index = panel->outlineView()->rowForItem(row);
        views.push_back(dynamic_cast<KLChatMsgItemView*>(panel->outlineView()->viewAtColumn(0, index, false)));
        ASSERT_TRUE(views.back());
    }
    // One digit for each view in list order: "100" means only the first is selected.
    auto selections = [&] {
        std::string out;
        for (KLChatMsgItemView* view : views)
            out += view->hasSelection() ? "1" : "0";
        return out;
    };
    // Posts a press and a release at a point just inside the view, then runs one pass, because the
    // other rows hear of the press only then.
    auto pressIn = [&](KLChatMsgItemView* view) {
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown,
                                                 view->convertPointToScreen({5, 5}));
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, view->convertPointToScreen({5, 5}));
        // The press is told at the end of the pass.
        runFor(0);
    };
    pressIn(views[0]);
    EXPECT_EQ(selections(), "100");
    pressIn(views[2]);
    EXPECT_EQ(selections(), "001");
    // Without a message named, every one is unselected.
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_MouseDownOnStarMsg, nullptr, {});
    EXPECT_EQ(selections(), "000");
    // The row's own message info names it too.
    pressIn(views[1]);
    // The press on the second row followed by one on the first leaves "100". The notification
    // after it names the first row's info, so that row must keep its selection.
    pressIn(views[0]);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kIM_MouseDownOnStarMsg, nullptr,
        {{"ItemInfo", ns::Value(dynamic_cast<KLChatsSessionInfoMessageInfo*>(infoOf(starred->childAt(0)))->messageInfo)}});
    EXPECT_EQ(selections(), "100");
    // A closed section is left alone.
    panel->outlineView()->collapseItem(starred);
    // The same notification gave "000" while the section was open. Here "100" stays, so closed
    // sections are not gone through.
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_MouseDownOnStarMsg, nullptr, {});
    EXPECT_EQ(selections(), "100");
}

// Panels opened and closed, their sections opened, leave no observer,
// delayed call or listener behind, and none keeps its panel alive.
TEST_F(SessionInfoOutlineTest, AThousandPanelsLeaveNothingBehind)
{
    auto& center = ns::NotificationCenter::defaultCenter();
    // A first panel, for whatever is made once per process.
    openPanel(kGroupChat);
    session(kGroupChat)->setSessionInfoPageHide(true);
    chats_->closeSessionCtrl(kGroupChat);
    // Lets delayed calls of the first panel run out, such as the images check after a frame
    // change, so they are not counted in the baseline.
    run(0.6);
    const size_t observers = center.observerCount();
    const size_t performs = ns::pendingPerformCount();
    size_t alive = 0;
    for (int i = 0; i < 1000; ++i) {
        // Alternates between the one-to-one and the group session, 500 panels each.
        const char* id = i % 2 ? kGroupChat : kPeer;
        KLChatsSessionInfoViewCtrl* panel = openPanel(id);
        ASSERT_TRUE(panel);
        // A weak reference, so that the test itself does not keep the panel.
        ns::Weak<ns::Object> weak = panel->weak_from_this();
        // Goes over a copy of the list, so clicks that change the tree cannot disturb the loop.
        // Each header is opened if it was closed and closed if it was open.
        for (ns::TreeNode* node : panel->dataNode()->childNodes().toVector())
            if (auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node)))
                panel->clickGroupCellWithInfo(header);
        // A changed frame starts the delayed images check. The panel is closed before that check
        // is due, which is the case that could leave a call behind.
        ns::Rect frame = panel->view()->frame();
        frame.size.width += 1;
        panel->view()->setFrame(frame);
        session(id)->setSessionInfoPageHide(true);
        chats_->closeSessionCtrl(id);
        // Asked right after the close, with no time for delayed calls to run: a pending call that
        // held the panel would be counted here.
        alive += weak.expired() ? 0 : 1;
    }
    // Time for what is still pending to run out or be dropped before the counts are compared with
    // the baseline.
    run(0.6);
    EXPECT_EQ(alive, 0u);
    EXPECT_EQ(center.observerCount(), observers);
    EXPECT_EQ(ns::pendingPerformCount(), performs);
}

// A row whose height the outline asks for: it notes the duration of the
// animation group the question comes in.
class HeightProbeRow : public KLChatsSessionInfoProfileInfo {
public:
    float height() const override
    {
        durations.push_back(ns::AnimationContext::currentContext().duration());
        return answer;
    }
    // Mutable because height() is const and still has to record each question.
    mutable std::vector<double> durations;
    // Above 10, so the panel takes it as a stored height and does not measure the row itself.
    float answer = 50;
};

TEST_F(SessionInfoOutlineTest, HeightChangesReachTheOutlineAtOnce)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);
    KLNOutlineView* outline = panel->outlineView();
    ns::TreeNode* profile = openEmptySection(panel, kSessionInfoSectionProfile);
    ASSERT_TRUE(profile);
    auto probe = ns::make<HeightProbeRow>();
    insertRow(profile, probe, 0);
    outline->reloadItem(profile, true);
    // Looked up once: the section keeps this single row, so the index holds until the section is
    // collapsed.
    const long row = outline->rowForItem(profile->childAt(0));
    ASSERT_GE(row, 0);
    EXPECT_EQ(outline->rectOfRow(row).size.height, 50);

    // The profile cell's height changed: the outline measures the row again
    // in a group of no duration, so the new height shows at once.
    probe->durations.clear();
    // Changing the answer tells nobody. The outline keeps 50 until the call below makes it ask
    // again.
    probe->answer = 140;
    // This call finds the row by its kind; didChangeCellHeightForNode below does the same work for
    // a given node.
    panel->itemViewHeightChanged(kSessionInfoRowProfile);
    ASSERT_FALSE(probe->durations.empty());
    // The height may be asked more than once, so the last question is the one checked.
    EXPECT_EQ(probe->durations.back(), 0);
    EXPECT_EQ(outline->rectOfRow(row).size.height, 140);
    probe->durations.clear();
    probe->answer = 90;
    panel->didChangeCellHeightForNode(profile->childAt(0));
    ASSERT_FALSE(probe->durations.empty());
    EXPECT_EQ(probe->durations.back(), 0);
    EXPECT_EQ(outline->rectOfRow(row).size.height, 90);

    // A row that is not shown, or a kind no row has, gets no notice.
    outline->collapseItem(profile);
    // Cleared after the collapse, which may ask for heights itself. From here a single question
    // would make the last check fail.
    probe->durations.clear();
    panel->itemViewHeightChanged(kSessionInfoRowProfile);
    panel->didChangeCellHeightForNode(profile->childAt(0));
    panel->itemViewHeightChanged(kSessionInfoRowMessage);
    panel->didChangeCellHeightForNode(nullptr);
    EXPECT_TRUE(probe->durations.empty());
}

} // namespace
} // namespace ptuitest
