/*
 * Builds the two transition windows from one layout. The base class sets up a see-through
 * borderless window and lays out the panel, tiles, arrow and labels; each subclass's init only
 * chooses the texts, the arrow's direction and whether a room label appears.
 */
#include "frame/KLBOWaitingDlg.h"

#include "frame/KLBOTransitionViews.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"

namespace {

// No title bar, the window's background shows through.
constexpr uint64_t kBOWindowStyle = 1 << 8;
constexpr int32_t kBOReasonMovedByHost = 1;

constexpr char kBOReturningTitle[] = "Returning to Main Session...";
constexpr char kBOSubtitle[] = "It may take a few moments.";
constexpr char kBOJoiningTitle[] = "Joining Breakout Rooms...";
constexpr char kBOMovedByHostFormat[] = "The host has moved you to %@";

ns::Ref<KLBOLabelView> boLabel(const ns::Rect& frame, const std::string& text, ns::Ref<ns::Font> font)
{
    auto label = ns::make<KLBOLabelView>(frame);
    label->setTitle(text);
    label->setTitleColor(ns::Color::calibratedRGB(0.23, 0.24, 0.25));
    label->setFont(std::move(font));
    // Comes last because it measures the title with the font set above, and may change both the
    // font and the frame's height.
    label->sizeToFit();
    return label;
}

} // namespace

KLBOTransitionWindow::KLBOTransitionWindow() : ns::Window(ns::Rect(0, 0, kWidth, kHeight), kBOWindowStyle)
{
    setOpaque(false);
    // Only the rounded panel shows; its corners let the desktop through.
    setBackgroundColor(ns::Color::clear());
    setAlphaValue(0.99);
    setAcceptsMouseMovedEvents(false);
    setReleasedWhenClosed(false);
    setCollectionBehavior(0);
}

void KLBOTransitionWindow::build(bool joining, const std::string& title, const std::string& roomName,
                                 bool roomLayout)
{
    center();
    orderOut();
    auto panel = ns::make<KLBOBackgroundView>(ns::Rect(0, 0, kWidth, kHeight));
    contentView()->addSubview(panel);

    animation_ = ns::make<KLBOF4AnimationView>(ns::Rect(206, 60, 69, 57));
    // Has to come before addSubview: entering a window starts the animation, which dereferences
    // the tiles made here.
    animation_->init();
    panel->addSubview(animation_);
    auto arrow = ns::make<KLBOArrowView>(ns::Rect(165, 74.5, 30, 27));
    arrow->setColor(joining ? ns::Color::calibratedRGB(0.32, 0.78, 0.14) : ns::Color::calibratedRGB(0.97, 0.24, 0.26));
    arrow->setIsRight(joining);
    panel->addSubview(arrow);

    const std::string subtitle = KXBundleHelper::localizedString(kBOSubtitle);
    // With a room label the order downwards is title at 150, room at 190, subtitle at 214; without
    // one the title sits at 160 and the subtitle at 204.
    if (roomLayout) {
        room_ = boLabel(ns::Rect(0, 190, kWidth, 20), roomName, ns::Font::boldSystemFont(20));
        panel->addSubview(room_);
    }
    title_ = boLabel(roomLayout ? ns::Rect(0, 150, kWidth, 28) : ns::Rect(0, 160, kWidth, 28), title,
                     ns::Font::systemFont(26));
    panel->addSubview(title_);
    subtitle_ = boLabel(roomLayout ? ns::Rect(0, 214, kWidth, 16) : ns::Rect(0, 204, kWidth, 16), subtitle,
                        ns::Font::systemFont(14));
    panel->addSubview(subtitle_);

    // The room's name is added only when it has its own label; a host-move title already contains
    // it.
    if (room_ && !title.empty() && !roomName.empty() && !subtitle.empty())
        setTitle(ns::str::formatv("%@ %@ %@", title, roomName, subtitle));
    else if (!title.empty() && !subtitle.empty())
        setTitle(ns::str::formatv("%@ %@", title, subtitle));
}

void KLBOJoiningDlg::init()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const std::string room = util ? util->getBOSessionName().value_or(std::string()) : std::string();
    const int32_t reason = util ? util->getBOJoinReasonCode() : 0;
    // For reason 1 and a room called "Room 3" the title itself names the room, so no room label is
    // built. Another reason keeps the general title and shows "Room 3" as a label. An empty name,
    // or no helper, gives the general title alone.
    if (reason == kBOReasonMovedByHost && !room.empty()) {
        build(true, ns::str::formatv(KXBundleHelper::localizedString(kBOMovedByHostFormat), room), room, false);
        return;
    }
    build(true, KXBundleHelper::localizedString(kBOJoiningTitle), room, !room.empty());
}

void KLBOLeavingDlg::init()
{
    build(false, KXBundleHelper::localizedString(kBOReturningTitle), {}, false);
}
