// The interfaces the host and the core call by position keep their slot
// numbers: a misplaced placeholder would send every later call to the wrong
// operation.
#include "core/AsynReadGroupMemberUICallback.h"
#include "core/CommonAppUICallback.h"
#include "core/CrawlerUICallback.h"
#include "core/SearchMgrUICallBack.h"
#include "core/UnsupportMessageUICallBack.h"
#include "core/FileContentMgr.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICommonAppService.h"
#include "core/IMessageTemplate.h"
#include "core/IKeloPublicRoomSearch.h"
#include "core/IKeloPublicRoomSearchSink.h"
#include "core/IPrivateStickerMgr.h"
#include "core/PrivateStickerUICallBack.h"
#include "core/ISIPCallAPI.h"
#include "core/ISearchMgr.h"
#include "core/LinkCrawler.h"
#include "core/MessageInputRecords.h"
#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppSink.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/IKeloBuddy.h"
#include "core/IKeloBuddyGroup.h"
#include "core/IKeloChatSession.h"
#include "core/IKeloGroupMemberReader.h"
#include "core/IKeloUnsupportMessageService.h"
#include "core/IKeloGroup.h"
#include "core/IKeloMessage.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloPendingBuddyList.h"
#include "core/IKeloMessengerUI.h"
#include "core/IKeloSubscribeRequest.h"
#include "core/IKeloUserServiceSink.h"
#include "core/IRnxDeviceUIAPI.h"
#include "core/ISCVPTUserProfile.h"
#include "core/ICVUIProvider.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxMessageQueueClient.h"
#include "core/ISCVIMMessage.h"
#include "core/MainboardMessages.h"

#include "rnxlib/RnxTestSupport.h"
#include "simcore/SimCore.h"

#include <gtest/gtest.h>

namespace {

using rnxtest::VtableSlot;

// VtableSlot is given a pointer to a virtual member and its result is compared with the position a
// caller uses, so this test needs no client object and calls none of the methods. Virtuals take
// their slots in declaration order, which is why the unlisted slots 5 and 6 still matter: drop
// either one and QueryInterface moves from 7 to 6. A method named here must not be overloaded,
// because its bare address would then be ambiguous.
TEST(CoreApiSlotTest, MessageQueueClient)
{
    // The number in a reserved name is the slot it fills. A placeholder that drifts therefore
    // disagrees with its own name as well as with this check, and a deliberate move has to change
    // the name, the number here and the order in the interface together.
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::reserved2), 2u);
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::HandleMessage), 3u);
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::GetClientName), 4u);
    EXPECT_EQ(VtableSlot(&Rnx::IRnxMessageQueueClient::QueryInterface), 7u);
}

// Slot 7 has no row, but ShowUI at 6 and reserved8 at 8 leave room for exactly one virtual between
// them. A second one there would push reserved8 to 9 and fail the last row while the other rows
// still pass.
TEST(CoreApiSlotTest, UIProvider)
{
    // Pairs a measured slot with the number it must have. Both members are size_t, so the
    // comparison never mixes signed and unsigned values. Brace initialization refuses narrowing,
    // and plain literals such as 2 are accepted because they are constants that fit.
    struct Case {
        size_t slot;
        size_t expected;
    };
    // The braced list becomes a std::initializer_list whose elements last until the loop ends, so
    // taking each one by reference is sound. The check adds no label, but the expected number
    // differs in every row, so the number printed on failure is enough to tell which method moved.
    for (const Case& c : {Case{VtableSlot(&Rnx::ICVUIProvider::reserved2), 2},
                          Case{VtableSlot(&Rnx::ICVUIProvider::CreateUI), 3},
                          Case{VtableSlot(&Rnx::ICVUIProvider::StopUI), 4},
                          Case{VtableSlot(&Rnx::ICVUIProvider::reserved5), 5},
                          Case{VtableSlot(&Rnx::ICVUIProvider::ShowUI), 6},
                          Case{VtableSlot(&Rnx::ICVUIProvider::reserved8), 8}})
        EXPECT_EQ(c.slot, c.expected);
}

// These numbers count from the start of each base's own table, not from the start of ICVPTAppAPI.
// That is why GetCallStatus is 0 although ICVPTCallAPI is the third base in declaration order. A
// virtual added to ICVPTAppHelperAPI moves the later rows of that class and leaves the
// ICVPTCallAPI and ICVPTAccountAPI checks untouched.
TEST(CoreApiSlotTest, AppInterfaceBaseOne)
{
    // The u suffix keeps the literal unsigned like the slot; a plain int compared inside EXPECT_EQ
    // can draw a sign-compare warning.
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::RegisterAppSink), 8u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::GetMeetingHelper), 9u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::GetFBAuthHelper), 35u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::GetUserProfile), 36u);
    // reserved37 and reserved113 mark the ends of a stretch of 77 slots (113 - 37 + 1). The
    // stretch is not made of placeholders alone, since NeedDoAutoLogin sits inside it at 67. A
    // method that gets a real name in there must replace the placeholder of its number; declaring
    // it next to the placeholder would turn 113 into 114.
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::reserved37), 37u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::reserved113), 113u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::EnergizeIdleProcess), 114u);
    // The checks need not follow slot order. This one cuts the long stretch in two: if reserved37
    // holds and this reads 68, the extra entry lies between slots 38 and 67; if this holds and
    // reserved113 is wrong, it lies between 68 and 113.
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::NeedDoAutoLogin), 67u);
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::GetMyUid), 208u);
    // The highest slot checked for ICVPTAppHelperAPI, so it holds the count of the 219 entries
    // before it, 0 to 218. GetMyUid at 208 narrows a failure here: if that one is right, the
    // change is in slots 209 to 219.
    EXPECT_EQ(VtableSlot(&ICVPTAppHelperAPI::reserved219), 219u);
    EXPECT_EQ(VtableSlot(&ICVPTCallAPI::GetCallStatus), 0u);
    // The only check on this base. One entry lost anywhere before it makes it read 54, one added
    // makes it read 56, so it shows that the count is off but not where.
    EXPECT_EQ(VtableSlot(&ICVPTAccountAPI::reserved55), 55u);
}

// A call through one of the bases first moves the pointer to that base's part of the object and
// then indexes the table found there. Correct slot numbers are therefore not enough; the parts
// must also lie at the offsets the caller uses. Offsets can only be read from a real object, which
// SimCore supplies. On a 64-bit target the seven expected offsets are 0, 8, 16, 24, 32, 40 and 48.
TEST(CoreApiSlotTest, AppInterfaceHasSevenDistinctBases)
{
    // Each base has its own table, in declaration order.
    simcore::SimCore core;
    // The pointer comes from core, so core has to stay in scope until the last check. A null
    // pointer would not slip through: static_cast turns null into null for every base, so the
    // first check would pass but each gap in the loop would be 0 instead of the size of a pointer.
    ICVPTAppAPI* probe = core.appAPI();
    const char* self = reinterpret_cast<const char*>(probe);
    // The static_cast does the real work, because converting to a base moves the pointer to that
    // base's part of the object. The outer reinterpret_cast only changes the type so that
    // addresses can be subtracted in bytes. Casting probe straight to a base type with
    // reinterpret_cast would leave every entry equal to self. The entries must stay in the order
    // in which ICVPTAppAPI declares its bases, since the loop compares neighbours.
    const char* bases[] = {
        reinterpret_cast<const char*>(static_cast<ICVPTAppHelperAPI*>(probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTUICommandLogAPI*>(probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTCallAPI*>(probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTAppBase4API*>(probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTRoomSystemAPI*>(probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTAccountAPI*>(probe)),
        reinterpret_cast<const char*>(static_cast<ICVPTAppBase7API*>(probe)),
    };
    // The first base shares the address of the whole object, so an ICVPTAppAPI pointer also serves
    // as an ICVPTAppHelperAPI pointer with no adjustment. Declaring another base with its own
    // table ahead of it would move ICVPTAppHelperAPI away from offset 0 and fail here.
    EXPECT_EQ(bases[0], self);
    // Starts at 1 because each step looks back at the base before it, so seven entries give six
    // gaps. A gap of one pointer leaves room for the earlier base's table pointer and nothing
    // else; a data member in that base would widen the gap. The size of the last base is not
    // measured. The message counts bases from one, so a failure at i == 1 is reported as "base 2".
    for (size_t i = 1; i < std::size(bases); ++i)
        EXPECT_EQ(bases[i] - bases[i - 1], static_cast<ptrdiff_t>(sizeof(void*))) << "base " << i + 1;
}

// This table mixes getters on ICVPTAppHelperAPI, the interfaces those getters are named after, and
// callback classes such as IKeloMessengerUI. Every row is measured against the class it names, so
// rows may stand in any order, as GetSearchMgr at 31 after NotifyNetworkState at 155 shows. When a
// getter and the methods of its interface both have rows, check the getter first: a wrong getter
// slot spoils every call that follows it.
TEST(CoreApiSlotTest, MessengerContactsAndPresence)
{
    // IMessageTemplateMessage, IMessageTemplateSelect, IMessageTemplateFields,
    // IMessageTemplateAttachments, IMessageTemplateActions and IMessageTemplateSubBody all have
    // their lowest row at 3, right behind the slots 0 to 2 checked for IMessageTemplateBase. A
    // virtual added to that base pushes up the own methods of every class derived from it, so one
    // small edit there can fail many rows at once. The parts they are built from, such as
    // IMessageTemplateFieldItem and IMessageTemplateTextStyle, count from 0 by themselves.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetMessenger, 20),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetFileContentMgr, 21),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetLinkCrawler, 27),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetGroupMemberReader, 28),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetUnsupportMessageService, 30),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, NotifyNetworkState, 155),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetSearchMgr, 31),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, IsFileTransferDisabled, 186),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetPrivacyConsent, 187),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetMarketplaceURL, 202),
        RNX_EXPECTED_SLOT(FileContentMgr, GetShowContentsOption, 2),
        RNX_EXPECTED_SLOT(IKeloMessenger, RegisterUISink, 0),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsConnectionGood, 4),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsStreamConflict, 8),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsForceSignout, 9),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetPresence, 11),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetMyPresenceStatus, 13),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddiesPresence, 14),
        RNX_EXPECTED_SLOT(IKeloMessenger, SubBuddyTempPresence, 16),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetAddBuddyEmail, 26),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchSessionLastMessageCtx, 120),
        RNX_EXPECTED_SLOT(IKeloMessenger, ReleaseMessageExtension, 173),
        RNX_EXPECTED_SLOT(IKeloMessenger, InsertSystemMessage, 180),
        RNX_EXPECTED_SLOT(IKeloMessenger, FTDownload, 186),
        RNX_EXPECTED_SLOT(IKeloMessenger, FTPause, 189),
        RNX_EXPECTED_SLOT(IKeloMessenger, FTResume, 190),
        RNX_EXPECTED_SLOT(IKeloMessenger, FTCancel, 191),
        RNX_EXPECTED_SLOT(IKeloMessenger, SendMessage, 232),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetPrivateStickerMgr, 23),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetCommonAppService, 29),
        RNX_EXPECTED_SLOT(LinkCrawler, RegisterUISink, 2),
        RNX_EXPECTED_SLOT(IKeloGroupMemberReader, RegisterUISink, 2),
        RNX_EXPECTED_SLOT(IKeloUnsupportMessageService, RegisterUISink, 3),
        RNX_EXPECTED_SLOT(ICommonAppService, RegisterUISink, 10),
        RNX_EXPECTED_SLOT(ICommonAppService, GetMessageTemplate, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplate, GetHead, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplate, GetBody, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplate, IsUnsupported, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplate, GetSettings, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplate, IsOnlyVisibleToMe, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSettings, IsSplitSideBar, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSettings, GetSideBarColor, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateHead, GetText, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateHead, GetStyle, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateHead, GetSubHead, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateHead, GetMarkdownTexts, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubHead, GetText, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubHead, GetStyle, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubHead, GetMarkdownTexts, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateTextStyle, GetColor, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateTextStyle, GetBold, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateTextStyle, GetItalic, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateBody, GetBodyItems, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateBase, GetKind, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateBase, GetFallback, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateBase, IsSupported, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateMessage, GetText, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateMessage, GetStyle, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateMessage, GetLink, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateMessage, GetEditable, 7),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateMessage, GetEventID, 8),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateMessage, GetMarkdownTexts, 10),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSelect, GetText, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSelect, GetStyle, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSelect, GetSelectItems, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSelect, GetSelectedItems, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSelect, GetEventID, 7),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFields, GetEventID, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFields, GetFieldItems, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetKey, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetText, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetIsName, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetStyle, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetLink, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetEditable, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetIsShort, 9),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateFieldItem, GetMarkdownTexts, 10),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateAttachments, GetResourceURL, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateAttachments, GetImageURL, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateAttachments, GetExtension, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateAttachments, GetSize, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateAttachments, GetInfo, 7),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateAttachmentInfo, GetTitle, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateAttachmentInfo, GetDescription, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateLabel, GetText, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateLabel, GetStyle, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateActions, GetLimit, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateActions, GetEventID, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateActions, GetActionItems, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateActionItem, GetText, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateActionItem, GetValue, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateActionItem, GetStyle, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubBody, GetBarColor, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubBody, GetFooter, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubBody, GetIconURL, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubBody, GetTime, 7),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubBody, GetBodyItems, 8),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IMessageTemplateSubBody, GetMarkdownTexts, 9),
        RNX_EXPECTED_SLOT(ISearchMgr, RegisterUISink, 11),
        RNX_EXPECTED_SLOT(IPrivateStickerMgr, SetUISink, 2),
        RNX_EXPECTED_SLOT(IPrivateStickerMgr, GetAllStickers, 3),
        RNX_EXPECTED_SLOT(IPrivateStickerMgr, UploadAndMakeSticker, 4),
        RNX_EXPECTED_SLOT(IPrivateStickerMgr, MakePrivateSticker, 5),
        RNX_EXPECTED_SLOT(IPrivateStickerMgr, DiscardSticker, 6),
        RNX_EXPECTED_SLOT(IPrivateStickerMgr, DownloadSticker, 7),
        RNX_EXPECTED_SLOT(IPrivateStickerMgr, SendSticker, 9),
        RNX_EXPECTED_SLOT(ns_kelo_messager::PrivateStickerUICallBack, OnNewStickerUploaded, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::PrivateStickerUICallBack, OnMakePrivateSticker, 3),
        RNX_EXPECTED_SLOT(ns_kelo_messager::PrivateStickerUICallBack, OnDiscardPrivateSticker, 4),
        RNX_EXPECTED_SLOT(ns_kelo_messager::PrivateStickerUICallBack, OnSendPrivateSticker, 5),
        RNX_EXPECTED_SLOT(ns_kelo_messager::PrivateStickerUICallBack, OnPrivateStickersUpdated, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::PrivateStickerUICallBack, OnStickerDownloaded, 7),
        RNX_EXPECTED_SLOT(ns_kelo_messager::PrivateStickerUICallBack, OnSendStickerMsgAppended, 8),
        RNX_EXPECTED_SLOT(IKeloPublicRoomSearch, SetSearchSink, 0),
        RNX_EXPECTED_SLOT(IKeloPublicRoomSearch, Search, 1),
        RNX_EXPECTED_SLOT(IKeloPublicRoomSearch, GetNextPage, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloPublicRoomSearchSink, OnSearchResult, 0),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloPublicRoomSearchSink, OnJoinRoomResult, 1),
        RNX_EXPECTED_SLOT(ns_kelo_messager::AsynReadGroupMemberUICallback, OnGroupMembersRead, 2),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddyCount, 28),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddyByJid, 30),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetJidsByEmail, 35),
        RNX_EXPECTED_SLOT(IKeloMessenger, RemoveBuddy, 50),
        RNX_EXPECTED_SLOT(IKeloMessenger, CanRemoveBuddy, 51),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsMyContact, 54),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsKeloRoomContact, 59),
        RNX_EXPECTED_SLOT(IKeloMessenger, RefreshBuddyVCards, 61),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetCompanyBuddies, 66),
        RNX_EXPECTED_SLOT(IKeloMessenger, HasIdleInMinutes, 3),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionDataFolder, 10),
        RNX_EXPECTED_SLOT(IKeloMessenger, RefreshGroupInfo, 108),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionCount, 111),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionAt, 112),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionByID, 114),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetMarkedUnreadMessageCount, 118),
        RNX_EXPECTED_SLOT(IKeloMessenger, DeleteSession, 119),
        RNX_EXPECTED_SLOT(IKeloMessenger, AddBuddy, 39),
        RNX_EXPECTED_SLOT(IKeloMessenger, RemoveBuddyFromGroup, 42),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsGroupMemberHidden, 143),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetGroupMemberHidden, 144),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsSessionBlocked, 147),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsSessionStarred, 163),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetSessionStarred, 164),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetAllRequestAsRead, 202),
        RNX_EXPECTED_SLOT(IKeloMessenger, SyncAllSubscribeRequestsAsRead, 235),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBlockAllMessageNotifications, 150),
        RNX_EXPECTED_SLOT(IKeloMessenger, NotifyLeaveMeeting, 181),
        RNX_EXPECTED_SLOT(IKeloMessenger, StartGroupMeeting, 183),
        RNX_EXPECTED_SLOT(IKeloMessenger, ClearAllMessages, 185),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsSysNotificationHided, 204),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetIMChatOption, 208),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetLocalStoragePolicy, 210),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetScreenCaptureOption, 213),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetAddContactOption, 215),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetAccountChatOption, 218),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetDefaultChatTabOption, 220),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetFileTransferReceiverOption, 223),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetE2EAutoLogoutMinutes, 227),
        RNX_EXPECTED_SLOT(IKeloMessenger, QuerySessionState, 229),
        RNX_EXPECTED_SLOT(IKeloMessenger, TryDecodeMessage, 231),
        RNX_EXPECTED_SLOT(IKeloMessenger, GoToOffline, 252),
        RNX_EXPECTED_SLOT(IKeloMessenger, ResumeFromOffline, 253),
        RNX_EXPECTED_SLOT(IKeloMessenger, HasUpOrDownloadingFileRequest, 261),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsRealSameOrgWithJid, 262),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSendErrorMessages, 275),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetCloudPhoneInfo, 3),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetPresence, 11),
        RNX_EXPECTED_SLOT(IKeloBuddy, IsMobileOnline, 14),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetLocalBigPicturePath, 22),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetE2EAbility, 24),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetLastMatchScore, 30),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetRobotCmdPrefix, 33),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetStatusText, 40),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetRoomDeviceInfo, 44),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetBuddyType, 47),
        RNX_EXPECTED_SLOT(IKeloBuddyCloudPhone, GetCompanyNumber, 2),
        RNX_EXPECTED_SLOT(IKeloBuddyGroup, GetID, 0),
        RNX_EXPECTED_SLOT(IKeloBuddyGroup, GetXmppID, 2),
        RNX_EXPECTED_SLOT(IKeloBuddyGroup, GetBuddyAt, 6),
        RNX_EXPECTED_SLOT(IKeloBuddyGroup, CanEdit, 7),
        RNX_EXPECTED_SLOT(IKeloSubscribeRequest, GetIndex, 0),
        RNX_EXPECTED_SLOT(IKeloSubscribeRequest, GetTimeStamp, 5),
        RNX_EXPECTED_SLOT(IKeloSubscribeRequest, IsRead, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnConnectReturn, 2),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnBuddyInfoUpdated, 6),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnBuddyPresenceUpdated, 10),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnChatSessionListUpdated, 51),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnSessionsMarkUnreadUpdated, 54),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, reserved57, 57),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnSignedInDevicesChanged69, 69),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnMessageSentConfirm, 70),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnMessageReceived, 76),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnCallMessageReceived, 79),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnCallInvitationReceived, 82),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnHistoryMessagesBack, 120),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnMessageRecalled, 130),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnGiphyDownloaded, 139),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnChatNotAllowed, 145),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnOpenLink, 158),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnFileAttachInfoUpdate, 159),
        // 160 and 161 are the destructor pair.
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, reserved162, 162),
        RNX_EXPECTED_SLOT(ns_kelo_messager::IKeloMessengerUI, OnAvailableAlertCheck, 182),
    });
}

// Some rows repeat the contacts and presence test, such as RefreshGroupInfo at 108,
// SetAllRequestAsRead at 202 and OnAvailableAlertCheck at 182. When a slot is moved on purpose,
// both rows have to change, or one of the two tests keeps failing. IKeloPublicRoomSearch is the
// opposite case: its slots 0 to 2 are checked there and 4, 6, 8 and 9 here, so both tests are
// needed to see that interface.
TEST(CoreApiSlotTest, MessengerGroupsContactRequestsAndBlocking)
{
    using UI = ns_kelo_messager::IKeloMessengerUI;
    // A number at the end of a callback name keeps apart methods that would otherwise share one
    // name: OnGroupInfoUpdated is at 48, OnGroupInfoUpdated52 at 52 and OnGroupInfoUpdated174 at
    // 174. If they were overloads, the plain name would stand for three methods and its address
    // could not be taken without a cast. Within IKeloMessengerUI the number equals the slot, so a
    // renumbered callback needs a new name too.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IKeloMessenger, AddBuddyByEmail, 40),
        RNX_EXPECTED_SLOT(IKeloMessenger, AddSameOrgBuddy, 41),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetPendingBuddyList, 47),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetPublicRoomSearch, 48),
        RNX_EXPECTED_SLOT(IKeloMessenger, AckBuddySubscribe, 49),
        RNX_EXPECTED_SLOT(IKeloMessenger, RefreshBuddyBigPicture, 62),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddyGroupCount, 76),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddyGroupByXmppID, 79),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetFavoriteBuddyGroup, 82),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddyGroupByType, 83),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsLargeGroup, 86),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetRoomDevices, 87),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetGroupAt, 89),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetGroupByID, 90),
        RNX_EXPECTED_SLOT(IKeloMessenger, CheckGroupNameIsExist, 93),
        RNX_EXPECTED_SLOT(IKeloMessenger, MakeGroup, 94),
        RNX_EXPECTED_SLOT(IKeloMessenger, DeleteGroup, 96),
        RNX_EXPECTED_SLOT(IKeloMessenger, AddBuddiesToGroup, 98),
        RNX_EXPECTED_SLOT(IKeloMessenger, RemoveBuddiesFromGroup, 100),
        RNX_EXPECTED_SLOT(IKeloMessenger, AssignGroupAdminsV2, 103),
        RNX_EXPECTED_SLOT(IKeloMessenger, ModifyGroupProperty, 106),
        RNX_EXPECTED_SLOT(IKeloMessenger, RefreshBuddyChatAvailable, 107),
        RNX_EXPECTED_SLOT(IKeloMessenger, RefreshGroupInfo, 108),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsBuddyChatAvailable, 109),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsGroupExpanded, 135),
        RNX_EXPECTED_SLOT(IKeloMessenger, ExpandGroupChat, 140),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetSaveGroupToContacts, 154),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBlockedUsers, 165),
        RNX_EXPECTED_SLOT(IKeloMessenger, UnblockUsers, 168),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetSignature, 170),
        RNX_EXPECTED_SLOT(IKeloMessenger, RequestUserProfile, 171),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetUnreadRequestCount, 197),
        RNX_EXPECTED_SLOT(IKeloMessenger, DeleteSubscribeRequest, 201),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetAllRequestAsRead, 202),
        RNX_EXPECTED_SLOT(IKeloMessenger, CreateCustomBuddyGroup, 255),
        RNX_EXPECTED_SLOT(IKeloMessenger, MoveBuddiesToCustomGroup, 260),
        RNX_EXPECTED_SLOT(IKeloMessenger, HasUpOrDownloadingFileRequest, 261),
        RNX_EXPECTED_SLOT(IKeloBuddy, IsSipNumberMatched, 41),
        RNX_EXPECTED_SLOT(IKeloBuddy, GetAccountStatus, 42),
        RNX_EXPECTED_SLOT(IKeloPendingBuddyList, GetBuddyAt, 1),
        RNX_EXPECTED_SLOT(IKeloPublicRoomSearch, GetResultCount, 4),
        RNX_EXPECTED_SLOT(IKeloPublicRoomSearch, GetSearchKey, 6),
        RNX_EXPECTED_SLOT(IKeloPublicRoomSearch, IsBusy, 8),
        RNX_EXPECTED_SLOT(IKeloPublicRoomSearch, JoinRoom, 9),
        RNX_EXPECTED_SLOT(UI, OnAddBuddyRequestSent, 37),
        RNX_EXPECTED_SLOT(UI, OnGroupCreated, 38),
        RNX_EXPECTED_SLOT(UI, OnGroupModified, 41),
        RNX_EXPECTED_SLOT(UI, OnGroupDisbanded, 46),
        RNX_EXPECTED_SLOT(UI, OnGroupInfoUpdated, 48),
        RNX_EXPECTED_SLOT(UI, OnChatSessionListUpdated, 51),
        RNX_EXPECTED_SLOT(UI, OnGroupInfoUpdated52, 52),
        RNX_EXPECTED_SLOT(UI, OnSessionUnreadCountReset, 53),
        RNX_EXPECTED_SLOT(UI, OnPublicRoomSearchResult, 164),
        RNX_EXPECTED_SLOT(UI, OnPublicRoomJoined, 165),
        RNX_EXPECTED_SLOT(UI, OnGroupInfoUpdated174, 174),
        RNX_EXPECTED_SLOT(UI, OnAvailableAlertCheck, 182),
    });
}

// SearchBuddyByKeyV2 comes before SearchBuddyByKey, at 44 and 45, so a V2 ending says nothing
// about the order in the table. Exchanging the two would keep the table's length, and every later
// row would still pass; only these two rows would report it. That is why methods with close names
// each get a row of their own instead of relying on a later one.
TEST(CoreApiSlotTest, MessengerPeopleAndAvailabilityAlerts)
{
    using UI = ns_kelo_messager::IKeloMessengerUI;
    // The UI rows here all lie below the destructor pair that IKeloMessengerUI keeps at 160 and
    // 161. Moving the destructor to the top of the class would therefore push every one of them up
    // by two, OnMyPresenceChanged from 3 to 5 for example, while the callbacks from 162 on would
    // stay where they are. Passing rows above 161 do not prove that the lower part is in place.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IKeloMessenger, GetContactsPresenceV2, 17),
        RNX_EXPECTED_SLOT(IKeloMessenger, SubscribeContactsPresenceV2, 19),
        RNX_EXPECTED_SLOT(IKeloMessenger, SubscribeContactsPresenceItems, 20),
        RNX_EXPECTED_SLOT(IKeloMessenger, UnsubscribeContactsPresence, 21),
        RNX_EXPECTED_SLOT(IKeloMessenger, CanSubscribePresenceAlert, 38),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchBuddy, 43),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchBuddyByKeyV2, 44),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchBuddyByKey, 45),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddySearchData, 46),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchBuddyJidsWithLimit, 64),
        RNX_EXPECTED_SLOT(IKeloMessenger, SortBuddies, 71),
        RNX_EXPECTED_SLOT(IKeloMessenger, SortSessionsByKeyAndMsgTime, 74),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchLocalChannels, 133),
        RNX_EXPECTED_SLOT(IKeloMessenger, AddAvailableAlertBuddy, 264),
        RNX_EXPECTED_SLOT(IKeloMessenger, RemoveAvailableAlertBuddy, 265),
        RNX_EXPECTED_SLOT(IKeloMessenger, QueryAvailableAlertBuddyAll, 266),
        RNX_EXPECTED_SLOT(UI, OnMyPresenceChanged, 3),
        RNX_EXPECTED_SLOT(UI, OnBuddyInfoUpdated7, 7),
        RNX_EXPECTED_SLOT(UI, OnLargeBuddyInfoUpdated, 8),
        RNX_EXPECTED_SLOT(UI, OnBuddyGroupsRemoved, 9),
        RNX_EXPECTED_SLOT(UI, OnBuddyGroupAdded, 11),
        RNX_EXPECTED_SLOT(UI, OnBuddyGroupMembersRemoved, 14),
        RNX_EXPECTED_SLOT(UI, OnBuddyGroupsReloaded, 16),
        RNX_EXPECTED_SLOT(UI, OnBuddyJoinedGroups, 17),
        RNX_EXPECTED_SLOT(UI, OnBuddiesPresenceUpdated21, 21),
        RNX_EXPECTED_SLOT(UI, OnRemoveBuddyResult, 24),
        RNX_EXPECTED_SLOT(UI, OnSearchBuddy, 25),
        RNX_EXPECTED_SLOT(UI, OnSearchBuddyByKeyV2, 27),
        RNX_EXPECTED_SLOT(UI, reserved30, 30),
        RNX_EXPECTED_SLOT(UI, OnSubscribeRequest, 31),
        RNX_EXPECTED_SLOT(UI, OnSubscribeRequestUpdated, 35),
        RNX_EXPECTED_SLOT(UI, OnAddBuddyRequestSent, 37),
        RNX_EXPECTED_SLOT(UI, OnGroupRenamed, 39),
        RNX_EXPECTED_SLOT(UI, OnBuddyInfoUpdated128, 128),
        RNX_EXPECTED_SLOT(UI, OnBuddyAccountStateChanged, 129),
        RNX_EXPECTED_SLOT(UI, OnBlockUsersUpdated, 133),
        RNX_EXPECTED_SLOT(UI, OnProfileFetched, 136),
        RNX_EXPECTED_SLOT(UI, OnCustomGroupCallback, 148),
        RNX_EXPECTED_SLOT(UI, OnCustomGroupNotify, 150),
        RNX_EXPECTED_SLOT(UI, OnAvailableAlertSetReady, 151),
        RNX_EXPECTED_SLOT(UI, OnBuddyChanged, 155),
    });
}

// FileContentMgr is covered without a gap from 10 to 23, fourteen rows, so any two methods
// changing places in that run are caught directly. Its slot 2 is checked in the contacts and
// presence test, while 3 and 7 to 9 have no row and are held only by the count up to QueryAllFiles
// at 10. IKeloShareActionList and IKeloShareAction are small interfaces that start at 0.
TEST(CoreApiSlotTest, WebFilesConversationListsAndStars)
{
    using UI = ns_kelo_messager::IKeloMessengerUI;
    // IKeloFileInterface is shared with the messages test, which adds slots 20 and 41 to the ones
    // here. Read together they narrow down a shift: an entry added between 30 and 41 leaves the
    // rows up to GetLocalFileState at 29 right, and makes 41 there and 42 and 43 here read one too
    // high. GetOwner at 18 stands in both tables and has to be changed in both.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(FileContentMgr, QuerySessionFiles, 4),
        RNX_EXPECTED_SLOT(FileContentMgr, QuerySessionImages, 5),
        RNX_EXPECTED_SLOT(FileContentMgr, QueryOwnerFiles, 6),
        RNX_EXPECTED_SLOT(FileContentMgr, QueryAllFiles, 10),
        RNX_EXPECTED_SLOT(FileContentMgr, QueryAllImages, 11),
        RNX_EXPECTED_SLOT(FileContentMgr, GetFileByMessage, 12),
        RNX_EXPECTED_SLOT(FileContentMgr, GetFileByWebFileID, 13),
        RNX_EXPECTED_SLOT(FileContentMgr, ReleaseFile, 14),
        RNX_EXPECTED_SLOT(FileContentMgr, UploadFile, 15),
        RNX_EXPECTED_SLOT(FileContentMgr, CancelFileRequest, 16),
        RNX_EXPECTED_SLOT(FileContentMgr, DownloadFile, 17),
        RNX_EXPECTED_SLOT(FileContentMgr, DownloadPreview, 18),
        RNX_EXPECTED_SLOT(FileContentMgr, DeleteFile, 19),
        RNX_EXPECTED_SLOT(FileContentMgr, ForwardFileMessage, 20),
        RNX_EXPECTED_SLOT(FileContentMgr, ShareFile, 21),
        RNX_EXPECTED_SLOT(FileContentMgr, UnshareFile, 22),
        RNX_EXPECTED_SLOT(FileContentMgr, RenameFile, 23),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetOwner, 18),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetFileName, 21),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetFileTime, 22),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetWebFileID, 24),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetFileSize, 25),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetFileLocalPath, 26),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetShareActionList, 27),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetFilePreviewPath, 28),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetLocalFileState, 29),
        RNX_EXPECTED_SLOT(IKeloShareActionList, GetCount, 0),
        RNX_EXPECTED_SLOT(IKeloShareActionList, GetShareActions, 1),
        RNX_EXPECTED_SLOT(IKeloShareAction, GetShareTime, 0),
        RNX_EXPECTED_SLOT(IKeloShareAction, GetSharee, 1),
        RNX_EXPECTED_SLOT(IKeloShareAction, GetWebFileID, 2),
        RNX_EXPECTED_SLOT(IKeloFileInterface, IsScreenShot, 42),
        RNX_EXPECTED_SLOT(IKeloFileInterface, IsDeletePending, 43),
        RNX_EXPECTED_SLOT(IKeloBuddyGroup, ContainsBuddy, 9),
        RNX_EXPECTED_SLOT(IKeloMessenger, SortSessionsForDisplay, 72),
        RNX_EXPECTED_SLOT(IKeloMessenger, SortLastOpenedSessions, 73),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetBuddyGroupByType, 83),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionCount, 111),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionAt, 112),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetAllStarredMessages, 124),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetStarredMessagesInSession, 125),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsMessageStarred, 126),
        RNX_EXPECTED_SLOT(IKeloMessenger, HasEverStarredMessage, 127),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsMyNotesEverUsed, 128),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetLastOpenedSessions, 155),
        RNX_EXPECTED_SLOT(IKeloMessenger, CleanupLastOpenedSessions, 156),
        RNX_EXPECTED_SLOT(IKeloMessenger, SetLastOpenedSession, 158),
        RNX_EXPECTED_SLOT(IKeloMessenger, SyncStarredMessages, 160),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetStarredSessions, 161),
        RNX_EXPECTED_SLOT(IKeloMessenger, IsSessionStarred, 163),
        RNX_EXPECTED_SLOT(IKeloMessenger, DownloadFileByUrl, 192),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetFileIntegrationShareList, 267),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetFileIntegrationOpenUrl, 268),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetIntegrationFileManagerList, 269),
        RNX_EXPECTED_SLOT(IKeloMessenger, SaveOrOpenIntegrationFile, 270),
        RNX_EXPECTED_SLOT(UI, OnMessageFileDownloaded, 71),
        RNX_EXPECTED_SLOT(UI, OnMessageFilesDownloaded, 73),
        RNX_EXPECTED_SLOT(UI, OnMessageFileSent, 84),
        RNX_EXPECTED_SLOT(UI, OnMessageFileProgress, 85),
        RNX_EXPECTED_SLOT(UI, OnWebFileDownloadProgress, 87),
        RNX_EXPECTED_SLOT(UI, OnUploadFileProgress, 89),
        RNX_EXPECTED_SLOT(UI, OnWebFileDownloadTimeout, 92),
        RNX_EXPECTED_SLOT(UI, OnDownloadFileByUrlDone, 95),
        RNX_EXPECTED_SLOT(UI, OnWebFileShared, 97),
        RNX_EXPECTED_SLOT(UI, OnWebFileUnshared, 99),
        RNX_EXPECTED_SLOT(UI, OnQueryFilesBack, 103),
        RNX_EXPECTED_SLOT(UI, OnSessionQueryFilesBack, 104),
        RNX_EXPECTED_SLOT(UI, OnQueryImagesBack, 105),
        RNX_EXPECTED_SLOT(UI, OnWebFileRenamed, 107),
        RNX_EXPECTED_SLOT(UI, OnNewPersonalFile, 110),
        RNX_EXPECTED_SLOT(UI, OnFileAction, 112),
        RNX_EXPECTED_SLOT(UI, OnCodeSnippetEdited, 113),
        RNX_EXPECTED_SLOT(UI, reserved114, 114),
        RNX_EXPECTED_SLOT(UI, OnFileAttachInfoUpdate, 159),
    });
}

// The same callback name can stand in two classes at unrelated slots. The search callbacks fill
// 166 to 170 of IKeloMessengerUI and 2 to 6 of SearchMgrUICallBack, but in a different order:
// OnLocalMessageSearchBack is 167 and 5, OnLocalMessageContextBack is 168 and 3, OnFileSearchBack
// is 169 and 4. No fixed offset turns one number into the other, so neither class can be laid out
// by copying the order of the other.
TEST(CoreApiSlotTest, SearchesLinkPreviewsAndTheirCallbacks)
{
    using UI = ns_kelo_messager::IKeloMessengerUI;
    using Search = ns_kelo_messager::SearchMgrUICallBack;
    using Crawler = ns_im_crawler::CrawlerUICallback;
    using CommonApp = ns_kelo_messager::CommonAppUICallback;
    // The crawler callbacks do keep their order, 171 to 173 in IKeloMessengerUI against 2 to 4 in
    // CrawlerUICallback. OnCommonAppEditChanged180 takes its number from its slot in
    // IKeloMessengerUI, yet it is slot 6 in CommonAppUICallback, so a number in a callback name is
    // a guide only inside IKeloMessengerUI. The reserved0 and reserved4 rows keep the gaps in
    // CommonAppUICallback filled; without reserved4 the two edit callbacks would fall to 4 and 5.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(ISearchMgr, SearchMessages, 2),
        RNX_EXPECTED_SLOT(ISearchMgr, SearchLocalMessageContext, 3),
        RNX_EXPECTED_SLOT(ISearchMgr, SearchFiles, 6),
        RNX_EXPECTED_SLOT(ISearchMgr, SearchLocalMessages, 9),
        RNX_EXPECTED_SLOT(ISearchMgr, SearchLocalFiles, 10),
        RNX_EXPECTED_SLOT(ISearchMgr, RegisterUISink, 11),
        RNX_EXPECTED_SLOT(ISearchMgr, AddRecentSearch, 12),
        RNX_EXPECTED_SLOT(ISearchMgr, GetAllRecentSearch, 13),
        RNX_EXPECTED_SLOT(ISearchMgr, RemoveRecentSearch, 14),
        RNX_EXPECTED_SLOT(ISearchMgr, RemoveAllRecentSearch, 15),
        RNX_EXPECTED_SLOT(LinkCrawler, RegisterUISink, 2),
        RNX_EXPECTED_SLOT(LinkCrawler, CrawlLink, 3),
        RNX_EXPECTED_SLOT(LinkCrawler, GetLinkMetaInfo, 4),
        RNX_EXPECTED_SLOT(LinkCrawler, FuzzyGetLinkMetaInfo, 5),
        RNX_EXPECTED_SLOT(LinkCrawler, SendLinkMetaInfo, 6),
        RNX_EXPECTED_SLOT(LinkCrawler, DownloadLinkPreviewImage, 9),
        RNX_EXPECTED_SLOT(LinkCrawler, DownloadLinkPreviewFavicon, 10),
        RNX_EXPECTED_SLOT(IKeloMessenger, SearchMessageContext, 130),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetJumpToMessage, 131),
        RNX_EXPECTED_SLOT(UI, OnMessageContextBack, 118),
        RNX_EXPECTED_SLOT(UI, OnMessageSearchBack, 166),
        RNX_EXPECTED_SLOT(UI, OnLocalMessageSearchBack, 167),
        RNX_EXPECTED_SLOT(UI, OnLocalMessageContextBack, 168),
        RNX_EXPECTED_SLOT(UI, OnFileSearchBack, 169),
        RNX_EXPECTED_SLOT(UI, OnLocalFileSearchBack, 170),
        RNX_EXPECTED_SLOT(UI, OnCrawlLinkBack, 171),
        RNX_EXPECTED_SLOT(UI, OnLinkPreviewImageDownloaded, 172),
        RNX_EXPECTED_SLOT(UI, OnLinkPreviewFaviconDownloaded, 173),
        RNX_EXPECTED_SLOT(UI, OnUnsupportMessageRefresh, 175),
        RNX_EXPECTED_SLOT(UI, reserved176, 176),
        RNX_EXPECTED_SLOT(UI, OnCommonAppSelectionChanged, 178),
        RNX_EXPECTED_SLOT(UI, OnCommonAppEditChanged, 179),
        RNX_EXPECTED_SLOT(UI, OnCommonAppEditChanged180, 180),
        RNX_EXPECTED_SLOT(UI, reserved181, 181),
        RNX_EXPECTED_SLOT(Search, OnMessageSearchBack, 2),
        RNX_EXPECTED_SLOT(Search, OnLocalMessageContextBack, 3),
        RNX_EXPECTED_SLOT(Search, OnFileSearchBack, 4),
        RNX_EXPECTED_SLOT(Search, OnLocalMessageSearchBack, 5),
        RNX_EXPECTED_SLOT(Search, OnLocalFileSearchBack, 6),
        RNX_EXPECTED_SLOT(Crawler, OnCrawlLinkBack, 2),
        RNX_EXPECTED_SLOT(Crawler, OnLinkPreviewImageDownloaded, 3),
        RNX_EXPECTED_SLOT(Crawler, OnLinkPreviewFaviconDownloaded, 4),
        RNX_EXPECTED_SLOT(ns_unsupport_message::UnsupportMessageUICallBack, OnUnsupportMessageRefresh, 2),
        RNX_EXPECTED_SLOT(CommonApp, reserved0, 0),
        RNX_EXPECTED_SLOT(CommonApp, OnCommonAppSelectionChanged, 3),
        RNX_EXPECTED_SLOT(CommonApp, reserved4, 4),
        RNX_EXPECTED_SLOT(CommonApp, OnCommonAppEditChanged, 5),
        RNX_EXPECTED_SLOT(CommonApp, OnCommonAppEditChanged180, 6),
    });
}

// Methods that share a name across interfaces still have a number of their own in each:
// GetSessionID is 0 in IKeloChatSession and 3 in IKeloMessage, and GetBuddyAt is 6 in IKeloGroup
// but 1 in IKeloPendingBuddyList in an earlier test. When a row is copied from one interface to
// another, the class and the number have to change together, because a row with the wrong class
// still compiles if that class has a method of the same name.
TEST(CoreApiSlotTest, MessengerGroupsConversationsAndMessages)
{
    // IKeloMessage shows what one misplaced entry does. Slots 11 to 14 are IsUnread, SetAsRead,
    // IsPlayed and SetAsPlayed, so with one entry missing below 11 a caller that asks for IsUnread
    // by position would run SetAsRead instead. Nothing in a positional call carries the method's
    // name, so the mistake would not be noticed at the call itself. The rows for 12 and 14 stand
    // apart from those for 11 and 13, so look for both groups when editing this part.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(IKeloMessenger, GetGroupByID, 90),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionByID, 114),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetSessionByIDRaw, 115),
        RNX_EXPECTED_SLOT(IKeloMessenger, GetUnreadMessageCount, 116),
        RNX_EXPECTED_SLOT(IKeloGroup, GetGroupID, 0),
        RNX_EXPECTED_SLOT(IKeloGroup, GetGroupAdmins, 3),
        RNX_EXPECTED_SLOT(IKeloGroup, GetBuddyCount, 4),
        RNX_EXPECTED_SLOT(IKeloGroup, GetBuddyAt, 6),
        RNX_EXPECTED_SLOT(IKeloGroup, AmIInGroup, 8),
        RNX_EXPECTED_SLOT(IKeloGroup, IsNamedChannel, 22),
        RNX_EXPECTED_SLOT(IKeloGroup, IsChannel, 23),
        RNX_EXPECTED_SLOT(IKeloGroup, GetGroupFlag, 27),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetSessionID, 0),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetSessionBuddy, 2),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetLastMessage, 4),
        RNX_EXPECTED_SLOT(IKeloChatSession, CleanUnreadMessageCount, 9),
        RNX_EXPECTED_SLOT(IKeloChatSession, HasMoreMessagesAtServerSide, 11),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetMentionedList, 15),
        RNX_EXPECTED_SLOT(IKeloChatSession, HasUnreadMessageAtAll, 17),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetMessageByServerSideTime, 24),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetMessagesFromCache, 25),
        RNX_EXPECTED_SLOT(IKeloChatSession, ResendPendingE2EImageMessage, 30),
        RNX_EXPECTED_SLOT(IKeloChatSession, EditMessage, 34),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetNewestMessagesPage, 35),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetPrePageMessages, 37),
        RNX_EXPECTED_SLOT(IKeloChatSession, DeleteMessage, 40),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetMessageByIndex, 43),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetMessageByID, 44),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetMessageByServerTime, 46),
        RNX_EXPECTED_SLOT(IKeloChatSession, ContianMoreMessages, 48),
        RNX_EXPECTED_SLOT(IKeloChatSession, ClearSyncedFlag, 50),
        RNX_EXPECTED_SLOT(IKeloChatSession, HasAnyNewMessagesForReload, 53),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetDraftTime, 57),
        RNX_EXPECTED_SLOT(IKeloChatSession, SendAddonMessage, 58),
        RNX_EXPECTED_SLOT(IKeloChatSession, MarkMessageAsUnread, 60),
        RNX_EXPECTED_SLOT(IKeloChatSession, UnmarkUnreadMessageBySvrTime, 63),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetMarkedUnreadMessages, 66),
        RNX_EXPECTED_SLOT(IKeloChatSession, CancelMessagesRequest, 69),
        RNX_EXPECTED_SLOT(IKeloChatSession, StarMessage, 71),
        RNX_EXPECTED_SLOT(IKeloChatSession, GetLastMatchScore, 73),
        RNX_EXPECTED_SLOT(IKeloMessage, SetAsRead, 12),
        RNX_EXPECTED_SLOT(IKeloMessage, SetAsPlayed, 14),
        RNX_EXPECTED_SLOT(IKeloGroupMemberReader, ReadMembers, 3),
        RNX_EXPECTED_SLOT(IKeloGroupMemberReader, NeedSyncMembers, 7),
        RNX_EXPECTED_SLOT(IKeloUnsupportMessageService, SearchUnsupportMessage, 2),
        RNX_EXPECTED_SLOT(IKeloMessage, GetMessageID, 0),
        RNX_EXPECTED_SLOT(IKeloMessage, GetSessionID, 3),
        RNX_EXPECTED_SLOT(IKeloMessage, GetMessageState, 4),
        RNX_EXPECTED_SLOT(IKeloMessage, IsPending, 6),
        RNX_EXPECTED_SLOT(IKeloMessage, IsHistorySyncMessage, 9),
        RNX_EXPECTED_SLOT(IKeloMessage, IsUnread, 11),
        RNX_EXPECTED_SLOT(IKeloMessage, IsPlayed, 13),
        RNX_EXPECTED_SLOT(IKeloMessage, GetReceiverID, 15),
        RNX_EXPECTED_SLOT(IKeloMessage, GetSenderName, 17),
        RNX_EXPECTED_SLOT(IKeloMessage, GetTimeStamp, 19),
        RNX_EXPECTED_SLOT(IKeloMessage, GetEditTime, 22),
        RNX_EXPECTED_SLOT(IKeloMessage, GetBody, 23),
        RNX_EXPECTED_SLOT(IKeloMessage, GetAtList, 25),
        RNX_EXPECTED_SLOT(IKeloMessage, IsAtEveryone, 27),
        RNX_EXPECTED_SLOT(IKeloMessage, IsAtMe, 28),
        RNX_EXPECTED_SLOT(IKeloMessage, GetFileInterface, 33),
        RNX_EXPECTED_SLOT(IKeloMessage, GetPreviewPicState, 38),
        RNX_EXPECTED_SLOT(IKeloMessage, GetFileSizeAndName, 41),
        RNX_EXPECTED_SLOT(IKeloMessage, GetUploadProgress, 43),
        RNX_EXPECTED_SLOT(IKeloMessage, GetFileIntegration, 45),
        RNX_EXPECTED_SLOT(IKeloMessage, GetMessageExtension, 46),
        RNX_EXPECTED_SLOT(IKeloMessage, IsE2EMessage, 47),
        RNX_EXPECTED_SLOT(IKeloMessage, IsStickerMessage, 51),
        RNX_EXPECTED_SLOT(IKeloMessage, IsSupportedMessage, 54),
        RNX_EXPECTED_SLOT(IKeloMessage, IsNeedTriggerUpdate, 55),
        RNX_EXPECTED_SLOT(IKeloMessage, GetFilterType, 58),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetOwner, 18),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetFileTransferState, 20),
        RNX_EXPECTED_SLOT(IKeloFileInterface, GetFileIntegrationInfo, 41),
        RNX_EXPECTED_SLOT(ISCVIMMessage, GetFromScreenName, 1),
        RNX_EXPECTED_SLOT(ISCVIMMessage, GetMessageType, 5),
        RNX_EXPECTED_SLOT(ISCVIMMessage, SetMessageType, 11),
        RNX_EXPECTED_SLOT(ISCVIMMessage, IsOfflineMessage, 12),
    });
}

// GetMyself at 24, GetUnreadMessageCountBySetting at 117 and GetEditIMSettingOption at 211 are
// checked only in this test. The other four repeat rows of the larger tables and must be kept
// equal to them. The neighbours 116, 117 and 118 have similar names, so a slip of one slot would
// hand the caller a different count.
TEST(CoreApiSlotTest, MessengerCountsAndPolicies)
{
    // EXPECT_EQ records a failure and goes on, so one run shows the whole pattern of a shift. With
    // an extra virtual at slot 100, this line still passes and the six below read 117, 118, 119,
    // 211, 212 and 216; the first wrong line gives the upper limit for where the change was made.
    EXPECT_EQ(VtableSlot(&IKeloMessenger::GetMyself), 24u);
    EXPECT_EQ(VtableSlot(&IKeloMessenger::GetUnreadMessageCount), 116u);
    EXPECT_EQ(VtableSlot(&IKeloMessenger::GetUnreadMessageCountBySetting), 117u);
    EXPECT_EQ(VtableSlot(&IKeloMessenger::GetMarkedUnreadMessageCount), 118u);
    EXPECT_EQ(VtableSlot(&IKeloMessenger::GetLocalStoragePolicy), 210u);
    EXPECT_EQ(VtableSlot(&IKeloMessenger::GetEditIMSettingOption), 211u);
    EXPECT_EQ(VtableSlot(&IKeloMessenger::GetAddContactOption), 215u);
}

// The conference services tests check IRnxConfMgrAPI at 224, 225 and 244, and the two checks here
// cover its start. If RegisterDeviceUI is still 20 and slot 224 is off, the change lies between 21
// and 224; if 20 is off as well, it lies at or before 20.
TEST(CoreApiSlotTest, ConferenceManagerAndSink)
{
    // The placeholder directly before RegisterDeviceUI. If this one is right and the next reads
    // 21, an entry has been put between the two; if both are off by the same amount, the change is
    // further up.
    EXPECT_EQ(VtableSlot(&IRnxConfMgrAPI::reserved19), 19u);
    EXPECT_EQ(VtableSlot(&IRnxConfMgrAPI::RegisterDeviceUI), 20u);
    // The presence events take slots 0 to 6 of the sink; its destructor follows.
    EXPECT_EQ(VtableSlot(&IPTAppSink_KeloPresence::reserved6), 6u);
}

// The ICVPTAppSink rows start at 9 because the presence events take seven slots, 0 to 6, and the
// destructor pair takes the two after them: 7 + 2 = 9. A virtual added to the presence part would
// therefore move every ICVPTAppSink row by one, although nothing in ICVPTAppSink itself had
// changed.
TEST(CoreApiSlotTest, AppSinkCallbacks)
{
    using S = ICVPTAppSink;
    // Only two numbers are kept from each row, not the class or method name, so a failed
    // comparison could not say by itself which callback it was about. The loop makes up for that
    // by adding the row index to its message.
    struct Case {
        size_t slot;
        size_t expected;
    };
    // The table covers four classes, and the numbers start again when the class changes: slot 56
    // is followed by slot 3 of ICVPTAppSinkExt and later by slot 0 of IRnxDeviceUIAPI. In
    // ICVPTAppSinkExt the rows jump from 6 to 930, so the 923 entries between them, 7 to 929, are
    // held only by the last two rows of that class. One entry lost in that stretch would make them
    // read 929 and 930.
    const Case cases[] = {
        {VtableSlot(&S::OnPTAppEvent), 9},
        {VtableSlot(&S::OnIMEvent), 10},
        {VtableSlot(&S::OnFavoriteRefresh), 11},
        {VtableSlot(&S::OnDeepLinkRequest), 12},
        {VtableSlot(&S::OnIPCEvent), 13},
        {VtableSlot(&S::OnScheduleEvent), 14},
        {VtableSlot(&S::reserved15), 15},
        {VtableSlot(&S::OnSearchDomainUser), 16},
        {VtableSlot(&S::OnFavoriteAvatarReady), 17},
        {VtableSlot(&S::OnRecordingFilesToConvert), 18},
        {VtableSlot(&S::OnPairingResult), 19},
        {VtableSlot(&S::OnOpenPath), 20},
        {VtableSlot(&S::reserved21), 21},
        {VtableSlot(&S::OnReleaseNote), 22},
        {VtableSlot(&S::OnProxyAuthenticationRequest), 23},
        {VtableSlot(&S::reserved29), 29},
        {VtableSlot(&S::OnQuerySSOVanityURL), 30},
        {VtableSlot(&S::OnCertificateWarning), 33},
        {VtableSlot(&S::OnDirectShareStatus), 34},
        {VtableSlot(&S::OnGoogleLoginResult), 36},
        {VtableSlot(&S::OnGoogleLoginResultWithRefreshToken), 37},
        {VtableSlot(&S::OnFacebookLoginResult), 38},
        {VtableSlot(&S::OnSSOLoginResult), 39},
        {VtableSlot(&S::reserved40), 40},
        {VtableSlot(&S::OnRestrictedLoginDomain), 41},
        {VtableSlot(&S::OnSipCallSDKCheckUpdate), 42},
        {VtableSlot(&S::reserved43), 43},
        {VtableSlot(&S::OnCheckUpdateReturn), 44},
        {VtableSlot(&S::IsInSIPCall), 46},
        {VtableSlot(&S::reserved49), 49},
        {VtableSlot(&S::OnPrivacyConfirmation), 50},
        {VtableSlot(&S::OnSignedOut), 51},
        {VtableSlot(&S::OnPartnerOpenerWarning), 53},
        {VtableSlot(&S::reserved54), 54},
        {VtableSlot(&S::OnForceUpdate), 55},
        {VtableSlot(&S::reserved56), 56},
        // The extension table, the device sink and the user-service sink.
        {VtableSlot(&ICVPTAppSinkExt::reserved3), 3},
        {VtableSlot(&ICVPTAppSinkExt::OnMeetingStatusForPartner), 4},
        {VtableSlot(&ICVPTAppSinkExt::OnUserStateForPartner), 5},
        {VtableSlot(&ICVPTAppSinkExt::OnMeetingCmdResultForPartner), 6},
        {VtableSlot(&ICVPTAppSinkExt::OnSipPhoneFeatureChanged), 930},
        {VtableSlot(&ICVPTAppSinkExt::OnSipRegisterResult), 931},
        {VtableSlot(&IRnxDeviceUIAPI::OnDeviceStatusChanged), 0},
        {VtableSlot(&IRnxDeviceUIAPI::OnAudioLevelChanged), 1},
        {VtableSlot(&IRnxDeviceUIAPI::reservedDevice2), 2},
        {VtableSlot(&IRnxDeviceUIAPI::reservedDevice3), 3},
        {VtableSlot(&IKeloUserServiceSink::OnSSOSitesFetched), 0},
    };
    // The row index counts table entries from 0 and is not a slot number: row 0 expects 9, row 15
    // expects 29, and row 36 is the first ICVPTAppSinkExt entry. It is worked out from the
    // position in the array, so a row inserted in the middle renumbers all rows after it.
    // std::size follows the array's length, so new rows are checked without touching the loop.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].slot, cases[i].expected) << "row " << i;
}

// Three classes with separate counts are checked here, so a failure in one says nothing about the
// other two. Within ICVMeetingItem the checks rise with the slot, and the first one that fails
// marks the latest place where the change can be.
TEST(CoreApiSlotTest, MeetingItemHelperAndProfile)
{
    EXPECT_EQ(VtableSlot(&ICVMeetingItem::SetTopic), 2u);
    // GetMeetingNumber and GetOriginalMeetingNumber are neighbours at 22 and 23. One slot out, a
    // request for one of the two would be answered by the other, so both have a check of their
    // own.
    EXPECT_EQ(VtableSlot(&ICVMeetingItem::GetMeetingNumber), 22u);
    EXPECT_EQ(VtableSlot(&ICVMeetingItem::GetOriginalMeetingNumber), 23u);
    EXPECT_EQ(VtableSlot(&ICVMeetingItem::GetMeetingHostID), 25u);
    // After GetMeetingHostID at 25 there are 42 slots without a check, 26 to 67, and this line
    // holds the count of all of them.
    EXPECT_EQ(VtableSlot(&ICVMeetingItem::IsPersonalMeetingID), 68u);
    // DestroyMeetingItem and CloneMeetingItem are far apart, at 9 and 74, with 64 unchecked slots
    // between them. A change in that stretch leaves this line passing and breaks only the next
    // one, so a caller could still destroy items correctly while its clone calls went to another
    // method.
    EXPECT_EQ(VtableSlot(&ICVPTMeetingHelper::DestroyMeetingItem), 9u);
    EXPECT_EQ(VtableSlot(&ICVPTMeetingHelper::CloneMeetingItem), 74u);
    // The only check on ISCVPTUserProfile: exactly 37 entries, 0 to 36, must come before
    // GetUserID.
    EXPECT_EQ(VtableSlot(&ISCVPTUserProfile::GetUserID), 37u);
}

// This test checks what the messages report rather than where their methods sit: the name, the id,
// the field name and the value of an object nobody has filled in. Names are compared exactly,
// letter case included. The class CCVMBMessage_NotifyClientUnRegistry has a capital R, but its
// message name ends in "Unregistry", so the string cannot be worked out from the class name.
TEST(CoreApiSlotTest, HostMessageClasses)
{
    // One row holds a message object and the three things it must report. The value has no member
    // here because the expected value is the same for every row: empty.
    struct Case {
        // A reference to the template base lets four different classes share one array without
        // being copied or sliced. The row does not own the object, so the object must live at
        // least as long as the array. A message built on another field type has another base and
        // would not fit this struct.
        const Rnx::Archive::RnxMessageTemplate_1<Rnx::CStringT<char>>& message;
        const char* name;
        int32_t id;
        const char* field;
    };
    // The four messages are named locals declared before the table because its rows refer to them.
    // No arguments are passed, so the values seen below are the defaults, and these lines compile
    // only while each class can be built as a const object without an initializer.
    const CCVMBMessage_NotifyClientRegistry registry;
    const CCVMBMessage_NotifyClientUnRegistry unregistry;
    const CCVMBMessage_NotifyAfterInit afterInit;
    const CCVMBMessage_NotifyBeforeTerm beforeTerm;
    // The ids run from 20003 to 20006 in the order of the rows. The field name alone does not tell
    // messages apart, since the first two rows share ClientID and the last two share AppName. Name
    // and id differ in every row, so an object put in the wrong row fails on both even when its
    // field name happens to match.
    const Case cases[] = {
        {registry, "com.Kelo.app.mainboard.notifyClientRegistry", 20003, "ClientID"},
        {unregistry, "com.Kelo.app.mainboard.notifyClientUnregistry", 20004, "ClientID"},
        {afterInit, "com.Kelo.app.mainboard.notifyAfterInit", 20005, "AppName"},
        {beforeTerm, "com.Kelo.app.mainboard.notifyBeforeTerm", 20006, "AppName"},
    };
    for (const Case& c : cases) {
        // Adds the expected message name to any failure in this pass of the loop and drops it at
        // the end of the body. Without it a failed field name or value check would not show which
        // of the four messages was being looked at.
        SCOPED_TRACE(c.name);
        // The expected text is a const char*, and EXPECT_EQ compares characters only when the
        // other side is a string object. If GetName were changed to return const char* as well,
        // this would compare two addresses, and EXPECT_STREQ would be needed instead. The same
        // holds for the field name two lines down.
        EXPECT_EQ(c.message.GetName(), c.name);
        EXPECT_EQ(c.message.GetId(), c.id);
        EXPECT_EQ(c.message.GetFieldName(), c.field);
        // No value was given to the objects above, so a message must start out with an empty one.
        // A constructor that filled in a default client or application name would fail here, even
        // with the right name, id and field name.
        EXPECT_TRUE(c.message.GetValue().empty());
    }
}

// Two positions have to be right for a phone call by slot: GetSipCallAPI at 14 on
// ICVPTAppHelperAPI and then CallPeer on ISIPCallAPI. GetWebServiceAPI sits right before it at 13,
// so a shift of one in the helper table would reach the wrong getter, whatever the state of the
// ISIPCallAPI table.
TEST(CoreApiSlotTest, CloudPhoneEngine)
{
    // CallPeer at 1090 is the highest slot checked in this file. The 1090 entries before it, 0 to
    // 1089, have no row of their own, so a failure tells how far the count is off, 1089 for one
    // entry lost and 1091 for one added, but not where the change was made. In the helper table,
    // 182 and 183 continue the checks at 186 and 187 in the contacts and presence test.
    rnxtest::expectSlots({
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetWebServiceAPI, 13),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, GetSipCallAPI, 14),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, HasKeloIM, 19),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, SetConfSetting, 182),
        RNX_EXPECTED_SLOT(ICVPTAppHelperAPI, QuerySSOVanityURL, 183),
        RNX_EXPECTED_SLOT(ISIPCallAPI, CallPeer, 1090),
    });
}

} // namespace
