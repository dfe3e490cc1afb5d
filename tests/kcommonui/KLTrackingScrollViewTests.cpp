// The framework's tracking scroll view: the pointer's entry, moves and
// exit reach the delegate, and scrolling under a still pointer reports a
// move at the pointer's place.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLTrackingScrollView.h"

#include "ns/ClipView.h"

namespace {

class TrackingScrollRecorder : public ns::Object, public KLTrackingScrollViewProtocol {
public:
    void mouseEnteredView(KLTrackingScrollView*, ns::Event&) override { calls.push_back("entered"); }
    void mouseMovedOnView(KLTrackingScrollView* view, ns::Event& event) override
    {
        calls.push_back("moved");
        // Where the pointer is over the document.
        auto* document = view->documentView();
        lastInDocument = document->convertPointFromView(event.locationInWindow(), nullptr);
    }
    void mouseExitedView(KLTrackingScrollView*, ns::Event&) override { calls.push_back("exited"); }
    void documentBoundsDidChange(KLTrackingScrollView*) override { calls.push_back("bounds"); }

    std::vector<std::string> calls;
    ns::Point lastInDocument;
};

class KLTrackingScrollViewTest : public kcommonui_fixture::WindowTest {};

TEST_F(KLTrackingScrollViewTest, PointerReportsFollowTheContentAsItScrolls)
{
    auto recorder = ns::make<TrackingScrollRecorder>();
    auto scroll = add(ns::make<KLTrackingScrollView>(), ns::Rect(20, 20, 200, 100));
    auto document = ns::make<ns::View>(ns::Rect(0, 0, 200, 1000));
    document->setFlipped(true);
    scroll->setDocumentView(document);
    scroll->setDelegate(recorder.get());
    runUntilIdle();

    app().moveMouseTo(outsideOf(*scroll));
    app().moveMouseTo(scroll->convertPointToScreen({100, 50}));
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.front(), "entered");
    recorder->calls.clear();
    app().moveMouseTo(scroll->convertPointToScreen({100, 60}));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"moved"});
    EXPECT_TRUE(scroll->isMouseInside());
    const ns::Point before = recorder->lastInDocument;

    // The content scrolls 200 points under the still pointer.
    recorder->calls.clear();
    scroll->contentView()->scrollToPoint({0, 200});
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"bounds", "moved"}));
    EXPECT_EQ(recorder->lastInDocument.x, before.x);
    EXPECT_EQ(std::abs(recorder->lastInDocument.y - before.y), 200);

    // Once the pointer left, scrolling reports only the new bounds.
    app().moveMouseTo(outsideOf(*scroll));
    recorder->calls.clear();
    scroll->contentView()->scrollToPoint({0, 0});
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"bounds"});
    EXPECT_FALSE(scroll->isMouseInside());
    // One tracking area, however often the view was asked to update them.
    scroll->updateTrackingAreas();
    EXPECT_EQ(scroll->trackingAreas().size(), 1u);
}

} // namespace
