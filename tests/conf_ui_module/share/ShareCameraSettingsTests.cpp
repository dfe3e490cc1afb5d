// The cloud-file models, the shared camera's window and the host's
// Advanced Sharing Options window through the simulated core and machine.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXAlertManager.h"
#include "share/KLShareCameraWindowController.h"
#include "share/KLShareFileStorageMgr.h"
#include "share/KLShareMgr.h"
#include "share/KLShareSettingWnd.h"

#include "KCommonUI/KLBOWarningView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXAlert.h"

#include "ns/Cell.h"
#include "ns/Font.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace confuitest {
namespace {

// Fixture for the cloud-file, camera and settings tests. They act through the share manager or by
// changing the simulated machine, and check the result in the windows and in the calls the core
// recorded. Most tests clear the recorder just before the step they measure, since the filters
// below return everything recorded since then.
class ShareCameraSettingsTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    void machine(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        // The simulator's own error text is printed when it refuses an event. The ASSERT ends only
        // this helper, so a test carries on after a refused event.
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    KLShareMgr* share() const { return registry()->shareMgr(); }
    std::vector<ns::Array> videoCalls(const char* name)
    {
        std::vector<ns::Array> out;
        for (const auto& call : core().recorder().calls())
            if (call.interface == "IRnxVideoAPI" && call.name == name)
                out.push_back(call.arguments);
        return out;
    }
    // Names alone are enough where a test asks whether a call was made and not with what.
    std::vector<std::string> calledNames(const char* interface)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().calls())
            if (call.interface == interface)
                out.push_back(call.name);
        return out;
    }
    // The device ids StartCameraRender was asked for, in order.
    std::vector<std::string> camerasStarted()
    {
        std::vector<std::string> out;
        // The device id is the second argument of the call.
        for (const auto& arguments : videoCalls("StartCameraRender"))
            out.push_back(arguments.at(1).toString());
        return out;
    }
    KLShareCameraWindowController* camera() const { return share()->shareCameraMgr(); }
    // Posts the device notification that the camera share listens to, in place of a real change.
    // The tests use three results: 0 ends the share, 1 replaces a camera that has gone, 2 changes
    // nothing.
    static void postCameraChange(int result)
    {
        ns::NotificationCenter::defaultCenter().postNotification(
            ns::Notification("Noti_Device_cam", nullptr, ns::Dict{{"Param_Device_Info_Ret", result}}));
    }
};

// --- Cloud-file models -----------------------------------------------------------------------------------

TEST_F(ShareCameraSettingsTest, CloudModelsAnswerTheirServiceAndAskTheCoreEachTime)
{
    // The models are built without a share running. The list of four is fixed, while which of them
    // are offered depends on what the core answers at the time of asking.
    auto storage = ns::make<KLShareFileStorageMgr>();
    struct Row {
        const char* name;
        const char* image;
        int64_t type;
        const char* vendor;
    };
    const Row rows[] = {{"Dropbox", "share_dropbox", 11, "dropbox"},
                        {"Microsoft OneDrive", "share_onedrive", 12, "onedrive"},
                        {"Google Drive", "share_googledrive", 13, "gdrive"},
                        {"Box", "share_box", 14, "box"}};
    // The loop below indexes the list, so a wrong size has to end the test here.
    ASSERT_EQ(storage->fileStorageModels().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& model = storage->fileStorageModels()[i];
        EXPECT_EQ(model->name(), rows[i].name);
        EXPECT_EQ(model->imageName(), rows[i].image);
        EXPECT_EQ(model->sharingType(), rows[i].type);
        EXPECT_EQ(model->vendor(), rows[i].vendor);
    }
    // 10 and 15 lie just outside the cloud types, which run from 11 to 14.
    EXPECT_EQ(KLShareFileStorageMgr::buildModelWithType(10), nullptr);
    EXPECT_FALSE(KLShareFileStorageMgr::containShareType(10));
    EXPECT_FALSE(KLShareFileStorageMgr::containShareType(15));
    EXPECT_TRUE(KLShareFileStorageMgr::containShareType(13));

    // Only Box allowed; then none: asked again, not kept.
    EXPECT_FALSE(storage->hasAtLeastOneType());
    core().setAnswer("IRnxConfContext", 0, 376, 1);
    // The same storage object is used before and after each change of the answer, so a cached
    // result would fail one of these checks.
    ASSERT_EQ(storage->filterSharedFiles().size(), 1u);
    EXPECT_EQ(storage->filterSharedFiles()[0]->name(), "Box");
    EXPECT_TRUE(storage->hasAtLeastOneType());
    core().setAnswer("IRnxConfContext", 0, 376, 0);
    EXPECT_FALSE(storage->hasAtLeastOneType());

    // The address asks only the named service; an unknown name gives nothing.
    core().recorder().clear();
    // The address is the first element of the answer.
    core().setAnswer("IRnxConfContext", 0, 373, ns::Array{"https://onedrive.example/f", "x"});
    EXPECT_EQ(storage->getUrlStringWithFileStorageName("Microsoft OneDrive"), "https://onedrive.example/f");
    // The exact list shows that the other three services were not asked.
    EXPECT_EQ(calledNames("IRnxConfContext"), (std::vector<std::string>{"GetOneDriveUrl"}));
    EXPECT_EQ(storage->getUrlStringWithFileStorageName("Floppy"), "");

    struct Vendor {
        const char* vendor;
        int64_t type;
    };
    // The lookup goes by the vendor key and not by the display name, and it ignores case: GDRIVE
    // gives 13 and Box gives 14. Otherwise the text has to match in full, so drop box with a space
    // gives 0, the value for no cloud type.
    for (const Vendor& v : {Vendor{"gdrive", 13}, Vendor{"GDRIVE", 13}, Vendor{"Box", 14}, Vendor{"dropbox", 11},
                            Vendor{"", 0}, Vendor{"drop box", 0}, Vendor{"icloud", 0}}) {
        SCOPED_TRACE(v.vendor);
        EXPECT_EQ(storage->switchToShareTypeWithVendor(v.vendor), v.type);
    }
}

TEST_F(ShareCameraSettingsTest, OnlyHttpsPagesMayBeOpened)
{
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {{"https://www.dropbox.com/home", true},
                          {"HTTPS://app.box.com/f/1", true},
                          {"https://", false},
                          {"https:///etc", false},
                          {"http://www.dropbox.com", false},
                          {"ftp://host/file", false},
                          {"file:///etc/passwd", false},
                          {"https://host/a b", false},
                          {"https://host/\x01", false},
                          {" https://host", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(KLShareFileStorageMgr::isOpenableStorageURL(c.url), c.openable);
    }
}

// --- The camera window ---------------------------------------------------------------------------------------

TEST_F(ShareCameraSettingsTest, TheFirstCameraShareTakesACameraMyVideoDoesNotUseAndSwitchCycles)
{
    // The second camera is plugged in before the share starts. My video keeps the camera it
    // already uses, which leaves DocCam as the one to pick.
    machine("capture-device", {"plug", "video", "DocCam", "Document"});
    core().recorder().clear();
    share()->startShareCurrentCamera(true);
    ASSERT_NE(camera(), nullptr);
    ASSERT_NE(camera()->window(), nullptr);
    EXPECT_TRUE(camera()->window()->isVisible());
    ASSERT_NE(camera()->getRenderView(), nullptr);
    ASSERT_TRUE(camera()->getNextShareCamera().has_value());
    // On a failure the names of all video calls are printed, which shows whether another camera
    // was started or none at all.
    ASSERT_EQ(camerasStarted(), (std::vector<std::string>{"DocCam"})) << ::testing::PrintToString(calledNames("IRnxVideoAPI"));
    EXPECT_EQ(camera()->curCameraId(), "DocCam");
    EXPECT_EQ(videoCalls("StartCameraRender")[0].at(2).toInt64(), 2);

    // Two cameras: Switch Camera at the top left, as wide as its title needs.
    KLButton* button = camera()->switchCameraButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    const double contentHeight = camera()->window()->contentView()->bounds().size.height;
    EXPECT_EQ(button->frame().origin.x, 10);
    EXPECT_EQ(button->frame().size.height, 27);
    EXPECT_GE(button->frame().size.width, 30);
    // The view's y axis runs upwards from the bottom, so the gap at the top is what remains above
    // the button. With a content height of 600 the button would sit at y 600 - 10 - 27 = 563.
    EXPECT_EQ(contentHeight - button->frame().origin.y - button->frame().size.height, 10);
    EXPECT_EQ(button->title(), "Switch Camera");

    // Three cameras: each click takes the next, wrapping.
    machine("capture-device", {"plug", "video", "Overhead", "Overhead"});
    core().recorder().clear();
    for (int i = 0; i < 3; ++i)
        button->performClick(button);
    // Starting from DocCam, the clicks go to Overhead, then to the camera my video uses, then back
    // to DocCam. The middle one belongs to the simulated machine, so it is recognised only by
    // being neither of the two plugged in here. Switching, unlike the first choice, does not pass
    // over the camera in use.
    const auto started = camerasStarted();
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0], "Overhead");
    EXPECT_NE(started[1], "DocCam");
    EXPECT_NE(started[1], "Overhead");
    EXPECT_EQ(started[2], "DocCam");
    // Each switch also ends the render of the camera before it, so three clicks give three stops
    // and three destroys.
    EXPECT_EQ(videoCalls("StopRender").size(), 3u);
    EXPECT_EQ(videoCalls("DestroyRender").size(), 3u);

    // Between shares the window only leaves the screen; the camera stays.
    share()->stopShareCamera();
    EXPECT_FALSE(camera()->window()->isVisible());
    core().recorder().clear();
    share()->startShareCurrentCamera(true);
    // The first share also began with DocCam, but here it is the camera that the last click had
    // selected and that the window kept.
    EXPECT_EQ(camerasStarted(), (std::vector<std::string>{"DocCam"}));

    // One camera left: no button, and it is shared even though my video uses it.
    machine("capture-device", {"unplug", "DocCam"});
    machine("capture-device", {"unplug", "Overhead"});
    camera()->updateSwitchCameraButton();
    EXPECT_TRUE(button->isHidden());
    const auto only = camera()->getNextShareCamera();
    ASSERT_TRUE(only.has_value());
    // The selected flag marks the camera in use by my video. It makes a camera second choice but
    // does not rule it out.
    EXPECT_TRUE(only->selected);
}

TEST_F(ShareCameraSettingsTest, CameraChangesEndTheShareSwitchAVanishedCameraOrDoNothing)
{
    machine("capture-device", {"plug", "video", "DocCam", "Document"});
    share()->startShareCurrentCamera(true);
    ASSERT_EQ(camera()->curCameraId(), "DocCam");

    core().recorder().clear();
    // The shared camera is still present and nothing else has changed, so the render must not be
    // restarted.
    postCameraChange(2);
    EXPECT_TRUE(videoCalls("StopRender").empty());
    EXPECT_TRUE(camera()->window()->isVisible());

    // The shared camera is unplugged: the next one takes over.
    machine("capture-device", {"unplug", "DocCam"});
    postCameraChange(1);
    // The recorder was last cleared before the first change, so a single start here also shows
    // that result 2 started nothing.
    ASSERT_EQ(camerasStarted().size(), 1u);
    EXPECT_NE(camerasStarted()[0], "DocCam");
    EXPECT_TRUE(camera()->isCurrentCameraExist());

    // 0: the camera share ends.
    core().recorder().clear();
    postCameraChange(0);
    EXPECT_EQ(videoCalls("StopRender").size(), 1u);
    EXPECT_FALSE(camera()->window()->isVisible());
}

TEST_F(ShareCameraSettingsTest, TheWindowTakesTwoThirdsOfTheSharedScreenAndTellsTheCoreEverySize)
{
    struct Case {
        std::vector<std::string> screens;
        double width;
        double height;
    };
    // Two thirds of 2560 by 1440 is about 1706.67 by 960, and of 1440 by 900 exactly 960 by 600.
    // The first width is not a whole number, hence the comparison with a tolerance.
    const Case cases[] = {{{"2560", "1440"}, 2560.0 * 2 / 3, 960}, {{"1440", "900"}, 960, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screens[0]);
        // The screen is set before the share starts, because the start is what sizes the window.
        machine("screens", c.screens);
        share()->startShareCurrentCamera(true);
        const ns::Rect frame = camera()->window()->frame();
        EXPECT_NEAR(frame.size.width, c.width, 0.01);
        EXPECT_NEAR(frame.size.height, c.height, 0.01);
        // Each round ends its share, so the next start has to size the window again for the new
        // screen.
        share()->stopShareCamera();
    }

    // Every new size: aspect mode 2, then the size, height first.
    core().recorder().clear();
    KLShareCameraView* render = camera()->getRenderView();
    ASSERT_NE(render, nullptr);
    // The last round has already taken the window off the screen, and the new size must still
    // reach the core. The fractions are cut, so 800.7 by 450.2 is sent as 450 and 800.
    camera()->window()->setContentSize({800.7, 450.2});
    const auto aspect = videoCalls("SetRenderAspectMode");
    const auto sizes = videoCalls("ResizeRender");
    // back() on an empty list is undefined, so both lists are checked first.
    ASSERT_FALSE(aspect.empty());
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(aspect.back().at(1).toInt64(), 2);
    // The first argument is compared with itself and may be anything. The rest is pinned, with the
    // height before the width.
    EXPECT_EQ(sizes.back(), (ns::Array{sizes.back().at(0), 2, 450, 800, 0}));
}

TEST_F(ShareCameraSettingsTest, ClosingTheCameraWindowStopsMyShare)
{
    share()->startShareCurrentCamera(true);
    core().setAnswer("IRnxShareAPI", 0, 5, 2);
    core().recorder().clear();
    camera()->window()->performClose();
    EXPECT_FALSE(camera()->window()->isVisible());
    EXPECT_EQ(calledNames("IRnxShareAPI").empty(), false);
    // Closing may make other share calls as well, so the test looks for StopShare among them and
    // not for an exact list.
    bool stopped = false;
    for (const auto& name : calledNames("IRnxShareAPI"))
        stopped = stopped || name == "StopShare";
    EXPECT_TRUE(stopped);

    // Cleaning up closes it without ending a share, and forgets the camera.
    share()->startShareCurrentCamera(true);
    // The StopShare from closing the window above has to be dropped, or the loop below would find
    // it.
    core().recorder().clear();
    camera()->cleanUp();
    EXPECT_TRUE(camera()->curCameraId().empty());
    for (const auto& name : calledNames("IRnxShareAPI"))
        EXPECT_NE(name, "StopShare");
}

// --- Advanced Sharing Options ---------------------------------------------------------------------------------

class ShareSettingsWindowTest : public ShareCameraSettingsTest {
protected:
    KLShareSettingWnd* settings() const { return share()->shareSettingWindow(); }
    // One argument list for each setting type sent to the core. A test compares the whole result,
    // so a type sent twice fails as well as a wrong one.
    std::vector<ns::Array> settingCalls()
    {
        std::vector<ns::Array> out;
        for (const auto& call : core().recorder().calls())
            if (call.interface == "IRnxShareAPI" && call.name == "SetShareSettingType")
                out.push_back(call.arguments);
        return out;
    }
    static bool enabled(ns::Matrix* matrix) { return matrix->isEnabled(); }
    // Moves the selection first and then sends the action, as a real click does. The window is
    // therefore called with the new cell already selected and has to move the selection back
    // itself when the core does not follow.
    void click(ns::Matrix* matrix, size_t row, size_t column)
    {
        matrix->selectCellAtRow(int64_t(row), int64_t(column));
        matrix->performClick(matrix);
    }
};

TEST_F(ShareSettingsWindowTest, TheWindowIsSizedByTheLockAndTheMultiShareRight)
{
    struct Case {
        const char* name;
        bool locked;
        bool multiDisabled;
        double height;
        double noticeY;
    };
    // The open window is 272 high. The lock notice adds 60, and losing the multi-share question
    // takes away 104, so both together give 272 - 104 + 60 = 228. The notice starts at the height
    // the window would have without it, 272 or 168; it is 52 high and leaves 8 above. A noticeY of
    // -1 marks a row without a notice, where it is not checked.
    const Case cases[] = {{"open", false, false, 272, -1},
                          {"locked", true, false, 332, 272},
                          {"no multi-share", false, true, 168, -1},
                          {"both", true, true, 228, 168}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers are set before init(), and each row makes a new window, so no layout is
        // carried over from the row before.
        core().setAnswer("IRnxConfContext", 0, 186, c.locked ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 185, c.multiDisabled ? 1 : 0);
        auto window = ns::make<KLShareSettingWnd>();
        window->init();
        const ns::Rect content = window->contentView()->frame();
        EXPECT_EQ(content.size.width, 535);
        EXPECT_EQ(content.size.height, c.height);
        EXPECT_EQ(window->multiShareView()->isHidden(), c.multiDisabled);
        EXPECT_EQ(window->sharingLockedView()->isHidden(), !c.locked);
        if (c.locked) {
            EXPECT_EQ(window->sharingLockedView()->frame(), ns::Rect(8, c.noticeY, 519, 52));
        }
        EXPECT_EQ(window->title(), "Advanced Sharing Options");
        EXPECT_TRUE(window->canBecomeKeyWindow());
        // On macOS this type keeps a window's content from being read by other processes, so the
        // options do not appear in a captured screen.
        EXPECT_EQ(window->sharingType(), ns::WindowSharingType::None);
        window->cleanUp();
    }
}

TEST_F(ShareSettingsWindowTest, ClicksBecomeSettingTypesAndTheControlsFollowTheCore)
{
    share()->showShareSettingWindow();
    KLShareSettingWnd* window = settings();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The core starts at type 0.
    EXPECT_EQ(window->singleMutiShareMatx()->selectedRow(), 0);
    EXPECT_EQ(window->canShareMatx()->selectedColumn(), 1);
    EXPECT_EQ(window->grabShareMatx()->selectedColumn(), 0);

    struct Click {
        const char* name;
        int matrix;  // 0 how many, 1 who can share, 2 who can start while sharing
        size_t row;
        size_t column;
        int64_t type;
    };
    // The order matters, as each click starts from the state the one before it left. Going back
    // from Multiple, type 3, to one at a time sends 2, because the lower questions still hold All
    // Participants and grab by all. With Only Host selected there, the same click would have to
    // give 1.
    const Click clicks[] = {
        {"Only Host", 1, 0, 0, 1},
        {"All Participants, grab host only", 1, 0, 1, 0},
        {"grab: all", 2, 0, 1, 2},
        {"Multiple", 0, 1, 0, 3},
        {"One at a time: from the questions below", 0, 0, 0, 2},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        core().recorder().clear();
        ns::Matrix* matrix = c.matrix == 0   ? window->singleMutiShareMatx()
                             : c.matrix == 1 ? window->canShareMatx()
                                             : window->grabShareMatx();
        click(matrix, c.row, c.column);
        // The core takes the type and the controls follow it before the next click. One call per
        // click also shows that updating the controls does not send a type of its own.
        runFor(0.1);
        EXPECT_EQ(settingCalls(), (std::vector<ns::Array>{{c.type}}));
    }

    // The type to the controls.
    struct Shown {
        int type;
        bool locked;
        bool multiDisabled;
        int64_t howMany;  // selected row
        bool howManyEnabled;
        bool canEnabled;
        bool grabEnabled;
        int64_t canColumn;
        int64_t grabColumn;
    };
    // A column of -2 is not checked; -1 would not do as the mark, since a Cocoa matrix reports it
    // for no selection. With type 1 the third question is disabled, as nobody but the host can
    // share. With type 3 both lower questions are disabled. The lock disables all three, but they
    // go on showing the core's type.
    const Shown shown[] = {
        {1, false, false, 0, true, true, false, 0, -2},
        {0, false, false, 0, true, true, true, 1, 0},
        {2, false, false, 0, true, true, true, 1, 1},
        {3, false, false, 1, true, false, false, -2, -2},
        {2, true, false, 0, false, false, false, 1, 1},
        {1, true, false, 0, false, false, false, 0, -2},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(std::to_string(s.type) + (s.locked ? " locked" : ""));
        core().setAnswer("IRnxConfContext", 0, 186, s.locked ? 1 : 0);
        core().setAnswer("IRnxConfContext", 0, 185, s.multiDisabled ? 1 : 0);
        // From here on the type is a fixed answer, so clicks no longer change what the core
        // reports.
        core().setAnswer("IRnxShareAPI", 0, 4, s.type);
        share()->updateShareSettingWindow();
        EXPECT_EQ(window->singleMutiShareMatx()->selectedRow(), s.howMany);
        EXPECT_EQ(enabled(window->singleMutiShareMatx()), s.howManyEnabled);
        EXPECT_EQ(enabled(window->canShareMatx()), s.canEnabled);
        EXPECT_EQ(enabled(window->grabShareMatx()), s.grabEnabled);
        if (s.canColumn != -2) {
            EXPECT_EQ(window->canShareMatx()->selectedColumn(), s.canColumn);
        }
        if (s.grabColumn != -2) {
            EXPECT_EQ(window->grabShareMatx()->selectedColumn(), s.grabColumn);
        }
    }

    // Type 3 while multi-share is off: row 0, the others as they were.
    core().setAnswer("IRnxConfContext", 0, 186, 0);
    core().setAnswer("IRnxShareAPI", 0, 4, 2);
    // Type 2 is shown first to give the lower questions a known state, column 1 in both. The
    // columns checked at the end are left over from it.
    share()->updateShareSettingWindow();
    core().setAnswer("IRnxConfContext", 0, 185, 1);
    core().setAnswer("IRnxShareAPI", 0, 4, 3);
    share()->updateShareSettingWindow();
    EXPECT_EQ(window->singleMutiShareMatx()->selectedRow(), 0);
    EXPECT_EQ(window->canShareMatx()->selectedColumn(), 1);
    EXPECT_EQ(window->grabShareMatx()->selectedColumn(), 1);
    EXPECT_TRUE(enabled(window->grabShareMatx()));

    // A click the core has not taken yet leaves the selection on the core's type.
    core().setAnswer("IRnxConfContext", 0, 185, 0);
    core().setAnswer("IRnxShareAPI", 0, 4, 2);
    share()->updateShareSettingWindow();
    // The click selects Only Host, column 0, but the core goes on answering type 2. The window has
    // to put the selection back to All Participants, column 1.
    click(window->canShareMatx(), 0, 0);
    EXPECT_EQ(window->canShareMatx()->selectedColumn(), 1);

    // Esc closes it.
    window->perform("cancelOperation:", ns::Value());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ShareSettingsWindowTest, LeavingMultiShareWithSeveralSharersAsksFirst)
{
    share()->showShareSettingWindow();
    KLShareSettingWnd* window = settings();
    // The core reports multi-share with two sharers. Going back to one share at a time would
    // affect people who are sharing now, so the click has to raise the question before a type is
    // sent.
    core().setAnswer("IRnxShareAPI", 0, 4, 3);
    core().setAnswer("IRnxShareAPI", 0, 20, 2);
    share()->updateShareSettingWindow();
    core().recorder().clear();
    click(window->singleMutiShareMatx(), 0, 0);
    // The type is held back until the question is answered.
    EXPECT_TRUE(settingCalls().empty());
    KXAlert* confirm = registry()->alertManager()->multi2SingleShareAlert();
    ASSERT_NE(confirm, nullptr);
    // No: the window shows multi-share again.
    confirm->buttonWithTag(KXAlert::kSecondButtonTag)->performClick(nullptr);
    // The click had already moved the selection to row 0, so No has to bring it back to row 1 and
    // still send nothing.
    EXPECT_EQ(window->singleMutiShareMatx()->selectedRow(), 1);
    EXPECT_TRUE(settingCalls().empty());
}

TEST_F(ShareSettingsWindowTest, AWebinarUsesThePanelistWording)
{
    struct Place {
        const char* meeting;
        const char* webinar;
    };
    for (bool webinar : {false, true}) {
        SCOPED_TRACE(webinar ? "webinar" : "meeting");
        // The answer is set before init(), and each kind of meeting gets a window of its own to
        // build its texts in.
        core().setAnswer("IRnxConfContext", 0, 63, webinar ? 1 : 0);
        auto window = ns::make<KLShareSettingWnd>();
        window->init();
        // Picks the text for the current round, so each pair below holds the meeting wording first
        // and the webinar wording second.
        const auto pick = [webinar](const Place& place) { return std::string(webinar ? place.webinar : place.meeting); };
        EXPECT_EQ(window->singleOrMultiShareGroupTxt()->stringValue(),
                  pick({"How many participants can share at the same time?",
                        "How many panelists can share at the same time?"}));
        EXPECT_EQ(window->singleMutiShareMatx()->cellAtRow(0, 0)->title(),
                  pick({"One participant can share at a time", "One panelist can share at a time"}));
        // This pair differs in more than the noun: the webinar text has no advice about dual
        // monitors.
        EXPECT_EQ(window->singleMutiShareMatx()->cellAtRow(1, 0)->title(),
                  pick({"Multiple participants can share simultaneously (dual monitors recommended)",
                        "Multiple panelists can share simultaneously"}));
        EXPECT_EQ(window->canShareMatx()->cellAtRow(0, 1)->title(), pick({"All Participants", "All Panelists"}));
        // The title is short because the question stands beside it. A screen reader may read the
        // cell alone, so its label is a full sentence.
        EXPECT_EQ(window->canShareMatx()->cellAtRow(0, 1)->accessibilityLabel(),
                  pick({"All participants can share", "All panelists can share"}));
        EXPECT_EQ(window->grabShareMatx()->cellAtRow(0, 1)->accessibilityLabel(),
                  pick({"All participants can start sharing when someone else is sharing",
                        "All panelists can start sharing when someone else is sharing"}));
        // These texts are the same in both rounds and so are not picked from a pair.
        EXPECT_EQ(window->whoCanShareTxt()->stringValue(), "Who can share?");
        EXPECT_EQ(window->canShareMatx()->cellAtRow(0, 0)->title(), "Only Host");
        EXPECT_EQ(window->whoCanShareTxt()->font()->pointSize(), 13);
        // The window is never narrower than 535 nor than its widest control and 50.
        EXPECT_GE(window->contentView()->frame().size.width,
                  std::max(535.0, window->singleMutiShareMatx()->frame().size.width + 50));
        window->cleanUp();
    }
}

} // namespace
} // namespace confuitest
