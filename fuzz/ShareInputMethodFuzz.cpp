// Remote input through the input method while viewing a received share: in
// a life of the meeting module, Ann shares (the inputs of the life go on
// viewing her share) and each input picks, step by step, whether I control
// her share, the keyboard source, key-downs of any characters and key
// codes, and text an input method marks or commits (raw bytes: lone
// surrogate halves, controls, combining marks, malformed sequences).
// Whatever arrives, nothing crashes, nothing reaches the core while I do
// not control the share, every key-down made from committed text holds
// exactly one whole character, and the input window is visible exactly
// while it shows text.
#include "frame/entry/CCVConfUIModuleClient.h"
#include "frame/entry/ModuleEntry.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLInputMethodView.h"
#include "share/KLInputMethodWindow.h"
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingMainViewController.h"

#include "ConfModuleFuzz.h"
#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"

#include "ns/Event.h"
#include "ns/ModalResponder.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextInputContext.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

const char* const kImeFuzzSources[] = {"com.apple.keylayout.US", "com.apple.keylayout.Russian",
                                       "test.inputmethod.Compose"};

// Texts an input method may hand over: raw bytes, or pieces made of
// surrogate-range encodings, controls and combining marks.
std::string imeFuzzText(fuzzbytes::FuzzBytes& in)
{
    if (in.byte() % 2 == 0)
        return in.text();
    static const char* const kPieces[] = {"a", "\xED\xA0\xBD", "\xED\xB8\x80", "\xF0\x9F\x98\x80", "\x0D", "\x1B",
                                          "\x7F", "\xCC\x81", "\xE4\xBD\xA0", "\xFF", "\x00", "\xC3"};
    std::string text;
    for (uint32_t i = 0, count = in.pick(8); i < count; ++i) {
        const uint32_t piece = in.pick(12);
        text += piece == 10 ? std::string(1, '\0') : std::string(kPieces[piece]);
    }
    return text;
}

KXConfSharingContent* imeFuzzContent()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfSharingMainViewController* sharing = main ? main->sharingViewController() : nullptr;
    return sharing ? sharing->docView() : nullptr;
}

// The characters of a recorded key-down: what follows chars=" up to the
// closing quote and bracket.
std::string imeFuzzCharacters(const std::string& description)
{
    const std::string open = "chars=\"";
    const size_t from = description.find(open);
    if (from == std::string::npos || description.size() < from + open.size() + 2)
        return std::string();
    return description.substr(from + open.size(), description.size() - from - open.size() - 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const modulefuzz::LifeStart start = modulefuzz::confLifeStart();
    modulefuzz::runInLife(modulefuzz::confModule(), start, [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
        std::string reason;
        // The meeting is readied once a life, and Ann's share is started
        // then and again now and then (its events then find it there): the
        // other inputs go on viewing the share, as a person would. No step
        // below changes the meeting or its users, so readying it again only
        // rebuilt the meeting's windows for an unchanged meeting (most of an
        // input's time, since most inputs start with such a byte).
        const bool again = in.byte() % 8 == 0;
        if (modulefuzz::meetingSetUpDue())
            modulefuzz::readyMeetingWith(core, 7, "Ann");
        if (!imeFuzzContent() || again) {
            core.fireEvent("share", {"7", "on", "2"}, reason);
            core.fireEvent("share-content", {"7", "1920", "1080"}, reason);
            modulefuzz::passTime(0.1);
        }
        ns::TextInputContext::setEnabledMachineInputSources(
            {kImeFuzzSources[0], kImeFuzzSources[1], kImeFuzzSources[2]});

        for (int step = 0; step < 128 && !in.empty(); ++step) {
            auto view = ns::protect(imeFuzzContent());
            if (!view)
                break;
            core.recorder().clear();
            const bool controlling = view->isControllingShownShare();
            bool committed = false;
            switch (in.byte() % 6) {
            case 0: {
                static const char* const kSteps[] = {"privilege", "control", "release"};
                core.fireEvent("share-rc", {"7", kSteps[in.pick(3)]}, reason);
                break;
            }
            case 1:
                ns::TextInputContext::selectMachineInputSource(kImeFuzzSources[in.pick(3)]);
                break;
            case 2: {
                const uint16_t keyCode = uint16_t(in.pick(128));
                auto event = ns::Event::keyEvent(ns::EventType::KeyDown, keyCode, imeFuzzText(in), nullptr,
                                                 uint64_t(in.byte()) << 16, in.byte() & 1);
                view->keyDown(*event);
                break;
            }
            case 3:
                view->setMarkedText(imeFuzzText(in), ns::Range{0, 0}, ns::Range{ns::NotFound, 0});
                break;
            case 4:
                view->insertText(imeFuzzText(in), ns::Range{ns::NotFound, 0});
                committed = true;
                break;
            default:
                view->unmarkText();
                break;
            }
            const auto calls = core.recorder().callsTo("IRnxShareAPI", 0, 71);
            check(controlling || view->isControllingShownShare() || calls.empty());
            if (committed) {
                for (const auto& call : calls) {
                    const std::string characters = imeFuzzCharacters(call.arguments[4].toString());
                    check(ns::str::isValidUtf8(characters));
                    size_t at = 0;
                    if (!characters.empty())
                        ns::str::decodeUtf8(characters, at);
                    check(!characters.empty() && at == characters.size());
                }
            }
            KLInputMethodWindow* panel = view->inputMethod();
            check(panel && panel->isVisible() == !panel->imView()->markedText()->stringValue().empty());
            check(panel->frame().size.width >= KLInputMethodView::kMinimumWidth || !panel->isVisible());
        }
        ns::TextInputContext::resetForTesting();
        ns::RunLoop::main().runFor(1);
    });
    return 0;
}
