#pragma once
// ns::TextInputContext: how typing reaches a text view, and the keyboard
// input sources of the simulated machine. Each text view has one context
// (TextView::inputContext); the current one is that of the key window's
// first responder. The machine has a list of enabled keyboard input
// sources (identifiers such as "com.apple.keylayout.US") and one selected
// source; both start as the U.S. layout alone.
//
// When the selected source changes (the user's choice through a context,
// or the machine's own, which tests and the host's "input-source" step
// play), the input-source system broadcasts its distributed notification
// and the current context posts its keyboard-selection notification on
// the default centre, in that order. A change of the enabled list
// broadcasts the enabled-sources notification. Selecting the source that
// is already selected, or one that is not enabled, posts nothing.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {

class View;

// Spelled as the platform's.
extern const char* const TextInputContextKeyboardSelectionDidChangeNotification;
// The input-source system's distributed notifications.
extern const char* const SelectedKeyboardInputSourceChangedNotification;
extern const char* const EnabledKeyboardInputSourcesChangedNotification;
// The source selected at start.
extern const char* const DefaultKeyboardInputSource;  // "com.apple.keylayout.US"

class TextInputContext : public Object {
public:
    explicit TextInputContext(View* client) : client_(client) {}

    // The key window's first responder's context; null when it has none.
    static TextInputContext* currentInputContext();
    // The view typing goes to; never owned (the view owns its context).
    View* client() const { return client_; }

    // ---- Keyboard input sources ----
    std::vector<std::string> keyboardInputSources() const;
    std::string selectedKeyboardInputSource() const;
    // The user picks a source while typing here; false for one that is not
    // enabled.
    bool setSelectedKeyboardInputSource(const std::string& source);

    // ---- The simulated machine ----
    // The machine switches to source (the menu bar's input menu, a
    // shortcut); false, with nothing posted, for a source not enabled.
    static bool selectMachineInputSource(const std::string& source);
    // The enabled sources change; the selection moves to the first when
    // its source is no longer enabled. An empty list is refused.
    static bool setEnabledMachineInputSources(std::vector<std::string> sources);
    static void resetForTesting();

private:
    View* client_;
};

} // namespace ns
