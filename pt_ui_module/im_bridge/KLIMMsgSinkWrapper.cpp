/*
 * Connects the messaging core's callbacks to the UI managers. A table pairs core services with
 * sub-objects of one sink, and the same loop registers them or, given null, withdraws them, so the
 * sink has to exist before either call does anything. Connection results pass through a stored
 * state that drops repeats before the sign-in, chats, user and phone objects hear of them. System
 * lines are stored first, and only a line that received an id is turned into a message object and
 * shown.
 */
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageSink.h"
#include "im_bridge/KLIMUserListEvents.h"
#include "im_bridge/KLMessageAdapter.h"
#include "login/KLLoginMgr.h"
#include "phone/KLSIPCallHelper.h"

#include "core/ICVPTAppAPI.h"
#include "core/ICommonAppService.h"
#include "core/IKeloGroupMemberReader.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloPublicRoomSearch.h"
#include "core/IKeloUnsupportMessageService.h"
#include "core/ISearchMgr.h"
#include "core/LinkCrawler.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"

namespace {

// One registration: the app interface's accessor slot, then the returned
// service's registration slot with the sink's sub-object for it. The app
// interface is asked afresh for every row, as services come and go with
// the account.
struct SinkRegistration {
    // A null sink is a valid argument and means "withdraw", so each row has to test it before
    // asking for a sub-object.
    void (*bind)(ICVPTAppAPI& app, KLIMMessageSink* sink);
};

// Both types are deduced, so one helper serves services with unrelated callback interfaces. A null
// service is skipped, but a null callback is passed on, because that is how a registration is
// withdrawn.
template <class Service, class Callback>
void bindService(Service* service, Callback* callback)
{
    if (service)
        service->RegisterUISink(callback);
}

constexpr SinkRegistration kSinkRegistrations[] = {
    {[](ICVPTAppAPI& app, KLIMMessageSink* sink) {
         // The conditional takes its type from the sub-object pointer, so the null arm still gives
         // bindService a typed callback.
         bindService(app.GetMessenger(), sink ? sink->messengerUI() : nullptr);
     }},
    {[](ICVPTAppAPI& app, KLIMMessageSink* sink) {
         bindService(app.GetLinkCrawler(), sink ? sink->crawlerCallback() : nullptr);
     }},
    {[](ICVPTAppAPI& app, KLIMMessageSink* sink) {
         bindService(app.GetGroupMemberReader(), sink ? sink->groupMemberCallback() : nullptr);
     }},
    {[](ICVPTAppAPI& app, KLIMMessageSink* sink) {
         bindService(app.GetUnsupportMessageService(), sink ? sink->unsupportMessageCallback() : nullptr);
     }},
    {[](ICVPTAppAPI& app, KLIMMessageSink* sink) {
         bindService(app.GetCommonAppService(), sink ? sink->commonAppCallback() : nullptr);
     }},
    {[](ICVPTAppAPI& app, KLIMMessageSink* sink) {
         bindService(app.GetSearchMgr(), sink ? sink->searchMgrCallback() : nullptr);
     }},
};

} // namespace

KLIMMsgSinkWrapper::KLIMMsgSinkWrapper() = default;

KLIMMsgSinkWrapper::~KLIMMsgSinkWrapper()
{
    uninitUISink();
}

void KLIMMsgSinkWrapper::init()
{
    initUISink();
    initEvents();
    connectType_ = kConnectNone;
}

void KLIMMsgSinkWrapper::initUISink()
{
    // A repeated call keeps the existing sink, so pointers already registered with the core stay
    // valid.
    if (!imSink_)
        imSink_ = std::make_unique<KLIMMessageSink>(this);
}

void KLIMMsgSinkWrapper::initEvents()
{
    auto events = ns::make<KLIMUserListEvents>();
    // Initialised before it is stored, so userListEvents() doesn't return the new object half set
    // up.
    events->init();
    userListEvents_ = std::move(events);
}

void KLIMMsgSinkWrapper::setUserListEvents(ns::Ref<KLIMUserListEvents> events)
{
    userListEvents_ = std::move(events);
}

void KLIMMsgSinkWrapper::uninitUISink()
{
    imSink_.reset();
}

void KLIMMsgSinkWrapper::uninitEvents()
{
    if (!userListEvents_)
        return;
    userListEvents_->cleanup();
    userListEvents_.reset();
}

void KLIMMsgSinkWrapper::cleanup()
{
    // The sink goes first, so its callbacks are withdrawn before the events object they may reach
    // is torn down.
    uninitUISink();
    uninitEvents();
    ns::cancelPerforms(this);
}

void KLIMMsgSinkWrapper::bindSinkToCore(KLIMMessageSink* sink)
{
    for (const SinkRegistration& row : kSinkRegistrations) {
        if (ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI())
            row.bind(*app, sink);
    }
}

void KLIMMsgSinkWrapper::registerUISink()
{
    if (imSink_)
        bindSinkToCore(imSink_.get());
}

void KLIMMsgSinkWrapper::unregisterUISink()
{
    if (imSink_)
        bindSinkToCore(nullptr);
}

bool KLIMMsgSinkWrapper::searchPublicRoom(IKeloPublicRoomSearch* search, const std::optional<std::string>& key)
{
    // Only an absent key is refused here; a key that is present but empty still reaches the core.
    if (!search || !key || !imSink_)
        return false;
    // Set before the search starts, so that its results have a receiver.
    search->SetSearchSink(imSink_->publicRoomSearchSink());
    return search->Search(KXAppAdapterBase::toCoreString(*key), kPublicRoomPageSize);
}

bool KLIMMsgSinkWrapper::getNextPageOfPublicRooms(IKeloPublicRoomSearch* search)
{
    if (!search || !imSink_)
        return false;
    // Bound again for each page, since the sink may have been recreated after the search began.
    search->SetSearchSink(imSink_->publicRoomSearchSink());
    return search->GetNextPage();
}

void KLIMMsgSinkWrapper::onBeginConnect()
{
    connectType_ = kConnecting;
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_ChatBeginConnecting);
}

void KLIMMsgSinkWrapper::onConnectRetrurn(int32_t error)
{
    // The state stays "none" here, so a later success still counts as a change.
    if (error != 0 && connectType_ == kConnectNone)
        return;
    const uint64_t previous = connectType_;
    // The new state is stored before anyone is told, so a manager that reads connectType() during
    // its callback sees the current outcome.
    connectType_ = error == 0 ? kConnected : kConnectFailed;
    // Only back-to-back repeats are dropped. Failed (3) then failed again is silent, but failed,
    // onBeginConnect (1), failed is reported twice, because the previous state is then
    // "connecting".
    if ((error == 0 && previous == kConnected) || (error != 0 && previous == kConnectFailed))
        return;
    // Keeps this object alive until the calls below return, as the managers may react by tearing
    // things down.
    auto protect = ns::protect(this);
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr()) {
        if (KLLoginMgr* login = ui->loginMgr())
            login->onConnectRetrurn(error);
    }
    // Asked again: the sign-in manager may have signed out meanwhile.
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr()) {
        if (KLChatsMgr* chats = ui->chatMgr())
            chats->onConnectReturn(error);
    }
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->didConnectChange(error);
    KXLoader* loader = KXLoader::sharedInstance();
    // The condition groups as (error == 0 && loader), so a failure or a missing loader gives null
    // and the phone helper isn't called.
    if (KLSIPCallHelper* sip = error == 0 && loader ? loader->sipCallHelper() : nullptr)
        sip->onIMXmppConnect();
}

void KLIMMsgSinkWrapper::updateChatsListLastMessage()
{
    if (userListEvents_)
        userListEvents_->updateChatsListLastMessage();
}

std::string KLIMMsgSinkWrapper::insertSystemMessage(const SystemLine& line)
{
    // Storing comes first because the id returned to the caller, and carried by the shown message,
    // is the one the store gave back.
    ns::Ref<KLMessageAdapter> message = storeSystemMessage(line);
    if (!message)
        return {};
    onSystemMessageReceive(message.get(), line.scrollToBottom);
    return message->m_msgID;
}

ns::Ref<KLMessageAdapter> KLIMMsgSinkWrapper::storeSystemMessage(const SystemLine& line)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return nullptr;
    const std::optional<std::string> stored =
        messenger->insertSystemMessage(line.groupSessionId, line.messageId, line.buddyId, line.body, line.time,
                                       line.messageType, line.isRead, line.serverSideTime.value_or(0),
                                       line.prevMessageTime);
    // No value and an empty id both count as "not stored", so callers need to test only for null.
    if (!stored || stored->empty())
        return nullptr;
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = *stored;
    message->m_msgType = line.messageType;
    // A one-to-one line has no group id, so the buddy's id names the session; with neither, it is
    // left empty.
    message->sessionID = line.groupSessionId.empty() ? line.buddyId.value_or("") : line.groupSessionId;
    message->m_timeStamp = line.shownTime ? line.shownTime : line.time;
    // Tests whether a value is present, not whether it is non-zero: a server time of 0 is still
    // copied. With neither time set, the message keeps its default, although the store was given
    // 0.
    if (const std::optional<uint64_t>& serverTime = line.shownServerSideTime ? line.shownServerSideTime
                                                                                : line.serverSideTime)
        message->svrSideTime = *serverTime;
    message->m_msgBody = line.body;
    message->m_isUnread = false;
    if (line.senderId)
        message->m_senderID = *line.senderId;
    return message;
}

void KLIMMsgSinkWrapper::onSystemMessageReceive(KLMessageAdapter* message)
{
    onSystemMessageReceive(message, false);
}

void KLIMMsgSinkWrapper::onSystemMessageReceive(KLMessageAdapter* message, bool scrollToBottom)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    // Each link of the chain may be null, in which case the line stays stored but isn't shown.
    if (KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr)
        chats->onSystemMessageReceived(message, scrollToBottom);
}
