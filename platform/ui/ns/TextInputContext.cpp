/*
 * Routes key-downs to the focused text view, either composing marked text as an input method would
 * or passing the key on to the view's key bindings. handleEvent drops a stale composition, lets
 * compose try the key while an input method is selected, and interprets whatever compose declines.
 * The enabled and selected sources live in one static shared by all contexts, so a choice made
 * through one shows in the others. Changes are stored before they are announced, so an observer
 * that asks for the source reads the new one.
 */
#include "ns/TextInputContext.h"

#include "ns/Application.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextInputClient.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

const char* const TextInputContextKeyboardSelectionDidChangeNotification =
    "NSTextInputContextKeyboardSelectionDidChangeNotification";
const char* const SelectedKeyboardInputSourceChangedNotification =
    "com.apple.Carbon.TISNotifySelectedKeyboardInputSourceChanged";
const char* const EnabledKeyboardInputSourcesChangedNotification =
    "com.apple.Carbon.TISNotifyEnabledKeyboardInputSourcesChanged";
const char* const DefaultKeyboardInputSource = "com.apple.keylayout.US";

namespace {

struct MachineInputSources {
    std::vector<std::string> enabled{DefaultKeyboardInputSource};
    std::string selected = DefaultKeyboardInputSource;
};

MachineInputSources& machineInputSources()
{
    static MachineInputSources sources;
    return sources;
}

bool isEnabledInputSource(const std::string& source)
{
    const auto& enabled = machineInputSources().enabled;
    return std::find(enabled.begin(), enabled.end(), source) != enabled.end();
}

void announceSelectedInputSource()
{
    DistributedNotificationCenter::defaultCenter().postFromOtherProcess(SelectedKeyboardInputSourceChangedNotification);
    // Looked up after the broadcast, so focus is taken as it stands then. The reference keeps the
    // context alive while observers run, since one of them may drop the view that owns it.
    if (auto context = ns::protect(TextInputContext::currentInputContext()))
        NotificationCenter::defaultCenter().postNotificationName(TextInputContextKeyboardSelectionDidChangeNotification,
                                                                 context.get());
}

} // namespace

TextInputContext* View::inputContext()
{
    // Made on first use. A view that is no TextInputClient gets null, and the cast is tried again
    // on the next call.
    if (!inputContext_ && dynamic_cast<TextInputClient*>(this))
        inputContext_ = make<TextInputContext>(this);
    return inputContext_.get();
}

TextInputContext* TextInputContext::currentInputContext()
{
    Window* key = Application::shared().keyWindow();
    // A first responder that is not a View gives null, as does having no key window.
    auto* view = key ? dynamic_cast<View*>(key->firstResponder()) : nullptr;
    return view ? view->inputContext() : nullptr;
}

TextInputClient* TextInputContext::textInputClient() const
{
    return dynamic_cast<TextInputClient*>(client_);
}

bool TextInputContext::isInputMethodSource(const std::string& source)
{
    return source.find(".inputmethod.") != std::string::npos;
}

bool TextInputContext::handleEvent(Event& event)
{
    TextInputClient* client = textInputClient();
    if (!client || event.type() != EventType::KeyDown)
        return false;
    // Inserting text or running a command may remove the view; holding it also keeps this context,
    // which the view owns, until the call returns.
    auto protect = ns::protect(client_);
    // Text committed or dropped by other means (a click, the program) ends
    // the composition.
    if (!client->hasMarkedText())
        composition_.clear();
    if (isInputMethodSource(machineInputSources().selected) && compose(event, *client))
        return true;
    client_->interpretKeyEvents(event);
    return true;
}

bool TextInputContext::compose(Event& event, TextInputClient& client)
{
    constexpr uint64_t kCommandKeys = EventModifier::Command | EventModifier::Control;
    const std::string& typed = event.characters();
    if (typed.empty() || (event.modifierFlags() & kCommandKeys))
        return false;
    const unsigned char first = static_cast<unsigned char>(typed.front());
    // Arrows are told by key code, as their characters need not begin with a control byte.
    const bool arrow = event.keyCode() >= 123 && event.keyCode() <= 126;
    const bool special = first < 32 || first == 127 || arrow;
    const Range none{NotFound, 0};
    if (!special) {
        composition_ += typed;
        // The caret goes after the last character, in UTF-16 units although composition_ is UTF-8:
        // "né" is three bytes but gives location 2.
        client.setMarkedText(composition_, Range{str::utf16Length(composition_), 0}, none);
        // The candidates show where the client says the composition is.
        client.firstRectForCharacterRange(client.markedRange(), nullptr);
        return true;
    }
    // With nothing being composed, Return, Escape, Delete and the like belong to the key bindings.
    if (composition_.empty())
        return false;
    if (first == '\r' || first == 3) {
        const std::string committed = std::move(composition_);
        // Emptied before the client is called, so a call back into this context finds the
        // composition over. A moved-from string has no promised content, hence the clear.
        composition_.clear();
        client.insertText(committed, none);
        return true;
    }
    if (first == 27) {
        composition_.clear();
        // The empty marked text removes what was typed; unmarkText alone would leave it in the
        // client.
        client.setMarkedText("", Range{0, 0}, none);
        client.unmarkText();
        return true;
    }
    if (first == 127 || first == 8) {
        // Back by one character: continuation bytes go with their lead.
        size_t end = composition_.size() - 1;
        // "né" is 6E C3 A9: end starts at 2, steps back over A9 to C3 at 1, and the resize leaves
        // "n". composition_ is not empty here, so size() - 1 cannot wrap.
        while (end > 0 && (static_cast<unsigned char>(composition_[end]) & 0xC0) == 0x80)
            --end;
        composition_.resize(end);
        client.setMarkedText(composition_, Range{str::utf16Length(composition_), 0}, none);
        if (composition_.empty())
            client.unmarkText();
        return true;
    }
    if (arrow)
        return true;
    // Any other key ends the composition as typed, then acts.
    const std::string committed = std::move(composition_);
    composition_.clear();
    client.insertText(committed, none);
    // False sends the same key on to interpretKeyEvents, after the text is in.
    return false;
}

void TextInputContext::discardMarkedText()
{
    composition_.clear();
    if (TextInputClient* client = textInputClient(); client && client->hasMarkedText())
        client->unmarkText();
}

std::vector<std::string> TextInputContext::keyboardInputSources() const
{
    return machineInputSources().enabled;
}

std::string TextInputContext::selectedKeyboardInputSource() const
{
    return selectedMachineInputSource();
}

std::string TextInputContext::selectedMachineInputSource()
{
    return machineInputSources().selected;
}

bool TextInputContext::setSelectedKeyboardInputSource(const std::string& source)
{
    return selectMachineInputSource(source);
}

bool TextInputContext::selectMachineInputSource(const std::string& source)
{
    if (!isEnabledInputSource(source))
        return false;
    // Already selected counts as success, but announces nothing.
    if (machineInputSources().selected == source)
        return true;
    machineInputSources().selected = source;
    announceSelectedInputSource();
    return true;
}

bool TextInputContext::setEnabledMachineInputSources(std::vector<std::string> sources)
{
    if (sources.empty())
        return false;
    auto& machine = machineInputSources();
    machine.enabled = std::move(sources);
    // Listeners hear of the new list before any move of the selection.
    DistributedNotificationCenter::defaultCenter().postFromOtherProcess(EnabledKeyboardInputSourcesChangedNotification);
    if (!isEnabledInputSource(machine.selected)) {
        machine.selected = machine.enabled.front();
        announceSelectedInputSource();
    }
    return true;
}

void TextInputContext::resetForTesting()
{
    machineInputSources() = MachineInputSources{};
}

} // namespace ns
