#pragma once
// ICVBuddyItem: one contact of the core's buddy list, as the buddy events
// of the app sink carry it. The core owns it and keeps it alive only while
// the event is being delivered; modules wrap the pointer and never delete
// it. Its slots join as features read them.

class ICVBuddyItem {
protected:
    ~ICVBuddyItem() = default;
};
