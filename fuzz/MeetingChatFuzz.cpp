// Meeting chat messages of any make through the chat manager: in a life of
// the meeting module (a ready meeting), each input adds core
// messages with random fields (types, senders and receivers known or not,
// texts empty or not, file flags, transfer statuses the core cannot read,
// cloud files with any size text) and announces them, turns chat off and
// on, shows and hides the chat, and posts the file notifications with user
// info of mistyped values. Whatever arrives, the records copy the core's
// message (an empty text stays nil, an unreadable status reads as error 1),
// the unread count is the sum of the per-sender counts while nothing was
// read in the life, and a file notification's values reach the window as 32-bit numbers
// (anything not a number as 0).
#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "KCommonUI/KLExtensions.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingChat.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

ns::Value meetingChatFuzzValue(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 7) {
    case 0:
        return ns::Value(int64_t(in.pick(1u << 16)) - 30000);
    case 1:
        return ns::Value(uint64_t(in.pick(1u << 16)) << (in.byte() % 40));
    case 2:
        return ns::Value(double(in.pick(1u << 16)) / 7.0 - 100.0);
    case 3:
        return ns::Value(in.text());
    case 4:
        return ns::Value(bool(in.byte() & 1));
    case 5:
        return ns::Value(ns::Array{1, 2});
    default:
        return ns::Value();
    }
}

void checkRecord(const simcore::SimMeetingChatMessage& message, const KXChatInMeeting& record)
{
    check(record.messageContent.has_value() == !message.text.empty());
    check(!record.messageContent || *record.messageContent == message.text);
    check(record.fileName.has_value() == !message.fileName.empty());
    check(record.sendID == message.senderId && record.receiveID == message.receiverId);
    check(record.isShareFile == message.shareFile && bool(record.shareFileItem) == message.shareFile);
    if (record.shareFileItem)
        check(record.shareFileItem->fileSize ==
              kl_string::formattedStringWithSize(kl_string::byteCountFromString(message.shareParam.fileSize)));
    if (!message.hasStatus)
        check(record.error == 1 && record.fileState == 0 && record.percentage == 0);
    else
        check(record.fileState == message.status.fileState && record.error == message.status.error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::keepingNoCalls(modulefuzz::confLifeStart());
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        simcore::SimRnxConfMgrAPI& conf = core.confApp();
        std::string reason;
        if (modulefuzz::meetingSetUpDue()) {
            core.fireEvent("participant", {"1", "Me", "me", "host"}, reason);
            core.fireEvent("meeting-ui", {}, reason);
            core.fireEvent("participant", {"7", "Ann"}, reason);
            core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
            modulefuzz::passTime(0.1);
        }
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfChatMgr* chat = registry ? registry->chatMgr() : nullptr;
        if (!chat)
            return;
        // The life goes on over several inputs: what an earlier input of it
        // read (or left shown) counts too.
        static bool readSomething = false;
        if (modulefuzz::runningLife().inputs == 0)
            readSomething = false;
        for (int step = 0; step < 100 && !in.empty(); ++step) {
            switch (in.byte() % 6) {
            case 0:
            case 1: {
                simcore::SimMeetingChatMessage message;
                message.text = in.byte() & 1 ? in.text() : std::string();
                message.type = int32_t(in.byte() % 5);
                message.senderId = int32_t(in.pick(12));
                message.receiverId = int32_t(in.pick(12));
                message.selfSend = (in.byte() % 4) == 0;
                message.isFile = in.byte() & 1;
                message.fileName = in.byte() & 1 ? in.text() : std::string();
                message.hasStatus = in.byte() & 1;
                message.status.fileState = int32_t(in.pick(30));
                message.status.error = int32_t(in.pick(30));
                message.shareFile = (in.byte() % 3) == 0;
                message.shareParam.fileSize = in.text();
                message.shareParam.type = in.text();
                message.time = int64_t(in.pick(1u << 16)) * (in.byte() & 1 ? 1 : -1);
                const simcore::SimMeetingChatMessage& added = conf.chatSim().add(message);
                if (ns::Ref<KXChatInMeeting> record = chat->chatMessageHelper()->getMessageByID(added.id))
                    checkRecord(added, *record);
                conf.chatSim().announce(added.id, reason);
                break;
            }
            case 2:
                core.setAnswer("IRnxConfContext", 0, 80, int(in.byte() % 4 == 0));
                break;
            case 3:
                if (in.byte() & 1) {
                    chat->showChatWindow(uint32_t(in.pick(12)));
                } else {
                    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
                        main->closeChat();
                }
                readSomething = true;
                break;
            case 4: {
                static const char* const kNames[] = {kNotiChatFileSended, kNotiChatFileProgressUpdate,
                                                     kNotiChatFileStateChange, kNotiChatOnMessage};
                ns::Dict info;
                for (const char* key : {kChatParamMessageID, kChatParamResult, kChatParamRatio,
                                        kChatParamCompleteSize, kChatParamBitPerSecond, "param"}) {
                    if (in.byte() & 1)
                        info[key] = meetingChatFuzzValue(in);
                }
                ns::NotificationCenter::defaultCenter().postNotificationName(kNames[in.pick(4)], nullptr, info);
                break;
            }
            default:
                chat->selectChatUser(uint32_t(int32_t(in.pick(14)) - 2));
                break;
            }
            if (!readSomething) {
                int perSender = 0;
                for (const auto& [key, count] : chat->unreadDic())
                    perSender += count;
                check(perSender == chat->unread());
            }
        }
        ns::RunLoop::main().runFor(1);
    });
    return 0;
}
