// The meeting core's sharing, remote-control, annotation-right, support,
// Q&A and poll operations sit at the slots the core answers them by.
#include "core/IKeloQAComponent.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxPollAPI.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"

#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each row ties a method to a fixed position, so a virtual added, dropped or reordered ahead of it
// in the interface makes the row fail. Slots between two rows are not named here and are held only
// by the count.
TEST(ConfServicesSlotTest, SharingAndRemoteControl)
{
    using S = IRnxShareAPI;
    // The seven rows from 50 to 56 run without a gap, so two of them trading places shows
    // directly. A virtual inserted between slots 5 and 49 leaves the first three rows right and
    // moves all the others up by one.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(S, SetEventSink, 2), RNX_EXPECTED_SLOT(S, SetShareSettingType, 3),
        RNX_EXPECTED_SLOT(S, GetShareSettingType, 4), RNX_EXPECTED_SLOT(S, SetAttendeeAnnotateLock, 50),
        RNX_EXPECTED_SLOT(S, IsAttendeeAnnotateLocked, 51), RNX_EXPECTED_SLOT(S, SetShowAnnotatorName, 52),
        RNX_EXPECTED_SLOT(S, IsShowAnnotatorName, 53), RNX_EXPECTED_SLOT(S, PauseShare, 54),
        RNX_EXPECTED_SLOT(S, ResumeShare, 55), RNX_EXPECTED_SLOT(S, IsSendingSharePaused, 56),
        RNX_EXPECTED_SLOT(S, AssignRemoteControlPrivilege, 112), RNX_EXPECTED_SLOT(S, GrabRemoteControl, 113),
        RNX_EXPECTED_SLOT(S, HasRemoteControlPrivilege, 114), RNX_EXPECTED_SLOT(S, IsSomeoneControlling, 115),
        RNX_EXPECTED_SLOT(S, IsSendingComputerAudio, 122),
    });
    // IRnxShareSource has its own count, so slot 6 here has nothing to do with slot 6 of
    // IRnxShareAPI.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxShareSource, GetUserId, 6),
        RNX_EXPECTED_SLOT(IRnxShareSource, GetRemoteControllerId, 12),
        RNX_EXPECTED_SLOT(IRnxShareSource, GetViewState, 16),
    });
}

TEST(ConfServicesSlotTest, ContextAndSupportRequests)
{
    using C = IRnxConfContext;
    // The spread of the rows helps to find a shift: if 136 holds and 184 reads 185, the extra
    // entry lies between slots 137 and 184.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(C, IsChatCopyEnabled, 102), RNX_EXPECTED_SLOT(C, IsQAOff, 103),
        RNX_EXPECTED_SLOT(C, IsFileTransferEnabled, 135), RNX_EXPECTED_SLOT(C, IsSupportCenterEnabled, 136),
        RNX_EXPECTED_SLOT(C, IsScreenShareDisabled, 184), RNX_EXPECTED_SLOT(C, IsMultiShareDisabled, 185),
        RNX_EXPECTED_SLOT(C, IsShareSettingTypeLocked, 186), RNX_EXPECTED_SLOT(C, IsShareKeloWindowsAllowed, 210),
    });
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, RequestSupportCenterRemoteControl, 224),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, RespondSupportCenterRequest, 225),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, ChangeMeetingTopic, 244),
    });
    // Slots 254 and 255 are the highest ones checked for IRnxConfContext, so they hold the count
    // of everything declared before them.
    rnxtest::expectSlots({RNX_EXPECTED_SLOT(C, GetInvitedRoomSystemName, 254)});
    rnxtest::expectSlots({RNX_EXPECTED_SLOT(C, HasH323Password, 255)});
}

TEST(ConfServicesSlotTest, QAAndPolls)
{
    using Q = IKeloQAComponent;
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(Q, GetWebinarQAVersion, 1), RNX_EXPECTED_SLOT(Q, MarkAllQARead, 12),
        RNX_EXPECTED_SLOT(Q, IsWebinarAttendee, 21), RNX_EXPECTED_SLOT(Q, GetOpenQuestionCount, 24),
        RNX_EXPECTED_SLOT(Q, GetUnreadCount, 27), RNX_EXPECTED_SLOT(Q, IsStreamConflict, 41),
    });
    // Two interfaces share this list; each row names its class, so the IKeloPollingDoc numbers
    // start again from that class's own zero.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxPollAPI, IsWebinarHost, 10), RNX_EXPECTED_SLOT(IRnxPollAPI, HasPollCapability, 13),
        RNX_EXPECTED_SLOT(IRnxPollAPI, GetPollingCount, 15), RNX_EXPECTED_SLOT(IRnxPollAPI, GetPollingByIndex, 16),
        RNX_EXPECTED_SLOT(IKeloPollingDoc, GetPollingID, 2), RNX_EXPECTED_SLOT(IKeloPollingDoc, GetPollingState, 3),
    });
}

} // namespace
