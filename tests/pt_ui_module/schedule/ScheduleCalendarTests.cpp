// After the core answers a schedule with success, the meeting's calendar
// file goes to the calendar: kept for the result page's Open with "Other
// Calendars", handed to an application only when the machine has one that
// opens calendar files, else to the calendar applications by identifier as
// the steps say.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLScheduleMgr.h"

#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include "support/TempFolder.h"

#include <filesystem>

namespace ptuitest {
namespace {

using Kind = ns::WorkspaceEvent::Kind;

class ScheduleCalendarTest : public MeetingTest {
protected:
    static constexpr int64_t kMeeting = 81234567891;
    static constexpr int kIcsSlot = 18;

    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
        helper().addMeeting(kMeeting, "Design review", int64_t(ns::Date::now().timeIntervalSince1970()) + 600, 45);
        recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        ASSERT_TRUE(recorder);
        icsFile = folder.write("meeting.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, kIcsSlot, ns::Value(icsFile));
    }

    KLScheduleMgr* schedule() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr()->scheduleMgr(); }
    ns::Ref<KXMeetingItemAdapter> item()
    {
        return KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(kMeeting);
    }
    void calendarApplicationInstalled()
    {
        recorder->setDefaultApplicationForContentType(
            "text/calendar", ns::ApplicationInfo{"org.example.Agenda", "/opt/agenda/bin/agenda", "Agenda"});
    }
    std::vector<std::string> opened()
    {
        std::vector<std::string> lines;
        for (const auto& event : recorder->events())
            if (event.kind == Kind::OpenFile || event.kind == Kind::OpenURL)
                lines.push_back(event.target + " with " + (event.bundleIdentifier.empty() ? "-" : event.bundleIdentifier));
        recorder->clearEvents();
        return lines;
    }

    testsupport::TempFolder folder;
    std::string icsFile;
    ns::Ref<ns::RecordingWorkspaceBackend> recorder;
};

TEST_F(ScheduleCalendarTest, ASuccessfulAnswerKeepsTheFileAndOpenHandsItToTheCalendarApplication)
{
    ASSERT_TRUE(schedule());
    fire("schedule-event", {"0", "1", "result:" + std::to_string(kMeeting) + ":0"});
    runUntilIdle();
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), "") << "an error answer writes no file";

    fire("schedule-event", {"0", "0", "result:" + std::to_string(kMeeting) + ":0"});
    runUntilIdle();
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), icsFile);
    EXPECT_EQ(helperCalls(kIcsSlot), 1u);

    // No application opens calendar files: nothing is opened at all.
    schedule()->clickOpenICSFileButton(nullptr);
    EXPECT_TRUE(opened().empty());
    calendarApplicationInstalled();
    schedule()->clickOpenICSFileButton(nullptr);
    EXPECT_EQ(opened(), std::vector<std::string>{icsFile + " with org.example.Agenda"});
    std::filesystem::remove(icsFile);
    schedule()->clickOpenICSFileButton(nullptr);
    EXPECT_TRUE(opened().empty()) << "a deleted file is not opened";

    // An update answer caused elsewhere still writes the file; one without
    // a path keeps the earlier one.
    core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, kIcsSlot, ns::Value(std::string()));
    fire("schedule-event", {"2", "0", "result:" + std::to_string(kMeeting) + ":0"});
    runUntilIdle();
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), icsFile);
    schedule()->cleanUp();
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), "");
}

TEST_F(ScheduleCalendarTest, TheCalendarStepsOpenOnlyThroughACalendarApplication)
{
    auto meeting = item();
    ASSERT_TRUE(meeting);
    ns::Workspace::shared().registerApplication({kKLSystemCalendarBundleID, "/opt/calendar/calendar", "Calendar"});
    ns::Workspace::shared().registerApplication({kKLOutlookBundleID, "/opt/mail/mail", "Mail"});

    // Without a handler for calendar files, the system calendar by name.
    schedule()->performAddtoCalAfterScheduleSuccess(meeting.get());
    EXPECT_EQ(opened(), std::vector<std::string>{icsFile + " with " + kKLSystemCalendarBundleID});
    calendarApplicationInstalled();
    schedule()->performAddtoCalAfterScheduleSuccess(meeting.get());
    EXPECT_EQ(opened(), std::vector<std::string>{icsFile + " with org.example.Agenda"});
    schedule()->performAddtoOutlookAfterScheduleSuccess(meeting.get());
    EXPECT_EQ(opened(), std::vector<std::string>{icsFile + " with " + std::string(kKLOutlookBundleID)});

    // No file written, an empty path or a missing file: nothing opens.
    for (const std::string& answer : {std::string(), std::string(folder / "missing.ics")}) {
        core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, kIcsSlot, ns::Value(answer));
        schedule()->performAddtoCalAfterScheduleSuccess(meeting.get());
        schedule()->performAddtoOutlookAfterScheduleSuccess(meeting.get());
        EXPECT_TRUE(opened().empty()) << answer;
    }
    schedule()->performAddtoCalAfterScheduleSuccess(nullptr);
    EXPECT_TRUE(opened().empty());
}

} // namespace
} // namespace ptuitest
