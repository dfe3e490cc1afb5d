#pragma once
// KXAlertManager: the meeting's alerts, one per kind, created by the
// registry and cleaned up by it. Showing an alert again refills and reuses
// its window. So far it has the alerts of entering and leaving a meeting: a
// plain one-button alert (shared by the no-host notice), another meeting of
// mine in progress, and signing in to join. The rest of the meeting's
// alerts come with their features.

#include "KCommonUI/KXAlert.h"
#include "ns/Object.h"

#include <optional>
#include <string>

class KXAlertManager : public ns::Object, public KXAlertDelegate {
public:
    // Alert types, handed back with each answer.
    static constexpr int kNormalAlertType = 0;
    static constexpr int kCloseOtherMeetingAlertType = 5;
    static constexpr int kSignToJoinAlertType = 1000;
    // Tags of the sign-in alert's buttons.
    static constexpr int kSignInTag = 0;
    static constexpr int kJoinAsGuestTag = 1;
    static constexpr int kLeaveTag = 2;
    // The meeting command that ends my other meeting.
    static constexpr int kCloseOtherMeetingCommand = 70;

    ~KXAlertManager() override;

    // --- Alerts ----------------------------------------------------------------------

    // A one-button alert with the text; nothing for nil.
    void showNormalAlertWithString(const std::optional<std::string>& text);
    // "This meeting will end in %d minutes because the host has not joined".
    void showNoHostAlert(int minutes);
    // Another meeting of mine is in progress: end it, or leave this one.
    void showCloseOtherMeetingAlert();
    // A guest must sign in to join: sign in, join as guest, or leave.
    void showLoginToJoinMeetingAlert();

    KXAlert* normalAlert() const { return normalAlert_.get(); }
    KXAlert* closeOtherMeetingAlert() const { return closeOtherMeetingAlert_.get(); }
    KXAlert* signToJoinAlert() const { return signToJoinAlert_.get(); }

    // --- Answers and lifecycle -------------------------------------------------------

    void buttonDidClickedWithAlertType(int type, int tag) override;
    // Closes and drops every alert.
    virtual void cleanUp();

private:
    void signToJoinAnswered(int tag);

    ns::Ref<KXAlert> normalAlert_;
    ns::Ref<KXAlert> closeOtherMeetingAlert_;
    ns::Ref<KXAlert> signToJoinAlert_;
};
