#pragma once
// The host's way in to chatbot cards while the message view that shows them
// is not built: "module-action app-card SESSION MSGID" builds the message's
// card model as the view will when it first lays out the row, renders its
// formatted lines, and reports what it made, one line per card line (the
// host prints them). It fails, saying so, for a message without a card.
// Added while the messaging helper lives.

inline constexpr const char* kHostActionAppCard = "app-card";

void installAppCardHostAction();
void removeAppCardHostAction();
