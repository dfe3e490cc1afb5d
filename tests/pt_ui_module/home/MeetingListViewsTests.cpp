// The meeting list views in the brief list of real windows, fed by the
// simulated core's meetings: rows paint
// selection and hover as inset rounded shapes and tell their cells; day
// headers fold their day; separators are one-point lines; the host filter
// keeps inside its row; the details pane shows what its entry has and a
// count-down until the meeting's end.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLMeetingDetailView.h"
#include "home/KLMeetingFilterButton.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListFilterView.h"
#include "home/KLMeetingListHeaderView.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListRowView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <tuple>

namespace ptuitest {
namespace {

// Renders the view into a context of its own size and flippedness, so the recorded rectangles are
// in the view's own coordinates, and returns just the operations of type Payload in the order the
// context hands them out. The scope has to be alive while display() runs, or the drawing would not
// land in this context.
template <class Payload>
std::vector<Payload> drawnBy(ns::View& view)
{
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    ns::GraphicsContext::Scope scope(context);
    view.display();
    return context->payloadsOf<Payload>();
}

// The rounded shapes a view fills, as "shape colour".
std::vector<std::string> filledShapes(ns::View& view)
{
    std::vector<std::string> out;
    // A fill without a colour is listed as "none" instead of being skipped, so an unexpected
    // colourless fill still makes a comparison fail.
    for (const auto& fill : drawnBy<ns::DrawOp::FillPath>(view))
        out.push_back(fill.path->shapeDescription() + " " + (fill.color ? fill.color->hexString() : "none"));
    return out;
}

class MeetingListViewsTest : public MeetingTest {
protected:
    // The list is cleaned up while its window still exists, then the window closes, and the base
    // fixture goes last. Both null checks are needed: a test may build a window without a list, as
    // the details test does.
    void TearDown() override
    {
        if (list_)
            list_->cleanUp();
        list_.reset();
        if (window_)
            window_->close();
        window_.reset();
        MeetingTest::TearDown();
    }
    // Expects signIn() to have run, as every caller does first. The width goes to both the window
    // and the list's view, so a test can narrow the rows through it; the final idle run lets
    // queued loading finish before rows are counted.
    void showList(double width = 300)
    {
        window_ = ns::make<ns::Window>(ns::Rect(100, 100, width, 500), ns::WindowStyleMask::Titled);
        list_ = ns::make<KLMeetingListBriefViewController>();
        list_->init();
        ns::View* view = list_->view();
        view->setFrame(ns::Rect(0, 0, width, 500));
        window_->contentView()->addSubview(ns::refOf(view));
        window_->makeKeyAndOrderFront();
        runUntilIdle();
    }
    // Builds an entry by hand, without going through the core's list. The start offset is in
    // seconds and may be negative, while the length is in minutes: (-600, 5) began ten minutes ago
    // and ended at -600 + 300 = -300, five minutes ago.
    static ns::Ref<KLMeetingListItem> meeting(const std::string& topic, int64_t startOffset, int64_t minutes)
    {
        const double now = ns::Date::now().timeIntervalSince1970();
        auto item = ns::make<KLMeetingListItem>();
        item->type = KLMeetingListItem::kTypeScheduled;
        item->topic = topic;
        item->dateStart = ns::Date(now + double(startOffset));
        item->dateEnd = ns::Date(now + double(startOffset + minutes * 60));
        item->duration = double(minutes * 60);
        item->numberOfMeeting = 81234567890;
        item->invitation = "Join the meeting: https://corvane.example/j/81234567890";
        return item;
    }
    // The core lists these meetings (topic, seconds to start, minutes).
    void listMeetings(const std::vector<std::tuple<std::string, int64_t, int64_t>>& meetings)
    {
        // The time is read once, so the starts of one batch keep their exact distances from each
        // other.
        const int64_t now = int64_t(ns::Date::now().timeIntervalSince1970());
        for (const auto& [topic, start, minutes] : meetings)
            helper().addMeeting(81000000100 + int64_t(helper().meetings().size()), topic, now + start, minutes);
        // Announced after the whole batch is added, so the list hears of a complete set. The
        // numbers grow from the count of meetings already there, which keeps them distinct over
        // repeated calls as long as none is removed.
        helper().announceMeetingList();
        runUntilIdle();
    }
    // Asks the outline to make the row view if it has none yet. The result is null when the row's
    // view is of another class, so check it where the row layout is not certain.
    KLMeetingListRowView* row(long index) const
    {
        return dynamic_cast<KLMeetingListRowView*>(list_->outlineView()->rowViewAtRow(index, true));
    }
    ns::Ref<ns::Window> window_;
    ns::Ref<KLMeetingListBriefViewController> list_;
};

TEST_F(MeetingListViewsTest, SelectionIsBlueOnlyWhileTheListHasTheFocus)
{
    signIn();
    showList();
    // A host to schedule for brings the filter row: PMI, line, filter, Today, A.
    core().setAnswer("ICVPTAppAPI", 1, 150,
                     ns::Value(ns::Array{ns::Value(ns::Dict{{"hostId", ns::Value("boss")}, {"firstName", ns::Value("Ann")}})}));
    // The reload comes after the answer is set, because the filter row appears only once the list
    // has read a host from the core.
    list_->reloadListView();
    listMeetings({{"A", 3600, 30}});
    ns::OutlineView* outline = list_->outlineView();
    ASSERT_EQ(outline->selectedRow(), 4) << "the next meeting is chosen";
    KLMeetingListRowView* selected = row(4);
    ASSERT_NE(selected, nullptr);
    // The painted shape is the row's bounds less 18 points at each side and 2 at top and bottom: a
    // row 300 wide gets a shape 264 wide.
    const ns::Rect inset = ns::insetRect(selected->bounds(), 18, 2);
    const std::string shape = ns::BezierPath::withRoundedRect(inset, 12, 12)->shapeDescription() + " ";
    window_->makeFirstResponder(outline);
    EXPECT_TRUE(selected->isFocused());
    EXPECT_EQ(filledShapes(*selected), std::vector<std::string>{shape + kl_color::klBlue()->hexString()});
    // The focus moves to a control of the same window but outside the outline. The row stays
    // selected and only its colour changes.
    window_->makeFirstResponder(list_->filterView()->filterButton());
    EXPECT_FALSE(selected->isFocused());
    EXPECT_EQ(filledShapes(*selected), std::vector<std::string>{shape + "#E7F1FD"});
    window_->makeFirstResponder(outline);
    // Here the outline is still its own window's first responder, but another window becomes key.
    // Focus therefore depends on both, and the row has to turn pale without any change of
    // responder.
    auto other = ns::make<ns::Window>(ns::Rect(500, 100, 100, 100), ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    EXPECT_FALSE(selected->isFocused());
    EXPECT_EQ(filledShapes(*selected), std::vector<std::string>{shape + "#E7F1FD"});
    other->close();
}

TEST_F(MeetingListViewsTest, HoverPaintsMeetingRowsWhoseCellsShowIt)
{
    signIn();
    showList();
    listMeetings({{"A", 3600, 30}, {"B", 7200, 30}});
    // PMI, line, Today, A (chosen), B: the mark walks from the choice.
    list_->moveHoverToNext(true);
    // Counting from 0, A is row 3 and B is row 4. With nothing hovered yet the first step starts
    // at the selected row, so it lands on 4 and not on the top row.
    EXPECT_EQ(list_->hoveredRow(), 4);
    EXPECT_TRUE(row(4)->hovered());
    const ns::Rect inset = ns::insetRect(row(4)->bounds(), 18, 2);
    EXPECT_EQ(filledShapes(*row(4)),
              std::vector<std::string>{ns::BezierPath::withRoundedRect(inset, 12, 12)->shapeDescription() + " #F7F7FA"});
    list_->moveHoverToNext(false);
    EXPECT_EQ(list_->hoveredRow(), 3);
    // Stepping back must also clear the mark on the row it leaves; B is not selected, so without
    // the hover it fills no shape at all.
    EXPECT_FALSE(row(4)->hovered());
    EXPECT_TRUE(filledShapes(*row(4)).empty());
    // A row whose cell cannot show hover paints none.
    auto bare = ns::make<KLMeetingListRowView>(ns::Rect(0, 0, 300, 60));
    // This row view stands alone, with no cell in it, so the hover call has nothing that could
    // show it and the row must not paint by itself.
    bare->mouseHover(true);
    EXPECT_TRUE(filledShapes(*bare).empty());
}

TEST_F(MeetingListViewsTest, AClickAnywhereOnADayHeaderFoldsIt)
{
    signIn();
    showList();
    listMeetings({{"A", 3600, 30}, {"B", 7200, 30}});
    ns::OutlineView* outline = list_->outlineView();
    // The five rows are the personal meeting, the line, Today, A and B. Folding Today takes away
    // its two meetings, which leaves the three rows expected below.
    ASSERT_EQ(outline->numberOfRows(), 5);
    ns::Object* today = outline->itemAtRow(2);
    auto* header = dynamic_cast<KLMeetingListHeaderView*>(outline->viewAtColumn(0, 2, true));
    ASSERT_NE(header, nullptr);
    // The title hands its clicks to the header.
    const ns::Point onTitle = header->convertPointToView(ns::Point(30, 25), header->superview());
    // hitTest takes a point in the superview's coordinates, hence the conversion above. Getting
    // the header back, and not the title's text field, is what makes the whole header clickable.
    EXPECT_EQ(header->hitTest(onTitle), header);
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(30, 25), window_.get());
    header->mouseDown(*click);
    EXPECT_FALSE(outline->isItemExpanded(today));
    EXPECT_EQ(outline->numberOfRows(), 3);
    header->mouseDown(*click);
    EXPECT_TRUE(outline->isItemExpanded(today));
}

TEST_F(MeetingListViewsTest, TheHostFilterStaysInsideItsRow)
{
    signIn();
    // A narrow list, so that the long name set later cannot fit and the button has to limit
    // itself.
    showList(180);
    core().setAnswer("ICVPTAppAPI", 1, 150,
                     ns::Value(ns::Array{ns::Value(ns::Dict{{"hostId", ns::Value("boss")}, {"firstName", ns::Value("Ann")}})}));
    list_->reloadListView();
    runUntilIdle();
    KLMeetingFilterButton* button = list_->filterView()->filterButton();
    // An empty name stands for no particular host, and the button then says "Everyone" in both its
    // title and its accessibility label.
    button->setName("");
    EXPECT_EQ(button->getDisplayTitle()->string(), "Hosted by Everyone");
    EXPECT_EQ(button->accessibilityLabel(), "Hosted by Everyone, collapsed,");
    EXPECT_EQ(button->accessibilityRoleDescription(), "menu item");
    button->setName(std::string(80, 'W'));
    runUntilIdle();
    // The row is 180 wide and 36 points of it are kept free, so the button may take 144 at most,
    // however long the name is.
    EXPECT_LE(button->intrinsicContentSize().width, 180 - 36);
    EXPECT_EQ(button->intrinsicContentSize().height, 24);
    // Its title keeps room for the arrow.
    const auto texts = drawnBy<ns::DrawOp::Text>(*button);
    ASSERT_FALSE(texts.empty());
    const auto images = drawnBy<ns::DrawOp::Image>(*button);
    ASSERT_FALSE(images.empty());
    // The last image drawn is taken as the arrow. Its right edge must lie within the button's
    // width, which fails if the long title pushes it out.
    EXPECT_LE(ns::maxX(images.back().rect), button->intrinsicContentSize().width);
}

TEST_F(MeetingListViewsTest, TheDetailsShowTheEntryAndCountDownUntilItsEnd)
{
    signIn();
    window_ = ns::make<ns::Window>(ns::Rect(100, 100, 600, 500), ns::WindowStyleMask::Titled);
    auto details = ns::make<KLMeetingDetailView>(ns::Rect(0, 0, 600, 500));
    // The view is made in code and not loaded from a nib, so its set-up has to be called by hand
    // before an item is set.
    details->awakeFromNib();
    window_->contentView()->addSubview(details);
    window_->orderFront();
    // Without an item the pane shows nothing, so no empty labels appear before the first choice.
    EXPECT_TRUE(details->contentView()->isHidden());

    // Ten minutes to go.
    details->setItem(meeting("Review", 600, 30));
    EXPECT_FALSE(details->contentView()->isHidden());
    EXPECT_EQ(details->txtTopic()->stringValue(), "Review");
    EXPECT_EQ(details->txtTimekeeping()->stringValue(), " | starts in 10 mins");
    EXPECT_FALSE(details->viewInvitation()->isHidden());
    // The invitation starts unfolded, so the first toggle folds it and the button then offers to
    // show it again.
    details->onToggleInvitation(nullptr);
    EXPECT_EQ(details->btnToggleInvitation()->title(), "Show Meeting Invitation");
    details->onToggleInvitation(nullptr);
    EXPECT_EQ(details->btnToggleInvitation()->title(), "Hide Meeting Invitation");
    runFor(10 * 60);
    EXPECT_EQ(details->txtTimekeeping()->stringValue(), " | NOW");
    // 10 + 32 minutes have now passed, while the meeting ended at 10 + 30. The two spare minutes
    // let the counter update after the end.
    runFor(32 * 60);
    EXPECT_TRUE(details->txtTimekeeping()->isHidden()) << "the meeting ended";

    // Ended within fifteen minutes of its start: no counter.
    details->setItem(meeting("Short", -10 * 60, 5));
    EXPECT_TRUE(details->txtTimekeeping()->isHidden());
    // History never counts down and hides host and number.
    auto history = meeting("Yesterday", -86400, 30);
    history->type = KLMeetingListItem::kTypeHistory;
    // A host is set on purpose: the host line must be hidden because of the type, not because
    // there is no name to show.
    history->desHost = "Dana";
    details->setItem(history);
    EXPECT_TRUE(details->txtTimekeeping()->isHidden());
    EXPECT_TRUE(details->txtHost()->isHidden());
    EXPECT_TRUE(details->txtID()->isHidden());
    EXPECT_TRUE(details->viewInvitation()->isHidden());
    // The personal meeting without a personal link: its number in the host
    // line, no ID line.
    core().setAnswer("ISCVPTUserProfile", 0, 66, ns::Value(""));
    auto pmi = meeting("", 0, 0);
    pmi->isPMIItem = true;
    // A personal meeting has no fixed time. With both dates gone and an empty topic the pane must
    // still fill in, using its own title.
    pmi->dateStart.reset();
    pmi->dateEnd.reset();
    details->setItem(pmi);
    EXPECT_EQ(details->txtTopic()->stringValue(), "My Personal Meeting ID (PMI)");
    EXPECT_FALSE(details->txtHost()->isHidden());
    EXPECT_EQ(details->txtHost()->stringValue(), pmi->desNumber());
    EXPECT_TRUE(details->txtID()->isHidden());
    // Off screen, the clock no longer reaches it.
    details->setItem(meeting("Review", 600, 30));
    details->removeFromSuperview();
    // Read after the view has left its window, so that updates made on the way out do not count.
    const uint64_t ticks = details->counterUpdates();
    runFor(5 * 60);
    EXPECT_EQ(details->counterUpdates(), ticks);
}

// Topics and host names come from the core: long, empty, right-to-left and
// combining texts are shown as given and kept inside their views.
TEST_F(MeetingListViewsTest, CoreTextsStayWholeAndInsideTheirViews)
{
    signIn();
    showList(300);
    // Widened to 900 points so that the list (300) and the details (600) fit next to each other.
    window_->setFrame(ns::Rect(100, 100, 900, 500), true);
    auto details = ns::make<KLMeetingDetailView>(ns::Rect(300, 0, 600, 500));
    details->awakeFromNib();
    window_->contentView()->addSubview(details);
    auto page = ns::make<KLHomeSingleUpcomingItem>();
    page->awakeFromNib();
    window_->contentView()->addSubview(ns::refOf(page->view()));
    const std::string texts[] = {
        std::string(400, 'W'),
        "",
        "\xD7\xA9\xD7\x99\xD7\x97\xD7\x94 \xD7\xA9\xD7\x91\xD7\x95\xD7\xA2\xD7\x99\xD7\xAA",  // Hebrew
        "Cafe\xCC\x81 re\xCC\x81union \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB",          // combining, ZWJ emoji
    };
    // The same views are reused for every text, so each pass also checks that nothing of the text
    // before stays, such as the host line hidden by the empty name.
    for (const std::string& text : texts) {
        auto item = meeting(text, 3600, 30);
        item->desHost = text;
        details->setItem(item);
        EXPECT_EQ(details->txtTopic()->stringValue(), text);
        EXPECT_LE(ns::maxX(details->txtTopic()->frame()), details->bounds().size.width);
        EXPECT_EQ(details->txtHost()->isHidden(), text.empty());
        if (!text.empty()) {
            EXPECT_EQ(details->txtHost()->stringValue(), "Host: " + text);
            EXPECT_LE(details->txtHost()->frame().size.width, details->bounds().size.width - 48);
        }
        page->setRepresentedObject(item);
        EXPECT_EQ(page->txtTopic()->stringValue(), text);
        EXPECT_LE(ns::maxX(page->txtTopic()->frame()), page->btnStart()->frame().origin.x);
        EXPECT_LE(page->txtHost()->frame().size.width, page->view()->bounds().size.width - 32);
        KLMeetingFilterButton* filter = list_->filterView()->filterButton();
        filter->setName(text);
        EXPECT_LE(filter->intrinsicContentSize().width, 300 - 36);
        // The list gets the text through the core as well. Nothing is expected of its rows here
        // beyond laying out without a failure.
        listMeetings({{text, 3600, 30}});
    }
}

} // namespace
} // namespace ptuitest
