// The Home pane's picture and clock, in the real Home tab against the
// simulated core: where the picture comes from (and the pane's border that
// follows it), how it fills the view, the change button, choosing a new
// picture (kept only once saved), the picker, and the clock texts.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "home/KLBackgroundImageView.h"
#include "home/KLHomeMgr.h"
#include "home/KLHomeTimeTextFieldCell.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/widgets/KLCustomBorderView.h"
#include "settings/KLVBImagePicker.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLClock.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"

#include "support/TempFolder.h"

#include "ca/Layer.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Locale.h"
#include "ns/ModalResponder.h"
#include "ns/SavePanel.h"
#include "ns/ScreenReader.h"
#include "ns/TextField.h"
#include "ns/TimeZone.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ptuitest {
namespace {

// Runs the Home pane's background view inside a signed-in main window and checks what it shows,
// saves and speaks. openHome drives the set-up: while signing in it works out the user's
// background path and may put a file there, then it selects the Home tab and returns the live
// view. Tests then call the view's own entry points, such as mouse events, the change action or
// the picker, and let the run loop go idle before looking at the result. The view, the file at
// home_ and the border around the pane are checked against one another. Drawing is checked by
// recording operations rather than by comparing pixels.
class HomeBackgroundTest : public MainWindowTest {
protected:
    // The locale and time zone are pinned because the clock test compares a complete spoken text
    // made from an epoch value; another zone or language on the machine would change its hour and
    // words.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ns::Locale::setCurrent(ns::Locale("en_US"));
        ns::TimeZone::setSystem(ns::TimeZone::withName("UTC"));
        ns::TimeZone::setDefault(std::nullopt);
    }
    // The screen reader flag sits on a shared object that outlives the fixture, so it is switched
    // off here; left on, the next test would find the change button visible without a hover.
    void TearDown() override
    {
        ns::ScreenReader::shared().setRunning(false);
        MainWindowTest::TearDown();
    }
    // Signs in with the Home background file holding contents (none: no
    // file) and shows the Home tab.
    KLBackgroundImageView* openHome(const std::optional<std::string>& contents)
    {
        // The path is asked for inside the callback because it depends on who is signed in. An
        // ASSERT in this lambda leaves the lambda and not openHome, so the test is marked as
        // failed while the rest of the function still runs.
        KLMasterWindow* window = signIn([&] {
            home_ = KLVBImagePicker::effectiveVBImagePathForHome();
            ASSERT_FALSE(home_.empty()) << "the signed-in user has a Home background path";
            std::filesystem::create_directories(std::filesystem::path(home_).parent_path());
            // Only an unset value leaves the file out. An empty string would still create a file,
            // with nothing in it.
            if (contents)
                writeFile(home_, *contents);
        });
        // A failed sign-in comes back as null, which is why callers assert on the result before
        // using the view or homeMgr_.
        if (!window)
            return nullptr;
        homeMgr_ = mainMgr()->mainTabsMgr()->homeMgr();
        mainMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(homeMgr_);
        runUntilIdle();
        return homeMgr_->imageView();
    }
    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Gives the raw bytes of a bundled picture's file, so a test can both plant a real picture and
    // later compare a saved file with it byte for byte.
    static std::string pngBytes(const char* name)
    {
        return testsupport::TempFolder::read(ns::Image::pathForImageNamed(name));
    }
    // The picture and gradient the view draws into bounds.
    static std::vector<ns::DrawOp> drawn(KLBackgroundImageView* view)
    {
        // The context is the size of the view and is current while the scope lives, so drawRect
        // records into it. What comes back is the list of operations in drawing order.
        auto context = ns::GraphicsContext::create(view->bounds().size);
        ns::GraphicsContext::Scope scope(context);
        view->drawRect(view->bounds());
        return context->ops();
    }
    // Finds the first picture drawn. If there is none the result is empty, so comparing it with an
    // expected rectangle fails cleanly instead of reading a missing operation.
    static std::optional<ns::Rect> imageRect(const std::vector<ns::DrawOp>& ops)
    {
        for (const auto& op : ops) {
            if (const auto* image = std::get_if<ns::DrawOp::Image>(&op.payload))
                return image->rect;
        }
        return std::nullopt;
    }
    KLHomeMgr* homeMgr_ = nullptr;
    std::string home_;
    testsupport::TempFolder folder_;
};

// Where the picture comes from, and the pane's border that follows it.
class HomePictureSourceTest : public HomeBackgroundTest {
protected:
    // One flag decides every expectation: with the user's own picture the view holds a 60 by 60
    // image, the pane's layer has a border of 1 and the upcoming container gives up its own
    // border. With the built-in picture the size is that of NewUI_Background, the border is 0 and
    // the container keeps its own.
    void check(const std::optional<std::string>& file, bool custom)
    {
        KLBackgroundImageView* view = openHome(file);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->usesCustomImage(), custom);
        ASSERT_NE(view->image(), nullptr);
        const ns::Size expected =
            custom ? ns::Size(60, 60) : KXBundleHelper::getImageByName("NewUI_Background")->size();
        EXPECT_EQ(view->image()->size(), expected);
        ca::Layer* layer = homeMgr_->expandView()->layer();
        ASSERT_NE(layer, nullptr);
        EXPECT_DOUBLE_EQ(layer->borderWidth(), custom ? 1 : 0);
        EXPECT_EQ(homeMgr_->upcomingViewContainer()->disableBorder(), custom);
        // The time field speaks for both texts, as its label also contains the date; exposing the
        // date field as well would make a screen reader say the date twice.
        EXPECT_TRUE(view->txtTime()->isAccessibilityElement());
        EXPECT_FALSE(view->txtDate()->isAccessibilityElement());
        EXPECT_EQ(view->btnChange()->toolTip(), "Change background image");
    }
};

TEST_F(HomePictureSourceTest, NoFileShowsTheBuiltInPicture)
{
    check(std::nullopt, false);
}

// Here the file exists but cannot be read as a picture, so the mere presence of a file must not
// count as a custom image.
TEST_F(HomePictureSourceTest, AFileThatIsNotAPictureShowsTheBuiltInPicture)
{
    check(std::string("just some text"), false);
}

TEST_F(HomePictureSourceTest, APictureFileIsTheUsersOwnAndBordersThePane)
{
    check(pngBytes("NewUI_Join"), true);
}

TEST_F(HomeBackgroundTest, ThePictureFillsTheViewWithoutStretching)
{
    KLBackgroundImageView* view = openHome(std::nullopt);
    ASSERT_NE(view, nullptr);
    // A fixed 360 by 270 view makes the expected rectangles computable. The scale is the larger of
    // the width and height ratios: for 1000 by 100 that is max(0.36, 2.7), giving 2700 by 270. For
    // 100 by 1000 it is 3.6, giving 360 by 3600 with y at (270 - 3600) / 2 = -1665.
    view->setFrameSize(ns::Size(360, 270));
    struct Case {
        const char* name;
        ns::Size picture;
        ns::Rect expected;
    };
    const Case cases[] = {
        // Wider than the view: as high as the view, cut on the right.
        {"very wide", {1000, 100}, {0, 0, 2700, 270}},
        // Taller: as wide as the view, centred and cut at top and bottom.
        {"very tall", {100, 1000}, {0, -1665, 360, 3600}},
        {"same shape", {720, 540}, {0, 0, 360, 270}},
    };
    for (const Case& c : cases) {
        // The handler paints nothing and just reports success, since the test looks at the
        // picture's size and target rectangle, not at its content.
        auto picture = ns::Image::withSize(c.picture, false, [](ns::Rect) { return true; });
        view->setImage(picture);
        ns::Image* kept = view->image();
        view->setImage(picture);
        EXPECT_EQ(view->image(), kept) << "the same picture again changes nothing";
        const auto ops = drawn(view);
        ASSERT_EQ(imageRect(ops), std::optional<ns::Rect>(c.expected)) << c.name;
        // The darkening gradient covers the whole view, over the picture.
        ASSERT_FALSE(ops.empty());
        // Looking at the last operation is what proves the order: a gradient drawn before the
        // picture would be hidden by it and would not be found here.
        const auto* gradient = std::get_if<ns::DrawOp::Gradient>(&ops.back().payload);
        ASSERT_NE(gradient, nullptr) << c.name;
    }
}

// The mouse handlers are called directly with made-up events, and a second of run time after each
// lets the button's change finish before its hidden state is read.
TEST_F(HomeBackgroundTest, TheChangeButtonShowsOnHoverAndAlwaysWithVoiceOver)
{
    KLBackgroundImageView* view = openHome(std::nullopt);
    ASSERT_NE(view, nullptr);
    KLButton* button = view->btnChange();
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(button->isBordered());
    EXPECT_EQ(button->bezelStyle(), ns::BezelStyle::RegularSquare);
    auto enter = ns::Event::mouseEvent(ns::EventType::MouseEntered, ns::Point(10, 10), view->window());
    auto exit = ns::Event::mouseEvent(ns::EventType::MouseExited, ns::Point(0, 0), view->window());
    view->mouseEntered(*enter);
    runFor(1);
    EXPECT_FALSE(button->isHidden());
    view->mouseExited(*exit);
    runFor(1);
    EXPECT_TRUE(button->isHidden());

    // With VoiceOver the button is there from the start and stays.
    ns::ScreenReader::shared().setRunning(true);
    ns::Ref<ns::View> keep = ns::refOf(view);
    // The superview is fetched before the removal, since a removed view has none, and the
    // reference taken above keeps the view alive while it is out of the tree. Putting it back
    // makes it enter the window again, this time with the screen reader running.
    ns::View* pane = view->superview();
    view->removeFromSuperview();
    pane->addSubview(keep);
    EXPECT_FALSE(button->isHidden());
    view->mouseEntered(*enter);
    view->mouseExited(*exit);
    runFor(1);
    EXPECT_FALSE(button->isHidden());
}

// Follows the save path through a refused file, a successful choice and a failed save. The picture
// on screen must change in the second case alone, because showing an unsaved picture would leave
// the view and the file at home_ disagreeing.
TEST_F(HomeBackgroundTest, AChosenPictureShowsOnlyOnceItIsSaved)
{
    KLBackgroundImageView* view = openHome(std::nullopt);
    ASSERT_NE(view, nullptr);
    ns::Image* builtIn = view->image();
    const std::string picture = folder_.write("mine.png", pngBytes("NewUI_Schedule"));
    // The name ends in .png but the content is text, so the refusal has to come from reading the
    // file and not from its extension.
    const std::string text = folder_.write("notes.png", "not a picture");

    // Not a picture: nothing changes and nothing is saved.
    view->applyChosenFile(text);
    EXPECT_EQ(view->image(), builtIn);
    EXPECT_FALSE(std::filesystem::exists(home_));

    // Chosen through the open panel on the window: saved, then shown.
    ns::ModalResponder::Scope answer([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        // Answers the modal request in place of a user. A request that is not an open panel, or a
        // panel that will not accept the path, is cancelled, so a wrong kind of dialog shows up as
        // a picture that was not changed.
        auto* panel = dynamic_cast<ns::OpenPanel*>(request.savePanel);
        if (!panel || !panel->selectPaths({picture}))
            return ns::ModalResponse::Cancel;
        return ns::ModalResponse::OK;
    });
    view->onChangeImage(view->btnChange());
    runUntilIdle();
    EXPECT_TRUE(view->usesCustomImage());
    // The saved file equals the chosen one byte for byte, so the choice is stored as it was and
    // not encoded again.
    EXPECT_EQ(testsupport::TempFolder::read(home_), pngBytes("NewUI_Schedule"));
    EXPECT_DOUBLE_EQ(homeMgr_->expandView()->layer()->borderWidth(), 1);
    ns::Image* saved = view->image();

    // The Home file cannot be replaced: the picture shown stays, the file
    // stays, and the user is told.
    std::filesystem::remove(home_);
    // A folder with a file in it now stands where the picture should be saved, so writing or
    // moving a file onto that path fails. The file inside matters, because an empty folder could
    // simply be removed.
    std::filesystem::create_directory(home_);
    writeFile(home_ + "/keep", "x");
    view->applyChosenFile(folder_.write("other.png", pngBytes("NewUI_Join")));
    EXPECT_EQ(view->image(), saved);
    EXPECT_TRUE(std::filesystem::is_directory(home_));
    KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr();
    ASSERT_NE(alerts, nullptr);
    ASSERT_NE(alerts->alert(), nullptr);
    EXPECT_EQ(alerts->alert()->alertContent(), "The background image could not be saved.");
    // The alert belongs to a shared manager, so it is closed here rather than left open for
    // whatever runs next.
    alerts->closeAlert();
}

// Two picks write to the same defaults key in different forms: a path string when the item's file
// exists, and the icon's TIFF bytes when it does not. A reader of that key therefore has to handle
// both types.
TEST_F(HomeBackgroundTest, APickedPictureIsRememberedByItsPathOrItsData)
{
    KLBackgroundImageView* view = openHome(std::nullopt);
    ASSERT_NE(view, nullptr);
    auto picker = ns::make<KLVBImagePicker>();
    view->setPicker(picker);
    EXPECT_EQ(picker->delegate(), view);
    EXPECT_EQ(view->openpanelHostWindow(), view->window());
    auto item = ns::make<KLVBImagePickerItem>();
    item->icon = KXBundleHelper::getImageByName("NewUI_Join");
    item->path = folder_.write("picked.png", pngBytes("NewUI_Join"));
    picker->selectItem(item);
    EXPECT_TRUE(view->usesCustomImage());
    EXPECT_EQ(defaults()->stringForKey(kKLUserDefaultBackgroundImage), item->path);
    auto gone = ns::make<KLVBImagePickerItem>();
    gone->icon = KXBundleHelper::getImageByName("NewUI_Schedule");
    // This path is built but nothing is written to it, which is what forces the fallback to image
    // data.
    gone->path = folder_ / "missing.png";
    picker->selectItem(gone);
    const auto data = defaults()->dataForKey(kKLUserDefaultBackgroundImage);
    ASSERT_TRUE(data.has_value());
    EXPECT_FALSE(data->empty());
    const std::string tiff = gone->icon->TIFFRepresentation();
    EXPECT_EQ(*data, ns::Data(tiff.begin(), tiff.end()));
}

TEST_F(HomeBackgroundTest, TheClockTextsFollowTheMinuteClock)
{
    KLBackgroundImageView* view = openHome(std::nullopt);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isWatchingClock());
    auto* cell = dynamic_cast<KLHomeTimeTextFieldCell*>(view->txtTime()->cell());
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->dateValue().has_value());
    const std::string before = view->txtTime()->stringValue();
    EXPECT_FALSE(view->txtDate()->stringValue().empty());
    // 61 seconds is longer than any wait for the next full minute, so the text has to change
    // whatever second the test started on.
    runFor(61);
    EXPECT_NE(view->txtTime()->stringValue(), before) << "a minute later";

    // Spoken: 09:05 on Monday 3 June.
    cell->setDateValue(ns::Date(1717405500));
    // 1717405500 lies 32700 seconds after midnight UTC, which is 9 hours and 5 minutes. The zone
    // set in SetUp is what makes the expected hour hold.
    EXPECT_EQ(view->txtTime()->accessibilityLabel(), "09:05 AM, Monday, June 03");
    // A value that is not a date leaves nothing to speak, so the label becomes empty instead of
    // keeping the previous time.
    cell->setObjectValue(ns::Value(std::string("soon")));
    EXPECT_EQ(view->txtTime()->accessibilityLabel(), "");

    // Out of the window the clock lets go of it.
    ns::Ref<ns::View> keep = ns::refOf(view);
    // The reference taken above keeps the view alive past its removal, so that it can still be
    // asked whether it is watching.
    view->removeFromSuperview();
    EXPECT_FALSE(view->isWatchingClock());
}

} // namespace
} // namespace ptuitest
