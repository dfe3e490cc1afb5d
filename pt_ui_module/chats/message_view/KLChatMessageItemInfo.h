#pragma once
// KLChatMessageItemInfo: the model of one message row of the message
// search results: the hit (messageInfo) and the row's own state: the
// context request it waits for (requestID, isWaiting), the messages around
// the hit once unfolded (contextInfo, isShowContext) and its measured
// heights. A copy keeps the hit, the context, both flags, the request id
// and the height (not the unfolded height), sharing the hit and the
// context. Two items are equal when their hits are; one without a hit
// equals only itself. A plain value object; main thread only.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLChatSearchMessageInfo;
class KLMessageAdapter;

class KLChatMessageItemInfo : public ns::Object {
public:
    explicit KLChatMessageItemInfo(ns::Ref<KLChatSearchMessageInfo> message = {})
        : messageInfo(std::move(message))
    {
    }

    ns::Ref<KLChatMessageItemInfo> copy() const;
    bool isEqual(const ns::Object* other) const override;
    size_t hash() const override;

    ns::Ref<KLChatSearchMessageInfo> messageInfo;
    std::string requestID;
    // The messages around the hit, oldest first.
    std::vector<ns::Ref<KLMessageAdapter>> contextInfo;
    bool isShowContext = false;
    bool isWaiting = false;
    float height = 0;
    float showContextHeight = 0;
};
