#pragma once
// A chat's message list alone in a titled window of its own, for the
// message-list benchmarks: made for one session once the bench module has
// started, its view filling the window, shown; cleaned up and closed with
// this object. And the text messages those benchmarks load, fifty a day.

#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct MessageListInWindow {
    MessageListInWindow(const std::string& sessionId, double width, double height)
    {
        list = ns::make<KLChatSessionContentViewCtrl>(sessionId);
        list->initWithSessionID();
        window = ns::make<ns::Window>(ns::Rect{0, 0, width, height}, ns::WindowStyleMask::Titled);
        ns::View* view = list->view();
        view->setFrame(ns::Rect{0, 0, width, height});
        window->contentView()->addSubview(ns::protect(view));
        window->makeKeyAndOrderFront();
        ns::RunLoop::main().runUntilIdle();
    }
    ~MessageListInWindow()
    {
        list->cleanUp();
        window->close();
    }
    // Messages [first, end) of make(i) join the list as one older page.
    template <class Make>
    void loadMessages(size_t first, size_t end, Make make)
    {
        KLChatSessionContentViewCtrl::Messages messages;
        messages.reserve(end > first ? end - first : 0);
        for (size_t i = first; i < end; ++i)
            messages.push_back(make(i));
        list->loadMoreMessages(messages);
    }
    MessageListInWindow(const MessageListInWindow&) = delete;
    MessageListInWindow& operator=(const MessageListInWindow&) = delete;

    ns::Ref<KLChatSessionContentViewCtrl> list;
    ns::Ref<ns::Window> window;
};

inline constexpr int64_t kBenchMessagesStart = 1600000000000;  // ms
inline constexpr int64_t kBenchMessageSpacingMs = 86400000 / 50;

inline int64_t benchMessageTime(size_t i) { return kBenchMessagesStart + int64_t(i) * kBenchMessageSpacingMs; }

// Text message i of the session ("m<i>", guid "g<i>"), sent by sender.
inline ns::Ref<KLMessageAdapter> benchTextMessage(size_t i, const std::string& sessionId, const std::string& sender,
                                                  std::string body)
{
    const int64_t time = benchMessageTime(i);
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = "m" + std::to_string(i);
    message->m_XMPPGuid = "g" + std::to_string(i);
    message->m_msgType = KLMessageAdapter::kTypeText;
    message->m_isSupportedMessage = true;
    message->m_senderID = sender;
    message->sessionID = sessionId;
    message->svrSideTime = uint64_t(time);
    message->internalTimeValue = time;
    message->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(time / 1000));
    message->m_msgBody = std::move(body);
    return message;
}
