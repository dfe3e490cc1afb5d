// The framework's view helpers that carry texts and focus: localising a
// view tree, the first-responder test, the plain text field, and the
// colour and image helpers the layers use.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Appearance.h"
#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "ns/TextView.h"

#include <string>
#include <vector>

namespace {

using KLViewExtensionsTest = kcommonui_fixture::WindowTest;

TEST_F(KLViewExtensionsTest, LocalizingATreeTurnsKeysIntoTextsAndLeavesOtherTextsAlone)
{
    // The expected text comes from the same table the helper reads, so rewording the English text
    // doesn't break the test. A failed lookup hands back the key itself; without this assert the
    // comparisons below would then hold even if nothing had been localised.
    const std::string signOut = KXBundleHelper::localizedString("LN_SignOut_NewIM");
    ASSERT_NE(signOut, "LN_SignOut_NewIM") << "the English table has the key";
    auto root = add(ns::make<ns::View>(), ns::Rect(0, 0, 200, 100));
    auto inner = ns::make<ns::View>(ns::Rect(0, 0, 200, 50));
    // The label and the input sit one level below the root, the other two directly under it, so
    // the walk has to descend into subviews as well as visit direct children.
    root->addSubview(inner);
    auto label = ns::TextField::labelWithString("LN_SignOut_NewIM");
    auto plain = ns::TextField::labelWithString("Meeting at noon");
    auto input = ns::TextField::textFieldWithString("");
    input->setPlaceholderString("LN_SignOut_NewIM");
    auto button = ns::Button::buttonWithTitle("LN_SignOut_NewIM");
    button->setToolTip("LN_SignOut_NewIM");
    inner->addSubview(label);
    inner->addSubview(input);
    root->addSubview(plain);
    root->addSubview(button);

    std::vector<std::string> missing;
    // The handler belongs to the bundle class and captures a local vector by reference, so it must
    // be unset before this test returns.
    ns::Bundle::setMissingKeyHandler([&](const std::string& key, const std::string&) { missing.push_back(key); });
    kl_view::localizingUI(root.get());
    ns::Bundle::setMissingKeyHandler(nullptr);
    // The message operands are evaluated only when the expectation fails, so front() is never
    // called on an empty vector.
    EXPECT_TRUE(missing.empty()) << "data in the tree is no missing key: " << missing.front();
    EXPECT_EQ(label->stringValue(), signOut);
    EXPECT_EQ(plain->stringValue(), "Meeting at noon");
    EXPECT_EQ(input->stringValue(), "");
    EXPECT_EQ(input->placeholderString(), signOut);
    EXPECT_EQ(button->title(), signOut);
    EXPECT_EQ(button->toolTip(), signOut);
    // Done twice, nothing changes further.
    kl_view::localizingUI(root.get());
    // The second pass meets texts that are already translated and must leave them as they are. The
    // null root that follows has to be accepted without a crash.
    EXPECT_EQ(label->stringValue(), signOut);
    kl_view::localizingUI(nullptr);
}

TEST_F(KLViewExtensionsTest, FirstResponderPlainFieldAndLayerColour)
{
    auto field = add(kl_view::createTextField(), ns::Rect(10, 10, 100, 20));
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->isSelectable());
    EXPECT_FALSE(field->isBezeled());
    EXPECT_FALSE(field->drawsBackground());
    auto text = add(ns::make<ns::TextView>(), ns::Rect(10, 40, 100, 40));
    EXPECT_FALSE(kl_view::isFirstResponder(text.get()));
    ASSERT_TRUE(window->makeFirstResponder(text.get()));
    EXPECT_TRUE(kl_view::isFirstResponder(text.get()));
    EXPECT_FALSE(kl_view::isFirstResponder(field.get()));
    EXPECT_FALSE(kl_view::isFirstResponder(nullptr));
    // The test still holds a reference to the view, so the pointer stays valid after removal; what
    // changes is that the view no longer has a window whose first responder it could be.
    text->removeFromSuperview();
    EXPECT_FALSE(kl_view::isFirstResponder(text.get())) << "out of the window";

    // A layer's colour is fixed for the look in force when it is taken.
    ns::Appearance::setCurrent(ns::Appearance::darkAqua());
    // Resolved while the dark look is current, so it must carry the dark variant. The switch to
    // aqua below must not alter it, which is why the same dark hex value is expected twice.
    auto layerColour = kl_color::kl_CGColor(kl_color::klBlue());
    ASSERT_NE(layerColour, nullptr);
    EXPECT_FALSE(layerColour->isDynamic());
    EXPECT_EQ(layerColour->hexString(), kl_color::klBlue()->darkColor()->hexString());
    ns::Appearance::setCurrent(ns::Appearance::aqua());
    EXPECT_EQ(layerColour->hexString(), kl_color::klBlue()->darkColor()->hexString());
    EXPECT_EQ(kl_color::kl_CGColor(nullptr), nullptr);

    auto image = kl_string::resourceImage("NewUI_warning");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isValid());
}

} // namespace
