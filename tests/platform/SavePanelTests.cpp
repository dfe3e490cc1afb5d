#include "ns/SavePanel.h"

#include <gtest/gtest.h>

namespace {

TEST(SavePanelTest, OkButtonFollowsPromptAndCanBeDisabled)
{
    auto save = ns::SavePanel::savePanel();
    EXPECT_EQ(save->prompt(), "Save");
    ASSERT_NE(save->okButton(), nullptr);
    EXPECT_EQ(save->okButton()->title(), "Save");
    EXPECT_TRUE(save->okButton()->isEnabled());
    save->enableOKButton(false);
    EXPECT_FALSE(save->okButton()->isEnabled());
    save->enableOKButton(true);
    EXPECT_TRUE(save->okButton()->isEnabled());

    auto open = ns::OpenPanel::openPanel();
    EXPECT_EQ(open->okButton()->title(), "Open");
    open->setPrompt("Choose");
    EXPECT_EQ(open->okButton()->title(), "Choose");
    open->setTitle("Pick a file");
    open->setAllowedFileTypes({"png", "jpg"});
    open->setDirectory("/tmp");
    EXPECT_EQ(open->title(), "Pick a file");
    EXPECT_EQ(open->allowedFileTypes(), (std::vector<std::string>{"png", "jpg"}));
    EXPECT_EQ(open->directory(), "/tmp");
    open->enableOKButton(false);
    EXPECT_FALSE(open->okButton()->isEnabled());
}

} // namespace
