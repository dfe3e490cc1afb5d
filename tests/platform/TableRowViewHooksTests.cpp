// The row view's hooks for rows that draw their own selection: a row that
// needs no selection background paints none, and a container may refuse a
// subview offered to it through addSubview.
#include "ns/Button.h"
#include "ns/GraphicsContext.h"
#include "ns/TableRowView.h"
#include "ns/View.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Gives the answer it was built with, so one test can compare both answers on rows that are
// otherwise alike.
class PlainSelectionRow : public ns::TableRowView {
public:
    explicit PlainSelectionRow(bool needs) : ns::TableRowView(ns::Rect(0, 0, 100, 40)), needs_(needs) {}
    bool needsSelectionBackgroundView() const override { return needs_; }

private:
    bool needs_;
};

size_t fillsOf(ns::View& view)
{
    auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
    // The scope has to be alive while display() runs, so that the drawing lands in this context
    // and can be counted.
    ns::GraphicsContext::Scope scope(context);
    view.display();
    // Counts rectangles and paths, so a background painted either way is noticed.
    return context->opsOfKind(ns::DrawOp::Kind::FillRect).size() + context->opsOfKind(ns::DrawOp::Kind::FillPath).size();
}

TEST(TableRowViewHooksTest, ARowThatNeedsNoSelectionBackgroundPaintsNone)
{
    for (bool needs : {true, false}) {
        auto row = ns::make<PlainSelectionRow>(needs);
        row->setEmphasized(true);
        // Shows that the fill counted below comes from the selection alone.
        EXPECT_EQ(fillsOf(*row), 0u) << "nothing while not selected";
        row->setSelected(true);
        EXPECT_EQ(fillsOf(*row), needs ? 1u : 0u) << needs;
    }
}

class ButtonRefusingView : public ns::View {
public:
    using ns::View::addSubview;
    void addSubview(ns::Ref<ns::View> view) override
    {
        // A refused button is simply dropped: the Ref ends with this call. Other views go on to
        // the base class.
        if (!dynamic_cast<ns::Button*>(view.get()))
            ns::View::addSubview(std::move(view));
    }
};

TEST(TableRowViewHooksTest, AddSubviewReachesTheContainersOwnChoice)
{
    auto container = ns::make<ButtonRefusingView>();
    // Called through the base type, so the test passes only if addSubview is dispatched to the
    // override.
    ns::View* asView = container.get();
    asView->addSubview(ns::make<ns::Button>());
    asView->addSubview(ns::make<ns::View>());
    ASSERT_EQ(container->subviews().size(), 1u);
    EXPECT_FALSE(dynamic_cast<ns::Button*>(container->subviews()[0].get()));
}

} // namespace
