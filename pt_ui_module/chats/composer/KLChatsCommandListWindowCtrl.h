#pragma once
// KLChatsCommandListWindowCtrl: the one bot command list window of the
// composer (the slash commands of a bot session). Made on first use,
// released at module shutdown; main thread only.
//
// Least form: the list's rows and the command filtering are not built;
// it keeps the commands shown, which reset empties.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Window;
}

class KLChatsCommandListWindowCtrl : public ns::Object {
public:
    static KLChatsCommandListWindowCtrl* defaultWindowController();
    static void releaseShared();
    ~KLChatsCommandListWindowCtrl() override;

    ns::Window* window();
    void close();
    // Clears the list.
    void reset() { commands_.clear(); }
    void setCommands(std::vector<std::string> commands) { commands_ = std::move(commands); }
    const std::vector<std::string>& commands() const { return commands_; }

private:
    std::vector<std::string> commands_;
    ns::Ref<ns::Window> window_;
};
