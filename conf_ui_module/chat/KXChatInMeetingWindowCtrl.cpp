#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "core/IKeloChatInWebinar.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr double kKXChatWindowContentWidth = 320;
constexpr double kKXChatWindowContentHeight = 500;
constexpr int kKXChatReceiverEveryone = 0;
constexpr int kKXChatReceiverAllPanelists = 1;

} // namespace

// --- Lifecycle ---------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::initWithManager(KXConfChatMgr* manager)
{
    manager_ = ns::weakRef(manager);
}

void KXChatInMeetingWindowCtrl::cleanUp()
{
    auto protect = ns::protect(this);
    if (chatView_)
        chatView_->removeFromSuperview();
    if (auto window = window_) {
        window->close();
        window_.reset();
    }
    messages_.clear();
    sharedFiles_.clear();
    fileEvents_.clear();
    receivers_.clear();
}

void KXChatInMeetingWindowCtrl::onConfReady()
{
    updateUserList();
}

// --- The view and the window -----------------------------------------------------------------------

ns::View* KXChatInMeetingWindowCtrl::chatView()
{
    if (!chatView_) {
        chatView_ = ns::make<ns::View>(ns::Rect(0, 0, kKXChatWindowContentWidth, kKXChatWindowContentHeight));
        chatView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    }
    return chatView_.get();
}

ns::Window* KXChatInMeetingWindowCtrl::window()
{
    if (!window_) {
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, kKXChatWindowContentWidth, kKXChatWindowContentHeight),
                                       ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                           ns::WindowStyleMask::Resizable);
        window_->setReleasedWhenClosed(false);
    }
    return window_.get();
}

void KXChatInMeetingWindowCtrl::showChat()
{
    auto protect = ns::protect(this);
    ns::Window* own = window();
    if (KXConfChatMgr* manager = this->manager())
        manager->moveViewToSuperView(own->contentView());
    own->makeKeyAndOrderFront();
}

void KXChatInMeetingWindowCtrl::closeWindow()
{
    if (auto window = window_)
        window->close();
}

// --- Messages ---------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::receiveMessage(KXChatInMeeting* message)
{
    if (message)
        messages_.push_back(ns::protect(message));
}

// --- Receivers --------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::updateUserList()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    receivers_.clear();
    if (helper->isWebinar())
        receivers_.push_back(kKXChatReceiverAllPanelists);
    receivers_.push_back(kKXChatReceiverEveryone);
    IRnxUserList* list = helper->getUserList();
    const int32_t count = list ? list->GetCount() : 0;
    for (int32_t index = 0; index < count; ++index) {
        IRnxUser* user = list->GetUserAt(index);
        if (!user)
            continue;
        const int userId = int(user->GetUserID());
        if (userId == kKXChatReceiverEveryone || userId == kKXChatReceiverAllPanelists || helper->isMyUserID(userId))
            continue;
        receivers_.push_back(userId);
    }
    // Webinar attendees are not in the user list: those chatted with and the
    // one a panelist chose to chat with.
    std::vector<IKeloQAAttendee*> attendees;
    if (IKeloChatInWebinar* webinarChat = KLConfHelper::getWebinarChatComponent();
        webinarChat && webinarChat->GetChattedAttendeeCount() > 0)
        webinarChat->GetChattedAttendees(attendees);
    if (IKeloQAAttendee* chosen = KLUserHelper::getWebinarUserByJid(webinarAttendeeJid_))
        attendees.push_back(chosen);
    for (IKeloQAAttendee* attendee : attendees) {
        const int userId = attendee ? int(attendee->GetUserID()) : 0;
        if (userId > kKXChatReceiverAllPanelists &&
            std::find(receivers_.begin(), receivers_.end(), userId) == receivers_.end())
            receivers_.push_back(userId);
    }
    // The selection follows its receiver out of the list.
    if (std::find(receivers_.begin(), receivers_.end(), selectedReceiverId_) == receivers_.end())
        selectedReceiverId_ = receivers_.front();
}

bool KXChatInMeetingWindowCtrl::selectFriendById(int receiverId, const std::string&, bool)
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const auto found = std::find_if(receivers_.begin(), receivers_.end(), [&](int candidate) {
        if (candidate == receiverId)
            return true;
        return candidate > kKXChatReceiverAllPanelists && receiverId > kKXChatReceiverAllPanelists &&
               helper->isSameUser(candidate, receiverId);
    });
    if (found == receivers_.end())
        return false;
    selectedReceiverId_ = *found;
    return true;
}

// --- Events ------------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::attendeeRemovedWithNodeID(uint32_t)
{
    updateUserList();
}

void KXChatInMeetingWindowCtrl::refreshAttendeeList(uint32_t)
{
    updateUserList();
}

void KXChatInMeetingWindowCtrl::cohostChagne(uint32_t)
{
    updateUserList();
}

void KXChatInMeetingWindowCtrl::hostChagne(uint32_t)
{
    updateUserList();
}

void KXChatInMeetingWindowCtrl::setCanChat2WebinarAttendee(const std::string& jid)
{
    webinarAttendeeJid_ = jid;
    updateUserList();
}

void KXChatInMeetingWindowCtrl::shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item)
{
    if (item)
        sharedFiles_.push_back(ns::protect(item));
}

int KXChatInMeetingWindowCtrl::onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success)
{
    fileEvents_.push_back({"link", messageId, {success ? 1u : 0u}});
    return 0;
}

void KXChatInMeetingWindowCtrl::fileUplaodedWithMessageID(const std::string& messageId, uint32_t result)
{
    fileEvents_.push_back({"uploaded", messageId, {result}});
}

void KXChatInMeetingWindowCtrl::updateFileProgressWithMessageID(const std::string& messageId, uint32_t ratio,
                                                                uint32_t completeSize, uint32_t speed)
{
    fileEvents_.push_back({"progress", messageId, {ratio, completeSize, speed}});
}

void KXChatInMeetingWindowCtrl::fileStateChangeWithMessageID(const std::string& messageId)
{
    fileEvents_.push_back({"state", messageId, {}});
}
