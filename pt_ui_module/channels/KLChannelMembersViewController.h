#pragma once
// KLChannelMembersViewController: the sheet listing one channel's members
// with a search field: the member picker in its channel-members mode under
// the field, Up and Down moving through it, Return starting a chat with the
// selected member who can chat (the sheet closes first), Escape or the
// close button closing it. The channel panels manager makes it once and
// reuses it for every channel; each showing reads the channel again. The
// sheet closes when its channel is deleted, and rewrites its title when the
// channel's information changes. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"

#include <string>

class KLButton;
class KLBuddyAdapter;
class KLChannelSearchMembersViewController;
class KLCSearchTextField;
class KLSessionGroupAdapter;

class KLChannelMembersViewController : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    static constexpr double kWidth = 480;
    static constexpr double kHeight = 520;
    static constexpr const char* kMembersInKey = "LN_Channel_MembersIn_NewIM";

    KLChannelMembersViewController();
    ~KLChannelMembersViewController() override;

    void setChannelId(const std::string& channelId) { channelId_ = channelId; }
    const std::string& channelId() const { return channelId_; }
    void show() {}
    // Reads the channel, writes the title, lists all members, focuses the field.
    void showInfo();
    void dismiss();
    void cleanTextView();
    void chatToBuddy(ns::Object* buddy);
    void cancelButtonClick(ns::Object* sender);
    void cleanUp() override;

    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    KLCSearchTextField* searchTextField() const { return searchTextField_.get(); }
    KLButton* closeButton() const { return closeButton_.get(); }
    KLChannelSearchMembersViewController* membersViewController() const { return picker_.get(); }

    // --- Search field ------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* view,
                                            const std::string& selector) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void updateTitle();
    void registerListeners();

    std::string channelId_;
    ns::Ref<KLSessionGroupAdapter> groupAdapter_;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<KLCSearchTextField> searchTextField_;
    ns::Ref<KLButton> closeButton_;
    ns::Ref<KLChannelSearchMembersViewController> picker_;
    bool cleanedUp_ = false;
};
