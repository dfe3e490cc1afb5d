// The common framework's chat views: the transcript's history flag, body
// style and following of new text; the new-message indicator's text, width
// and click; the "To:" label's spoken value; the plain chat button's title
// colours; and a tracking view that stops being hovered when it leaves its
// window.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLChatButton.h"
#include "KCommonUI/KLChatTextView.h"
#include "KCommonUI/KLNewMessageReceivedView.h"
#include "KCommonUI/KLTrackingViewOutSide.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/ScrollView.h"

#include <gtest/gtest.h>

namespace {

using KLChatViewsTest = kcommonui_fixture::WindowTest;

// Notes the sender of each click as a plain pointer, so a test can check both the number of clicks
// and which indicator sent them. The pointers own nothing and are only compared.
class ChatViewsIndicatorDelegate : public ns::Object, public KLNewMessageReceivedViewDelegate {
public:
    void newMessageReceivedViewClicked(KLNewMessageReceivedView* sender) override { clicked.push_back(sender); }
    std::vector<KLNewMessageReceivedView*> clicked;
};

TEST_F(KLChatViewsTest, TheTranscriptFollowsNewTextOnlyWhileItsEndShowsAndItIsNoHistory)
{
    auto scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 200, 100));
    auto text = ns::make<KLChatTextView>(ns::Rect(0, 0, 200, 100));
    scroll->setDocumentView(text);
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\n";
    text->setString(lines);
    // The text is 800 high in a scroll view of 100, so its top and its end can't show at once and
    // the two scroll positions must give different answers.
    text->setFrameSize(ns::Size(200, 800));
    scroll->contentView()->scrollToPoint(ns::Point(0, 0));
    EXPECT_FALSE(text->shouldAutoScroll()) << "the top shows, not the end";
    text->scrollToEndOfDocument();
    EXPECT_TRUE(text->shouldAutoScroll());
    // Nothing has scrolled since the last check, so the end still shows and the history flag alone
    // turns following off.
    text->setIsHistory(true);
    EXPECT_FALSE(text->shouldAutoScroll());

    ns::ParagraphStyle style;
    style.headIndent = 9;
    text->setContentParagraphStyle(style);
    auto copy = text->contentParagraphStyle();
    // Writing 1 into the returned style must leave the view's own at 9; a shared object would let
    // any caller restyle the transcript.
    copy->headIndent = 1;
    EXPECT_DOUBLE_EQ(text->contentParagraphStyle()->headIndent, 9) << "a copy is handed out";
}

TEST_F(KLChatViewsTest, TheIndicatorCountsMeasuresAndTellsItsDelegateOfAClick)
{
    auto indicator = add(ns::make<KLNewMessageReceivedView>(), ns::Rect(10, 10, 120, 22));
    auto delegate = ns::make<ChatViewsIndicatorDelegate>();
    indicator->setDelegate(delegate.get());
    // The three counts cover the three forms of the text: singular for 1, plural for 12, and the
    // capped "99+" for 100.
    indicator->setUnreadMessage(1);
    EXPECT_EQ(indicator->text(), "1 new message");
    indicator->setUnreadMessage(12);
    EXPECT_EQ(indicator->text(), "12 new messages");
    // The width is that of the current text in the 12 point system font plus 24, so it changes
    // with the count.
    EXPECT_DOUBLE_EQ(indicator->getStringWidth(), ns::Font::systemFont(12)->widthOfString("12 new messages") + 24);
    indicator->setUnreadMessage(100);
    EXPECT_EQ(indicator->text(), "99+ new messages");
    EXPECT_EQ(indicator->accessibilityLabel(), "99+ new messages");
    // The point lies inside the indicator's frame, which spans 10 to 130 across and 10 to 32 up.
    // The mouse-up is handed straight to the view, with no mouse-down before it.
    auto up = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::Point(20, 20), window.get());
    indicator->mouseUp(*up);
    EXPECT_EQ(delegate->clicked, std::vector<KLNewMessageReceivedView*>{indicator.get()});
    // This drops the test's own reference to the delegate. The click that follows has no
    // expectation of its own; it must simply get through with no one left to tell.
    delegate.reset();
    indicator->mouseUp(*up);
}

TEST_F(KLChatViewsTest, TheToLabelReadsItsSentenceAndTheChatButtonItsStateColour)
{
    auto to = add(ns::make<KLAccessibilityStaticTextField>(), ns::Rect(0, 0, 30, 17));
    to->setStringValue("To:");
    EXPECT_FALSE(to->isEditable());
    // Until a spoken text is set, the accessibility value falls back to the field's string.
    EXPECT_EQ(to->accessibilityValue().stringValue(), "To:");
    to->setAccessibilityText("To: Everyone");
    EXPECT_EQ(to->accessibilityValue().stringValue(), "To: Everyone");

    auto button = add(ns::make<KLChatButton>(), ns::Rect(0, 40, 40, 22));
    button->setTitle("Send File");
    button->sizeToFit();
    // Fitting replaces the starting width of 40 with the title's width plus 12 and leaves the
    // height of 22 as it was.
    EXPECT_DOUBLE_EQ(button->frame().size.width, button->getTitleStringWidth() + 12);
    EXPECT_DOUBLE_EQ(button->frame().size.height, 22);
    EXPECT_EQ(button->getDisplayTitleColor()->hexString(), "#0E72ED");
    // The title colour is asked for again after the change, as it depends on the enabled state.
    button->setEnabled(false);
    EXPECT_EQ(button->getDisplayTitleColor()->hexString(), "#B8B8C2");
}

TEST_F(KLChatViewsTest, ATrackingViewLeavingItsWindowIsNoLongerHovered)
{
    auto view = add(ns::make<KLTrackingViewOutSide>(), ns::Rect(0, 0, 50, 50));
    auto enter = ns::Event::mouseEvent(ns::EventType::MouseEntered, ns::Point(5, 5), window.get());
    view->mouseEntered(*enter);
    EXPECT_TRUE(view->isHovered());
    // No mouse-exited event is sent, so hiding the view must end the hover by itself.
    view->setHidden(true);
    EXPECT_FALSE(view->isHovered());
    view->setHidden(false);
    // Hovering has to be set up again here; otherwise the last check would hold whatever the
    // removal did.
    view->mouseEntered(*enter);
    view->removeFromSuperview();
    EXPECT_FALSE(view->isHovered());
}

} // namespace
