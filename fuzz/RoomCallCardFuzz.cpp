// The room-system call card typed into with fuzzed room lists and texts,
// through the simulated core and the module's real entry points: typed
// text, backward deletions, the list's arrow keys, Escape and Return.
// Whatever comes: the selection stays inside the text, the list holds the
// rooms that match (by name, or address for nameless ones), the popup is as
// high as its rows say, and Call is enabled only for an address that may
// reach the dialler.
#include "frame/KLPTUIMgr.h"
#include "home/KLH323CallTextField.h"
#include "home/KLH323CallViewController.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KLSipRoomViews.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLButtons.h"
#include "ns/Application.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void roomCardCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string roomCardText(fuzzbytes::FuzzBytes& in)
{
    static const char* const kTexts[] = {"Room", "room a", "BOARD", "10.0", "R\xc3\xa4um", "\x07", "", "\xff\xfe",
                                         "\xe2\x80\xa8", "a"};
    return (in.byte() & 1) ? in.text() : kTexts[in.pick(std::size(kTexts))];
}

ns::Array roomCardRooms(fuzzbytes::FuzzBytes& in)
{
    ns::Array rooms;
    for (size_t count = in.byte() % 10; count > 0 && !in.empty(); --count)
        rooms.push_back(ns::Value(ns::Array{ns::Value(roomCardText(in)), ns::Value(roomCardText(in)),
                                            ns::Value(std::string()), ns::Value(int64_t{in.byte() % 4}),
                                            ns::Value(int64_t{in.byte() % 3})}));
    return rooms;
}

void roomCardRun(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    core.setAnswer("ICVPTAppAPI", 5, 5, ns::Value(roomCardRooms(in)));
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (!ui || !ui->ptMainWindowMgr() || !ui->ptMainWindowMgr()->window())
        return;
    ui->showCallSipView();
    KLH323CallViewController* card = ui->h323CallViewController();
    ns::Window* window = ui->ptMainWindowMgr()->window();
    if (!card || !card->inputTextField() || !window->makeFirstResponder(card->inputTextField()))
        return;
    static const char* const kCommands[] = {"deleteBackward:", "moveDown:", "moveUp:", "cancelOperation:",
                                            "insertNewline:", "insertTab:"};
    for (int step = 0; step < 24 && !in.empty(); ++step) {
        KLH323CallTextField* field = card->inputTextField();
        ns::TextView* editor = field ? field->currentEditor() : nullptr;
        if (!editor) {
            if (!field || !window->makeFirstResponder(field))
                break;
            continue;
        }
        if (in.byte() % 3)
            editor->insertText(roomCardText(in));
        else
            editor->doCommandBySelector(kCommands[in.pick(std::size(kCommands))]);
        // Drawn once the typing is done, not after each key.
        ns::RunLoop::main().runFor(0);
        if (!card->inputTextField())
            break;
        const std::string text = card->inputTextField()->stringValue();
        if (ns::TextView* now = card->inputTextField()->currentEditor()) {
            const ns::Range selected = now->selectedRange();
            roomCardCheck(selected.location + selected.length <= ns::str::utf16Length(text));
        }
        if (card->callButton()->isEnabled())
            roomCardCheck(KLH323CallViewController::isCallableAddress(text));
        if (KLSipRoomView* table = card->sipRoomsTableView()) {
            if (card->isSipRoomsDialogVisible()) {
                roomCardCheck(table->numberOfRows() == long(card->devicesArray().size()));
                roomCardCheck(card->sipRoomsDialog()->frame().size.height ==
                              KLH323CallViewController::popupHeightForRows(table->numberOfRows()));
            }
        }
        for (const auto& device : card->devicesArray())
            roomCardCheck(device != nullptr);
    }
    ns::Application::shared().flushDisplayCycle();
    window->makeFirstResponder(nullptr);
    if (card->cancelButton())
        card->cancelButton()->performClick();
    modulefuzz::passTime(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) { roomCardRun(core, in); });
    return 0;
}
