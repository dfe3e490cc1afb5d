// The framework's replacing copy (the old file survives a failed copy) and
// its Touch Bar item that stands for a button.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLTouchBarSupport.h"

#include "support/TempFolder.h"

#include "ns/Button.h"
#include "ns/Error.h"
#include "ns/Image.h"
#include "tb/CustomTouchBarItem.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace {

using KLFileAndTouchBarHelpersTest = kcommonui_fixture::UITest;

// Each test drives one helper and reads the result back from disk or from the returned object. The
// copy test runs as one sequence over a single temporary folder, so later expectations depend on
// the files the earlier calls left there. The button test keeps the original and its Touch Bar
// twin side by side, changing the enabled state of one at a time to show which of them decides
// whether a click counts.
TEST_F(KLFileAndTouchBarHelpersTest, ACopyReplacesTheFileOrLeavesItAsItWas)
{
    testsupport::TempFolder folder;
    const std::string target = folder.write("target", "old");
    EXPECT_TRUE(kl_file::copyItemAtPathReplaceIfNeeded(folder.write("first", "new"), target));
    EXPECT_EQ(testsupport::TempFolder::read(target), "new");
    // The destination does not exist yet, so this takes the path with nothing to replace; it also
    // adds two entries, "second" and "fresh", to the final count.
    EXPECT_TRUE(kl_file::copyItemAtPathReplaceIfNeeded(folder.write("second", "newer"), folder / "fresh"));
    EXPECT_EQ(testsupport::TempFolder::read(folder / "fresh"), "newer");

    // A missing source or a destination that is a folder: an error, and
    // what was there stays, with nothing left beside it.
    ns::Error error;
    EXPECT_FALSE(kl_file::copyItemAtPathReplaceIfNeeded(folder / "missing", target, &error));
    EXPECT_FALSE(error.message.empty());
    EXPECT_EQ(testsupport::TempFolder::read(target), "new");
    std::filesystem::create_directory(folder / "dir");
    folder.write("dir/kept", "kept");
    EXPECT_FALSE(kl_file::copyItemAtPathReplaceIfNeeded(target, folder / "dir", &error));
    EXPECT_EQ(testsupport::TempFolder::read(folder / "dir/kept"), "kept");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    // The iterator does not descend, so the five are target, first, second, fresh and dir;
    // dir/kept is not counted. A temporary file left by either failed copy would make it six.
    EXPECT_EQ(entries, 5u) << "no half-made copy is left";
    // An empty source fails as well, here without an error object, which is an optional argument.
    EXPECT_FALSE(kl_file::copyItemAtPathReplaceIfNeeded("", target));
}

TEST_F(KLFileAndTouchBarHelpersTest, AButtonItemCopiesTheButtonAndSendsItsAction)
{
    int pressed = 0;
    ns::Object* sender = nullptr;
    auto image = ns::Image::withSize(ns::Size(20, 20), false, [](const ns::Rect&) { return true; });
    image->setTemplate(true);
    auto button = ns::Button::buttonWithImage(image, [&](ns::Object* from) {
        ++pressed;
        sender = from;
    });
    // Disabled before the item is made, so that the copy's own disabled state below can only have
    // come from this button.
    button->setEnabled(false);
    EXPECT_EQ(kl_touchbar::buttonItemWithAssociatedNonTemplateButton("x", nullptr), nullptr);
    auto item = kl_touchbar::buttonItemWithAssociatedNonTemplateButton("start", button.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->identifier(), "start");
    auto* copy = dynamic_cast<ns::Button*>(item->view());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, button.get());
    EXPECT_FALSE(copy->isEnabled());
    ASSERT_NE(copy->image(), nullptr);
    EXPECT_FALSE(copy->image()->isTemplate());
    EXPECT_TRUE(button->image()->isTemplate()) << "the button keeps its own";
    // Only the copy is enabled here. Its click therefore gets through the copy itself, and the
    // count staying at 0 shows that the original's state is consulted at click time, not when the
    // item was made.
    copy->setEnabled(true);
    copy->performClick();
    EXPECT_EQ(pressed, 0) << "a disabled button sends nothing";
    button->setEnabled(true);
    copy->performClick();
    EXPECT_EQ(pressed, 1);
    // The action receives the original as its sender, so a handler that compares or casts the
    // sender works the same from the Touch Bar.
    EXPECT_EQ(sender, button.get());
}

TEST_F(KLFileAndTouchBarHelpersTest, GeneratedIdentifiersNeverRepeat)
{
    const std::string first = KLAutoIdentifier();
    const std::string second = KLAutoIdentifier();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
}

} // namespace
