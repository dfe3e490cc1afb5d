#pragma once
// KLChannelMemberPickerSheet: the host's way to the member search picker
// while the sheets that embed it (create channel, invite people) are not
// built ("module-action member-picker [CHANNEL]"). It shows, as the alert
// view of the main window, a recipients field above the picker: what the
// user types since the last token is the picker's key, Up, Down and Return
// in the field move through and choose from the picker's rows, and a
// chosen person becomes a token and is kept out of the list until the
// token is deleted. With a channel the picker lists that channel's members
// only. One sheet at a time, released by closeShared (Escape, a second
// open, or the channel module going away). Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextView.h"

#include <string>
#include <vector>

class KLChannelSearchMembersViewController;
class KLChatsInviteTextView;
class KLSessionGroupAdapter;

// "member-picker [CHANNEL]": shows the sheet on the main window.
inline constexpr const char* kHostActionMemberPicker = "member-picker";

class KLChannelMemberPickerSheet : public KLBaseViewController, public ns::TextViewDelegate {
public:
    static constexpr double kWidth = 440;
    static constexpr double kHeight = 320;
    static constexpr double kFieldHeight = 40;

    KLChannelMemberPickerSheet();
    ~KLChannelMemberPickerSheet() override;

    // The host action: shows a fresh sheet (for the channel when one is given).
    static bool showForHost(const std::vector<std::string>& arguments, std::string& error);
    // The sheet on screen; null when none.
    static KLChannelMemberPickerSheet* shared();
    // Takes the sheet off the main window and releases it.
    static void closeShared();

    void setChannel(ns::Ref<KLSessionGroupAdapter> channel);
    // Adds the person as a token in place of the typed term.
    void selectSearchUserBuddy(ns::Object* buddy);
    KLChannelSearchMembersViewController* picker() const { return picker_.get(); }
    KLChatsInviteTextView* field() const { return field_.get(); }
    void cleanUp() override;

    // --- Field delegate --------------------------------------------------------------------------
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<KLChannelSearchMembersViewController> picker_;
    ns::Ref<KLChatsInviteTextView> field_;
    bool cleanedUp_ = false;
};
