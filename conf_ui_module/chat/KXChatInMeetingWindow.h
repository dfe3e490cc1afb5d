#pragma once
// KXChatInMeetingWindow: the meeting chat's own floating window (a panel).
// Like the module's other panels it stays out of the shared screen and
// carries the marker the remote-control manager looks for. Owned by the chat
// window controller.

#include "ns/Window.h"

class KXChatInMeetingWindow : public ns::Panel {
public:
    KXChatInMeetingWindow(ns::Rect contentRect, uint64_t styleMask) : ns::Panel(contentRect, styleMask)
    {
        setSharingType(ns::WindowSharingType::None);
    }
    // The marker of windows kept out of screen sharing.
    void invisibleInSharing() {}
    std::string className() const override { return "KXChatInMeetingWindow"; }
};
