// The calendar steps after a successful schedule: the meeting's calendar
// file goes to an application only when the machine has one that opens
// calendar files, else to the calendar applications by identifier. (The
// whole flow, "Other Calendars" and the result page included, is in
// ScheduleFlowTests.)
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

#include <cstdlib>
#include <optional>

namespace ptuitest {
namespace {

using Kind = ns::WorkspaceEvent::Kind;

class ScheduleCalendarTest : public MeetingTest {
protected:
    static constexpr int64_t kMeeting = 81234567891;
    static constexpr int kIcsSlot = 18;

    void SetUp() override
    {
        // The calendar files are handed on only from the temporary folder.
        const char* before = std::getenv("TMPDIR");
        tmpdirBefore = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TMPDIR", folder.path().c_str(), 1);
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

    void TearDown() override
    {
        MeetingTest::TearDown();
        if (tmpdirBefore)
            ::setenv("TMPDIR", tmpdirBefore->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    testsupport::TempFolder folder;
    std::optional<std::string> tmpdirBefore;
    std::string icsFile;
    ns::Ref<ns::RecordingWorkspaceBackend> recorder;
};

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
