// The breakout, interpretation, recording, live-stream and caption
// operations of the meeting core are called by position: each sits at its
// slot.
#include "core/IRnxBOMgrAPI.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxInterpretationMgr.h"
#include "core/IRnxRecordAPI.h"
#include "core/IRnxUser.h"
#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks that the breakout, interpretation, recording, live-stream and caption methods sit at
// fixed virtual slots. Each test hands rnxtest::expectSlots a table of interface, method and
// expected position, with no core object or shared state involved. Some rows extend interfaces
// that also have rows in CoreInterfaceSlotTests, such as IRnxUser and IRnxConfContext, so a
// declaration moved in one of those headers can fail tests in both places.
TEST(FeatureCoreSlotTest, BreakoutAndInterpretation)
{
    // Breakout users, breakout objects and the interpretation manager have their first listed
    // method at slot 2, so two entries must remain ahead of it. HasCoHostRole at 39 directly
    // follows IsCoHost at 38 on IRnxUser; being off by one would silently ask the other question.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxBOUser, GetGUID, 2),
        RNX_EXPECTED_SLOT(IRnxBOUser, GetUserStatus, 3),
        RNX_EXPECTED_SLOT(IRnxBOObject, GetBID, 2),
        RNX_EXPECTED_SLOT(IRnxBOObject, GetBOName, 3),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, GetMyBO, 7),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, IsInBOMeeting, 8),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, GetBOControlStatus, 9),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, IsBOHost, 10),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, IsCoHostBOControlAllowed, 11),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, GetMasterConfUserList, 12),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, IsBOModerator, 15),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, GetBOConfig, 16),
        RNX_EXPECTED_SLOT(IRnxBOMgrAPI, GetBORunTime, 17),
        RNX_EXPECTED_SLOT(IRnxInterpretationMgr, IsInterpretationEnabled, 2),
        RNX_EXPECTED_SLOT(IRnxInterpretationMgr, IsInterpretationStarted, 4),
        RNX_EXPECTED_SLOT(IRnxInterpretationMgr, GetAvailableLanguageList, 6),
        RNX_EXPECTED_SLOT(IRnxInterpretationMgr, SetParticipantActiveLanguage, 12),
        RNX_EXPECTED_SLOT(IRnxInterpretationMgr, GetParticipantActiveLanguage, 13),
        RNX_EXPECTED_SLOT(IRnxUser, HasCoHostRole, 39),
    });
}

// Local and cloud recording have separate pause and resume methods on the same interface: 10 and
// 11 for local, 37 and 38 for cloud. A mix-up would act on the wrong recording without a compile
// error.
TEST(FeatureCoreSlotTest, RecordingLiveStreamAndCaptions)
{
    // GetInterpretationMgr at 243 is also listed in CoreInterfaceSlotTests and used by the
    // accessor tests, so a new position has to be entered in all of them. RequestCMRPreCheck at
    // 234 comes before it, so an entry inserted ahead of 234 moves both.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxRecordAPI, PauseLocalRecording, 10),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, ResumeLocalRecording, 11),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, IsLocalRecordingPaused, 13),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, CanRecord, 14),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, IsLocalRecordingInProgress, 16),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, PauseCloudRecording, 37),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, ResumeCloudRecording, 38),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, GetCMRStatus, 39),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, IsCMRPaused, 40),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, CanStartCMR, 41),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, IsCMRInProgress, 43),
        RNX_EXPECTED_SLOT(IRnxRecordAPI, IsMeetingCMRInProgress, 45),
        RNX_EXPECTED_SLOT(IRnxConfStatus, IsLiveConnecting, 25),
        RNX_EXPECTED_SLOT(IRnxConfStatus, StopLiveStream, 26),
        RNX_EXPECTED_SLOT(IRnxConfStatus, GetLiveStreamChannels, 47),
        RNX_EXPECTED_SLOT(IRnxConfStatus, GetLiveTranscriptionStatus, 48),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsRecordDisabled, 94),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsCMRManualPauseStopDisabled, 95),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsLocalRecordDisabled, 97),
        RNX_EXPECTED_SLOT(IRnxConfContext, GetLiveStreamStartURL, 139),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsCMRPreCheckNeeded, 145),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsBOEnabled, 198),
        RNX_EXPECTED_SLOT(IRnxConfContext, GetBOMeetingName, 199),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsAssignedToNewBORoom, 201),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsClosedCaptionOn, 232),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsLiveTranscriptionOn, 233),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsCMRStopReminderEnabled, 235),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetClosedCaptionEditor, 72),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, RequestCMRPreCheck, 234),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetInterpretationMgr, 243),
    });
}

} // namespace
