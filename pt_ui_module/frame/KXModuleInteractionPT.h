#pragma once
// KXModuleInteractionPT: carries out what the host and the meeting module ask
// of the main-window module as a whole: a dock click reopens its windows
// (the UI manager's handleReopen), and the meeting module's forced quit
// terminates the application. Made by the loader, which only releases it:
// its destruction runs cleanUp, which stops the observing.

#include "ns/Object.h"

inline constexpr char kNoti_PTDockClick2ReopenWindows[] = "Noti_PTDockClick2ReopenWindows";
inline constexpr char kIsReopenActivityKey[] = "isReopenActivity";
inline constexpr char kNoti_ConfRequestPTForceQuitting[] = "Noti_ConfRequestPTForceQuitting";

class KXModuleInteractionPT : public ns::Object {
public:
    KXModuleInteractionPT();
    ~KXModuleInteractionPT() override;

    // Starts observing the two requests.
    void init();
    // Stops observing; safe to repeat.
    void cleanUp();
};
