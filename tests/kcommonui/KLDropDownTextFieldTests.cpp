// The framework's drop-down field through real clicks: the list pops up
// under the field with every entry (disabled ones shown but not chosen),
// a choice selects the entry, shows its title and icon and tells the
// delegate; selecting by title, the placeholder and the border colours.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLDropDownTextField.h"
#include "KCommonUI/KLTextFieldCell.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"

#include <optional>
#include <string>
#include <vector>

namespace {

class DropDownRecorder : public ns::Object, public KLDropDownTextFieldDelegate {
public:
    void dropDownTextFieldDidSelectItem(KLDropDownTextField* field, KLDropDownItem* item) override
    {
        picks.push_back(item->title() + "@" + std::to_string(field->indexOfSelectedItem()));
    }
    std::vector<std::string> picks;
};

ns::Ref<ns::Image> dropDownTestIcon()
{
    return ns::Image::withSize(ns::Size(16, 16), false, [](const ns::Rect&) { return true; });
}

class KLDropDownTextFieldTest : public kcommonui_fixture::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        field = add(ns::make<KLDropDownTextField>(), ns::Rect(20, 100, 115, 32));
        for (const char* title : {"English", "Chinese", "French"})
            field->addItem(title, dropDownTestIcon());
        field->setDropDownDelegate(recorder.get());
    }
    // Clicks the field while "the user" answers the list with the entry of
    // that title (none: dismissed); the entries the list showed come back.
    std::vector<std::string> clickAndChoose(std::optional<std::string> title)
    {
        std::vector<std::string> shown;
        ns::ModalResponder::Scope scope([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            if (request.kind != ns::ModalKind::Menu)
                return std::nullopt;
            EXPECT_EQ(request.view, field.get());
            for (ns::MenuItem* item : request.items)
                shown.push_back(item->title() + (item->isEnabled() ? "" : " (off)") +
                                (item->image() ? "" : " (no icon)"));
            return title ? request.itemWithTitle(*title) : ns::ModalResponder::kNoItem;
        });
        const ns::Point at = centreOf(*field);
        app().postMouseEvent(ns::EventType::LeftMouseDown, at);
        app().postMouseEvent(ns::EventType::LeftMouseUp, at);
        return shown;
    }

    ns::Ref<KLDropDownTextField> field;
    ns::Ref<DropDownRecorder> recorder = ns::make<DropDownRecorder>();
};

TEST_F(KLDropDownTextFieldTest, AClickOffersTheEntriesAndAChoiceSelectsItAndTellsTheDelegate)
{
    field->setShowsItemIcons(true);
    field->setItemEnabled(1, false);
    field->setItemEnabled(7, false);  // out of range: nothing
    EXPECT_EQ(clickAndChoose("French"), (std::vector<std::string>{"English", "Chinese (off)", "French"}));
    EXPECT_EQ(field->indexOfSelectedItem(), 2);
    EXPECT_EQ(field->stringValue(), "French");
    EXPECT_EQ(recorder->picks, (std::vector<std::string>{"French@2"}));
    EXPECT_FALSE(field->isListShown());

    // A disabled entry cannot be chosen; dismissing chooses nothing.
    clickAndChoose("Chinese");
    clickAndChoose(std::nullopt);
    EXPECT_EQ(field->stringValue(), "French");
    EXPECT_EQ(recorder->picks.size(), 1u);

    // The chosen entry's icon is drawn at the left of its title.
    const auto images = payloadsOf<ns::DrawOp::Image>(*field);
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.front().rect.origin.x, KLDropDownTextField::kIconLeft);
    EXPECT_EQ(images.front().rect.size.width, KLDropDownTextField::kIconSide);
    EXPECT_EQ(images.front().image.get(), field->items()[2]->icon());

    // Without icons the list and the field show titles alone.
    field->setShowsItemIcons(false);
    EXPECT_EQ(field->shownIcon(), nullptr);
    EXPECT_EQ(clickAndChoose("English")[0], "English (no icon)");
    EXPECT_EQ(recorder->picks.back(), "English@0");

    // From the keyboard: Space opens the list of the focused field.
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    ns::ModalResponder::Scope scope([](const ns::ModalRequest& request) -> std::optional<int64_t> {
        return request.kind == ns::ModalKind::Menu ? request.itemWithTitle("Chinese") : std::nullopt;
    });
    field->setItemEnabled(1, true);
    app().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Space, " ");
    app().postKeyEvent(ns::EventType::KeyUp, ns::KeyCode::Space, " ");
    EXPECT_EQ(recorder->picks.back(), "Chinese@1");
}

TEST_F(KLDropDownTextFieldTest, SelectingByTitleAndThePlaceholderAndBorders)
{
    EXPECT_TRUE(field->selectItemWithTitle("Chinese"));
    EXPECT_EQ(field->indexOfSelectedItem(), 1);
    EXPECT_FALSE(field->selectItemWithTitle("Klingon"));
    EXPECT_EQ(field->indexOfSelectedItem(), 1);
    EXPECT_TRUE(recorder->picks.empty());  // only the user's choices are told

    field->selectItemAtIndex(-1);
    EXPECT_EQ(field->selectedItem(), nullptr);
    EXPECT_EQ(field->stringValue(), "");
    field->setPlaceholder("Language", ns::Color::fromHex(0x909096));
    EXPECT_EQ(field->placeholderString(), "Language");

    field->setBorderColor(ns::Color::fromHex(0xE02828));
    ASSERT_NE(field->klCell(), nullptr);
    EXPECT_EQ(field->klCell()->borderColor()->hexString(), ns::Color::fromHex(0xE02828)->hexString());
    EXPECT_EQ(field->klCell()->borderWidth(), 1);

    // A disabled field, or one without entries, offers no list.
    field->setEnabled(false);
    EXPECT_TRUE(clickAndChoose("English").empty());
    field->setEnabled(true);
    field->removeAllItems();
    EXPECT_TRUE(clickAndChoose("English").empty());
}

} // namespace
