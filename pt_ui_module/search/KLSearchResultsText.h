#pragma once
// The information line of the advanced search's result panes: the text in
// the system font of 13 points, #747487, centred; when a key is given, the
// text's last characters, as many as the key has, in bold (the key at the
// end of a nothing-found message).

#include "ns/Object.h"

#include <string>

namespace ns {
class AttributedString;
}

ns::Ref<ns::AttributedString> searchResultsInfoText(const std::string& text, const std::string& boldKey);
