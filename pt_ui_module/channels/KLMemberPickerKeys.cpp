/*
 * Turns a text field's command selector into a move or a choice in the member picker, and reports
 * which happened so that the caller can decide about the key.
 */
#include "channels/KLMemberPickerKeys.h"

#include "channels/KLChannelSearchMembersViewController.h"

#include "ns/Object.h"

KLMemberPickerKey routeMemberPickerKey(KLChannelSearchMembersViewController* picker, const std::string& selector,
                                       const std::function<void(ns::Object* buddy)>& choose)
{
    if (!picker)
        return KLMemberPickerKey::Other;
    if (selector == "moveDown:") {
        picker->selectNextUser();
        return KLMemberPickerKey::Moved;
    }
    if (selector == "moveUp:") {
        picker->selectPreviousUser();
        return KLMemberPickerKey::Moved;
    }
    if (selector != "insertNewline:")
        return KLMemberPickerKey::Other;
    // The picker may go while the choice runs (the sheet closes).
    const ns::Ref<ns::Object> buddy = ns::protect(picker->getCurrentSelectedBuddy());
    if (!buddy)
        return KLMemberPickerKey::NothingSelected;
    // An empty choose is allowed; the answer is still Chosen, because it reports the selection and
    // not the callback.
    if (choose)
        choose(buddy.get());
    return KLMemberPickerKey::Chosen;
}
