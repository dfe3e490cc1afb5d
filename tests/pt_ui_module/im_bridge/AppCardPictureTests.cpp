// A sample chatbot card (head, sub-head, field grid with my name badge,
// message, button row, attachment group, sub-body with its bar and footer)
// laid out in the flipped text view a message row uses, checked where the
// text view puts its cells and as the window's picture against the golden.
#include "pt_ui_module/im_bridge/CardLayoutText.h"
#include "pt_ui_module/im_bridge/CommonAppCardFixture.h"

#include "im_bridge/KLNewCommonAPI.h"

#include "render/GoldenPicture.h"
#include "render/WindowPicture.h"
#include "support/TestPaths.h"

#include "ns/Application.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace ptuitest {
namespace {

class AppCardPictureTest : public CommonAppCardTest {
protected:
    void TearDown() override
    {
        if (window_)
            window_->close();
        window_.reset();
        CommonAppCardTest::TearDown();
    }
    ns::Ref<ns::Window> window_;
};

TEST_F(AppCardPictureTest, SampleCardInItsMessageRow)
{
    const std::string me = KLNewCommonAPI::myName();
    auto model = build(R"({"head": {"text": "Deploy finished", "style": {"bold": true},
                 "subHead": {"text": "from the build bot"}},
        "body": [
          {"kind": 3, "fields": [{"key": "Branch", "text": "main", "short": true},
                                 {"key": "Stage", "text": "staging", "short": true},
                                 {"key": "Owner", "text": ")" + me + R"(", "isName": true}]},
          {"kind": 1, "text": "All checks passed."},
          {"kind": 5, "eventID": "a1", "limit": 3, "actions": [{"text": "Roll back", "style": 2},
             {"text": "Promote", "style": 1}, {"text": "Logs"}, {"text": "Mute"}]},
          {"kind": 4, "resourceUrl": "https://files.corvane.example/build.log", "extension": "log", "size": 1572864,
           "info": {"title": {"text": "build"}, "description": {"text": "Full build output"}}},
          {"kind": 6, "barColor": "AB0000", "footer": "CI pipeline",
           "body": [{"kind": 1, "text": "2 warnings in the linter"}]}
        ]})");
    auto text = model->contentString();
    ASSERT_EQ(cardText(*text).substr(0, 41), "Deploy finished<PS>from the build bot<PS>");

    window_ = ns::make<ns::Window>(ns::Rect(100, 100, 420, 640), ns::WindowStyleMask::Borderless);
    window_->orderFront();
    auto view = ns::make<ns::TextView>();
    view->setFrame(ns::Rect(10, 10, 400, 620));
    view->setEditable(false);
    window_->contentView()->addSubview(view);
    view->textStorage().setAttributedString(*text);
    ns::RunLoop::main().runUntilIdle();

    // The cells where the text view lays them out: buttons 24 high on one
    // row, the more button last; the file card the rest of its line, at most 316.
    std::vector<ns::Rect> buttons;
    ns::Rect file;
    for (size_t i = 0; i < text->length(); ++i) {
        if (cardCellAt<KLPTCommonAppButtonCell>(*text, i))
            buttons.push_back(view->cellFrameForCharacterAtIndex(i));
        if (cardCellAt<KLPTCommonAppFileCell>(*text, i))
            file = view->cellFrameForCharacterAtIndex(i);
    }
    ASSERT_EQ(buttons.size(), 3u);
    for (const ns::Rect& frame : buttons) {
        EXPECT_EQ(frame.size.height, 24);
        EXPECT_EQ(frame.origin.y, buttons[0].origin.y);
    }
    EXPECT_LT(buttons[0].origin.x, buttons[1].origin.x);
    EXPECT_LT(buttons[1].origin.x, buttons[2].origin.x);
    EXPECT_EQ(file.size.height, 66);
    EXPECT_LE(file.size.width, 316);
    EXPECT_GT(file.size.width, 200);

    const render::Picture picture = render::WindowPicture::of(*window_, 1);
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_TRUE(rendertest::matchesGolden(picture, testpaths::source("tests/pt_ui_module/im_bridge/golden/app-card.png")));
}

} // namespace
} // namespace ptuitest
