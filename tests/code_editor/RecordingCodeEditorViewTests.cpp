// The test double of the editor component records what module code sends
// and answers what the test set, under the component's class name.
#include "support/RecordingCodeEditorView.h"

#include "support/ProcessState.h"

#include "ns/Color.h"

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingCodeEditorView;

// Takes the double through a whole life: the factory found by class name builds a view, the view
// is given answers and sent messages, and its call log is compared entry by entry. A notification
// fired through the view then has to land in this delegate's list of codes. The registration lives
// as long as its guard, so all use of the view stays in the inner scope.
class Delegate : public ns::Object, public ns::CodeEditorDelegate {
public:
    void notification(ns::SCNotification* n) override { codes.push_back(n->nmhdr.code); }
    std::vector<unsigned> codes;
};

class RecordingCodeEditorViewTest : public testsupport::ProcessStateTest {};

TEST_F(RecordingCodeEditorViewTest, RecordsCallsAnswersAndFiresUnderTheClassName)
{
    auto factory = ns::viewClassNamed("DoubleEditorView");
    EXPECT_FALSE(factory);
    {
        auto guard = RecordingCodeEditorView::registerAs("DoubleEditorView");
        factory = ns::viewClassNamed("DoubleEditorView");
        ASSERT_TRUE(factory);
        auto view = std::dynamic_pointer_cast<RecordingCodeEditorView>(factory({{0, 0}, {100, 50}}));
        ASSERT_NE(view, nullptr);
        auto delegate = ns::make<Delegate>();
        view->setDelegate(delegate.get());

        view->answer(2006, 42);
        // Set before the 4006 call, whose log entry then carries "cpp" as text where the others
        // carry nullopt.
        view->takesText(4006);
        EXPECT_EQ(view->getGeneralProperty(2006, 0), 42);
        // No answer was set for 4003, so it returns 0.
        EXPECT_EQ(view->setGeneralProperty(4003, 0, -1), 0);
        view->setReferenceProperty(4006, 0, "cpp");
        view->setColorProperty(2052, 33, ns::Color::rgb(1, 0, 0).get());
        using Call = RecordingCodeEditorView::Call;
        // Calls are logged in the order sent, reads included. The colour arrives as a number with
        // red in the low byte: rgb(1, 0, 0) becomes 0xFF.
        EXPECT_EQ(view->calls(), (std::vector<Call>{{2006, 0, 0, std::nullopt},
                                                    {4003, 0, -1, std::nullopt},
                                                    {4006, 0, 0, "cpp"},
                                                    {2052, 33, 0xFF, std::nullopt}}));
        EXPECT_EQ(view->callsOf(4003).size(), 1u);

        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorCharAdded;
        view->fire(n);
        EXPECT_EQ(delegate->codes, std::vector<unsigned>{ns::kCodeEditorCharAdded});
    }
    EXPECT_FALSE(ns::viewClassNamed("DoubleEditorView")) << "gone with its guard";
}

} // namespace
