// Another user's action on a web file, with a fuzzed record: random texts,
// an action, flags, a set of conversations and a map of messages, over a
// fuzzed model of contacts, channels and the file. The module runs through
// its real entry points (ModuleFuzzProcess.h) and the simulated core calls
// the sink's file-action slot. Whatever the record holds, every file the
// sink took from the core is handed back; lines are written only for an
// action with a file, a name and an owner, only into conversations the
// record names, never into my notes, at most once per conversation, and
// each with the one line type; a snippet edit writes no line.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessengerUI.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A few names to pick from, so that records meet the model, plus raw text.
std::string pickId(fuzzbytes::FuzzBytes& in, const std::vector<std::string>& known)
{
    const uint32_t choice = in.pick(uint32_t(known.size() + 2));
    if (choice < known.size())
        return known[choice];
    return choice == known.size() ? std::string() : in.text();
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    simcore::SimMessenger& model = core.messenger();
    const std::string me = simcore::SimMessenger::kDemoJid;
    const std::vector<std::string> people = {me, "bo@x", "ann@x", "mail@x"};
    const std::vector<std::string> sessions = {me, "bo@x", "team@conference.x", "ch@conference.x", "gone@x"};
    // Contacts with or without a name or an address.
    for (size_t i = 1; i < people.size(); ++i) {
        simcore::SimBuddy& buddy = model.contact(people[i]);
        const uint8_t how = in.byte();
        model.change(buddy, [&](simcore::SimBuddy& b) {
            b.screenName = how & 1 ? in.text() : std::string();
            b.email = how & 2 ? in.text() : std::string();
        });
    }
    // Conversations: one-to-one, a group chat, a channel I may administer.
    for (size_t i = 0; i + 1 < sessions.size(); ++i) {
        simcore::SimChatSession& session = model.session(sessions[i]);
        session.data.group = sessions[i].find("@conference.") != std::string::npos;
        if (session.data.group) {
            simcore::SimGroup& group = model.group(sessions[i]);
            group.data.flag = in.byte() & 1 ? 16 : 8;
            group.data.admins.clear();
            if (in.byte() & 1)
                group.data.admins.insert(Rnx::CStringT<char>(me));
        }
    }
    simcore::SimFileContentMgr& files = model.fileContentMgr();
    const std::string fileId = in.byte() & 1 ? "f1" : in.text();
    if (!fileId.empty() && in.byte() & 1) {
        simcore::SimWebFile& file = files.file(fileId);
        file.data.owner = Rnx::CStringT<char>(pickId(in, people));
        file.data.type = int32_t(in.byte() % 8);
        file.data.name = in.text();
    }

    ns_kelo_messager::FileActionInfo_s action;
    action.nAction = int32_t(in.byte() % 5) - 1;
    action.strFileID = in.byte() & 1 ? fileId : in.text();
    action.strActionOwner = pickId(in, people);
    action.strFileName = in.text();
    action.strMessageID = in.text();
    action.nFlags = in.byte();
    action.nFileSize = int64_t(in.byte()) << 8;
    action.nServerSideTime = int64_t(in.byte()) * 1000;
    for (int n = in.byte() % 6; n > 0; --n)
        action.sessionIDs.insert(Rnx::CStringT<char>(pickId(in, sessions)));
    for (int n = in.byte() % 4; n > 0; --n)
        action.sessionMessages[Rnx::CStringT<char>(pickId(in, sessions))] = Rnx::CStringT<char>(in.text());

    ns_kelo_messager::IKeloMessengerUI* sink = model.uiSink();
    if (!sink)
        return;
    core.recorder().clear();
    sink->OnFileAction(action);
    modulefuzz::passTime(0);

    check(files.outstanding() == 0);
    const bool complete = action.nAction != 0 && !action.strFileID.empty() && !action.strFileName.empty() &&
                          !action.strActionOwner.empty();
    simcore::SimWebFile* file = files.findFile(std::string(action.strFileID));
    const bool snippetEdit = action.nAction == 3 && file && file->data.type == 6;
    std::set<std::string> written;
    for (const simcore::RecordedCall& call : core.recorder().calls()) {
        if (call.name != "InsertSystemMessage")
            continue;
        check(complete && !snippetEdit);
        const std::string session =
            call.arguments[0].stringValue().empty() ? call.arguments[1].stringValue() : call.arguments[0].stringValue();
        check(session != me);
        check(action.sessionIDs.count(Rnx::CStringT<char>(session)) == 1);
        check(written.insert(session).second);
        check(call.arguments[4].toInt64() == 88);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) {
        runInput(core, in);
    });
    return 0;
}
