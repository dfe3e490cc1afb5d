// The meeting chat's operations sit at their slots of the core's interfaces.
#include "core/IKeloChatInWebinar.h"
#include "core/IKeloQAComponent.h"
#include "core/IRnxChatMessageItem.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "rnxlib/RnxTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Pins the core methods the meeting chat depends on to fixed slot numbers, so that a method which
// moves within its interface is noticed here first. Each test hands one table to
// rnxtest::expectSlots, and each row of it names an interface, a method and the slot expected for
// that method. The tables list only part of the interfaces, so gaps between the numbers are
// normal. The two tests share no state and can run in either order.
TEST(ChatCoreSlotTest, MeetingChatOperations)
{
    // Numbers count within one interface, so the same number may appear twice: 19 is
    // GetAttendeeChatPrivilege in IRnxConfStatus and IsChatDropboxEnabled in IRnxConfContext.
    // ChatFileTests.cpp uses several of these numbers bare, for instance 155 for an upload, 156
    // for a download, 158 and 159 for resume and cancel, and 242 for a shared file. A row that
    // changes here has to change there too.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, ConfCommand, 17),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, IsAttendeeChatAllowed, 28),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetChatMessageCount, 135),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetChatMessageIDAt, 136),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetChatMessageByID, 137),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, RefreshChattedAttendees, 139),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, SendChatMessage, 143),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, SendChatToAllPanelists, 144),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, SendChatToJID, 145),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, SetChatHeaderWords, 147),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetChatMessageInfo, 148),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, CanSaveChat, 151),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, UploadChatFile, 155),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, DownloadChatFile, 156),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, PauseChatFile, 157),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, ResumeChatFile, 158),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, CancelChatFile, 159),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, ShareFileToChat, 242),
        RNX_EXPECTED_SLOT(IRnxConfMgrAPI, GetInterpretationMgr, 243),
        RNX_EXPECTED_SLOT(IRnxConfStatus, SetAttendeeChatPrivilege, 18),
        RNX_EXPECTED_SLOT(IRnxConfStatus, GetAttendeeChatPrivilege, 19),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsSaveChatOff, 101),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsChatDropboxEnabled, 19),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsChatOneDriveEnabled, 23),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsChatGoogleDriveEnabled, 27),
        RNX_EXPECTED_SLOT(IRnxConfContext, IsChatBoxEnabled, 31),
        RNX_EXPECTED_SLOT(IKeloChatInWebinar, GetChattedAttendeeCount, 4),
        RNX_EXPECTED_SLOT(IKeloChatInWebinar, GetChattedAttendees, 5),
        RNX_EXPECTED_SLOT(IKeloChatInWebinar, GetUserIDByJID, 6),
        RNX_EXPECTED_SLOT(IKeloChatInWebinar, GetAttendeeName, 7),
        RNX_EXPECTED_SLOT(IKeloQAComponent, IsAttendeeInMeeting, 36),
        RNX_EXPECTED_SLOT(IKeloQAComponent, GetChatSendFailureAction, 42),
    });
}

// The item is what the core hands out for one message, and its slots start at 0. Slots 4 and 21
// have no row, so this test says nothing about them.
TEST(ChatCoreSlotTest, ChatMessageItem)
{
    // Where slots follow the order of declaration, a method put in ahead of GetTime would move it
    // from 11 to 12 and shift the rows after it by one as well.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetMessageID, 0),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetContent, 1),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, IsSelfSend, 2),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetMessageType, 3),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetSenderID, 5),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetReceiverID, 6),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetSenderJID, 7),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetReceiverJID, 8),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetSenderName, 9),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetReceiverName, 10),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetTime, 11),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, IsFileMessage, 12),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, IsDownloadFile, 13),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetFileURL, 14),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetFileName, 15),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetFileSize, 16),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetLocalFilePath, 17),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetFileTransferStatus, 18),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, IsDownloaded, 19),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, IsUploaded, 20),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, IsShareFile, 22),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetShareFileParam, 23),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetPublicDownloadLink, 24),
        RNX_EXPECTED_SLOT(IRnxChatMessageItem, GetFileID, 25),
    });
}

} // namespace
