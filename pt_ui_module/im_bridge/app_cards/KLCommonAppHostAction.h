#pragma once
// The host's way in to chatbot cards while the message view that shows them
// is not built: "module-action app-card SESSION MSGID" builds the message's
// card model as the view will when it first lays out the row, renders its
// formatted lines, and reports what it made, one line per card line (the
// host prints them). It fails, saying so, for a message without a card.
// "module-action app-card-layout SESSION MSGID" lays the card out as the
// row shows it and reports it on one line ("card N: LINE / LINE / ...",
// each cell in braces); "module-action app-card-toggle SESSION MSGID
// GROUP" clicks the arrow of that attachment group as the message view
// will, edits the kept layout in place and reports it again. The layouts
// are kept per message while the actions are installed; laying a card out
// again reads its message afresh and keeps the groups' states. Added while
// the messaging helper lives.

inline constexpr const char* kHostActionAppCard = "app-card";
inline constexpr const char* kHostActionAppCardLayout = "app-card-layout";
inline constexpr const char* kHostActionAppCardToggle = "app-card-toggle";

void installAppCardHostAction();
void removeAppCardHostAction();
