#pragma once
// KLLinkedInMgr: the participants panel's LinkedIn profile panel, made by
// the panel on first use and cleaned up with it. Least form: the profile
// panel itself (web view, placement beside the row, closing on clicks
// elsewhere) is not built; the manager keeps only whose profile was asked
// for last.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class View;
}

class KLLinkedInMgr : public ns::Object {
public:
    // Shows that user's profile beside the anchor view (may be null).
    void showLinkedInWithID(int32_t userId, ns::View* anchor);
    // The user whose profile was asked for last; 0 when none or closed.
    int32_t shownUserId() const { return shownUserId_; }
    void closeLinkedIn() { shownUserId_ = 0; }
    void cleanUp() { closeLinkedIn(); }

private:
    int32_t shownUserId_ = 0;
};
