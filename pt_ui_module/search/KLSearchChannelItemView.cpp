/*
 * Shows one group as a table row and passes clicks on its three tool buttons to the owner's
 * blocks. create builds the subviews, and updateUI then reads the group out of the object value,
 * sets the name and decides whether the buttons show. Nothing caches the group: a click looks it
 * up again through channel, so it acts on the value the row holds at that moment. Views must come
 * from create, because updateUI uses the subviews without checking them.
 */
#include "search/KLSearchChannelItemView.h"

#include "contacts/KLIMAvatarView.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextField.h"

#include <algorithm>

namespace {

constexpr double kChannelAvatarSize = 35;
constexpr double kChannelAvatarLeading = 40;
constexpr double kChannelTitleSpace = 16;
enum ChannelTool { kChannelChat = 0, kChannelMeet = 1, kChannelMore = 2 };

} // namespace

// Leaves the subviews null; they can't be made here because the button handlers need
// weak_from_this, which works only once a shared pointer owns the view.
KLSearchChannelItemView::KLSearchChannelItemView(ns::Rect frame) : KLBaseTableCellView(frame) {}

ns::Ref<KLSearchChannelItemView> KLSearchChannelItemView::create(ns::Rect frame)
{
    auto view = ns::make<KLSearchChannelItemView>(frame);
    view->avatarView_ = ns::make<KLIMAvatarView>(ns::Rect(0, 0, kChannelAvatarSize, kChannelAvatarSize));
    view->avatarView_->setType(5);
    view->avatarView_->setImage(ns::Image::named("NewUI_Chats_Icon_Group"));
    view->addSubview(view->avatarView_);
    view->nameTextField_ = ns::TextField::labelWithString("");
    view->nameTextField_->setFont(ns::Font::boldSystemFont(13));
    view->nameTextField_->setTextColor(ns::Color::fromHex(0x232333));
    view->nameTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    view->addSubview(view->nameTextField_);
    view->chatButton_ = view->makeToolButton("NewUI_contacts_chat", "Chat", kChannelChat);
    view->meetButton_ = view->makeToolButton("NewUI_contacts_video", "Meet with Video", kChannelMeet);
    view->moreButton_ = view->makeToolButton("NewUI_contacts_more", "More", kChannelMore);
    view->layoutParts();
    return view;
}

// The button starts hidden and without a useful frame; updateUI shows it and layoutParts places
// it.
ns::Ref<ns::Button> KLSearchChannelItemView::makeToolButton(const char* image, const char* tip, int which)
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, kToolButtonSize, kToolButtonSize));
    button->setTitle("");
    button->setImage(ns::Image::named(image));
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setCornerRadius(8);
    button->setToolTip(KXBundleHelper::localizedString(tip));
    button->setHidden(true);
    // The view owns the button and the button owns this handler, so a strong reference would form
    // a cycle and keep the view alive.
    const ns::Weak<ns::Object> weak = weak_from_this();
    button->setActionHandler([weak, which](ns::Object* sender) {
        if (auto self = std::dynamic_pointer_cast<KLSearchChannelItemView>(weak.lock()))
            self->toolButtonClick(which, dynamic_cast<ns::Button*>(sender));
    });
    addSubview(button);
    return button;
}

// Gives null when the value is no KLSearchResultItem or its data is no group. The pointer is not
// owning, so callers that run outside code must protect the group first.
KLSessionGroupAdapter* KLSearchChannelItemView::channel() const
{
    const auto* item = dynamic_cast<const KLSearchResultItem*>(objectValue().objectPointer());
    return item ? item->resultData().objectAs<KLSessionGroupAdapter>().get() : nullptr;
}

void KLSearchChannelItemView::toolButtonClick(int which, ns::Button* button)
{
    // The owner's block may reload the table or replace the object value, so the view, and below
    // it the group, are held until the block returns.
    auto protect = ns::protect(this);
    KLSessionGroupAdapter* group = channel();
    if (!group)
        return;
    auto keep = ns::protect(group);
    // A button whose block is unset does nothing. The more block gets the view and the button
    // instead of the group.
    if (which == kChannelChat && chatToChannel)
        chatToChannel(group);
    else if (which == kChannelMeet && meetToChannel)
        meetToChannel(group);
    else if (which == kChannelMore && moreButtonAction)
        moreButtonAction(this, button);
}

void KLSearchChannelItemView::updateUI()
{
    KLSessionGroupAdapter* group = channel();
    // Without a group the name is cleared, so a reused row doesn't keep the previous one.
    nameTextField_->setStringValue(group ? group->m_gName : std::string());
    const bool showTools = needShowToolButtons && group && (isSelected() || isHoverSelected());
    for (ns::Button* button : {chatButton_.get(), meetButton_.get(), moreButton_.get()})
        button->setHidden(!showTools);
    // Has to follow the setHidden calls, since the name's width depends on whether the buttons
    // show.
    layoutParts();
    KLBaseTableCellView::updateUI();
}

void KLSearchChannelItemView::resizeSubviewsWithOldSize(ns::Size oldSize)
{
    KLBaseTableCellView::resizeSubviewsWithOldSize(oldSize);
    layoutParts();
}

void KLSearchChannelItemView::layoutParts()
{
    // A resize can arrive before create has made the subviews.
    if (!nameTextField_)
        return;
    const ns::Rect b = bounds();
    const double midY = b.size.height / 2;
    avatarView_->setFrame(ns::Rect(kChannelAvatarLeading, midY - kChannelAvatarSize / 2, kChannelAvatarSize,
                                   kChannelAvatarSize));
    // Placed from the right: in a row 400 wide, more lands at 328, meet at 300 and chat at 272,
    // leaving x at 244.
    double x = b.size.width - kToolButtonTrailing - kToolButtonSize;
    for (ns::Button* button : {moreButton_.get(), meetButton_.get(), chatButton_.get()}) {
        button->setFrame(ns::Rect(x, midY - kToolButtonSize / 2, kToolButtonSize, kToolButtonSize));
        x -= kToolButtonSize + kToolButtonSpace;
    }
    const double nameX = kChannelAvatarLeading + kChannelAvatarSize + kChannelTitleSpace;
    // The three buttons hide together, so chat stands for all. At a width of 400 the name starts
    // at 91 and ends at 244 + 24 = 268, 4 short of chat, or at 352 when they are hidden.
    const double nameRight = chatButton_->isHidden() ? b.size.width - kToolButtonTrailing : x + kToolButtonSize;
    nameTextField_->setFrame(ns::Rect(nameX, midY - 9, std::max(0.0, nameRight - nameX), 18));
}
