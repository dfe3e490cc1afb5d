/*
 * Helpers for a token field that works together with a member picker list. A chosen person becomes
 * a text attachment whose cell carries the id under "jid"; reading ids back from a text range goes
 * through the group sheet's token lookup. Key commands pass through routeMemberPickerKey, whose
 * answer is reduced to whether the field's key was used up.
 */
#include "channels/KLMemberPickerTokenField.h"

#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLMemberPickerKeys.h"
#include "contacts/KLContactGroupSheetSupport.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "ca/Layer.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/View.h"

#include <algorithm>

void styleMemberPickerList(ns::View* list)
{
    if (!list)
        return;
    const auto shade = [](int value) { return value / 255.0; };
    // Comes first, as the calls below need the view to have a layer.
    list->setWantsLayer(true);
    list->layer()->setCornerRadius(8);
    list->layer()->setBorderWidth(1);
    list->layer()->setBorderColor(ns::Color::rgb(shade(35), shade(35), shade(51), 0.04));
    list->layer()->setShadowColor(ns::Color::rgb(shade(35), shade(35), shade(51), 0.4));
    list->layer()->setShadowOpacity(1);
    list->layer()->setShadowOffset(ns::Size(0, -2));
    list->layer()->setShadowRadius(8);
}

ns::Ref<ns::TextAttachment> makeMemberPickerToken(const std::string& name, const std::string& id,
                                                  std::function<void(const std::string& id)> removed)
{
    auto cell = ns::make<KLTokenTextAttachmentCell>();
    cell->setName(name);
    cell->setUserInfo(ns::Dict{{"jid", id}});
    // The id and the callback are stored in the cell by value, since the mark may be clicked long
    // after this function returned.
    cell->setRemove([removed = std::move(removed), id](KLTokenTextAttachmentCell*) {
        if (removed)
            removed(id);
    });
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    return attachment;
}

std::vector<std::string> memberPickerTokenIdsInRange(const KLSearchTextView& field, ns::Range range)
{
    std::vector<std::string> ids;
    // Clamped to the text: location 3 and length 10 in a field of 8 gives end 8, so 3 to 7 are
    // read. Positions without a token id are skipped.
    const size_t end = std::min(range.location + range.length, field.length());
    for (size_t index = range.location; index < end; ++index)
        if (std::string id = kl_group_sheet::tokenJidAt(field, index); !id.empty())
            ids.push_back(std::move(id));
    return ids;
}

bool routeTokenFieldKeyToPicker(KLChannelSearchMembersViewController* picker, const std::string& selector,
                                const std::function<void(ns::Object* chosen)>& choose)
{
    if (!picker)
        return false;
    // The picker may go while the choice runs (the sheet closes).
    const ns::Ref<ns::Object> keep = ns::protect(static_cast<ns::Object*>(picker));
    switch (routeMemberPickerKey(picker, selector, [&](ns::Object* buddy) {
        if (choose)
            choose(buddy);
        // Runs after choose, which may have closed the sheet; keep holds the picker alive until
        // then.
        picker->makeFirstResponder();
    })) {
    case KLMemberPickerKey::Moved:
    case KLMemberPickerKey::Chosen:
        return true;
    // Return with no selection counts as not taken, so the caller can still handle it.
    case KLMemberPickerKey::NothingSelected:
    case KLMemberPickerKey::Other:
        break;
    }
    return false;
}
