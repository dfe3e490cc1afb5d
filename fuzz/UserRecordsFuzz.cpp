// Random user records through the participant helper and the participants
// order: in one life of the meeting module per input (a ready meeting), the
// input joins, removes and renames participants, sets any field of their
// records to any value (roles, waiting, hands and their order, breakout,
// view-only, audio), adds webinar attendees, and asks the helper and the
// participants panel. Whatever the records say, the counts agree with each
// other, the waiting list matches its count and its first id, the panel's
// list holds no waiting, hidden or view-only user and is in the
// participants order, and the table never shows a row past its list.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUser.h"
#include "participants/KLUserHelper.h"
#include "participants/KLHCTableView.h"
#include "participants/KXHCWindowController.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "core/IRnxUser.h"
#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A field of the record and a value for it: flags, small numbers, large
// ones, negative ones and texts.
std::string userField(fuzzbytes::FuzzBytes& in)
{
    static const char* const kFields[] = {
        "caps",  "share",     "name",      "hidden", "phone-only", "room",     "guest",       "host",
        "cohost", "cohost-role", "bo-cohost", "waiting", "recording", "hand", "view-only", "talk",
        "attention", "audio-share", "breakout", "feedback", "hand-order", "linkedin", "avatar", "attendee-id",
    };
    std::string value;
    switch (in.byte() % 5) {
    case 0:
    case 1:
        value = std::to_string(in.byte() & 1);
        break;
    case 2:
        value = std::to_string(in.pick(1u << 16));
        break;
    case 3:
        value = "-" + std::to_string(in.pick(300));
        break;
    default:
        value = in.text();
        break;
    }
    return std::string(kFields[in.pick(uint32_t(std::size(kFields)))]) + "=" + value;
}

void checkHelperAndPanel()
{
    int host = 0, coHost = 0, waiting = 0, tempTalk = 0;
    const int total = KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk);
    check(total >= 0 && host >= 0 && coHost >= 0 && waiting >= 0 && tempTalk >= 0);
    check(host + coHost + waiting + tempTalk <= total);
    {
        // One pass answers what the separate walks answer.
        KLUserHelper::CountsPass pass;
        int h = 0, c = 0, w = 0, t = 0;
        check(KLUserHelper::getAllUserCount(h, c, w, t) == total && h == host && c == coHost && w == waiting &&
              t == tempTalk);
    }
    const auto waitingUsers = KLUserHelper::getWaitingUsersArray();
    check(waitingUsers.has_value());
    check(int(waitingUsers->size()) == KLUserHelper::getWaitingUserCount());
    const uint32_t first = KLUserHelper::getFirstWaitingUserId();
    check(waitingUsers->empty() ? first == 0xFFFFFFFFu : first == waitingUsers->front()->userId());
    check(KLUserHelper::getRaiseHandUserCount() ==
          KLUserHelper::getPanelistRaiseHandUserCount() + KLUserHelper::getWebinarAttendeeRaiseHandUserCount());

    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXHCWindowController* plist = main ? main->plistMgr() : nullptr;
    if (!plist)
        return;
    plist->updateAllUsersData(false);
    const auto& users = plist->usersArray();
    const KLParticipantSortContext context = plist->sortContext();
    for (size_t row = 0; row < users.size(); ++row) {
        IRnxUser* user = KLUserHelper::getRnxUserById(int(users[row]->userId()));
        check(user && user->GetSilentModeState() == 0 && user->IsExcludedFromLists() == 0 &&
              user->IsViewOnlyUser() == 0);
        if (row > 0)
            check(KXHCWindowController::compareParticipantsForSort(users[row - 1].get(), users[row].get(), context) <=
                  0);
    }
    check(plist->displayUsersArray().size() <= users.size());
    check(plist->numberOfRowsInTableView(plist->tableView()) == long(plist->displayUsersArray().size()));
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
            conf.addUser(1, "Me");
            conf.setMyUserId(1);
            core.fireEvent("participant", {"1", "Me", "me", "host"}, reason);
            core.fireEvent("meeting-ui", {}, reason);
            core.fireEvent("conf-ui", {"8", "8", "0"}, reason);
            modulefuzz::passTime(0.1);
        }

        for (int step = 0; step < 200 && !in.empty(); ++step) {
            const std::string user = std::to_string(2 + in.pick(12));
            switch (in.byte() % 9) {
            case 0: {
                std::vector<std::string> words{user, in.text()};
                if (in.byte() & 1)
                    words.push_back("waiting");
                core.fireEvent("join", words, reason);
                break;
            }
            case 1:
                core.fireEvent("leave", {user}, reason);
                break;
            case 2:
            case 3: {
                std::vector<std::string> words{in.byte() % 8 == 0 ? "1" : user};
                for (uint32_t i = 0, count = 1 + in.pick(3); i < count; ++i)
                    words.push_back(userField(in));
                core.fireEvent("user", words, reason);
                break;
            }
            case 4:
                core.fireEvent("rename", {user, in.text()}, reason);
                break;
            case 5:
                core.fireEvent("hand", {user, in.byte() & 1 ? "up" : "down"}, reason);
                break;
            case 6: {
                static const char* const kAudio[] = {"computer", "phone", "none"};
                core.fireEvent("audio", {user, kAudio[in.pick(3)], in.byte() & 1 ? "muted" : "talking"}, reason);
                break;
            }
            case 7:
                core.fireEvent("attendee", {std::to_string(100 + in.pick(8)), in.byte() & 1 ? in.text() : "-"},
                               reason);
                break;
            default:
                modulefuzz::passTime(double(in.byte()) / 100);
                break;
            }
            checkHelperAndPanel();
        }
        ns::RunLoop::main().runFor(2);
    });
    return 0;
}
