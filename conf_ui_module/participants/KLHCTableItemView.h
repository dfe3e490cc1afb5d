#pragma once
// KLHCTableItemView: one row of the participants tables: a participant, a
// webinar attendee, a waiting user or the row standing for the phone
// attendees. The table makes it, reuses it by identifier and drives its
// state; the row reads its user from the core when it refreshes.
//
// Least form: it shows the user's name alone; the avatar, the state icons,
// the hover buttons and the menus, the flashes and the attention clock come
// with the row view's own work.

#include "ns/TableRowView.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class TextField;
}

class KLHCTableItemView : public ns::TableRowView {
public:
    // Row kinds.
    static constexpr int kWaitingUser = 0;
    static constexpr int kParticipant = 1;
    static constexpr int kAttendee = 2;
    static constexpr int kPhoneCount = 3;

    using ns::TableRowView::TableRowView;
    ~KLHCTableItemView() override;

    // Called right after make: the row's views.
    void initSubviews();

    void setUserInfo(const std::optional<std::string>& jid, uint32_t userId);
    uint32_t userId() const { return userId_; }
    const std::optional<std::string>& userJid() const { return userJid_; }
    int itemType() const { return itemType_; }
    void setItemType(int type) { itemType_ = type; }
    bool isTracking() const { return isTracking_; }
    void setIsTracking(bool tracking);
    // Reads the user again and shows him.
    void updateUI();
    // The selected (hover) look follows the selection.
    void updateState();
    // Least form: the row has no menu yet.
    void closeMenuIfNeed() {}
    // Least form: the row has no audio, record or attention icons yet.
    void updateAudioFlashIcon() {}
    void updateVoipAudioFlashIcon(int) {}
    void updateTeleAudioFlashIcon(int) {}
    void updateRecordFlashIcon(int) {}
    void updateAttentionTrackIcon() {}

    ns::TextField* nameTextField() const { return nameTextField_.get(); }
    // What the row shows, for dumps and tests.
    std::string displayName() const;

    std::string className() const override { return "KLHCTableItemView"; }

private:
    uint32_t userId_ = 0;
    std::optional<std::string> userJid_;
    int itemType_ = kParticipant;
    bool isTracking_ = false;
    ns::Ref<ns::TextField> nameTextField_;
};
