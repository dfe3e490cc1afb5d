#include "ns/TextInputContext.h"

#include "ns/Application.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/NotificationCenter.h"
#include "ns/TextView.h"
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
    if (auto context = ns::protect(TextInputContext::currentInputContext()))
        NotificationCenter::defaultCenter().postNotificationName(TextInputContextKeyboardSelectionDidChangeNotification,
                                                                 context.get());
}

} // namespace

TextInputContext* TextInputContext::currentInputContext()
{
    Window* key = Application::shared().keyWindow();
    auto* view = key ? dynamic_cast<TextView*>(key->firstResponder()) : nullptr;
    return view ? view->inputContext() : nullptr;
}

std::vector<std::string> TextInputContext::keyboardInputSources() const
{
    return machineInputSources().enabled;
}

std::string TextInputContext::selectedKeyboardInputSource() const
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
