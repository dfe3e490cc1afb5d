#pragma once
// KLChatsInputTextView: the composer's text view. Its class method turns a
// session's stored draft back into the composer's rich text; the composer
// stores drafts in the same form (a JSON array of runs).
//
// Least form: of each run only its text is read and written (a run is a
// string, or an object with "text"); mention and emoji runs, and the
// view's own editing behaviour beyond the platform text view, join with
// the chat composer.

#include "ns/TextView.h"

#include <string>
#include <string_view>

namespace ns {
class AttributedString;
}

class KLChatsInputTextView : public ns::TextView {
public:
    explicit KLChatsInputTextView(ns::Rect frame = {}) : ns::TextView(frame) {}

    // The draft of a stored draft string (a JSON array of runs); null for
    // an empty, blank or unreadable string.
    static ns::Ref<ns::AttributedString> fetchMessageWithSaveString(std::string_view saved);
    // The stored form of a draft; empty for a blank one.
    static std::string saveStringWithMessage(const ns::AttributedString* draft);
};
