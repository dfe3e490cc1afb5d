// The tracking-field rows of the meeting forms: built from the account's
// fields as the simulated core's profile gives them, what each row shows,
// the values from the account and from a meeting, the required check and
// the notification every change posts.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldViewItem.h"
#include "schedule/klTrackingFieldsController.h"

#include "ns/ComboBox.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

class TrackingFieldsTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        ns::NotificationCenter::defaultCenter().addObserver(observer_.get(), kNoti_Schedule_TrackingFieldValueChanged,
                                                            nullptr, [this](const ns::Notification&) { ++changes; });
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, 600, 400), ns::WindowStyleMask::Titled);
        box_ = ns::make<ns::View>(ns::Rect(0, 0, 560, 200));
        window_->contentView()->addSubview(box_);
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(observer_.get());
        controller_->cleanup();
        window_->close();
        MeetingTest::TearDown();
    }

    void field(const char* id, const char* name, const char* values, const char* value, bool required)
    {
        fire("tracking-field", {"add", id, name, values, value, required ? "required" : "optional"});
    }
    // Cost centre (required, "Sales" by default), Project and Region.
    void threeFields()
    {
        field("tf1", "Cost centre", "R&D^^^Sales^^^Support", "Sales", true);
        field("tf2", "Project", "-", "-", false);
        field("tf3", "Region", "EMEA^^^APAC", "-", false);
    }
    klTrackingFieldsController* build()
    {
        controller_->initTrackingFieldItemListWithUserProfile(box_.get());
        return controller_.get();
    }
    klTrackingFieldViewItem* row(size_t index) { return controller_->trackingFieldItemList().at(index).get(); }
    static std::vector<std::string> items(klTrackingFieldViewItem* item)
    {
        std::vector<std::string> result;
        for (int64_t i = 0; i < item->comboBox()->numberOfItems(); ++i)
            result.push_back(item->comboBox()->itemStringAtIndex(i));
        return result;
    }
    void type(klTrackingFieldViewItem* item, const std::string& text)
    {
        window_->makeFirstResponder(item->comboBox());
        ASSERT_NE(item->comboBox()->currentEditor(), nullptr);
        item->comboBox()->currentEditor()->insertText(text);
    }

    int changes = 0;
    ns::Ref<ns::Object> observer_ = ns::make<ns::Object>();
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::View> box_;
    ns::Ref<klTrackingFieldsController> controller_ = ns::make<klTrackingFieldsController>();
};

TEST_F(TrackingFieldsTest, OneHiddenRowPerFieldShowsItsNameValuesAndMark)
{
    threeFields();
    build();
    ASSERT_EQ(controller_->trackingFieldItemList().size(), 3u);
    EXPECT_EQ(controller_->parentView(), box_.get());
    for (const auto& each : controller_->trackingFieldItemList()) {
        EXPECT_EQ(each->view()->superview(), box_.get());
        EXPECT_TRUE(each->view()->isHidden());
        EXPECT_EQ(each->view()->className(), "klTrackingFieldItemView");
    }
    EXPECT_EQ(row(0)->label()->stringValue(), "Cost centre:");
    EXPECT_TRUE(row(0)->optionalLabel()->isHidden());
    EXPECT_EQ(items(row(0)), (std::vector<std::string>{"R&D", "Sales", "Support"}));
    EXPECT_EQ(row(0)->comboBox()->indexOfSelectedItem(), 1);
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Sales");
    EXPECT_EQ(row(1)->label()->stringValue(), "Project:");
    EXPECT_FALSE(row(1)->optionalLabel()->isHidden());
    EXPECT_EQ(row(1)->optionalLabel()->stringValue(), "(Optional)");
    // No recommended values: one empty entry.
    EXPECT_EQ(items(row(1)), (std::vector<std::string>{""}));
    EXPECT_EQ(row(2)->comboBox()->indexOfSelectedItem(), -1);
    EXPECT_EQ(controller_->requiredFieldViewItemList(),
              (std::vector<ns::Ref<klTrackingFieldViewItem>>{controller_->trackingFieldItemList()[0]}));

    // Built once: a second call keeps the rows and takes the account's values again.
    row(0)->updateCurrentValue("R&D");
    build();
    EXPECT_EQ(controller_->trackingFieldItemList().size(), 3u);
    EXPECT_EQ(box_->subviews().size(), 3u);
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Sales");
}

TEST_F(TrackingFieldsTest, AFieldTheProfileCannotDeliverIsLeftOut)
{
    threeFields();
    core().setAnswer(kProfile, 0, 91, ns::Value(uint64_t{5}));  // counts two more than it has
    build();
    EXPECT_EQ(controller_->trackingFieldItemList().size(), 3u);
    EXPECT_EQ(callsTo(kProfile, 0, 92).size(), 5u);
}

TEST_F(TrackingFieldsTest, AnAccountWithoutFieldsBuildsNothingAndBlocksNothing)
{
    build();
    EXPECT_TRUE(controller_->trackingFieldItemList().empty());
    EXPECT_TRUE(controller_->requiredFieldViewItemList().empty());
    EXPECT_FALSE(controller_->missedRequiredTrackingFields());
    EXPECT_TRUE(box_->subviews().empty());
}

TEST_F(TrackingFieldsTest, TrackingFieldLinesAddAndClearAndABadOneSetsNothing)
{
    field("tf1", "Cost centre", "A^^^B", "B", true);
    const std::vector<std::vector<std::string>> bad = {
        {"add", "tf2", "Project", "-", "-"},            // a word short
        {"add", "tf2", "Project", "-", "-", "maybe"},  // neither required nor optional
        {"remove", "tf1"},
    };
    for (const auto& words : bad) {
        std::string error;
        EXPECT_FALSE(core().fireEvent("tracking-field", words, error));
        EXPECT_NE(error.find("tracking-field add ID NAME VALUES VALUE"), std::string::npos) << error;
    }
    build();
    EXPECT_EQ(controller_->trackingFieldItemList().size(), 1u);
    controller_->cleanup();
    fire("tracking-field", {"clear"});
    build();
    EXPECT_TRUE(controller_->trackingFieldItemList().empty());
}

TEST_F(TrackingFieldsTest, ARequiredFieldLeftEmptyOrBlankIsMissed)
{
    threeFields();
    build();
    struct Case {
        const char* value;
        bool missed;
    };
    for (const Case& c : {Case{"Sales", false}, Case{"", true}, Case{"   ", true}, Case{" \n\t", true},
                          Case{"  Ops ", false}}) {
        row(0)->updateCurrentValue(c.value);
        EXPECT_EQ(controller_->missedRequiredTrackingFields(), c.missed) << '"' << c.value << '"';
    }
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Ops");
    // Optional rows may stay empty.
    row(0)->updateCurrentValue("Sales");
    row(1)->updateCurrentValue("");
    EXPECT_FALSE(controller_->missedRequiredTrackingFields());
}

TEST_F(TrackingFieldsTest, AMeetingsValueGoesToTheRowOfItsFieldOnly)
{
    threeFields();
    build();
    controller_->updateMtValueByIdxToUI("tf3", "APAC");
    EXPECT_EQ(row(2)->trackingFieldContent()->mtValue(), "APAC");
    EXPECT_EQ(row(2)->currentTrackingFieldValue(), "APAC");
    controller_->updateMtValueByIdxToUI("tf2", "Typed, not listed");
    EXPECT_EQ(row(1)->currentTrackingFieldValue(), "Typed, not listed");
    controller_->updateMtValueByIdxToUI("unknown", "x");
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Sales");
    EXPECT_EQ(row(0)->trackingFieldContent()->mtValue(), "Sales");

    // The account's values come back with initialItems.
    controller_->initialItems();
    EXPECT_EQ(row(1)->trackingFieldContent()->mtValue(), "");
    EXPECT_EQ(row(2)->trackingFieldContent()->mtValue(), "");
    EXPECT_EQ(row(0)->comboBox()->indexOfSelectedItem(), 1);
}

TEST_F(TrackingFieldsTest, EveryKeystrokeAndPickIsAnnouncedAndATypedValueStopsAt50Characters)
{
    threeFields();
    build();
    row(2)->view()->setHidden(false);
    type(row(2), "E");
    EXPECT_EQ(changes, 1);
    type(row(2), "U");
    EXPECT_EQ(changes, 2);
    row(0)->comboBox()->pickItemFromList(2);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(row(0)->currentTrackingFieldValue(), "Support");

    // A pasted text is cut to 50 characters; more typing adds nothing.
    type(row(1), std::string(60, 'a'));
    EXPECT_EQ(row(1)->comboBox()->stringValue(), std::string(50, 'a'));
    row(1)->comboBox()->currentEditor()->insertText("b");
    EXPECT_EQ(row(1)->currentTrackingFieldValue(), std::string(50, 'a'));
}

TEST_F(TrackingFieldsTest, CleanupReleasesTheRowsAndTakesTheirViewsAway)
{
    threeFields();
    build();
    ASSERT_FALSE(controller_->trackingFieldItemList().empty());
    ns::Ref<klTrackingFieldViewItem> kept = controller_->trackingFieldItemList()[0];
    controller_->cleanup();
    EXPECT_TRUE(controller_->trackingFieldItemList().empty());
    EXPECT_EQ(controller_->parentView(), nullptr);
    EXPECT_TRUE(box_->subviews().empty());
    EXPECT_EQ(kept->trackingFieldContent(), nullptr);
    kept->initFields();  // nothing to show, nothing breaks
}

} // namespace
} // namespace ptuitest
