// The poll windows' tab content: every tab's view at the content's bounds,
// only the delegate's current one shown, again after every resize; and the
// tab item, which does not keep its view.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "frame/second_window/KLTabContent.h"
#include "frame/second_window/KLTabViewItem.h"

#include "ns/View.h"

namespace confuitest {
namespace tabcontent {

struct CurrentTab : ns::Object, KLTabContentDelegate {
    ns::View* current = nullptr;
    ns::View* getContentView() override { return current; }
};

class TabContentTest : public ConfUIModuleTest {
protected:
    ns::Ref<KLTabContent> content = ns::make<KLTabContent>(ns::Rect(0, 0, 200, 100));
    ns::Ref<ns::View> first = ns::make<ns::View>(ns::Rect(5, 5, 10, 10));
    ns::Ref<ns::View> second = ns::make<ns::View>(ns::Rect(5, 5, 10, 10));
    ns::Ref<CurrentTab> tabs = ns::make<CurrentTab>();

    void SetUp() override
    {
        ConfUIModuleTest::SetUp();
        content->init();
        content->addContentView(first);
        content->addContentView(second);
        content->addContentView(nullptr);
    }
};

TEST_F(TabContentTest, ShowsOnlyTheDelegatesViewAtItsBoundsAfterEveryResize)
{
    ASSERT_EQ(content->contentViews().size(), 2u);
    // Without a delegate nothing is laid out.
    content->update();
    EXPECT_EQ(first->frame(), ns::Rect(5, 5, 10, 10));
    EXPECT_FALSE(first->isHidden());

    tabs->current = second.get();
    content->setDelegate(tabs.get());
    content->adjustLayout();
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    EXPECT_EQ(second->frame(), ns::Rect(0, 0, 200, 100));

    // A resize alone lays out again, with the delegate's present choice.
    tabs->current = first.get();
    content->setFrame(ns::Rect(0, 0, 300, 120));
    EXPECT_FALSE(first->isHidden());
    EXPECT_TRUE(second->isHidden());
    EXPECT_EQ(first->frame(), ns::Rect(0, 0, 300, 120));
    EXPECT_EQ(second->frame(), ns::Rect(0, 0, 300, 120));

    content->removeContentView(first.get());
    content->removeContentView(nullptr);
    EXPECT_EQ(first->superview(), nullptr);
    ASSERT_EQ(content->contentViews().size(), 1u);
    content->removeAllContentViews();
    EXPECT_TRUE(content->contentViews().empty());
    EXPECT_EQ(second->superview(), nullptr);
}

TEST_F(TabContentTest, ATabItemDoesNotKeepItsView)
{
    auto item = ns::make<KLTabViewItem>();
    EXPECT_TRUE(item->title().empty());
    EXPECT_TRUE(item->identify().empty());
    {
        auto view = ns::make<ns::View>();
        item->setView(view.get());
        EXPECT_EQ(item->view(), view.get());
    }
    EXPECT_EQ(item->view(), nullptr);
}

} // namespace tabcontent
} // namespace confuitest
