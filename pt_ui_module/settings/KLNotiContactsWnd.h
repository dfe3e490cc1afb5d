#pragma once
// KLNotiContactsWnd: the notification window of contact events. Its class
// method ends the shared chat confirmation alert. Main thread only.

class KLNotiContactsWnd {
public:
    // Closes the shared chat confirmation alert when it is open.
    static void endWindowIfNeeded();
};
