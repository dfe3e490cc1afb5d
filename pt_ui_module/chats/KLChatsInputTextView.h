#pragma once
// KLChatsInputTextView: the composer's text view. Its class method turns a
// conversation's stored draft back into the composer's rich text.
//
// Least form: only the stored-draft decoding, and of each run only its
// text (a run is a string, or an object with "text"); the view itself, the
// mention and emoji runs join with the chat composer.

#include "ns/Object.h"

#include <string_view>

namespace ns {
class AttributedString;
}

class KLChatsInputTextView {
public:
    // The draft of a stored draft string (a JSON array of runs); null for
    // an empty, blank or unreadable string.
    static ns::Ref<ns::AttributedString> fetchMessageWithSaveString(std::string_view saved);
};
