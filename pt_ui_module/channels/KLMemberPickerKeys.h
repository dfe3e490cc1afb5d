#pragma once
// The member picker's keys as the sheets that embed it route them from
// their own field: Down and Up move the picker's selection, Return takes
// the selected person. What the sheet does with Return and whether it
// consumes a key it decides from the answer. Main thread only.

#include <functional>
#include <string>

namespace ns {
class Object;
}
class KLChannelSearchMembersViewController;

enum class KLMemberPickerKey {
    // Not Down, Up or Return (or no picker).
    Other,
    // Down or Up: the selection moved (or stayed at an end).
    Moved,
    // Return with a selected person: choose had it.
    Chosen,
    // Return without a selected person: nothing happened.
    NothingSelected,
};

KLMemberPickerKey routeMemberPickerKey(KLChannelSearchMembersViewController* picker, const std::string& selector,
                                       const std::function<void(ns::Object* buddy)>& choose);
