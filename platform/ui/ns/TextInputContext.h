#pragma once
// ns::TextInputContext: how typing reaches a view that takes text input
// (a TextInputClient: text views, and any view that adopts it), and the
// keyboard input sources of the simulated machine. Each such view has one
// context (View::inputContext); the current one is that of the key
// window's first responder. The machine has a list of enabled keyboard
// input sources (identifiers such as "com.apple.keylayout.US") and one
// selected source; both start as the U.S. layout alone.
//
// handleEvent gives a key-down to the input method when the selected
// source is one (its identifier holds ".inputmethod."): typed characters
// are composed as the client's marked text; Return or Enter commits the
// composition (insertText), Escape drops it, Delete takes back its last
// character and the arrow keys stay within it; any other key commits it
// and is then interpreted. A keyboard layout's keys, and keys the input
// method leaves, are interpreted for the client as its key bindings say
// (insertText, or a command through doCommandBySelector).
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

class Event;
class TextInputClient;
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
    // The client as the input method talks to it (null for a view that
    // does not take text input).
    TextInputClient* textInputClient() const;

    // ---- Typing ----
    // Hands a key-down to the input method and the key bindings, as the
    // class comment says; false when the event was not taken (not a
    // key-down, or no client).
    bool handleEvent(Event& event);
    // The input method forgets its composition; marked text left in the
    // client is kept as typed.
    void discardMarkedText();
    // Whether the selected source composes text (an input method).
    static bool isInputMethodSource(const std::string& source);

    // ---- Keyboard input sources ----
    std::vector<std::string> keyboardInputSources() const;
    std::string selectedKeyboardInputSource() const;
    // The user picks a source while typing here; false for one that is not
    // enabled.
    bool setSelectedKeyboardInputSource(const std::string& source);

    // ---- The simulated machine ----
    // The source the machine has selected (what every context answers).
    static std::string selectedMachineInputSource();
    // The machine switches to source (the menu bar's input menu, a
    // shortcut); false, with nothing posted, for a source not enabled.
    static bool selectMachineInputSource(const std::string& source);
    // The enabled sources change; the selection moves to the first when
    // its source is no longer enabled. An empty list is refused.
    static bool setEnabledMachineInputSources(std::vector<std::string> sources);
    static void resetForTesting();

private:
    // The input method's part of handleEvent; true when it took the key.
    bool compose(Event& event, TextInputClient& client);

    View* client_;
    std::string composition_;  // what the input method is composing
};

} // namespace ns
