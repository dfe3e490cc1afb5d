#pragma once
// KXWebJoinConfirmWindowController: "Join Video Call", the question asked
// when a join from the web or a direct share arrives while the user is in a
// meeting. Made by the meeting manager on first need and reused for every
// later request; each request sets the meeting item (none for a direct
// share) and the kind, then shows the window.
//
// Yes on a join hands the item to the loader's join helper, which leaves the
// current meeting first; Yes on a direct share leaves the meeting and opens
// the direct share 2.0 s after the manager reports the meeting ended (once).
// No on a join tells the core at once through the join helper; No on a
// direct share does nothing more. An answer only hides the window; cleanUp
// closes it, drops the item, cancels the delayed share and stops listening.
// Main thread only.

#include "frame/KLWindowMgr.h"

#include <functional>

namespace ns {
class Button;
class ImageView;
class TextField;
}
class KLPTMeetingManager;
class KXMeetingItemAdapter;

class KXWebJoinConfirmWindowController : public KLWindowMgr {
public:
    static constexpr const char* kWindowClassName = "KXWebJoinConfirmWindow";
    static constexpr const char* kTitleKey = "Join Video Call";
    static constexpr const char* kInfoKey =
        "You are already in another meeting. Do you want to leave and then join this one?";
    static constexpr double kScreenShareDelay = 2.0;

    KXWebJoinConfirmWindowController();
    ~KXWebJoinConfirmWindowController() override;

    // Listens for the end of the meeting through the manager.
    void init(KLPTMeetingManager* manager);
    void manualLoadWindow() override;
    // Texts, icon and placement.
    void windowDidLoad() override;
    void cleanUp();

    // --- The request ---------------------------------------------------------------------
    void setMeetingItem(ns::Ref<KXMeetingItemAdapter> item);
    KXMeetingItemAdapter* meetingItem() const { return meetingItem_.get(); }
    void setDirectShare(bool directShare) { directShare_ = directShare; }
    bool directShare() const { return directShare_; }
    // An extra action run on Yes; none by default.
    void setYesAction(std::function<void()> action) { yesAction_ = std::move(action); }
    bool needDirectShareWhenLeaveMeeting() const { return needDirectShareWhenLeaveMeeting_; }

    // --- Answers and events -----------------------------------------------------------------
    void onYES();
    void onNO();
    // The current meeting ended.
    void didLeaveMeeting();
    // Opens the direct share.
    void screenShare();

    ns::Button* okButton() const { return okButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    ns::TextField* infoTitle() const { return infoTitle_.get(); }
    ns::TextField* info() const { return info_.get(); }

private:
    void adjustWindowInfo();

    ns::Weak<KLPTMeetingManager> manager_;
    ns::Ref<ns::ImageView> imageView_;
    ns::Ref<ns::TextField> infoTitle_;
    ns::Ref<ns::TextField> info_;
    ns::Ref<ns::Button> okButton_;
    ns::Ref<ns::Button> cancelButton_;
    ns::Ref<KXMeetingItemAdapter> meetingItem_;
    std::function<void()> yesAction_;
    bool directShare_ = false;
    bool needDirectShareWhenLeaveMeeting_ = false;
};
