// The meeting chat's receiver list as a property over random meetings: in a
// life of the meeting module, each input sets the meeting's kind, the local
// role, the attendee chat privilege, private chat and attendee chat,
// participants who come and go with host, co-host and view-only marks, and
// webinar attendees chatted with, chosen from the participants list or
// leaving; after every step the list holds no id twice and no separator
// first, last or next to another, and the outline shows as many rows.
#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "frame/loader/KXConfUIMgr.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimConfQAPoll.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingChat.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void checkList(KXChatInMeetingWindowCtrl& ctrl)
{
    ns::TreeNode* root = ctrl.userNodes();
    if (!root)
        return;
    std::set<int32_t> ids;
    bool previousSeparator = false;
    const size_t count = root->childCount();
    for (size_t index = 0; index < count; ++index) {
        auto entry = root->childAt(index)->representedObject().objectAs<KLChatListUserInfo>();
        check(bool(entry));
        if (entry->isSeparator()) {
            check(index != 0 && index + 1 != count && !previousSeparator);
            previousSeparator = true;
            continue;
        }
        previousSeparator = false;
        check(ids.insert(entry->userID()).second);
    }
    check(ctrl.receivers().size() == ids.size());
}

std::string attendeeJid(uint32_t userId)
{
    return "attendee-" + std::to_string(userId) + "@webinar";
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
            core.fireEvent("participant", {"1", "Me", "me"}, reason);
            core.fireEvent("meeting-ui", {}, reason);
            core.fireEvent("participant", {"7", "Ann", "host"}, reason);
            core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
            modulefuzz::passTime(0.1);
        }
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfChatMgr* chat = registry ? registry->chatMgr() : nullptr;
        KXChatInMeetingWindowCtrl* ctrl = chat ? chat->chatInMeetingWindowController() : nullptr;
        if (!ctrl)
            return;
        // The meeting ready again rebuilds every meeting window: once an
        // input; later changes of kind and role wait for the next input's.
        bool readiedAgain = false;
        for (int step = 0; step < 60 && !in.empty(); ++step) {
            switch (in.byte() % 8) {
            case 0:  // the meeting's kind and my role, then ready again
                core.setAnswer("IRnxConfContext", 0, 63, int(in.byte() & 1));
                core.setAnswer("IRnxConfStatus", 0, 2, int(in.byte() % 3 == 0));
                core.setAnswer("IRnxConfMgrAPI", 0, 34, int(in.byte() % 3 == 0));
                core.setAnswer("IRnxConfContext", 0, 100, int(in.byte() % 4 == 0));
                if (!readiedAgain)
                    core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
                readiedAgain = true;
                break;
            case 1:
                core.setAnswer("IRnxConfStatus", 0, 19, int(in.pick(7)));
                core.setAnswer("IRnxConfMgrAPI", 0, 28, bool(in.byte() & 1));
                break;
            case 2: {  // a participant joins with marks
                const uint32_t id = 10 + in.pick(20);
                simcore::SimConfUser& user = conf.addUser(id, "User " + std::to_string(id));
                user.set(37, int(in.byte() % 4 == 0));
                user.set(38, int(in.byte() % 4 == 0));
                user.set(40, int(in.byte() % 6 == 0));
                user.set(60, int(in.byte() % 5 == 0));
                break;
            }
            case 3:
                conf.removeUser(10 + in.pick(20));
                break;
            case 4: {  // an attendee is chatted with
                const uint32_t id = 100 + in.pick(10);
                if (!conf.qaSim().attendee(id))
                    conf.qaSim().addAttendee(id, in.byte() & 1 ? "Attendee" : "");
                conf.qaSim().attendee(id)->setField(9, int(in.byte() % 5 == 0));
                if (in.byte() & 1)
                    conf.chatSim().addChattedAttendee(id);
                break;
            }
            case 5:  // chosen from the participants list, known or not
                chat->setCanChat2WebinarAttendee(attendeeJid(100 + in.pick(12)));
                break;
            case 6:
                chat->attendeeRemovedWithNodeID(in.pick(4) == 0 ? 0 : 100 + in.pick(10));
                break;
            default:
                ctrl->selectFriendById(int(in.pick(140)) - 2, in.byte() & 1 ? attendeeJid(100 + in.pick(10)) : "",
                                       in.byte() & 1);
                chat->updateUserlist();
                break;
            }
            checkList(*ctrl);
        }
        ns::RunLoop::main().runUntilIdle();
        checkList(*ctrl);
    });
    return 0;
}
