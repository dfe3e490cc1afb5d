// The common text view's menu policy: a KLTextViewDelegate refuses menu
// items (and with Copy, every copy, the key equivalent's too); any other
// delegate, or none, leaves the platform's rules.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLTextView.h"

#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Pasteboard.h"
#include "ns/Sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

class PlainDelegate : public ns::Object, public ns::TextViewDelegate {};

using KLTextViewTest = kcommonui_fixture::WindowTest;

TEST_F(KLTextViewTest, ThePolicyDelegateDecidesMenuItemsAndCopies)
{
    auto view = add(ns::make<KLTextView>(), ns::Rect(0, 0, 200, 100));
    view->setString("call me");
    view->setEditable(false);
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
    ns::Pasteboard::general().clearContents();
    view->copy();
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), "call me");

    policy->allows = false;
    policy->asked.clear();
    EXPECT_FALSE(view->validateMenuItem(copy.get()));
    ns::Pasteboard::general().clearContents();
    ns::SoundLog::clear();
    view->copy();
    EXPECT_FALSE(ns::Pasteboard::general().stringForType().has_value());
    EXPECT_EQ(ns::SoundLog::entries(), std::vector<std::string>{"beep"});
    EXPECT_EQ(policy->asked, (std::vector<std::string>{"copy:", "copy:"}));
    view->setDelegate(nullptr);
}

} // namespace
