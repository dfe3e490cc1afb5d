#pragma once
// KLSearchChannelItemView: the row of one channel or group chat among the
// contact results of the advanced search: the group's avatar, its name and,
// while the row is selected or hovered, the chat, meeting and more buttons.
// Its object value is the KLSearchResultItem of the channel; the owner sets
// the look, the flags and the blocks once, then the value and updateUI for
// every showing. Owned by its row view or the table's reuse pool; main
// thread only.
//
// Least form: no private-channel icon or member count even when asked for
// (the search results ask for neither), and no accessibility texts beyond
// the button tips.

#include "main_window/widgets/KLBaseTableCellView.h"

#include <functional>

namespace ns {
class Button;
class TextField;
} // namespace ns
class KLIMAvatarView;
class KLSessionGroupAdapter;

class KLSearchChannelItemView : public KLBaseTableCellView {
public:
    static constexpr double kToolButtonSize = 24;
    static constexpr double kToolButtonTrailing = 48;
    static constexpr double kToolButtonSpace = 4;

    explicit KLSearchChannelItemView(ns::Rect frame = {});
    static ns::Ref<KLSearchChannelItemView> create(ns::Rect frame = {});

    bool needShowToolButtons = false;
    bool needShowPrivateIcon = true;
    bool needShowMembersCount = true;
    std::function<void(KLSessionGroupAdapter* channel)> chatToChannel;
    std::function<void(KLSessionGroupAdapter* channel)> meetToChannel;
    std::function<void(KLSearchChannelItemView* view, ns::Button* button)> moreButtonAction;

    // The channel of the object value; null when it holds none.
    KLSessionGroupAdapter* channel() const;
    // Shows the object value; the buttons only while selected or hovered.
    void updateUI() override;

    ns::TextField* nameTextField() const { return nameTextField_.get(); }
    KLIMAvatarView* avatarView() const { return avatarView_.get(); }
    ns::Button* chatButton() const { return chatButton_.get(); }
    ns::Button* meetButton() const { return meetButton_.get(); }
    ns::Button* moreButton() const { return moreButton_.get(); }

    void resizeSubviewsWithOldSize(ns::Size oldSize) override;
    std::string className() const override { return "KLSearchChannelItemView"; }

private:
    ns::Ref<ns::Button> makeToolButton(const char* image, const char* tip, int which);
    void toolButtonClick(int which, ns::Button* button);
    void layoutParts();

    ns::Ref<KLIMAvatarView> avatarView_;
    ns::Ref<ns::TextField> nameTextField_;
    ns::Ref<ns::Button> chatButton_;
    ns::Ref<ns::Button> meetButton_;
    ns::Ref<ns::Button> moreButton_;
};
