#pragma once
// KLChatMsgItemInfo: the row model of one message in a message list: the
// message, the kind of list it is shown in (iInfoFlag, 6 in the session
// information panel), its sort key and measured height. Owned by the list
// that shows it.
//
// Least form: only the fields the chats controller and the starred views
// read; the row's layout measurements and the app-card model's rebuild
// join with the message view.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>

class KLMessageAdapter;

class KLChatMsgItemInfo : public ns::Object {
public:
    static constexpr int32_t kInfoFlagInfoPanel = 6;

    ns::Ref<KLMessageAdapter> messageInfo() const { return messageInfo_; }
    void setMessageInfo(ns::Ref<KLMessageAdapter> message) { messageInfo_ = std::move(message); }
    int32_t iInfoFlag() const { return iInfoFlag_; }
    void setIInfoFlag(int32_t flag) { iInfoFlag_ = flag; }
    bool isDecoding() const { return isDecoding_; }
    void setIsDecoding(bool decoding) { isDecoding_ = decoding; }
    // The app card's model of the message; nil for a message without one.
    const ns::Value& commonAppData() const { return commonAppData_; }
    void setCommonAppData(ns::Value data) { commonAppData_ = std::move(data); }
    int64_t index() const { return index_; }
    void setIndex(int64_t index) { index_ = index; }
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }

private:
    ns::Ref<KLMessageAdapter> messageInfo_;
    int32_t iInfoFlag_ = 0;
    bool isDecoding_ = false;
    ns::Value commonAppData_;
    int64_t index_ = 0;
    double height_ = 0;
};
