#pragma once
// KXConfWindowFollower: remembers the meeting window the meeting module
// announces, so that the loader can centre windows over it. Made by the
// loader (its confWindowFollower); cleanup stops observing and forgets the
// window. The window is not owned.

#include "ns/Object.h"

namespace ns {
class Window;
}

inline constexpr char kNoti_ConfWindowHandleChanged[] = "Noti_ConfWindowHandleChanged";
inline constexpr char kParam_ConfWindowHandleChanged[] = "Param_ConfWindowHandleChanged";

class KXConfWindowFollower : public ns::Object {
public:
    KXConfWindowFollower();
    ~KXConfWindowFollower() override;

    // Starts observing the meeting module's announcements.
    void init();
    void cleanup();

    // The meeting window last announced; null when none (or it is gone).
    ns::Window* confWindow() const;

private:
    ns::Weak<ns::Window> confWindow_;
};
