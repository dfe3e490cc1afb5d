#pragma once
// KLChatsCommandListWindowCtrl: the one bot command list window of the
// composer (the slash commands of a bot session). Made on first use,
// released at module shutdown; main thread only.
//
// Least form: the list's rows and the command filtering are not built;
// it keeps the commands shown, which reset empties. Finding the command a
// sent text names is built.

#include "ns/Object.h"

#include <string>
#include <vector>

class KLChatsCommandData;
class KLMessageSessionAdapter;
namespace ns {
class Window;
}

class KLChatsCommandListWindowCtrl : public ns::Object {
public:
    static KLChatsCommandListWindowCtrl* defaultWindowController();
    // The shared one when it was made; never makes one.
    static KLChatsCommandListWindowCtrl* existingWindowController();
    // The bot command a text starting with "/" names in the session: the
    // first row whose prefix is the text's first word and whose command
    // begins with its second (or, for a one-word text, a row without
    // command); else the first row of that prefix; nil otherwise.
    static ns::Ref<KLChatsCommandData> getCommandForCommandString(const std::string& text,
                                                                 KLMessageSessionAdapter* session);
    static void releaseShared();
    ~KLChatsCommandListWindowCtrl() override;

    ns::Window* window();
    void close();
    // Whether the window exists and is on screen (asking makes none).
    bool isWindowVisible() const;
    // Least form: the list has no rows yet; the selection does not move.
    void selectNextCommand() {}
    void selectPreviousCommand() {}
    // Least form: answers the empty string (no row is selected).
    std::string selectedCommandString() const { return {}; }
    // Clears the list.
    void reset() { commands_.clear(); }
    void setCommands(std::vector<std::string> commands) { commands_ = std::move(commands); }
    const std::vector<std::string>& commands() const { return commands_; }

private:
    std::vector<std::string> commands_;
    ns::Ref<ns::Window> window_;
};
