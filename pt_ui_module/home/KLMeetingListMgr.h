#pragma once
// KLMeetingListMgr: the Meetings tab's manager (tab type 4), owned by the UI
// manager (its meetingListMgr): made at its construction, released at
// sign-out and made again at the next sign-in.
//
// Its view is a split view: on the left the brief list of upcoming or
// recorded meetings (KLMeetingListBriefViewController, owned here), on the
// right the details of the list's current item (KLMeetingDetailView) above
// a row of up to five action buttons. Each selection turns the item and
// the list's segment into the buttons' visibility, titles, images,
// enabled states and actions; the buttons start, join, copy, edit or
// delete meetings and open, play or delete recordings. While the main
// window is compressed the details leave the split view and the divider
// stays put. It listens to the meeting state and to the always-use-PMI
// setting while it lives, and withdraws both when it goes.

#include "home/KLMeetingListBriefViewController.h"
#include "main_window/KLTabItemMgr.h"

#include "ns/SplitView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class KLBlockAlert;
class KLButton;
class KLHistoryItemAdapter;
class KLMeetingDetailView;
class KLMeetingListItem;
class KLStackView;

namespace ns {
class Notification;
}

inline constexpr char kNoti_Always_Use_PMI_Updated[] = "Noti_Always_Use_PMI_Updated";

class KLMeetingListMgr : public KLTabItemMgr,
                         public ns::SplitViewDelegate,
                         public KLMeetingListBriefViewDelegate {
public:
    static constexpr unsigned kType = KLTabType::Meetings;
    // The list's widest while the window is wide.
    static constexpr double kDetailLeft = 300;
    static constexpr double kButtonRowHeight = 32;
    static constexpr double kButtonsTrailingMargin = 16;
    static constexpr double kPriorityTied = 900;
    static constexpr double kPriorityLoose = 100;
    // What an alert's first button answers.
    static constexpr int64_t kAlertFirstButton = 1000;

    KLMeetingListMgr();
    ~KLMeetingListMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLMeetingListMgr"; }

    // --- Parts ---------------------------------------------------------------------------
    ns::SplitView* splitView() const { return splitView_.get(); }
    ns::View* sidebarView() const { return sidebarView_.get(); }
    KLMeetingDetailView* detailView() const { return detailView_.get(); }
    KLMeetingListBriefViewController* briefList() const { return briefList_.get(); }
    KLStackView* buttonsContainarView() const { return buttonsContainarView_.get(); }
    KLButton* btnJoin() const { return btnJoin_.get(); }
    KLButton* btnCopyInvication() const { return btnCopyInvication_.get(); }
    KLButton* btnEdit() const { return btnEdit_.get(); }
    KLButton* btnDelete() const { return btnDelete_.get(); }
    KLButton* btnJoinByRoom() const { return btnJoinByRoom_.get(); }
    double consButtonsTrainingPriority() const { return consButtonsTraining_; }
    double consLeftMaxWidthPriority() const { return consLeftMaxWidth_; }

    // --- Showing items ---------------------------------------------------------------------
    // Selects the Meetings tab and the entry in the list, and says the
    // tab's title to the screen reader.
    void showMeetingListItem(const ns::Ref<KLMeetingListItem>& item);
    // The history adapter of that meeting number and cloud flag among the
    // core's history; null when none.
    ns::Ref<KLHistoryItemAdapter> getCMRMeetingItemById(int64_t meetingNumber, bool isCMR) const;
    // Widens the main window by what the button row lacks on its right
    // (16 points kept free).
    void adjustWindowSize();

    // --- From the list, the meeting and the settings ---------------------------------------
    // Shows the current item and sets the buttons up for it.
    void briefViewSelectionDidChange(KLMeetingListBriefViewController* list) override;
    void briefViewItemTypeDidChange(KLMeetingListBriefViewController*) override {}
    // Upcoming only: the list keeps its selection and the buttons follow.
    void meetingStateChange(int64_t state);
    void sinkAlwaysUsePMIUpdated(const ns::Notification& notification);

    // --- Actions of the buttons --------------------------------------------------------------
    void onJoinMeeting(ns::Object* sender);
    void onCopyInvitation(ns::Object* sender);
    void onEdit(ns::Object* sender);
    void onDelete(ns::Object* sender);
    void onJoinFromRoom(ns::Object* sender);
    void onHistoryDelete(ns::Object* sender);
    void onHistoryPlayRecording(ns::Object* sender);
    void onHistoryPlayRecordingDropDown(ns::Object* sender);
    void onHistoryPlayAudioRecording(ns::Object* sender);
    void onHistoryPlayAudioRecordingDropDown(ns::Object* sender);
    void onHistoryOpenRecording(ns::Object* sender);

    // --- Edition hooks ---------------------------------------------------------------------
    // The confirmation of onDelete ("Yes", "No").
    virtual ns::Ref<KLBlockAlert> onDeleteAlertOEX();
    virtual void briefViewSelectionDidChangeOEX(const ns::Ref<KLMeetingListItem>&) {}

    // --- Split view ---------------------------------------------------------------------------
    // Fixed while the window is compressed.
    ns::Rect splitViewEffectiveRectForDrawnRectOfDividerAtIndex(ns::SplitView*, ns::Rect proposedEffectiveRect,
                                                               ns::Rect, long) override;
    bool splitViewShouldHideDividerAtIndex(ns::SplitView*, long) override { return true; }
    // The list is at most kDetailLeft wide while that limit holds.
    double splitViewConstrainMaxCoordinate(ns::SplitView*, double proposedMaximum, long) override;

    // --- Window forms and appearance ---------------------------------------------------------
    void windowWillCompress(ns::Object* sender) override;
    void windowDidCompress(ns::Object* sender) override;
    void windowWillDecompress(ns::Object* sender) override;
    void windowDidDecompress(ns::Object* sender) override;
    void viewAppear(Completion completion) override;
    void viewDisappear(Completion completion) override;
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();
    void cleanUp() override;

    // Whether a recorded folder may be removed from disk: an existing
    // folder or file strictly inside the recordings root once links are
    // resolved. The root itself, a path leading out and a missing path are
    // not.
    static bool isRemovableRecordingPath(const std::string& path);

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void viewDidLoad();
    void registerButtonActions();
    ns::Ref<KLButton> makeActionButton(const char* identifier);
    void setupUpcomingButtons(KLMeetingListItem& item);
    void setupRecordedButtons(KLMeetingListItem& item);
    void layoutButtonRow();
    bool isWindowCompressed() const;
    void attachDetailView();
    void detachDetailView();
    ns::Window* sheetWindow() const;
    std::vector<std::string> recordingPathsOf(const KLMeetingListItem& item) const;
    // The current item's recording the button or its drop-down names.
    std::optional<std::string> chosenRecordingPath(ns::Object* sender, bool fromDropDown) const;
    void playRecordingAt(ns::Object* sender, bool fromDropDown);
    void playAudioRecordingAt(ns::Object* sender, bool fromDropDown);

    ns::Ref<ns::SplitView> splitView_;
    ns::Ref<ns::View> sidebarView_;
    ns::Ref<KLMeetingDetailView> detailView_;
    ns::Ref<KLMeetingListBriefViewController> briefList_;
    ns::Ref<KLStackView> buttonsContainarView_;
    ns::Ref<KLButton> btnJoin_;
    ns::Ref<KLButton> btnCopyInvication_;
    ns::Ref<KLButton> btnEdit_;
    ns::Ref<KLButton> btnDelete_;
    ns::Ref<KLButton> btnJoinByRoom_;
    double consButtonsTraining_ = kPriorityTied;
    double consLeftMaxWidth_ = kPriorityTied;
};
