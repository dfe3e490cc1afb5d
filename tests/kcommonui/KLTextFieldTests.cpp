// The framework's text field: its rounded border follows editing, its
// text keeps clear of the border, and the blue input factory's look.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"

namespace {

// Notes the editing callbacks in the order they arrive, so a test can compare the whole sequence
// at once.
class KLTextFieldEditingRecorder : public ns::Object, public ns::TextFieldDelegate {
public:
    void controlTextDidBeginEditing(const ns::Notification&) override { calls.push_back("begin"); }
    void controlTextDidChange(const ns::Notification&) override { calls.push_back("change"); }
    void controlTextDidEndEditing(const ns::Notification&) override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

class KLTextFieldTest : public kcommonui_fixture::WindowTest {
protected:
    // The colours the field strokes, in order.
    static std::vector<ns::Ref<ns::Color>> strokes(ns::View& view)
    {
        // The border is seen through what the field strokes, so these tests check the drawn colour
        // and not just a stored property.
        std::vector<ns::Ref<ns::Color>> out;
        for (const auto& s : payloadsOf<ns::DrawOp::StrokePath>(view))
            out.push_back(s.color);
        return out;
    }
    static std::vector<std::string> texts(ns::View& view)
    {
        std::vector<std::string> out;
        for (const auto& t : payloadsOf<ns::DrawOp::Text>(view))
            out.push_back(t.text->string());
        return out;
    }
};

TEST_F(KLTextFieldTest, TheBorderTurnsBlueWhileEditingAndBackAfter)
{
    // The factory supplies the border width, radius and both colours, and nothing here sets them.
    auto field = add(KLTextField::createActiveBuleInputTextField(), ns::Rect(20, 20, 200, 32));
    field->setPlaceholderString("Meeting ID");
    const auto grey = ns::Color::fromHex(0xBABACC);
    const auto blue = ns::Color::fromHex(0x0E71EB);

    auto idle = strokes(*field);
    // Exactly one stroke means the platform's own border is not drawn along with the custom one.
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_TRUE(idle[0]->isEqual(grey.get()));
    EXPECT_EQ(texts(*field), std::vector<std::string>{"Meeting ID"});
    // The border is the rounded rect of radius 8 inside the bounds.
    auto paths = payloadsOf<ns::DrawOp::StrokePath>(*field);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].path->bounds(), ns::Rect(0.5, 0.5, 199, 31));
    EXPECT_EQ(paths[0].line.width, 1);

    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    ASSERT_NE(field->currentEditor(), nullptr);
    // Gaining focus changes the colour but no other value of the field, so the field has to ask
    // for a redraw itself or the grey would stay on screen.
    EXPECT_TRUE(field->needsDisplay());
    auto editing = strokes(*field);
    ASSERT_EQ(editing.size(), 1u);
    EXPECT_TRUE(editing[0]->isEqual(blue.get()));

    // Making the window its own first responder takes focus from the field and so ends editing.
    window->makeFirstResponder(window.get());
    EXPECT_EQ(field->currentEditor(), nullptr);
    EXPECT_TRUE(field->needsDisplay());
    auto after = strokes(*field);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0]->isEqual(grey.get()));
}

TEST_F(KLTextFieldTest, TextKeepsClearOfTheBorderAndPlainFieldsKeepThePlatformLook)
{
    auto field = add(ns::make<KLTextField>(), ns::Rect(20, 20, 200, 32));
    // The field must be built with its own cell class, since the border and the text rect come
    // from there.
    KLTextFieldCell* cell = field->klCell();
    ASSERT_NE(cell, nullptr);
    // No border width: the platform's bezel and text rect.
    EXPECT_FALSE(cell->hasCustomBorder());
    // With no custom border the text rect is the bounds less 2 on each side.
    EXPECT_EQ(cell->drawingRectForBounds(field->bounds()), ns::insetRect(field->bounds(), 2, 2));

    field->setBorderWidth(2);
    field->setBorderColor(ns::Color::black());
    // The text keeps 10 from the left and right and 2, the border's width, from the top and
    // bottom: 200 - 20 = 180 wide and 32 - 4 = 28 high.
    EXPECT_EQ(cell->drawingRectForBounds(field->bounds()), ns::Rect(10, 2, 180, 28));
    // An unset active colour keeps the border colour while editing.
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    auto editing = strokes(*field);
    ASSERT_EQ(editing.size(), 1u);
    // No active colour was given, so editing must fall back to the black border and not to the
    // blue of the factory's field.
    EXPECT_TRUE(editing[0]->isEqual(ns::Color::black().get()));
    // The field editor sits inside the text rect.
    ASSERT_NE(field->currentEditor(), nullptr);
    const ns::Rect editorFrame = field->currentEditor()->frame();
    EXPECT_GE(editorFrame.origin.x, 10);
    // The right limit is the text rect's far edge, 10 + 180 = 190. The editor may be smaller than
    // the rect but must not reach over the border.
    EXPECT_LE(editorFrame.origin.x + editorFrame.size.width, 190);
}

TEST_F(KLTextFieldTest, EditingStillReportsBeginChangeAndEnd)
{
    auto field = add(KLTextField::createActiveBuleInputTextField(), ns::Rect(20, 20, 200, 32));
    auto recorder = ns::make<KLTextFieldEditingRecorder>();
    // The delegate is passed as a plain pointer, so the recorder is held in a local for the length
    // of the test.
    field->setDelegate(recorder.get());
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    app().postKeyEvent(ns::EventType::KeyDown, 0, "7");
    app().postKeyEvent(ns::EventType::KeyDown, 0, "2");
    window->makeFirstResponder(window.get());
    // Two typed digits give two changes between one begin and one end. The custom border's own
    // tracking of editing must not swallow these callbacks or repeat them.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"begin", "change", "change", "end"}));
    EXPECT_EQ(field->stringValue(), "72");
    // The border went back to grey with the end of editing.
    auto paths = payloadsOf<ns::DrawOp::StrokePath>(*field);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_TRUE(paths[0].color->isEqual(ns::Color::fromHex(0xBABACC).get()));
}

} // namespace
