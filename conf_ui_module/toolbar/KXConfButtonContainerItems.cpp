// KXConfButtonContainer: each status item made the first time it is asked
// for, with its look, title and click.
#include "toolbar/KXConfButtonContainerSupport.h"

#include "Audio/KLDialInPadMgr.h"
#include "controls/KLSegmentItem.h"
#include "controls/KLSegmentView.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLBroadcastView.h"
#include "recording/KLLiveStreamView.h"
#include "recording/KLRecordingView.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLAccessibilityTipView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"

#include <algorithm>
#include <cmath>

namespace buttoncontainer {

KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLMainUIMgr* mainUIMgr()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

// A missing main manager or toolbar controller counts as shown. Only a toolbar that says it is
// hidden makes this false, which then hides the camera and keypad items.
bool isToolbarShown()
{
    KLMainUIMgr* main = mainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    return !(toolbar && toolbar->isToolbarHidden());
}

// The result tells whether there was an item, not whether its hidden state changed. Null is
// accepted, so the results of addItem and itemOrNull can be passed in directly.
bool setItemHidden(ns::View* item, bool hidden)
{
    if (!item)
        return false;
    item->setHidden(hidden);
    return true;
}

// Null counts as not visible, so callers need no separate test before hiding an item.
bool isItemVisible(const ns::View* item)
{
    return item && !item->isHidden();
}

} // namespace buttoncontainer

namespace {

using Container = KXConfButtonContainer;
using Action = void (KXConfButtonContainer::*)(ns::Object*);

constexpr const char* kItemUnpinKey = "LN_Unpin_Video_30742";
constexpr const char* kItemCancelSpotlightKey = "Cancel the Spotlight Video";
constexpr const char* kItemSwitchCameraKey = "Switch Camera";
constexpr const char* kItemBreakoutNoticeKey = "The host has opened Breakout Rooms. Please wait to be assigned.";
// This key and the image below match the connect look in updateKubiButton, which replaces them
// once control is held.
constexpr const char* kItemConnectKubiKey = "Connect Kubi";
constexpr const char* kItemKubiImage = "camera_remote_controller_kubi";
constexpr const char* kItemBackToSharingKey = "Switch to Sharing Content";
constexpr const char* kItemOriginalSoundOnKey = "LN_TurnOn_OriginalSound_30742";
constexpr const char* kItemOriginalSoundOptionKey = "LN_Accessibility_OriginalSound_Option_30742";
constexpr const char* kItemMenuButtonKey = "LN_Accessibility_Menu_Button";
constexpr const char* kItemShowKeypadKey = "LN_H323_Show_Keypad_57206";
constexpr const char* kItemHideKeypadKey = "LN_H323_Hide_Keypad_57206";
constexpr const char* kItemAudioWatermarkKey = "LN_Audio_Watermark_70153";
constexpr const char* kItemMeetingInfoKey = "LN_Meeting_Info_Title_105984";
constexpr const char* kItemE2EExternalKey = "Kelo is using an end to end encrypted connection";
constexpr const char* kItemE2EKey = "LN_Meeting_Connect_Encrypted_Tip_97072";
constexpr const char* kItemRecordIndicatorImage = "record_indicator1";
constexpr const char* kItemTypeOfPng = "png";

// At 0.7 opacity the video behind the item still shows through a little.
ns::Ref<ns::Color> itemDarkFace()
{
    return NSColorFromHexWithAlpha(0x232333, 0.7);
}

// Hover is 0.4, or 102 of 255, and pressed is 68 of 255, so the button gets darker as it is pushed
// down.
void itemGreyHover(KLButton& button)
{
    button.setHoverBackgroundColor(ns::Color::deviceRGB(0.4, 0.4, 0.4, 1));
    button.setPressBackgoundColor(ns::Color::deviceRGB(68.0 / 255, 68.0 / 255, 68.0 / 255, 1));
}

// "39394DBF" and "39394DE5".
void itemBlueGreyHover(KLButton& button)
{
    // The alpha bytes become fractions: 0xBF is 191, giving about 0.75 for hover, and 0xE5 is 229,
    // giving about 0.90 for pressed. The colour stays the same and only gets denser.
    button.setHoverBackgroundColor(NSColorFromHexWithAlpha(0x39394D, 0xBF / 255.0));
    button.setPressBackgoundColor(NSColorFromHexWithAlpha(0x39394D, 0xE5 / 255.0));
}

// The container owns the item and the item owns its handler, so a strong reference here would form
// a cycle that keeps all of them alive. With the weak one, a click after the container has gone
// does nothing.
void itemSetAction(ns::Control& control, Container& container, Action action)
{
    control.setActionHandler([weak = ns::weakRef(&container), action](ns::Object* sender) {
        if (auto self = weak.lock())
            (self.get()->*action)(sender);
    });
}

// Gives the text items their common look but does not fit the width. The frame's width is only a
// start, and each caller fits the button to its title afterwards.
ns::Ref<KLButton> itemOverlayButton(Container& container, ns::Rect frame, const std::string& titleKey, Action action)
{
    auto button = ns::make<KLButton>(frame);
    button->setBackgroundColor(itemDarkFace());
    button->setButtonStyle(1);
    button->setCornerRadius(4);
    button->setTitleColor(ns::Color::white());
    button->setPressTitleColor(ns::Color::white());
    button->setImagePosition(ns::CellImagePosition::NoImage);
    button->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
    button->setTitle(KXBundleHelper::localizedString(titleKey));
    // A null action leaves the button without a handler, because calling through a null member
    // pointer would be undefined.
    if (action)
        itemSetAction(*button, container, action);
    return button;
}

// Items 1000, 1003 and 1015: plain, flat and without a focus ring; then as
// wide as their title.
void itemFlatAndFitted(KLButton& button)
{
    button.setButtonType(ns::ButtonType::MomentaryPushIn);
    button.setBezelStyle(ns::BezelStyle::TexturedRounded);
    button.setFocusRingType(ns::FocusRingType::None);
    // Measured after the type and bezel are set, since the cell's size can depend on them. Only
    // the width is replaced; the height from the frame stays.
    const ns::Size cell = button.cell()->cellSize();
    button.setFrameSize(ns::Size(cell.width, button.frame().size.height));
}

// Items 1010 and 1014: as wide as the title plus 10, at least 30.
void itemCameraWidth(KLButton& button)
{
    // The cell must already have its title and image when this runs. A cell width of 90 gives 100,
    // while 12 gives 22 and is raised to 30. The height is always set to 27.
    const ns::Size cell = button.cell()->cellSize();
    button.setFrameSize(ns::Size(std::max(30.0, cell.width + 10), 27));
}

ns::Ref<ns::ImageView> itemImageView(ns::Rect frame, ns::Ref<ns::Image> image)
{
    auto view = ns::make<ns::ImageView>(frame);
    view->setImage(std::move(image));
    view->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
    return view;
}

// The small white menu triangle of the original-sound control.
ns::Ref<ns::Image> itemMenuTriangle(double size)
{
    auto image = ns::Image::withSize(ns::Size(size, size), false, [size](const ns::Rect&) {
        // The y axis points up because the image is not flipped, so the tip at a quarter of the
        // height is below the base at three quarters and the triangle points down. For size 7 the
        // corners are (0, 5.25), (7, 5.25) and (3.5, 1.75).
        auto path = ns::BezierPath::withPolygon({{0, size * 0.75}, {size, size * 0.75}, {size / 2, size * 0.25}});
        ns::Color::black()->setFill();
        path->fill();
        return true;
    });
    // The black fill only supplies the shape; the tint gives it its final colour.
    return image->tinted(ns::Color::white());
}

// Builds one item but neither tags it nor adds it to the container, which addItem does. The
// camera, stand and keypad items come back hidden and wait for their show methods; the others are
// not hidden here, so they appear as soon as they are added.
ns::Ref<ns::View> itemMake(Container& c, int tag)
{
    const double by = c.bounds().origin.y;
    switch (tag) {
    case Container::kUnpinTag:
    // Both items share size and look and differ only in title and click, so a change here affects
    // the two of them.
    case Container::kBackToSharingTag: {
        const bool unpin = tag == Container::kUnpinTag;
        auto button = itemOverlayButton(c, ns::Rect(10, by, 170, 27), unpin ? kItemUnpinKey : kItemBackToSharingKey,
                                        unpin ? &Container::onUnlock : &Container::onBacktoSharingContent);
        itemGreyHover(*button);
        itemFlatAndFitted(*button);
        return button;
    }
    case Container::kCancelSpotlightTag: {
        auto button = itemOverlayButton(c, ns::Rect(10, by, 170, 27), kItemCancelSpotlightKey, &Container::onLeaderMode);
        itemBlueGreyHover(*button);
        itemFlatAndFitted(*button);
        return button;
    }
    case Container::kRecordingIndicatorTag:
        return itemImageView(ns::Rect(10, by, 84, 24), KXConfImageHelper::getConfImage(kItemRecordIndicatorImage));
    case Container::kRecordingViewTag: {
        auto view = ns::make<KLRecordingView>(ns::Rect(10, by, 130, 27));
        view->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        view->init();
        return view;
    }
    case Container::kSwitchCameraTag:
    case Container::kCameraStandTag: {
        const bool stand = tag == Container::kCameraStandTag;
        // The stand always starts with the connect title, whatever the state of control.
        // updateKubiButton can restyle it once the item exists.
        auto button = itemOverlayButton(c, ns::Rect(0, 0, 150, 27), stand ? kItemConnectKubiKey : kItemSwitchCameraKey,
                                        stand ? &Container::onKubiButtonClicked : &Container::onCameraButtonClicked);
        itemBlueGreyHover(*button);
        // The image goes on before itemCameraWidth, so that the measured cell includes it.
        if (stand) {
            button->setImage(KXConfImageHelper::getConfImage(kItemKubiImage));
            button->setImagePosition(ns::CellImagePosition::ImageLeft);
        }
        itemCameraWidth(*button);
        // cameraItemsShow lays out only when it finds the item hidden. If the item were made
        // visible, its first appearance would get no layout pass.
        button->setHidden(true);
        return button;
    }
    // Not finished here: addItem calls resetLayout on the bar once it is inside the container.
    case Container::kBroadcastBarTag: {
        auto bar = ns::make<KLBroadcastView>(ns::Rect(0, 0, 150, 36));
        bar->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        return bar;
    }
    case Container::kEncryptionTag: {
        auto icon = itemImageView(ns::Rect(0, 0, 11, 15),
                                  KXBundleHelper::resBundleImageForResource("icon_topbar_e2e", kItemTypeOfPng));
        // Read once, when the icon is made. addItem returns the existing icon afterwards, so a
        // later change of this setting does not alter its tip.
        const bool external = KXConfHelper::sharedConfHelper()->isRequireEncryptionFor3rdEndpotins();
        const std::string tip = KXBundleHelper::localizedString(external ? kItemE2EExternalKey : kItemE2EKey);
        icon->setToolTip(tip);
        icon->setAccessibilityLabel(tip);
        return icon;
    }
    case Container::kBreakoutNoticeTag: {
        auto notice = ns::make<KLAccessibilityTipView>();
        // The container's bounds are taken as they are at this moment, so the notice is built for
        // the size at its creation.
        notice->initWithText(KXBundleHelper::localizedString(kItemBreakoutNoticeKey), c.bounds());
        notice->setCloseButtonShown(true);
        notice->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        return notice;
    }
    // One item made of two parts with separate clicks: the left one switches original sound and
    // the right one opens its menu. They start at 45 and 15 wide, which adds up to the segment's
    // 60, before the left part is fitted to its title.
    case Container::kOriginalSoundTag: {
        auto segment = ns::make<KLSegmentView>(ns::Rect(0, 0, 60, 27));
        segment->init();
        segment->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        // Read after init, so that both parts take the segment's actual height.
        const double height = segment->frame().size.height;
        auto onOff = ns::make<KLSegmentItem>(ns::Rect(0, 0, 45, height));
        // Each part has its own tag besides the one addItem gives the whole segment, so either can
        // be looked up and changed alone.
        onOff->setTag(Container::kOriginalSoundItemTag);
        onOff->setBackgroundColor(itemDarkFace());
        itemGreyHover(*onOff);
        onOff->setTitleColor(ns::Color::white());
        onOff->setImagePosition(ns::CellImagePosition::NoImage);
        onOff->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        onOff->setTitle(KXBundleHelper::localizedString(kItemOriginalSoundOnKey));
        // Fitted before addItem, so the segment receives the part at its final starting width.
        onOff->widthToFit();
        itemSetAction(*onOff, c, &Container::onOriginalSoundButtonClicked);
        segment->addItem(onOff);
        auto menu = ns::make<KLSegmentItem>(ns::Rect(0, 0, 15, height));
        menu->setTag(Container::kOriginalSoundMenuTag);
        menu->setBackgroundColor(itemDarkFace());
        itemGreyHover(*menu);
        menu->setImagePosition(ns::CellImagePosition::ImageOnly);
        // Without scaling the triangle keeps its size of 7 inside the part.
        menu->setImageScaling(ns::ImageScaling::None);
        // The title is not drawn, as the part is image-only, but it still names the control.
        menu->setTitle(KXBundleHelper::localizedString(kItemOriginalSoundOptionKey));
        menu->setImage(itemMenuTriangle(7));
        menu->setAccessibilityRoleDescription(KXBundleHelper::localizedString(kItemMenuButtonKey));
        itemSetAction(*menu, c, &Container::onOriginalSoundMenuClicked);
        segment->addItem(menu);
        return segment;
    }
    case Container::kLiveStreamViewTag: {
        auto live = ns::make<KLLiveStreamView>(ns::Rect(10, by, 130, 27));
        live->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        return live;
    }
    case Container::kClockTag:
    case Container::kNameWatermarkTag: {
        const bool clock = tag == Container::kClockTag;
        // The width of 40 is only a start: updateTimeClock and showWatermarkName set the real one
        // together with the text. The heights of 27 and 34 are the lasting difference between the
        // two.
        auto button = ns::make<KLButton>(ns::Rect(0, 0, 40, clock ? 27 : 34));
        button->setBackgroundColor(clock ? itemDarkFace() : ns::Color::calibratedWhite(0, 0.4));
        button->setButtonStyle(1);
        button->setCornerRadius(4);
        button->setTitleColor(ns::Color::white());
        button->setTitle("");
        button->setImagePosition(ns::CellImagePosition::NoImage);
        // The clock and watermark code sets these widths itself, so resizing the container must
        // not stretch them.
        button->setAutoresizingMask(ns::AutoresizingMask::NotSizable);
        button->setButtonType(ns::ButtonType::MomentaryPushIn);
        button->setBezelStyle(ns::BezelStyle::TexturedRounded);
        button->setFocusRingType(ns::FocusRingType::None);
        if (clock) {
            // The clock may stay up to 8 wider than its text while it holds its width. Left
            // alignment keeps the digits from shifting within that spare room.
            button->setAlignment(ns::TextAlignment::Left);
            button->setAccessibilityRoleDescription("");
        } else {
            button->setFont(ns::Font::boldSystemFont(16));
            button->setTitleMargins(6, 6);
            // The watermark is only a label, so it must not react to clicks.
            button->setEnabled(false);
        }
        return button;
    }
    case Container::kKeypadTag: {
        KXConfUIMgr* registry = buttoncontainer::registry();
        KLDialInPadMgr* pad = registry ? registry->dialInPadMgr() : nullptr;
        // The pad may have been opened before this item existed, when resetKeypadTitle had nothing
        // to change, so the first title comes from the pad itself. Without a manager the pad
        // counts as closed.
        const bool padShown = pad && pad->isVisible();
        auto button = itemOverlayButton(c, ns::Rect(0, 0, 150, 27), padShown ? kItemHideKeypadKey : kItemShowKeypadKey,
                                        &Container::onKeypadButtonClicked);
        itemBlueGreyHover(*button);
        button->widthToFitWithMinWidth(30, 0);
        // Stays hidden until showKeypadButton clears the flag, which updateKeypad does only for a
        // suitable user.
        button->setHidden(true);
        return button;
    }
    case Container::kAudioWatermarkTag: {
        auto icon = itemImageView(ns::Rect(0, 0, 16, 16), KXBundleHelper::resBundleImageForResource(
                                                                "icon_topbar_audioWatermark", kItemTypeOfPng));
        // The icon has no text of its own, so the same string serves as tooltip and accessibility
        // label.
        const std::string tip = KXBundleHelper::localizedString(kItemAudioWatermarkKey);
        icon->setToolTip(tip);
        icon->setAccessibilityLabel(tip);
        return icon;
    }
    case Container::kBandwidthTag: {
        auto help = ns::make<KLHelpButton>();
        auto image = KXBundleHelper::resBundleImageForResource("icon_topbar_Limit_bandwidth", kItemTypeOfPng);
        help->setImage(image);
        help->setImagePosition(ns::CellImagePosition::ImageOnly);
        // Takes its size from the picture; if the image cannot be loaded, the button gets an empty
        // size.
        help->setFrameSize(image ? image->size() : ns::Size());
        help->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin);
        return help;
    }
    case Container::kMeetingInfoTag: {
        auto button = ns::make<KLButton>(ns::Rect(0, 0, 24, 24));
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setImageScaling(ns::ImageScaling::None);
        button->setImage(KXBundleHelper::resBundleImageForResource("icon_topbar_info", kItemTypeOfPng));
        // An image-only button shows no name, so this label is what a screen reader has to go by.
        button->setAccessibilityLabel(KXBundleHelper::localizedString(kItemMeetingInfoKey));
        itemSetAction(*button, c, &Container::onMeetingInfoButtonClicked);
        return button;
    }
    // An unknown tag gives null, which addItem passes on. setItemHidden and isItemVisible both
    // accept that.
    default:
        return nullptr;
    }
}

} // namespace

namespace buttoncontainer {

// Makes an item at most once per tag and otherwise returns the one already there, so it can be
// called on every update. An existing item keeps its hidden state, so a caller that wants it
// visible has to unhide it.
ns::View* addItem(KXConfButtonContainer& container, int tag)
{
    if (ns::View* existing = container.viewWithTag(tag))
        return existing;
    ns::Ref<ns::View> item = itemMake(container, tag);
    if (!item)
        return nullptr;
    // Tagged before it is added, so the item can be found by tag from the moment it is in the
    // container; a lookup that missed it would lead to a second one.
    item->setTag(tag);
    container.addSubview(item);
    // Done after addSubview, so the bar works out its layout with the container already around it.
    if (auto* bar = dynamic_cast<KLBroadcastView*>(item.get()))
        bar->resetLayout();
    // A plain pointer is enough, because the container holds the view once it is added. It must
    // not be kept past the item's removal, for instance by cleanUpStatusItems.
    return item.get();
}

} // namespace buttoncontainer
