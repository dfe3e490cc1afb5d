// The meeting list views in the brief list of real windows: rows paint
// selection and hover as inset rounded shapes and tell their cells; day
// headers fold their day; separators are one-point lines; the host filter
// keeps inside its row; the details pane shows what its entry has and a
// count-down until the meeting's end.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLMeetingDay.h"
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
#include "ns/IndexSet.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace ptuitest {
namespace {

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
    for (const auto& fill : drawnBy<ns::DrawOp::FillPath>(view))
        out.push_back(fill.path->shapeDescription() + " " + (fill.color ? fill.color->hexString() : "none"));
    return out;
}

class MeetingListViewsTest : public MeetingTest {
protected:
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
    void showList(double width = 300)
    {
        window_ = ns::make<ns::Window>(ns::Rect(100, 100, width, 500), ns::WindowStyleMask::Titled);
        list_ = ns::make<KLMeetingListBriefViewController>();
        ns::View* view = list_->view();
        view->setFrame(ns::Rect(0, 0, width, 500));
        window_->contentView()->addSubview(ns::refOf(view));
        window_->makeKeyAndOrderFront();
        runUntilIdle();
    }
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
    static ns::Ref<KLMeetingDay> day(int64_t number, std::vector<ns::Ref<KLMeetingListItem>> meetings)
    {
        auto d = KLMeetingDay::dayWithDayNumber(number);
        d->meetings() = std::move(meetings);
        return d;
    }
    KLMeetingListRowView* row(long index) const
    {
        return dynamic_cast<KLMeetingListRowView*>(list_->outlineView()->rowViewAtRow(index, true));
    }
    ns::Ref<ns::Window> window_;
    ns::Ref<KLMeetingListBriefViewController> list_;
};

TEST_F(MeetingListViewsTest, RowsDaysSeparatorsAndFilterHaveTheirHeightsAndChoices)
{
    signIn();
    showList();
    list_->setDays({day(0, {meeting("A", 3600, 30), meeting("B", 7200, 30)}), day(1, {meeting("C", 90000, 30)})});
    ns::OutlineView* outline = list_->outlineView();
    // filter, Today, A, line, B, Tomorrow, C
    ASSERT_EQ(outline->numberOfRows(), 7);
    const double heights[] = {33, 47, 60, 1, 60, 47, 60};
    for (long r = 0; r < 7; ++r)
        EXPECT_EQ(outline->rectOfRow(r).size.height, heights[r]) << r;
    EXPECT_NE(dynamic_cast<KLMeetingListFilterView*>(outline->viewAtColumn(0, 0, true)), nullptr);
    auto* header = dynamic_cast<KLMeetingListHeaderView*>(outline->viewAtColumn(0, 1, true));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->txtTitle()->stringValue(), "Today");
    EXPECT_EQ(header->identifier(), "HeaderCell");
    auto* line = dynamic_cast<KLMeetingListLineView*>(outline->viewAtColumn(0, 3, true));
    ASSERT_NE(line, nullptr);
    const auto fills = filledShapes(*line);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back().substr(0, fills.back().rfind(' ')),
              ns::BezierPath::withRect(ns::Rect(26, 0, line->bounds().size.width - 52, 1))->shapeDescription());
    // Only meetings can be chosen; the details hear the choice.
    ns::Ref<KLMeetingListItem> chosen;
    list_->selectionHandler = [&](const ns::Ref<KLMeetingListItem>& item) { chosen = item; };
    for (long r : {0L, 1L, 3L})
        EXPECT_FALSE(list_->shouldSelectItem(outline, outline->itemAtRow(r))) << r;
    EXPECT_TRUE(list_->shouldSelectItem(outline, outline->itemAtRow(2)));
    outline->selectRowIndexes(ns::IndexSet(size_t(2)), false);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->topic, "A");
}

TEST_F(MeetingListViewsTest, SelectionIsBlueOnlyWhileTheListHasTheFocus)
{
    signIn();
    showList();
    list_->setDays({day(0, {meeting("A", 3600, 30)})});
    ns::OutlineView* outline = list_->outlineView();
    outline->selectRowIndexes(ns::IndexSet(size_t(2)), false);
    KLMeetingListRowView* selected = row(2);
    ASSERT_NE(selected, nullptr);
    const ns::Rect inset = ns::insetRect(selected->bounds(), 18, 2);
    const std::string shape = ns::BezierPath::withRoundedRect(inset, 12, 12)->shapeDescription() + " ";
    window_->makeFirstResponder(outline);
    EXPECT_TRUE(selected->isFocused());
    EXPECT_EQ(filledShapes(*selected), std::vector<std::string>{shape + kl_color::klBlue()->hexString()});
    window_->makeFirstResponder(list_->filterView()->filterButton());
    EXPECT_FALSE(selected->isFocused());
    EXPECT_EQ(filledShapes(*selected), std::vector<std::string>{shape + "#E7F1FD"});
    window_->makeFirstResponder(outline);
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
    list_->setDays({day(0, {meeting("A", 3600, 30), meeting("B", 7200, 30)})});
    list_->hoverRow(1);  // a day: skipped
    EXPECT_EQ(list_->hoveredRow(), -1);
    list_->hoverRow(4);
    EXPECT_EQ(list_->hoveredRow(), 4);
    EXPECT_TRUE(row(4)->hovered());
    const ns::Rect inset = ns::insetRect(row(4)->bounds(), 18, 2);
    EXPECT_EQ(filledShapes(*row(4)),
              std::vector<std::string>{ns::BezierPath::withRoundedRect(inset, 12, 12)->shapeDescription() + " #F7F7FA"});
    list_->hoverRow(2);
    EXPECT_FALSE(row(4)->hovered());
    EXPECT_TRUE(filledShapes(*row(4)).empty());
    // A row whose cell cannot show hover paints none.
    auto bare = ns::make<KLMeetingListRowView>(ns::Rect(0, 0, 300, 60));
    bare->mouseHover(true);
    EXPECT_TRUE(filledShapes(*bare).empty());
}

TEST_F(MeetingListViewsTest, AClickAnywhereOnADayHeaderFoldsIt)
{
    signIn();
    showList();
    auto today = day(0, {meeting("A", 3600, 30), meeting("B", 7200, 30)});
    list_->setDays({today});
    ns::OutlineView* outline = list_->outlineView();
    ASSERT_EQ(outline->numberOfRows(), 5);
    auto* header = dynamic_cast<KLMeetingListHeaderView*>(outline->viewAtColumn(0, 1, true));
    ASSERT_NE(header, nullptr);
    // The title hands its clicks to the header.
    const ns::Point onTitle = header->convertPointToView(ns::Point(30, 25), header->superview());
    EXPECT_EQ(header->hitTest(onTitle), header);
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(30, 25), window_.get());
    header->mouseDown(*click);
    EXPECT_FALSE(outline->isItemExpanded(today.get()));
    EXPECT_EQ(outline->numberOfRows(), 2);
    header->mouseDown(*click);
    EXPECT_TRUE(outline->isItemExpanded(today.get()));
}

TEST_F(MeetingListViewsTest, TheHostFilterStaysInsideItsRow)
{
    signIn();
    showList(180);
    list_->setDays({});
    KLMeetingFilterButton* button = list_->filterView()->filterButton();
    button->setName("");
    EXPECT_EQ(button->getDisplayTitle()->string(), "Hosted by Everyone");
    EXPECT_EQ(button->accessibilityLabel(), "Hosted by Everyone, collapsed,");
    EXPECT_EQ(button->accessibilityRoleDescription(), "menu item");
    button->setName(std::string(80, 'W'));
    runUntilIdle();
    EXPECT_LE(button->intrinsicContentSize().width, 180 - 36);
    EXPECT_EQ(button->intrinsicContentSize().height, 24);
    // Its title keeps room for the arrow.
    const auto texts = drawnBy<ns::DrawOp::Text>(*button);
    ASSERT_FALSE(texts.empty());
    const auto images = drawnBy<ns::DrawOp::Image>(*button);
    ASSERT_FALSE(images.empty());
    EXPECT_LE(ns::maxX(images.back().rect), button->intrinsicContentSize().width);
}

TEST_F(MeetingListViewsTest, TheDetailsShowTheEntryAndCountDownUntilItsEnd)
{
    signIn();
    window_ = ns::make<ns::Window>(ns::Rect(100, 100, 600, 500), ns::WindowStyleMask::Titled);
    auto details = ns::make<KLMeetingDetailView>(ns::Rect(0, 0, 600, 500));
    details->awakeFromNib();
    window_->contentView()->addSubview(details);
    window_->orderFront();
    EXPECT_TRUE(details->contentView()->isHidden());

    // Ten minutes to go.
    details->setItem(meeting("Review", 600, 30));
    EXPECT_FALSE(details->contentView()->isHidden());
    EXPECT_EQ(details->txtTopic()->stringValue(), "Review");
    EXPECT_EQ(details->txtTimekeeping()->stringValue(), " | starts in 10 mins");
    EXPECT_FALSE(details->viewInvitation()->isHidden());
    details->onToggleInvitation(nullptr);
    EXPECT_EQ(details->btnToggleInvitation()->title(), "Show Meeting Invitation");
    details->onToggleInvitation(nullptr);
    EXPECT_EQ(details->btnToggleInvitation()->title(), "Hide Meeting Invitation");
    runFor(10 * 60);
    EXPECT_EQ(details->txtTimekeeping()->stringValue(), " | NOW");
    runFor(32 * 60);
    EXPECT_TRUE(details->txtTimekeeping()->isHidden()) << "the meeting ended";

    // Ended within fifteen minutes of its start: no counter.
    details->setItem(meeting("Short", -10 * 60, 5));
    EXPECT_TRUE(details->txtTimekeeping()->isHidden());
    // History never counts down and hides host and number.
    auto history = meeting("Yesterday", -86400, 30);
    history->type = KLMeetingListItem::kTypeHistory;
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
        list_->setDays({day(0, {item})});
        runUntilIdle();
    }
}

} // namespace
} // namespace ptuitest
