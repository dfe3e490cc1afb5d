#pragma once
// What the sheets whose token field drives the member picker share: the
// picker list's look under the field, a chosen person's or chat's token
// ({"jid": id}, with a remove mark), the ids of the tokens a change takes
// away, and the field's Down, Up and Return routed to the picker. Main
// thread only.

#include "ns/Object.h"
#include "ns/Range.h"

#include <functional>
#include <string>
#include <vector>

class KLChannelSearchMembersViewController;
class KLSearchTextView;
namespace ns {
class TextAttachment;
class View;
} // namespace ns

// Corner radius 8, a faint border and the soft shadow below the field.
void styleMemberPickerList(ns::View* list);
// A token named name for id; its remove mark calls removed with the id.
ns::Ref<ns::TextAttachment> makeMemberPickerToken(const std::string& name, const std::string& id,
                                                  std::function<void(const std::string& id)> removed);
// The ids of the tokens in range of the field, in text order.
std::vector<std::string> memberPickerTokenIdsInRange(const KLSearchTextView& field, ns::Range range);
// Down and Up move the picker's selection; Return with a selected row
// chooses it and gives the picker the focus. True when the key was taken.
bool routeTokenFieldKeyToPicker(KLChannelSearchMembersViewController* picker, const std::string& selector,
                                const std::function<void(ns::Object* chosen)>& choose);
