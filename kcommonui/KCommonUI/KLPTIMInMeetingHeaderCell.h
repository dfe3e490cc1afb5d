#pragma once
// KLPTIMInMeetingHeaderCell: the attachment cell of a message header in the
// meeting chat's transcript. Headers show the sender and, while the pointer
// is over the transcript, the date and time as well: that switch is one
// process-wide flag of the class, set by the transcript's background.
// Least form: the header's drawing comes with the message list.

#include "ns/AttributedString.h"

class KLPTIMInMeetingHeaderCell : public ns::TextAttachmentCell {
public:
    static void setShowingDateTime(bool showing);
    static bool isShowingDateTime();
    static void resetForTesting() { setShowingDateTime(false); }
};
