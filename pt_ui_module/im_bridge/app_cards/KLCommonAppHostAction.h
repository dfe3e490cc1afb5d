#pragma once
// The host's way in to a chatbot card's formatted lines, which no screen
// shows one by one: "module-action app-card SESSION MSGID" builds the
// message's card model as the message row does when it first lays out the
// card, renders its formatted lines, and reports what it made, one line per
// card line with the links, mentions and their colours (the host prints
// them). It fails, saying so, for a message without a card. Added while the
// messaging helper lives.

inline constexpr const char* kHostActionAppCard = "app-card";

void installAppCardHostAction();
void removeAppCardHostAction();
