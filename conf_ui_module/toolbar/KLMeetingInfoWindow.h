#pragma once
// KLMeetingInfoWindow: the small borderless floating panel with the running
// meeting's facts: topic, meeting ID, host, password and numeric password
// for room systems, invitation URL with its Copy URL button, and the local
// user's participant ID. The button container owns the single panel: it
// makes it, calls initWithFrame once, fills it (resetMeetingInfo) before
// each showing, asks it to reload the topic when the core reports a new one
// (resetTopic), and calls cleanUp before letting it go. The rows are chosen
// once, when the panel is built; fillings only change texts. For the
// meeting's original host the topic can be edited and saved to the core.
// Passwords show masked until the user asks to see them. The panel is its
// own window and text delegate and closes when it stops being key or on
// Esc. Main thread only.

#include "ns/TextView.h"
#include "ns/Window.h"

#include <string>
#include <string_view>

namespace ns {
class LayoutConstraint;
class View;
}

class KLButton;
class KLLabel;
class KLMeetingInfoBackgroundView;
class KLMeetingInfoTextView;

class KLMeetingInfoWindow : public ns::Panel, public ns::TextViewDelegate, public ns::WindowDelegate {
public:
    // The most UTF-16 units a topic keeps when it is reloaded or edited.
    static constexpr size_t kMaxTopicLength = 160;

    // The panel of that content rectangle; initWithFrame builds it.
    explicit KLMeetingInfoWindow(ns::Rect frame);
    ~KLMeetingInfoWindow() override;
    std::string className() const override { return "KLMeetingInfoWindow"; }

    // --- Lifecycle -------------------------------------------------------------------------
    // Borderless, floating, clear, with a shadow, movable by its background,
    // its own delegate; builds the rows the meeting has.
    void initWithFrame();
    // Cancels the pending Copy URL restore, releases the views it keeps and
    // closes the panel.
    void cleanUp();

    // --- Filling ------------------------------------------------------------------------------
    // Every row from the meeting, then the widths and heights they need.
    void resetMeetingInfo();
    // The topic alone, cut to kMaxTopicLength.
    void resetTopic();
    // Sizes the topic to the text it holds.
    void resetHeightOfTextView();

    // --- Showing and closing ------------------------------------------------------------------
    // Shows the panel as key, without focus in any view and out of edit mode.
    void makeKeyAndOrderFront();
    bool canBecomeKeyWindow() const override { return true; }
    bool becomeFirstResponder() override { return true; }
    void windowDidResignKey(ns::Window*) override;
    // Esc.
    void cancelOperation();
    // Cancels the pending Copy URL restore and closes; the panel stays for
    // the next showing.
    void closeWindow();

    // --- Actions -------------------------------------------------------------------------------
    void onCopyURLButtonClicked(ns::Object* sender);
    void onCopyEnabledAgain();
    void onSaveButtonClicked(ns::Object* sender);
    void onCancelButtonClicked(ns::Object* sender);
    // Shows or masks the passwords.
    void onShowPasswordButtonClicked(ns::Object* sender);
    // Asks the meeting core to rename the meeting; nothing for an empty
    // topic or without the core.
    void setMeetingTopic(const std::string& topic);

    // --- Text delegate ---------------------------------------------------------------------------
    void textDidChange(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector) override;

    // --- Queries (what the panel shows) ------------------------------------------------------
    KLMeetingInfoTextView* topicTextView() const { return meetingTopicTextView_.get(); }
    KLMeetingInfoBackgroundView* topicFrame() const { return outTextView_.get(); }
    KLLabel* meetingIdCaption() const { return meetingIdTextField_.get(); }
    KLLabel* meetingIdLabel() const { return meetingId_.get(); }
    KLLabel* hostNameLabel() const { return hostName_.get(); }
    KLLabel* passwordLabel() const { return password_.get(); }
    KLLabel* h323PasswordLabel() const { return h323Password_.get(); }
    KLLabel* meetingURLLabel() const { return meetingURL_.get(); }
    KLLabel* participantIDLabel() const { return participantID_.get(); }
    KLButton* copyMeetingURLButton() const { return copyMeetingURLButton_.get(); }
    KLButton* showPasswordButton() const { return showPasswordButton_.get(); }
    KLButton* saveButton() const { return saveButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    bool isPasswordShown() const { return passwordShown_; }
    double topicFrameWidth() const;
    double topicTextHeight() const;

    // The text cut to at most `limit` UTF-16 units, never inside a
    // character (a surrogate pair, a base with its marks, a joined emoji);
    // unchanged when it fits.
    static std::string cutToWholeCharacters(std::string_view text, size_t limit);

private:
    void buildSubviews();
    ns::Ref<KLLabel> addCaption(const std::string& key, ns::View* valueTop, double gap);
    ns::Ref<KLLabel> addValue(const std::string& identifier, ns::View* topView, double gap);
    ns::Ref<KLButton> addEditButton(const char* imageName, const std::string& identifier);
    void buildCopyURLButton(ns::View* content);
    void buildPasswordToggle(ns::View* content);
    void showPasswords(bool shown);
    void endTopicEdit();
    void hideEditButtons();
    // Save and Return: false (with a beep) when the trimmed topic is empty.
    bool saveTopic();
    void fitToContent();

    ns::Ref<KLButton> copyMeetingURLButton_;
    ns::Ref<KLMeetingInfoTextView> meetingTopicTextView_;
    ns::Ref<ns::LayoutConstraint> meetingTopicConstraintWidth_;
    ns::Ref<ns::LayoutConstraint> meetingTopicConstraintHeight_;
    ns::Ref<KLLabel> meetingIdTextField_;
    ns::Ref<KLLabel> meetingId_;
    ns::Ref<KLLabel> hostName_;
    ns::Ref<KLLabel> password_;
    ns::Ref<KLLabel> h323Password_;
    ns::Ref<KLLabel> meetingURL_;
    ns::Ref<KLLabel> participantID_;
    ns::Ref<KLMeetingInfoBackgroundView> outTextView_;
    ns::Ref<KLButton> saveButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLButton> showPasswordButton_;
    // The secrets behind the masked labels; shown only on request.
    std::string passwordText_;
    std::string h323PasswordText_;
    bool passwordShown_ = false;
    double baseWidth_ = 0;
    bool closing_ = false;
};
