#pragma once
// KLChatsInviteContainerViewCtrl: the "To:" strip at the top of the new-chat
// composer. The user types names into the token field; matching people are
// listed in the shared member list window (local matches at once, the
// server's after a pause for terms of three or more characters) and a
// picked person becomes a token. The owner (the new chat's message list)
// places the strip at its top and sizes it through heightChange, always
// between kMinHeight and kMaxHeight. The view is made, and set up once, on
// the first ask for it. Main thread only.

#include "chats/composer/KLChatsAtListWindowCtrl.h"

#include "ns/Object.h"
#include "ns/TextView.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>

class KLChatsInviteTextView;
class KLDrawingView;
class KLIMOnlyImageButton;
namespace ns {
class Notification;
class TextField;
class View;
class ScrollView;
} // namespace ns

class KLChatsInviteContainerViewCtrl : public ns::Object,
                                       public ns::TextViewDelegate,
                                       public KLChatsAtListWindowDelegate {
public:
    static constexpr float kMinHeight = 40;
    static constexpr float kMaxHeight = 300;
    // Local matches drop room systems, bots, pending contacts and room
    // devices (the messenger adapter's filter bits 1, 2, 4 and 8).
    static constexpr int64_t kLocalSearchFilter = 15;
    static constexpr double kRemoteSearchDelay = 0.5;
    static constexpr size_t kRemoteSearchMinLength = 3;
    static constexpr double kAddTokenDelay = 0.1;
    static constexpr double kSpeakDelay = 0.5;
    // The list's top edge lies this far below the typed term.
    static constexpr double kListGap = 15;
    static constexpr const char* kRemoveNewChatNotification = "kIM_ChatsRemoveNewChatSession";
    static constexpr const char* kWindowDidDecompressNotification = "KLWindowDidDecompressNotification";

    KLChatsInviteContainerViewCtrl();
    ~KLChatsInviteContainerViewCtrl() override;

    // The strip; made and set up on the first ask.
    ns::View* view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void customViewDidLoad();
    void viewDidShow();
    void animationDone(const ns::Notification& notification);
    // Ends the delayed calls and observations, closes the member list
    // when it is ours; the owner calls it before letting go.
    void cleanUp();

    // {"jids", "name"} of the chosen members; nil before the first token.
    std::optional<ns::Dict> getNewChatMembersInfo();
    // Closes the new chat: the chat list removes its row.
    void close(ns::Object* sender);

    // --- Token field delegate -----------------------------------------------------------
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;
    void textDidChange(const ns::Notification& notification) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;

    // --- Searching --------------------------------------------------------------------------
    void startSearch();
    void showList();
    // A member clicked in the list: a token after kAddTokenDelay.
    void selectUserInAtList(const ns::Dict& userInfo) override;
    // Where the list window's origin goes for a list that high (screen).
    ns::Point getAtWindowOriginWithHeight(double height);

    // --- Spoken feedback (VoiceOver only) ------------------------------------------------------
    void schedule2SpkSearchResult();
    void spkSearchResult();
    void spkSelectedItem();
    std::optional<std::string> selectedBuddyVoiceString();

    // --- Accessors ---------------------------------------------------------------------------
    bool shouldAutoScroll() const { return shouldAutoScroll_; }
    void setShouldAutoScroll(bool on) { shouldAutoScroll_ = on; }
    using HeightChange = std::function<void(float height)>;
    const HeightChange& heightChange() const { return heightChange_; }
    void setHeightChange(HeightChange handler) { heightChange_ = std::move(handler); }
    KLChatsInviteTextView* inviteTextView() const { return inviteTextView_.get(); }
    KLIMOnlyImageButton* closeButton() const { return closeButton_.get(); }
    ns::TextField* toField() const { return toField_.get(); }
    const std::string& searchKey() const { return searchKey_; }
    void setSearchKey(std::string key) { searchKey_ = std::move(key); }

private:
    void loadView();
    void layoutStrip();
    void restyleText();
    void makeTokenFieldFirstResponder();
    void placeAndShowList(KLChatsAtListWindowCtrl* list, bool attachWhenHidden);
    static KLChatsAtListWindowCtrl* listWindow();
    bool isListShownForUs() const;
    void addTokenLater(const ns::Dict& info);

    bool shouldAutoScroll_ = false;
    HeightChange heightChange_;
    ns::Ref<KLDrawingView> view_;
    ns::Ref<ns::ScrollView> tokenScrollView_;
    ns::Ref<KLChatsInviteTextView> inviteTextView_;
    ns::Ref<KLIMOnlyImageButton> closeButton_;
    ns::Ref<ns::TextField> toField_;
    std::string searchKey_;
    bool cleanedUp_ = false;
};
