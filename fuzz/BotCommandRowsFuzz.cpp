// Bot commands from the core, of any make, in a group chat of the signed-in
// module: bots with empty or odd JIDs, names and prefixes, commands and
// descriptions of any bytes (spaces, "[", colons, empty ones), bots without
// commands, bots the session names but the core does not mark as bots, and
// a last used command of any kind. Whatever the core holds:
// - the rows are, per bot, one header and then its commands, each command's
//   complete text being its prefix, then a space and the command when it
//   has one;
// - the command list shows, for a typed key, only commands that start with
//   it (ignoring case) under their own bot's header, the last used one last,
//   with a command (never a header) selected;
// - the command a sent text names (getCommandForCommandString) is a command
//   row whose prefix is the text's first word exactly, and a text typed as
//   a row's complete text always names a row.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsCommandData.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/String.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

constexpr const char* kTeam = "team@conference.x";

const char* const kWords[] = {"/bot", "/Bot", "help", "he", "run [name]", "", " ", "go", "/", "\xC3\xA9t\xC3\xA9",
                              "a b", "[x]", ":"};

std::string word(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    return pick < 200 ? kWords[pick % std::size(kWords)] : in.text();
}

std::string firstWord(const std::string& text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find(' ', start) - start);
}

bool startsIgnoringCase(const std::string& text, const std::string& key)
{
    return ns::str::lowercase(text).starts_with(ns::str::lowercase(key));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        std::string error;
        core.fireEvent("im-set", {"group", kTeam, "name=Team", "in-group=1"}, error);
        core.fireEvent("im-set", {"session", kTeam, "group=1"}, error);
        simcore::SimMessenger& messenger = core.messenger();
        std::vector<std::string> bots;
        for (uint32_t n = in.pick(5); n > 0 && !in.empty(); --n) {
            const std::string jid = in.byte() & 3 ? "bot" + std::to_string(bots.size()) + "@x" : in.text();
            if (jid.empty())
                continue;
            simcore::SimBuddy& bot = messenger.contact(jid);
            bot.robot = in.byte() % 5 != 0;
            bot.screenName = word(in).c_str();
            bot.robotCmdPrefix = word(in).c_str();
            bot.robotCommands.clear();
            for (uint32_t c = in.pick(4); c > 0; --c) {
                ns_kelo_messager::RobotCommand_s command;
                command.strCommand = word(in).c_str();
                command.strDescription = word(in).c_str();
                bot.robotCommands.push_back(command);
            }
            bots.push_back(jid);
        }
        messenger.robotsBySession[kTeam] = bots;
        if (in.byte() & 1) {
            ns_kelo_messager::RobotCommandInfo_s last;
            last.strJid = (bots.empty() || in.byte() & 1 ? in.text() : bots[in.pick(uint32_t(bots.size()))]).c_str();
            last.strCommand = word(in).c_str();
            last.strDescription = word(in).c_str();
            messenger.lastUsedRobotCommand = last;
        } else {
            messenger.lastUsedRobotCommand.reset();
        }

        KLMessengerAdapter* adapter = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (!adapter)
            return;
        const auto rows = adapter->getAllRobotCmdBySessionID(kTeam);
        std::vector<ns::Ref<KLChatsCommandData>> commands;
        std::string bot;
        if (rows)
            for (const auto& row : *rows) {
                check(row != nullptr);
                if (row->isGroup) {
                    bot = row->jid;
                    check(row->command.empty());
                    continue;
                }
                check(!bot.empty() && row->jid == bot);
                check(!row->cmdPrefix.empty());
                check(row->completeCommand
                      == row->cmdPrefix + (row->command.empty() ? std::string() : " " + row->command));
                commands.push_back(row);
            }

        KLChatsCommandListWindowCtrl* list = KLChatsCommandListWindowCtrl::defaultWindowController();
        list->reset();
        std::string key = "/";
        std::string typedFrom;  // the command the key begins, when it is one
        for (int step = 0; step < 6 && !in.empty(); ++step) {
            const bool shown = list->updateDataWithSessionID(kTeam, key);
            const auto& result = list->resultData();
            check(shown == !result.empty());
            std::string header;
            bool headerUsed = true;
            bool typedShown = typedFrom.empty();
            for (size_t i = 0; i < result.size(); ++i) {
                const KLChatsCommandData& row = *result[i];
                if (row.isGroup) {
                    check(headerUsed);
                    header = row.jid;
                    headerUsed = false;
                    continue;
                }
                headerUsed = true;
                check(row.isLastUsed || row.jid == header);
                if (key != "/")
                    check(startsIgnoringCase(row.completeCommand, key));
                typedShown = typedShown || row.completeCommand == typedFrom;
            }
            check(headerUsed);
            check(typedShown);
            if (!result.empty()) {
                check(list->selectedRow() >= 0 && size_t(list->selectedRow()) < result.size());
                check(!result[size_t(list->selectedRow())]->isGroup);
            }
            // The start of one of the commands, in any case, or more typed on.
            typedFrom.clear();
            if (!commands.empty() && in.byte() & 1) {
                const std::string& full = commands[in.pick(uint32_t(commands.size()))]->completeCommand;
                key = full.substr(0, 1 + in.pick(uint32_t(full.size())));
                if (in.byte() & 1)
                    for (char& c : key)
                        c = char(std::toupper(static_cast<unsigned char>(c)));
                if (key != "/" && ns::str::lowercase(full).starts_with(ns::str::lowercase(key)))
                    typedFrom = full;
            } else {
                key += word(in);
            }
        }
        list->reset();

        ns::Ref<KLMessageSessionAdapter> session = adapter->getSessionByID(kTeam);
        for (int step = 0; step < 6 && !in.empty(); ++step) {
            std::string text;
            if (!commands.empty() && in.byte() & 1)
                text = commands[in.pick(uint32_t(commands.size()))]->completeCommand;
            else
                text = word(in) + (in.byte() & 1 ? " " : "") + word(in);
            const ns::Ref<KLChatsCommandData> found =
                KLChatsCommandListWindowCtrl::getCommandForCommandString(text, session.get());
            if (found) {
                check(!found->isGroup);
                check(found->cmdPrefix == firstWord(text));
            }
            for (const auto& row : commands)
                if (row->completeCommand == text && firstWord(text) == row->cmdPrefix)
                    check(found != nullptr);
        }
    });
    return 0;
}
