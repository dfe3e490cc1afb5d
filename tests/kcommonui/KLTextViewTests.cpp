// The common text view's menu policy: a KLTextViewDelegate refuses menu
// items (and with Copy, every copy, the key equivalent's too); any other
// delegate, or none, leaves the platform's rules.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLTextView.h"

#include "ns/AttributedString.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Pasteboard.h"
#include "ns/Sound.h"
#include "ns/TextStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The action is recorded before the answer is given, so a test can count how often the view asked,
// whichever way the answer went. A null item is noted as "nil" instead of being dereferenced.
class Policy : public ns::Object, public KLTextViewDelegate {
public:
    bool checkMenuItem(ns::MenuItem* item) override
    {
        asked.push_back(item ? item->action() : std::string("nil"));
        return allows;
    }
    bool allows = true;
    std::vector<std::string> asked;
};

// It is a text view delegate without checkMenuItem, so setting it must change nothing in the
// menu's validation.
class PlainDelegate : public ns::Object, public ns::TextViewDelegate {};

using KLTextViewTest = kcommonui_fixture::WindowTest;

TEST_F(KLTextViewTest, ThePolicyDelegateDecidesMenuItemsAndCopies)
{
    auto view = add(ns::make<KLTextView>(), ns::Rect(0, 0, 200, 100));
    view->setString("call me");
    view->setEditable(false);
    // Copy needs a selection to be enabled under the platform's rules, so the later refusals can
    // only come from the delegate.
    view->selectAll();
    auto copy = ns::make<ns::MenuItem>("Copy", "copy:");
    auto paste = ns::make<ns::MenuItem>("Paste", "paste:");
    EXPECT_TRUE(view->validateMenuItem(copy.get())) << "no delegate: the platform's rules";
    EXPECT_FALSE(view->validateMenuItem(paste.get())) << "not editable";

    auto plain = ns::make<PlainDelegate>();
    view->setDelegate(plain.get());
    EXPECT_TRUE(view->validateMenuItem(copy.get()));

    auto policy = ns::make<Policy>();
    view->setDelegate(policy.get());
    EXPECT_TRUE(view->validateMenuItem(copy.get()));
    // Emptying the shared pasteboard first proves that the text found afterwards came from this
    // copy.
    ns::Pasteboard::general().clearContents();
    view->copy();
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), "call me");

    policy->allows = false;
    // The calls made while copying was allowed were recorded too. Once they are dropped, the two
    // entries expected below are one from validateMenuItem and one from copy itself.
    policy->asked.clear();
    EXPECT_FALSE(view->validateMenuItem(copy.get()));
    ns::Pasteboard::general().clearContents();
    ns::SoundLog::clear();
    view->copy();
    EXPECT_FALSE(ns::Pasteboard::general().stringForType().has_value());
    // A refused copy is audible: it beeps once and writes nothing to the pasteboard.
    EXPECT_EQ(ns::SoundLog::entries(), std::vector<std::string>{"beep"});
    EXPECT_EQ(policy->asked, (std::vector<std::string>{"copy:", "copy:"}));
    // The delegate is taken off while the policy still exists, because the window may keep the
    // view longer than this local reference lasts.
    view->setDelegate(nullptr);
}

TEST_F(KLTextViewTest, PointQueriesFindTheCharacterItsBoxAndItsAttachment)
{
    auto view = ns::make<KLTextView>(ns::Rect{0, 0, 300, 40});
    auto text = ns::make<ns::AttributedString>("ab");
    auto attachment = ns::make<ns::TextAttachment>();
    // The attachment takes one character, so the text has three: "a" at 0, "b" at 1 and the
    // attachment at 2.
    text->append(*ns::AttributedString::withAttachment(attachment));
    view->textStorage().setAttributedString(*text);

    const ns::Rect first = view->rectOfCharacterAtIndex(0);
    ASSERT_GT(first.size.width, 0);
    const ns::Rect second = view->rectOfCharacterAtIndex(1);
    // The 0.01 allows for rounding where the two boxes meet.
    EXPECT_GE(second.origin.x, first.origin.x + first.size.width - 0.01);
    // The point lies 1 inside the left edge and halfway down the box, well away from the border
    // with a neighbour.
    EXPECT_EQ(view->charIndexWithPoint({first.origin.x + 1, first.origin.y + first.size.height / 2}), 0);
    EXPECT_EQ(view->charIndexWithPoint({second.origin.x + 1, second.origin.y + second.size.height / 2}), 1);
    // Off the text, and past its end.
    EXPECT_EQ(view->charIndexWithPoint({290, 35}), -1);
    EXPECT_EQ(view->charIndexWithPoint({-5, -5}), -1);
    // Index 9 is past the three characters, and the answer is a rectangle without width, not a
    // failure.
    const ns::Rect none = view->rectOfCharacterAtIndex(9);
    EXPECT_EQ(none.size.width, 0);
    EXPECT_EQ(view->textAttachmentWithCharIndex(2), attachment);
    EXPECT_EQ(view->textAttachmentWithCharIndex(0), nullptr);
    EXPECT_EQ(view->textAttachmentWithCharIndex(-1), nullptr);
    // Index 3 equals the length, the first index that is out of range.
    EXPECT_EQ(view->textAttachmentWithCharIndex(3), nullptr);
}

} // namespace
