// The framework's colours, image refresh, list difference and view helpers.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLExtensions.h"

#include "av/CaptureDevice.h"
#include "av/SimulatedCaptureDeviceBackend.h"
#include "ns/Appearance.h"
#include "ns/Calendar.h"
#include "ns/Date.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/RunLoop.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/Thread.h"
#include "ns/WindowList.h"

namespace {

// The current appearance and the named images are shared by the whole process, so they are put
// back after each test; a test that ended in dark mode would otherwise change what the next one
// sees.
class KLExtensionsTest : public kcommonui_fixture::UITest {
protected:
    void TearDown() override
    {
        ns::Appearance::setCurrent(ns::Appearance::aqua());
        ns::Image::clearNamedImages();
        UITest::TearDown();
    }
};

TEST_F(KLExtensionsTest, FrameworkColoursFollowTheAppearance)
{
    EXPECT_EQ(kl_color::klRed()->hexString(), "#E02828");
    for (auto colour : {kl_color::klBlue(), kl_color::klGrey(), kl_color::klDark(), kl_color::klRed()}) {
        // An assertion that ends the test, because the light and dark variants read next are only
        // meaningful for a dynamic colour.
        ASSERT_TRUE(colour->isDynamic());
        EXPECT_NE(colour->lightColor()->hexString(), colour->darkColor()->hexString());
    }
}

// The two icons are tied together by name alone: "klext_icon" and the same name with "_Dark"
// added. The look-up goes both ways, from light to dark under the dark appearance and back again
// under the light one. An image without a name has no counterpart and comes back itself, and null
// gives null.
TEST_F(KLExtensionsTest, ForcedImageUpdateTakesTheVariantOfTheAppearance)
{
    auto light = ns::make<ns::Image>(ns::Size{20, 20});
    light->setName("klext_icon");
    auto dark = ns::make<ns::Image>(ns::Size{20, 20});
    dark->setName("klext_icon_Dark");
    auto anonymous = ns::make<ns::Image>(ns::Size{4, 4});

    EXPECT_EQ(kl_image::kl_forceUpdateImage(light), light);
    ns::Appearance::setCurrent(ns::Appearance::darkAqua());
    EXPECT_EQ(kl_image::kl_forceUpdateImage(light), dark);
    EXPECT_EQ(kl_image::kl_forceUpdateImage(anonymous), anonymous);
    EXPECT_EQ(kl_image::kl_forceUpdateImage(nullptr), nullptr);
    ns::Appearance::setCurrent(ns::Appearance::aqua());
    EXPECT_EQ(kl_image::kl_forceUpdateImage(dark), light);
}

TEST_F(KLExtensionsTest, CameraAccessIsAskedOnceAndAnsweredOffTheMainThread)
{
    auto& sim = *av::CaptureDevice::simulated();
    // With no answer set the prompt stays open, so the requests below wait until answerPrompts is
    // called.
    sim.setPromptAnswer(av::AVMediaTypeVideo, std::nullopt);
    EXPECT_EQ(kl_capture::kl_authorizationStatusForMediaType(av::AVMediaTypeVideo), 0);

    struct Answer {
        bool granted;
        bool onMain;
    };
    std::vector<Answer> answers;
    kl_capture::kl_requestAccessForMediaType(av::AVMediaTypeVideo, [&answers](bool granted) {
        // The thread is read in the callback itself, before the hop to the main loop; inside the
        // queued block the answer would be true every time. The vector is only touched on the main
        // thread, so it needs no lock.
        const bool onMain = ns::Thread::isMainThread();
        ns::RunLoop::main().async([&answers, granted, onMain] { answers.push_back({granted, onMain}); });
    });
    // A second request while the first still waits must not open another prompt, so the count
    // below stays 1. Its handler is empty, and answering must cope with that.
    kl_capture::kl_requestAccessForMediaType(av::AVMediaTypeVideo, {});
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answers.empty()) << "the user has not answered";
    EXPECT_EQ(sim.promptsShown(av::AVMediaTypeVideo), 1);

    sim.answerPrompts(av::AVMediaTypeVideo, true);
    // The answer is queued on the main loop by the callback, so the loop has to run before the
    // vector can be read.
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].granted);
    EXPECT_FALSE(answers[0].onMain);
    EXPECT_EQ(kl_capture::kl_authorizationStatusForMediaType(av::AVMediaTypeVideo), 3);
}

TEST_F(KLExtensionsTest, ListDifferenceKeepsEachListsOrder)
{
    auto a = ns::make<ns::View>(), b = ns::make<ns::View>(), c = ns::make<ns::View>(), d = ns::make<ns::View>();
    std::vector<ns::Ref<ns::View>> mine{a, b, c}, theirs{d, c, a};
    std::vector<ns::Ref<ns::View>> onlyMine, onlyTheirs;
    // Views are matched by identity and not by position: a and c stand at different places in the
    // two lists but count as shared, which leaves b on one side and d on the other.
    kl_list::differentWithArray(mine, theirs, &onlyMine, &onlyTheirs);
    EXPECT_EQ(onlyMine, std::vector<ns::Ref<ns::View>>{b});
    EXPECT_EQ(onlyTheirs, std::vector<ns::Ref<ns::View>>{d});
}

TEST_F(KLExtensionsTest, ViewHelpers)
{
    auto parent = ns::make<ns::View>(ns::Rect(0, 0, 100, 100));
    auto low = ns::make<ns::View>(ns::Rect(0, 0, 10, 12));
    auto high = ns::make<ns::View>(ns::Rect(0, 0, 10, 30));
    auto elsewhere = ns::make<ns::View>();
    auto other = ns::make<ns::View>();
    // This view gets a parent of its own so that the removal below can be seen to leave it there.
    other->addSubview(elsewhere);
    kl_view::addSubviews(parent.get(), {low, high});
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_EQ(kl_view::maxHeightOfViews({low.get(), high.get()}), 30);
    EXPECT_EQ(kl_view::maxHeightOfViews({}), 0);
    // Only low is a child of this parent, so one of the two subviews goes and high stays.
    kl_view::removeSubviews(parent.get(), {low, elsewhere});
    EXPECT_EQ(parent->subviews().size(), 1u);
    EXPECT_EQ(elsewhere->superview(), other.get());  // not ours to remove

    EXPECT_FALSE(kl_view::stackViewEscape(low.get()));
    kl_view::setStackViewEscape(low.get(), true);
    EXPECT_TRUE(kl_view::stackViewEscape(low.get()));
    kl_view::setStackViewEscape(low.get(), false);
    EXPECT_FALSE(kl_view::stackViewEscape(low.get()));
    kl_view::setStackViewEscape(high.get(), true);
    // The address is kept only as a key for the last look-up. Both the parent and the local
    // reference must be dropped first, as each keeps the view alive. The flag has to vanish with
    // its view, or a later view at the same address would inherit it.
    const ns::View* gone = high.get();
    parent.reset();
    high.reset();
    EXPECT_FALSE(kl_view::stackViewEscape(gone));
}

// Counts its refreshes, so a test can tell a view that was missed from one that was reached twice.
class KLExtensionsRefreshingView : public ns::View, public KLForceUpdateUIProtocol {
public:
    int refreshes = 0;
    void forceUpdateUIImage() override { ++refreshes; }
};

TEST_F(KLExtensionsTest, ForcedRefreshReachesEveryAdopterInTheTree)
{
    auto root = ns::make<KLExtensionsRefreshingView>();
    // This view doesn't adopt the protocol; the walk must still pass through it to reach the
    // adopter below.
    auto plain = ns::make<ns::View>();
    auto deep = ns::make<KLExtensionsRefreshingView>();
    root->addSubview(plain);
    plain->addSubview(deep);
    kl_view::forceUpdateUIImageRecursively(root.get());
    EXPECT_EQ(root->refreshes, 1);
    EXPECT_EQ(deep->refreshes, 1);
}

TEST_F(KLExtensionsTest, ScreenRecordingIsOnOnlyWhileTheSystemAllowsIt)
{
    ns::SimulatedWindowListBackend* windows = ns::WindowList::simulated();
    ASSERT_NE(windows, nullptr);
    windows->setScreenCaptureAccess(false);
    EXPECT_FALSE(kl_app::isScreenRecordingOn());
    windows->setScreenCaptureAccess(true);
    EXPECT_TRUE(kl_app::isScreenRecordingOn());
    // The access setting lives in the shared window list, so it is reset here and not carried into
    // later tests.
    ns::WindowList::resetForTesting();
}

} // namespace

namespace {

TEST_F(KLExtensionsTest, SafeLookUpsAndDayTestsOnTheVirtualClock)
{
    const std::vector<int> numbers{4, 5};
    EXPECT_EQ(kl_list::safeGetObjectAtIndex(numbers, 1), 5);
    // Index 2 is one past the end of two entries. A miss gives the element type's empty value: 0
    // for a number, null for a reference.
    EXPECT_EQ(kl_list::safeGetObjectAtIndex(numbers, 2), 0);
    const std::vector<ns::Ref<ns::Object>> objects{ns::make<ns::Object>()};
    EXPECT_EQ(kl_list::safeGetObjectAtIndex(objects, 0), objects[0]);
    EXPECT_EQ(kl_list::safeGetObjectAtIndex(objects, 5), nullptr);

    const ns::Date now = ns::Date::now();
    // The first moment of the day is the edge case: it must still count as today.
    const ns::Date earlier = ns::Calendar::current().startOfDayForDate(now);
    // An hour before the day began belongs to yesterday, even when fewer than 24 hours have passed
    // since, so the tests must go by calendar day and not by elapsed time.
    const ns::Date dayBefore = earlier.dateByAddingTimeInterval(-3600);
    // 400 days is longer than any year, so this date falls in an earlier year whatever day the
    // clock shows.
    const ns::Date longAgo = now.dateByAddingTimeInterval(-400 * 86400.0);
    EXPECT_TRUE(kl_date::isToday(now));
    EXPECT_TRUE(kl_date::isToday(earlier));
    EXPECT_FALSE(kl_date::isToday(dayBefore));
    EXPECT_TRUE(kl_date::isYesterday(dayBefore));
    EXPECT_FALSE(kl_date::isYesterday(now));
    EXPECT_TRUE(kl_date::isThisYear(now));
    EXPECT_FALSE(kl_date::isThisYear(longAgo));
    EXPECT_TRUE(kl_date::isSameDayWithDate(now, earlier));
    EXPECT_FALSE(kl_date::isSameDayWithDate(now, dayBefore));
}

} // namespace
