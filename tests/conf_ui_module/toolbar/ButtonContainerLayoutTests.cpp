// The status-button row over the meeting's video: rows of 36 points, the
// right-hand group, the flow group wrapping at x = 10, banners cut to the
// row, hidden items taking no room, and the self-view item it makes itself.
// The items are the container's own, made as it makes them and sized by
// each case, the two talking banners included.

#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfButtonContainerSupport.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "ns/Geometry.h"
#include "ns/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace confuitest {
namespace buttoncontainerlayouttest {

using Box = KXConfButtonContainer;

class ButtonContainerLayoutTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        startReadyMeeting();
        ASSERT_NE(box(), nullptr);
    }
    KXConfButtonContainer* box() const { return main()->toolbarController()->buttonContainer(); }
    ns::Rect area() const { return layout()->getButtonsContainerViewResizingRect(box()->window()); }
    // The container's item under that tag, shown, of the given width and height.
    ns::View* addItem(int tag, double w, double h = 27)
    {
        ns::View* item = buttoncontainer::addItem(*box(), tag);
        if (!item)
            return nullptr;
        item->setHidden(false);
        item->setFrameSize(ns::Size(w, h));
        return item;
    }
    ns::Rect frameOf(int tag) { return box()->viewWithTag(tag)->frame(); }
    bool shown(int tag)
    {
        ns::View* item = box()->viewWithTag(tag);
        return item && !item->isHidden();
    }
    void hideMyVideo(bool hidden)
    {
        if (KXConfHelper::sharedConfHelper()->isShowMySelfVideo() == hidden)
            registry()->videoMgr()->toggleShowOrNotMyVideo();
        ASSERT_EQ(KXConfHelper::sharedConfHelper()->isShowMySelfVideo(), !hidden);
    }
};

TEST_F(ButtonContainerLayoutTest, TheFlowStepFillsTheRowThenOpensANewOneAtTen)
{
    struct Case {
        const char* name;
        int row;
        float leave;
        float width;
        float x, y;
        int rowAfter;
        float leaveAfter;
    };
    // Row width 500, row height 36, items 27 high.
    const Case cases[] = {
        {"first item of the row", 0, 490, 100, 10, 4.5f, 0, 385},
        {"fits with 5 to spare", 1, 105, 100, 395, 40.5f, 1, 0},
        {"one point short wraps", 0, 104, 100, 10, 40.5f, 1, 390},
        {"after a wrap the next follows directly", 1, 390, 50, 110, 40.5f, 1, 335},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int row = c.row;
        float leave = c.leave;
        const ns::Point at = Box::calculationPosition(row, 500, 36, leave, c.width, 27);
        EXPECT_FLOAT_EQ(float(at.x), c.x);
        EXPECT_FLOAT_EQ(float(at.y), c.y);
        EXPECT_EQ(row, c.rowAfter);
        EXPECT_FLOAT_EQ(leave, c.leaveAfter);
    }
}

TEST_F(ButtonContainerLayoutTest, AnEmptyRowIsOneRowHighAndAsWideAsItsRectangle)
{
    box()->relayoutUI();
    const ns::Rect r = area();
    EXPECT_TRUE(ns::equalRects(box()->frame(), ns::Rect(r.origin.x, r.origin.y, r.size.width, 36)));
    EXPECT_TRUE(box()->isFlipped());
    EXPECT_EQ(box()->autoresizingMask(), ns::AutoresizingMask::WidthSizable);
}

TEST_F(ButtonContainerLayoutTest, RowsWrapAtTenAndHiddenItemsTakeNoRoom)
{
    const double width = area().size.width;
    ASSERT_GT(width, 300);
    // Only the items of this case show (the meeting information item
    // follows the toolbar).
    for (const auto& item : box()->subviews())
        item->setHidden(true);
    // The right-hand group: the name watermark 5 from the edge, the clock against it.
    addItem(Box::kNameWatermarkTag, 100, 34);
    addItem(Box::kClockTag, 40);
    // The flow group in its fixed order, whatever the order of adding.
    // Unpin then ends exactly where the clock starts.
    const double wide = width - 100 - 5 - 40 - 10 - 5 - 60 - 5;
    addItem(Box::kUnpinTag, 60);
    addItem(Box::kCameraStandTag, wide);
    addItem(Box::kKeypadTag, 50);
    box()->relayoutUI();
    const float a0 = float(width);
    EXPECT_FLOAT_EQ(float(frameOf(Box::kNameWatermarkTag).origin.x), a0 - 100 - 5);
    EXPECT_FLOAT_EQ(float(frameOf(Box::kNameWatermarkTag).origin.y), float((area().size.height - 34) / 2));
    const float a1 = a0 - 105;
    EXPECT_FLOAT_EQ(float(frameOf(Box::kClockTag).origin.x), a1 - 40 - 5);
    // The stand first at 10, unpin after it with 5 between, then the pad
    // opens the second row at 10.
    EXPECT_FLOAT_EQ(float(frameOf(Box::kCameraStandTag).origin.x), 10);
    EXPECT_FLOAT_EQ(float(frameOf(Box::kUnpinTag).origin.x), float(10 + wide + 5));
    EXPECT_LE(ns::maxX(frameOf(Box::kUnpinTag)), frameOf(Box::kClockTag).origin.x + 0.01);
    EXPECT_FLOAT_EQ(float(frameOf(Box::kKeypadTag).origin.x), 10);
    EXPECT_FLOAT_EQ(float(frameOf(Box::kKeypadTag).origin.y), 36 + 4.5f);
    EXPECT_EQ(box()->frame().size.height, 72);
    // Hiding the name watermark moves the clock right and gives the flow
    // group room: the pad comes back to the first row.
    box()->viewWithTag(Box::kNameWatermarkTag)->setHidden(true);
    box()->relayoutUI();
    EXPECT_FLOAT_EQ(float(frameOf(Box::kClockTag).origin.x), a0 - 40 - 5);
    EXPECT_FLOAT_EQ(float(frameOf(Box::kKeypadTag).origin.y), 4.5f);
    EXPECT_EQ(box()->frame().size.height, 36);
}

TEST_F(ButtonContainerLayoutTest, BannersAreCutToTheRowAndKeptInsideIt)
{
    const double width = area().size.width;
    // The two banners as the gallery shows them: the count, wider than the
    // row here, and the speaker off the page, 225 points wide.
    box()->showNoVideoUserCountButton();
    box()->try2ShowActiveTalkingViewForAttendee(kAnn);
    ASSERT_TRUE(shown(Box::kNoVideoBannerTag));
    ASSERT_TRUE(shown(Box::kAttendeeTalkingBannerTag));
    box()->viewWithTag(Box::kNoVideoBannerTag)->setFrameSize(ns::Size(width + 80, 32));
    box()->viewWithTag(Box::kAttendeeTalkingBannerTag)->setFrameSize(ns::Size(225, 32));
    box()->relayoutUI();
    const ns::Rect cut = frameOf(Box::kNoVideoBannerTag);
    EXPECT_EQ(cut.size.width, std::floor(width));
    EXPECT_EQ(cut.origin.y, 0);
    EXPECT_LE(ns::maxX(cut), width);
    const double superWidth = box()->superview()->bounds().size.width;
    const ns::Rect centred = frameOf(Box::kAttendeeTalkingBannerTag);
    const float x = float((superWidth - 225) / 2);
    EXPECT_FLOAT_EQ(float(centred.origin.x), x + 225 > float(width) ? std::floor(float(width) - 225) : x);
    EXPECT_EQ(box()->frame().size.height, 36) << "banners overlay the first row";
}

TEST_F(ButtonContainerLayoutTest, SelfViewIsOfferedOutsideTheGalleryWhileMyVideoIsHidden)
{
    ASSERT_FALSE(main()->isWallViewMode());
    hideMyVideo(true);
    main()->toolbarController()->updateUIWhenSowOrHideMyselfVideo();
    ASSERT_TRUE(shown(Box::kShowSelfViewTag));
    auto* item = dynamic_cast<KLButton*>(box()->viewWithTag(Box::kShowSelfViewTag));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title(), "Show Self View");
    EXPECT_EQ(item->toolTip(), "Show Self View");
    const ns::Rect f = item->frame();
    EXPECT_FLOAT_EQ(float(f.origin.x), float(area().size.width - f.size.width - 5));
    // Its click shows my video again and the item goes; it is kept, hidden.
    item->performClick(nullptr);
    EXPECT_TRUE(KXConfHelper::sharedConfHelper()->isShowMySelfVideo());
    main()->toolbarController()->updateUIWhenSowOrHideMyselfVideo();
    EXPECT_FALSE(shown(Box::kShowSelfViewTag));
    EXPECT_EQ(box()->viewWithTag(Box::kShowSelfViewTag), item);
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"the gallery", [this] { main()->setIsWallViewMode(true); }, [this] { main()->setIsWallViewMode(false); }},
        {"two participants", [this] { conf().removeUser(kBob); }, [this] { conf().addUser(kBob, "Bob"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hideMyVideo(true);
        box()->updateShowSelfView();
        ASSERT_TRUE(shown(Box::kShowSelfViewTag));
        c.change();
        box()->updateShowSelfView();
        EXPECT_FALSE(shown(Box::kShowSelfViewTag));
        c.undo();
    }
}

TEST_F(ButtonContainerLayoutTest, TheWaitingRoomHidesTheWholeRow)
{
    box()->updateUI();
    EXPECT_FALSE(box()->isHidden());
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    box()->updateUI();
    EXPECT_TRUE(box()->isHidden());
    core().setAnswer("IRnxConfContext", 0, 117, 0);
    box()->updateUI();
    EXPECT_FALSE(box()->isHidden());
}

} // namespace buttoncontainerlayouttest
} // namespace confuitest
