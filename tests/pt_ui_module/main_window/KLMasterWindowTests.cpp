// The main window's two forms: sizes, the switch around the centre with its
// notifications and delegate calls on the virtual clock, the resize
// threshold, and what an attached alert window blocks.
#include "support/VirtualTime.h"

#include "main_window/KLMasterWindow.h"
#include "main_window/widgets/KLNOutlineView.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ns/AnimationContext.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TextField.h"
#include "ns/WindowTreeDump.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "rnxlib/RnxTestSupport.h"
#include "core/ICVPTAppAPI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records notifications and delegate calls in one list, so their order shows.
class MasterWindowEventLog : public ns::Object, public KLMasterWindowDelegate {
public:
    // Delegate entries start with "delegate " and notification entries are the bare name, so a
    // test can tell the two kinds apart and check which came first.
    std::vector<std::string> events;
    void windowWillCompress(ns::Object*) override { events.push_back("delegate willCompress"); }
    void windowDidCompress(ns::Object*) override { events.push_back("delegate didCompress"); }
    void windowWillDecompress(ns::Object*) override { events.push_back("delegate willDecompress"); }
    void windowDidDecompress(ns::Object*) override { events.push_back("delegate didDecompress"); }
};

// A flat list whose delegate lets the rows of its `focusable` items take
// the focus.
class KeyRowsModel : public ns::Object, public ns::OutlineViewDataSource, public KLNOutlineViewDelegate {
public:
    // The rows are bare objects: they carry no data and serve only as identities to compare by
    // pointer.
    explicit KeyRowsModel(long count)
    {
        for (long i = 0; i < count; ++i)
            items.push_back(ns::make<ns::Object>());
    }
    // A null item stands for the root, which has all the rows. A row itself has no children, and
    // this keeps the list flat.
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override { return item ? 0 : long(items.size()); }
    // The parent is ignored because only the root has children. The index is not checked, so it
    // must be below the count given above.
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object*) override { return items[size_t(index)]; }
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object*) override
    {
        return ns::make<ns::TableCellView>();
    }
    double heightOfRowByItem(ns::OutlineView*, ns::Object*) override { return 20; }
    // Tells the list that the optional question below is answered here, so the list may ask it.
    bool respondsToShouldBecomeKeyView() const override { return true; }
    // Looks the item up by identity among the focusable rows. With an empty focusable list every
    // row is refused.
    bool outlineViewShouldBecomeKeyView(KLNOutlineView*, ns::Object* item) override
    {
        for (long index : focusable)
            if (items[size_t(index)].get() == item)
                return true;
        return false;
    }
    // Holds the row objects for the model's lifetime, so the pointers compared above stay valid.
    std::vector<ns::Ref<ns::Object>> items;
    // Indexes into items. A test may change them at any time, as the answer is worked out anew at
    // each question.
    std::vector<long> focusable;
};

// Runs one master window on the virtual clock, with no main manager and no core, and logs what it
// announces. The application, the screens and the account switches are global, so they are reset
// both before and after each test.
class KLMasterWindowTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        KLNewCommonAPI::resetForTesting();
        // No core here: the account has messaging.
        KLNewCommonAPI::setIMEnableForTesting(true);
        // The log must exist before the loop below, which registers it as the observer.
        log = ns::make<MasterWindowEventLog>();
        for (const char* name : {kKLWindowWillCompressNotification, kKLWindowDidCompressNotification,
                                 kKLWindowWillDecompressNotification, kKLWindowDidDecompressNotification}) {
            // The notifications go into the same list as the delegate calls, under their own
            // names. The handler reads the log through the fixture, so the log has to outlive the
            // window that posts.
            ns::NotificationCenter::defaultCenter().addObserver(
                log.get(), name, nullptr, [this](const ns::Notification& n) { log->events.push_back(n.name()); });
        }
    }
    // The window goes first because it was given a plain pointer to the log as its delegate. The
    // system version is put back too, as one test replaces it for the whole process.
    void TearDown() override
    {
        window.reset();
        log.reset();
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        KLNewCommonAPI::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    // Gives a settled window with an empty log. A frame that is narrow from the start puts the
    // window in the compressed form during setup, and clearing the log last drops whatever that
    // announced. Pass false to keep the window off screen, where the form switch is not animated.
    KLMasterWindow& makeWindow(ns::Rect frame, bool visible = true)
    {
        window = makeMasterWindowFromNib(frame.size);
        window->setFrame(frame, true);
        window->setMasterDelegate(log.get());
        if (visible)
            window->makeKeyAndOrderFront();
        // Any work the new frame or the showing has put off must finish before the log is cleared,
        // or it would turn up among the test's own events.
        runUntilIdle();
        log->events.clear();
        return *window;
    }

    // The fixture owns the window, since makeWindow hands out a plain reference. A second
    // makeWindow call in one test would replace the window and end the first reference.
    ns::Ref<KLMasterWindow> window;
    ns::Ref<MasterWindowEventLog> log;
};

TEST_F(KLMasterWindowTest, DefaultSizeFollowsTheMainScreenWidth)
{
    struct Case {
        double screenWidth;
        ns::Size size;
    };
    // The widths come in pairs on either side of each step: 1359 and 1360, then 1559 and 1560.
    // Both limits belong to the larger size.
    const Case cases[] = {
        {1280, {880, 650}}, {1359, {880, 650}}, {1360, {960, 660}},
        {1559, {960, 660}}, {1560, {1080, 780}}, {2560, {1080, 780}},
    };
    for (const auto& c : cases) {
        ns::Screen::configure({{ns::Rect(0, 0, c.screenWidth, 900), ns::Rect(0, 0, c.screenWidth, 875), 1.0, "S"}});
        EXPECT_EQ(KLMasterWindow::defaultMasterSize(), c.size) << c.screenWidth;
    }
    // With no screen at all there is no width to go by, and the smallest size is used.
    ns::Screen::configure({});
    EXPECT_EQ(KLMasterWindow::defaultMasterSize(), ns::MakeSize(880, 650));
}

TEST_F(KLMasterWindowTest, CompressingAnimatesAroundTheCentreAndAnnouncesInOrder)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    ASSERT_FALSE(w.isCompressed());

    w.toggleCompress(nullptr);
    // The frame is final at once; the switch is over when the animation is.
    EXPECT_TRUE(w.isCompressed());
    // The centre stays put: the old one is 100 + 500 = 600, and 600 less half of 360 gives 420.
    EXPECT_EQ(w.frame(), ns::Rect(420, 100, 360, 700));
    const auto* change = ns::AnimationContext::lastChange(&w, "frame");
    ASSERT_NE(change, nullptr);
    // The width changes by 640 and the height not at all, so the animation lasts 640 / 2600, about
    // 0.246 seconds.
    EXPECT_NEAR(change->duration, 640.0 / 2600.0, 1e-6);
    EXPECT_EQ(log->events, (std::vector<std::string>{kKLWindowWillCompressNotification, "delegate willCompress"}));
    // The count is raised for the length of the switch and must be back at 0 afterwards, or the
    // window would stay deaf to clicks.
    EXPECT_EQ(w.ignoreClickCount(), 1);
    EXPECT_TRUE(w.isToggling());

    // At 0.2 seconds the animation is still running, so only the two "will" entries may be there.
    // The next 0.1 passes the 0.246 mark and brings the "did" pair.
    runFor(0.2);
    EXPECT_EQ(log->events.size(), 2u);
    runFor(0.1);
    EXPECT_EQ(log->events, (std::vector<std::string>{kKLWindowWillCompressNotification, "delegate willCompress",
                                                     kKLWindowDidCompressNotification, "delegate didCompress"}));
    EXPECT_EQ(w.ignoreClickCount(), 0);
    EXPECT_FALSE(w.isToggling());
    // The compressed form can be neither maximised nor zoomed, so the title bar button and the
    // window must agree on it.
    EXPECT_FALSE(w.widgets()->isMaximizeEnabled());
    EXPECT_FALSE(w.isZoomable());
    EXPECT_EQ(w.alertType(), 2u);
    EXPECT_EQ(w.dumpSummary(), "compressed form");

    log->events.clear();
    w.toggleCompress(nullptr);
    runUntilIdle();
    // The remembered width of 1000 is restored around the same centre: 600 less 500 is 100, the
    // original left edge.
    EXPECT_EQ(w.frame(), ns::Rect(100, 100, 1000, 700));
    EXPECT_EQ(log->events,
              (std::vector<std::string>{kKLWindowWillDecompressNotification, "delegate willDecompress",
                                        kKLWindowDidDecompressNotification, "delegate didDecompress"}));
    EXPECT_TRUE(w.widgets()->isMaximizeEnabled());
    const std::string dump = ns::dumpWindow(w);
    // The first line of the dump describes the window itself. Cutting it off keeps a match further
    // down, in some view's line, from passing the test.
    const std::string windowLine = dump.substr(0, dump.find('\n'));
    EXPECT_TRUE(windowLine.ends_with(" full form")) << windowLine;
}

TEST_F(KLMasterWindowTest, ClicksAreIgnoredWhileTheFormChanges)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    auto button = ns::make<ns::Button>(ns::Rect(10, 10, 80, 30));
    int clicks = 0;
    button->setActionHandler([&clicks](ns::Object*) { ++clicks; });
    w.containerView()->addSubview(button);
    // Both halves of the click go through the window's sendEvent, because that is where clicks are
    // dropped. Calling the button directly would pass that point by.
    auto click = [&] {
        // Worked out at each click, so the point follows the button when the window's size
        // changes.
        const ns::Point at = button->convertPointToView(ns::center(button->bounds()), nullptr);
        auto down = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, at, &w);
        auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, at, &w);
        w.sendEvent(*down);
        w.sendEvent(*up);
    };
    click();
    EXPECT_EQ(clicks, 1);
    w.toggleCompress(nullptr);
    // Sent while the animation is still pending. The button spans 10 to 90 and fits in the 360
    // wide window, so a missed click here can only come from the ignoring.
    click();
    EXPECT_EQ(clicks, 1);
    runUntilIdle();
    click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(KLMasterWindowTest, ExpandingWithoutAFullWidthUsesTheDefaultWidth)
{
    // Created narrow: there is no full-form width to go back to.
    KLMasterWindow& w = makeWindow(ns::Rect(300, 100, 360, 650));
    ASSERT_TRUE(w.isCompressed());
    // Zero stands for no remembered width, and that is what sends the switch below to the default
    // size.
    ASSERT_EQ(w.originWidth(), 0);
    w.toggleCompress(nullptr);
    runUntilIdle();
    EXPECT_FALSE(w.isCompressed());
    EXPECT_EQ(w.frame().size.width, KLMasterWindow::defaultMasterSize().width);
    // Centred where the narrow window was (480 - 480), then kept 2 points
    // inside the screen.
    EXPECT_EQ(w.frame().origin.x, 2);
}

TEST_F(KLMasterWindowTest, HiddenWindowSwitchesWithoutAnimation)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700), false);
    // makeWindow has already set a frame, and a change recorded then could be mistaken for an
    // animation of the switch.
    ns::AnimationContext::clearRecordedChanges();
    w.toggleCompress(nullptr);
    // The same frame the animated switch ends on, reached here in one step.
    EXPECT_EQ(w.frame(), ns::Rect(420, 100, 360, 700));
    EXPECT_EQ(ns::AnimationContext::lastChange(&w, "frame"), nullptr);
    runUntilIdle();
    // The log is checked for content first because back() on an empty vector is undefined. The
    // "did" calls must come even though no animation ends.
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back(), "delegate didCompress");
}

TEST_F(KLMasterWindowTest, UserResizeAcrossTheThresholdSwitchesWithoutMovingTheFrame)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    // 650 is the last width that still counts as the full form, so nothing may be announced.
    w.setFrame(ns::Rect(100, 100, 650, 700), true);
    runUntilIdle();
    EXPECT_FALSE(w.isCompressed());
    EXPECT_TRUE(log->events.empty());

    w.setFrame(ns::Rect(100, 100, 649, 700), true);
    // The form changes as soon as the frame is set. Only the rest of the announcements waits for
    // the run loop.
    EXPECT_TRUE(w.isCompressed());
    // A width the user has chosen is kept: the window stays at 649 and does not jump to 360, as it
    // does with toggleCompress.
    EXPECT_EQ(w.frame(), ns::Rect(100, 100, 649, 700));
    runUntilIdle();
    EXPECT_EQ(log->events, (std::vector<std::string>{kKLWindowWillCompressNotification, "delegate willCompress",
                                                     kKLWindowDidCompressNotification, "delegate didCompress"}));

    log->events.clear();
    // The same limit holds on the way back, with no gap between the two directions: 649 is
    // compressed and 650 is full.
    w.setFrame(ns::Rect(100, 100, 650, 700), true);
    runUntilIdle();
    EXPECT_FALSE(w.isCompressed());
    EXPECT_EQ(w.frame(), ns::Rect(100, 100, 650, 700));
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.back(), "delegate didDecompress");
}

TEST_F(KLMasterWindowTest, LiveResizeSnapsAtTheSizeLimitsOnNewerSystems)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    // The lower width limit of 700 lies above the 650 threshold, so a drag that respects it can
    // never reach the compressed form.
    w.setMinSize({700, 500});
    w.setMaxSize({1200, 900});
    // The user drags the bottom-right corner: the platform's live resize
    // calls the window at every step.
    auto resize = [&w](double dx, double dy) {
        // The grab point is 2 points in from the right edge and 2 points up from the bottom, since
        // the window's vertical coordinates grow upwards.
        const ns::Point corner(w.frame().size.width - 2, 2);
        // The drag is made in two halves, so the window passes through a middle size. The tests
        // below need it to see which width is remembered.
        const ns::Point end(corner.x + dx / 2, corner.y + dy / 2);
        w.sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, corner, &w));
        EXPECT_TRUE(w.inLiveResize());
        w.sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDragged, end, &w));
        w.sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(end.x + dx / 2, end.y + dy / 2), &w));
        EXPECT_FALSE(w.inLiveResize());
    };
    // On 10.11 the limits simply hold: the width goes from 1000 over 850 to 700, and the window
    // stays in the full form.
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 11, 0});
    resize(-300, 0);
    EXPECT_EQ(w.frame(), ns::Rect(100, 100, 700, 700)) << "the top-left corner stays, the size stops at the limit";
    EXPECT_FALSE(w.isCompressed());
    EXPECT_EQ(w.originWidth(), 850) << "the width before the last step";

    // Back to the full width, so the second drag starts from the same frame as the first.
    w.setFrame(ns::Rect(100, 100, 1000, 700), true);
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    // The drag asks for 800 and then 600, which is under the limit of 700. On 10.15 this snaps the
    // window into the compressed form instead of stopping it at 700.
    resize(-400, -100);
    EXPECT_TRUE(w.isCompressed());
    // The width before the step that snapped, so expanding again has a full-form width to return
    // to.
    EXPECT_EQ(w.originWidth(), 800);
}

TEST_F(KLMasterWindowTest, AlertWindowBlocksResizingAndTheFormSwitch)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    // The item carries the window's own toggle action. Validating it also rewrites its title to
    // name the form the switch leads to.
    ns::MenuItem item("Switch", KLMasterWindow::kToggleCompressAction);
    EXPECT_TRUE(w.validateMenuItem(&item));
    EXPECT_EQ(item.title(), "Switch to Portrait Mode");

    auto alert = ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Titled);
    w.setAlertWindow(alert);
    EXPECT_FALSE(w.isCompressable());
    // The resizable bit is taken out of the style, so the user cannot drag the window across the
    // threshold while the alert is up.
    EXPECT_EQ(w.styleMask() & ns::WindowStyleMask::Resizable, 0u);
    EXPECT_FALSE(w.validateMenuItem(&item));
    // Becoming key hands the key state to the alert window.
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    // Another window takes the key state first, so that making the main window key below is a real
    // change for it to pass on.
    other->makeKeyAndOrderFront();
    w.makeKeyWindow();
    runUntilIdle();
    EXPECT_TRUE(alert->isKeyWindow());

    // Clearing the alert window must undo both blocks, the one on the switch and the one on
    // resizing.
    w.setAlertWindow(nullptr);
    EXPECT_TRUE(w.isCompressable());
    EXPECT_NE(w.styleMask() & ns::WindowStyleMask::Resizable, 0u);
    w.makeKeyWindow();
    EXPECT_TRUE(w.validateMenuItem(&item));

    // While text is being typed only the chat composer allows the switch.
    class ChatsInputTextView : public ns::TextView {
    public:
        using ns::TextView::TextView;
        std::string className() const override { return KLMasterWindow::kChatsInputTextViewClass; }
    };
    // A plain text view stands for all other typing: with the focus in it, the menu item must be
    // off.
    auto field = ns::make<ns::TextView>(ns::Rect(0, 0, 100, 20));
    auto composer = ns::make<ChatsInputTextView>(ns::Rect(0, 30, 100, 20));
    w.containerView()->addSubview(field);
    w.containerView()->addSubview(composer);
    ASSERT_TRUE(w.makeFirstResponder(field.get()));
    EXPECT_FALSE(w.validateMenuItem(&item));
    ASSERT_TRUE(w.makeFirstResponder(composer.get()));
    EXPECT_TRUE(w.validateMenuItem(&item));

    // Without messaging the item is hidden and off.
    KLNewCommonAPI::setAccountSwitches({false, false, false});
    // The composer still has the focus, which allowed the switch a moment ago, so the refusal here
    // comes from the account alone.
    EXPECT_FALSE(w.validateMenuItem(&item));
    EXPECT_TRUE(item.isHidden());
    KLNewCommonAPI::resetForTesting();
}

TEST_F(KLMasterWindowTest, ContentViewsFillTheirAreasAndAreReplacedOnce)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    // Both views are made without a size, so the frames checked below can only come from the
    // window.
    auto body = ns::make<ns::View>();
    auto header = ns::make<ns::View>();
    w.setContainarContentView(body);
    w.setHeaderContentView(header);
    EXPECT_EQ(body->superview(), w.containerView());
    EXPECT_EQ(body->frame(), w.containerView()->bounds());
    EXPECT_EQ(header->superview(), w.headerView()->contentView());
    // The container takes everything below the header, from the bottom edge up.
    EXPECT_EQ(w.containerView()->frame(), ns::Rect(0, 0, 1000, 700 - KLMasterWindow::kHeaderHeight));

    auto other = ns::make<ns::View>();
    // Setting a new content view takes the old one out, so the container does not gather a pile of
    // earlier contents.
    w.setContainarContentView(other);
    EXPECT_EQ(body->superview(), nullptr);
    EXPECT_EQ(other->superview(), w.containerView());
    // Sheets slide out below the header.
    EXPECT_EQ(w.startRectForSheet(nullptr), ns::Rect(0, 700 - KLMasterWindow::kHeaderHeight, 1000, 0));
}

TEST_F(KLMasterWindowTest, TabWithNothingToFocusFallsThrough)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    const auto before = w.unhandledKeyEvents();
    auto tab = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", &w);
    // With no view able to take the focus, the key must be passed on and counted as unhandled, not
    // swallowed.
    w.keyDown(*tab);
    EXPECT_EQ(w.unhandledKeyEvents(), before + 1);
}

TEST_F(KLMasterWindowTest, TabWalksTheKeyViewsAListNamesInPlaceOfTheList)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    // A field above a list and one below it.
    auto body = ns::make<ns::View>();
    // Vertical coordinates grow upwards, so the field at 560 is the upper one and the field at 10
    // the lower.
    auto top = ns::make<ns::TextField>(ns::Rect(10, 560, 200, 24));
    auto bottom = ns::make<ns::TextField>(ns::Rect(10, 10, 200, 24));
    auto scroll = ns::make<ns::ScrollView>(ns::Rect(10, 100, 300, 400));
    auto list = ns::make<KLNOutlineView>(ns::Rect(0, 0, 300, 400));
    auto model = ns::make<KeyRowsModel>(4);
    // Rows 0 and 2 can take the focus, 1 and 3 cannot, so a walk that merely counts rows would
    // stop at the wrong place.
    model->focusable = {0, 2};
    list->addTableColumn(ns::make<ns::TableColumn>("name"));
    // The list gets plain pointers to the model, which the local reference keeps alive until the
    // test ends.
    list->setDataSource(model.get());
    list->setDelegate(model.get());
    scroll->setDocumentView(list);
    body->addSubview(top);
    body->addSubview(scroll);
    body->addSubview(bottom);
    w.setContainarContentView(body);
    list->reloadData();
    runUntilIdle();

    // Which key view has the focus: a field being edited, or the row the
    // list took it for.
    auto focus = [&]() -> std::string {
        // A text field being edited is not the first responder itself. Its field editor, a text
        // view, is, and the field is that editor's delegate, so the delegate tells which field has
        // the focus.
        auto* editor = dynamic_cast<ns::TextView*>(w.firstResponder());
        if (editor && editor->delegate() == static_cast<ns::TextViewDelegate*>(top.get()))
            return "top";
        if (editor && editor->delegate() == static_cast<ns::TextViewDelegate*>(bottom.get()))
            return "bottom";
        if (w.firstResponder() == list.get()) {
            // The list stays the first responder while one of its rows has the focus, so the row
            // is found by comparing views. Passing false asks only for row views that already
            // exist.
            for (long row = 0; row < list->numberOfRows(); ++row)
                if (kl_view::klFocusedKeyView(&w) == list->rowViewAtRow(row, false))
                    return "row " + std::to_string(row);
            return "list";
        }
        return "none";
    };
    // The keys are posted through the application, not handed to the window, so a Tab pressed in a
    // field passes through its editor first, as it does for a user.
    auto press = [&](uint64_t modifiers) {
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", modifiers);
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, ns::KeyCode::Tab, "\t", modifiers);
        return focus();
    };
    const auto before = w.unhandledKeyEvents();
    // Tab from nothing starts at the top; in the list only the rows its
    // delegate names take the focus; from the last it wraps around. Tabs in
    // a field go the same way as Tabs the window gets.
    EXPECT_EQ(press(0), "top");
    EXPECT_EQ(press(0), "row 0");
    EXPECT_EQ(press(0), "row 2");
    EXPECT_EQ(press(0), "bottom");
    EXPECT_EQ(press(0), "top");
    // Shift-Tab walks back.
    EXPECT_EQ(press(ns::EventModifier::Shift), "bottom");
    EXPECT_EQ(press(ns::EventModifier::Shift), "row 2");
    EXPECT_EQ(press(ns::EventModifier::Shift), "row 0");
    EXPECT_EQ(press(ns::EventModifier::Shift), "top");
    // Nine Tabs so far, five forward and four back, and each must have been consumed.
    EXPECT_EQ(w.unhandledKeyEvents(), before);

    // A list clicked (focused as a whole) is left as a whole.
    ASSERT_TRUE(w.makeFirstResponder(list.get()));
    // From the list as a whole, Tab goes on to the field below it and does not step into row 0.
    EXPECT_EQ(press(0), "bottom");
    ASSERT_TRUE(w.makeFirstResponder(list.get()));
    EXPECT_EQ(press(ns::EventModifier::Shift), "top");

    // A list that names no row (none it may focus) is one key view itself.
    model->focusable.clear();
    // The rows were made unfocusable without reloading the list, so this also shows that the
    // delegate is asked again at each Tab.
    ASSERT_TRUE(w.makeFirstResponder(bottom.get()));
    EXPECT_EQ(press(ns::EventModifier::Shift), "list");
    EXPECT_EQ(press(ns::EventModifier::Shift), "top");

    // With the fields hidden and the list focused, nothing else is left:
    // the Tab is not consumed.
    top->setHidden(true);
    // Hidden fields are no key views, which leaves the list as the only stop, and it has the focus
    // already.
    bottom->setHidden(true);
    ASSERT_TRUE(w.makeFirstResponder(list.get()));
    const auto unhandled = w.unhandledKeyEvents();
    press(0);
    EXPECT_EQ(w.firstResponder(), list.get());
    // Only growth is checked, as each press sends a key-up along with the key-down.
    EXPECT_GT(w.unhandledKeyEvents(), unhandled);
}

TEST_F(KLMasterWindowTest, ResizeTimeIsTheLargerChangeOver2600)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    // Only the sizes count. The origin differs too, 0 against 100, and adds nothing: the larger
    // change is the 640 of the width.
    EXPECT_NEAR(w.animationResizeTime(ns::Rect(0, 0, 360, 700)), 640.0 / 2600, 1e-6);
    // Here the width is unchanged and the height grows by 600, so the height sets the time.
    EXPECT_NEAR(w.animationResizeTime(ns::Rect(0, 0, 1000, 1300)), 600.0 / 2600, 1e-6);
    // Fractions are cut before comparing.
    EXPECT_NEAR(w.animationResizeTime(ns::Rect(0, 0, 1000.9, 700.5)), 0, 1e-9);
}

TEST_F(KLMasterWindowTest, HeaderDoubleClickFollowsTheTitleBarPreference)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    auto defaults = ns::UserDefaults::standardUserDefaults();
    // Half the header's height below the window's top edge, which puts the point in the middle of
    // the header.
    const ns::Point inHeader = ns::MakePoint(500, 700 - KLMasterWindow::kHeaderHeight / 2);
    auto click = [&](int count) {
        // The click count is carried by the event, so one mouse-down with a count of 2 is enough
        // for a double click.
        auto event = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, inHeader, &w, 0, count);
        w.headerView()->mouseDown(*event);
    };
    click(1);
    EXPECT_FALSE(w.isZoomed());
    // No preference is stored yet, and without one a double click zooms.
    click(2);
    EXPECT_TRUE(w.isZoomed());
    // Zooming again returns the window to its former size, so the next case does not start from a
    // zoomed one.
    w.zoom();
    defaults->setObject(ns::Value(std::string(KLMasterWindow::kDoubleClickMinimize)),
                        KLMasterWindow::kDoubleClickActionKey);
    click(2);
    EXPECT_TRUE(w.isMiniaturized());
    w.deminiaturize();
    // Compressed windows are not maximised.
    defaults->setObject(ns::Value(std::string(KLMasterWindow::kDoubleClickMaximize)),
                        KLMasterWindow::kDoubleClickActionKey);
    // The preference now says maximise, so the compressed form is the only thing left to stop the
    // zoom.
    w.toggleCompress(nullptr);
    runUntilIdle();
    click(2);
    EXPECT_FALSE(w.isZoomed());
    // The standard defaults are shared by the whole process, so the key is removed to keep it out
    // of later tests.
    defaults->removeObjectForKey(KLMasterWindow::kDoubleClickActionKey);
}

TEST_F(KLMasterWindowTest, FullScreenHidesTheTitleBarButtonsAndTheMaskFollowsTheForm)
{
    KLMasterWindow& w = makeWindow(ns::Rect(100, 100, 1000, 700));
    w.toggleFullScreen();
    // The buttons are hidden for full screen and must come back when it ends, so the call is made
    // twice.
    EXPECT_TRUE(w.widgets()->isHidden());
    w.toggleFullScreen();
    EXPECT_FALSE(w.widgets()->isHidden());

    // In the full form the mask covers the whole content view, header included. In the compressed
    // form it covers only the container and leaves the header free.
    EXPECT_EQ(w.maskContentView(), w.contentView());
    w.toggleCompress(nullptr);
    runUntilIdle();
    EXPECT_EQ(w.maskContentView(), w.containerView());
    // The mask view is placed according to the form at hand, so it must land in the container
    // here.
    w.setMasked(true);
    EXPECT_EQ(w.maskView()->superview(), w.containerView());

    w.updateShadow();
    EXPECT_EQ(w.appliedShadowParameters().at("com.apple.WindowShadowRadiusActive").toInt64(), 20);
    EXPECT_DOUBLE_EQ(w.appliedShadowParameters().at("com.apple.WindowShadowDensityInactive").toDouble(), 0.3);
    // The total is checked as well, so a parameter that is added or lost shows up even when the
    // two values above are right.
    EXPECT_EQ(w.appliedShadowParameters().size(), 10u);
}

TEST(MainWindowCoreSlot, TheCompressedQuestionIsSlot40OfTheFirstBase)
{
    // Virtual calls go by position in the table, which follows the order of declaration. Adding or
    // moving a virtual method ahead of this one would shift it, and a caller using slot 40 would
    // reach another method.
    EXPECT_EQ(rnxtest::VtableSlot(&ICVPTAppHelperAPI::NeedCompressedMainWindow), 40u);
}

} // namespace
