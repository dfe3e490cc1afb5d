#pragma once
// KLChatsInputContainerViewCtrl: the composer of one open conversation:
// the draft being written and when it was last edited. Main thread only.
//
// Least form: the draft is what was last set here; the text view, sending
// and the composer's tools join with the chat composer.

#include "ns/Date.h"
#include "ns/Object.h"

#include <optional>

namespace ns {
class AttributedString;
}

class KLChatsInputContainerViewCtrl : public ns::Object {
public:
    KLChatsInputContainerViewCtrl();
    ~KLChatsInputContainerViewCtrl() override;

    // The draft as the composer shows it; null while nothing was written.
    ns::Ref<ns::AttributedString> currentDraft() const { return draft_; }
    // Replaces the draft and notes the time of the edit (now).
    void setDraft(ns::Ref<ns::AttributedString> draft);
    // The last edit of the draft; nil when none was recorded.
    std::optional<ns::Date> draftLastEditTime() const { return lastEdit_; }

private:
    ns::Ref<ns::AttributedString> draft_;
    std::optional<ns::Date> lastEdit_;
};
