#pragma once
// KLCameraControllerView: the pad that steers another participant's camera,
// shown over the active video while I control that camera: four direction
// buttons around a centre mark, and lens-in / lens-out buttons when the
// camera's lens can move. Holding a button moves the camera until release;
// the arrow keys and Command with "=" or "-" do the same. Every movement
// goes to the core's far-end camera operation with the action (15 start,
// 16 continue, 17 stop), the participant and the direction octet.
//
// Owned by the far-end camera helper for as long as it lives: hidden, never
// destroyed, when control ends; cleanup before release. Main thread only.

#include "ns/View.h"

#include <array>
#include <cstdint>

namespace ns {
class Event;
class Image;
class ImageView;
}

class KLContinuousControlButton;

class KLCameraControllerView : public ns::View {
public:
    // Button tags, in the order stopAllButtonActions walks them.
    enum Tag : int { LensIn = 0, LensOut = 1, Up = 2, Down = 3, Left = 4, Right = 5 };
    // Camera-movement octets of the buttons, by tag.
    static constexpr std::array<int32_t, 6> kDirectionCodes{12, 8, 48, 32, 128, 192};
    // The core's actions for start, continue and stop.
    static constexpr int32_t kActionStart = 15;
    static constexpr int32_t kActionContinue = 16;
    static constexpr int32_t kActionStop = 17;
    static constexpr double kLensKeyHold = 0.2;

    explicit KLCameraControllerView(ns::Rect frame = {});
    ~KLCameraControllerView() override;
    // Called right after make: the buttons and the centre mark.
    void init();
    void cleanup();

    // --- Showing ---------------------------------------------------------------------

    // Moves the pad into the parent when it is elsewhere, for that
    // participant, placed by getControlRectFromParentRect; nothing for null.
    void showControllerWithParentView(ns::View* parent, uint32_t userId);
    void hideController();
    void showLensButtons();
    void hideLensButtons();
    bool isLensButtonsShowing() const;
    // The video under the pad was hidden: a hold in progress ends.
    void superViewDidHidden() { stopAllButtonActions(); }
    void stopAllButtonActions();
    bool isMouseInControllerView() const;
    // Key-down and key-up events forwarded while I steer the camera.
    void receiveEvent(ns::Event& event);

    // --- Geometry --------------------------------------------------------------------

    void relayoutUI();
    // The background image's size when it has one, else 200 x 108.
    ns::Size getInitControllerSize() const;
    ns::Rect getControlRectFromParentRect(ns::View* parent) const;

    uint32_t userID() const { return userID_; }
    void setUserID(uint32_t userId) { userID_ = userId; }
    KLContinuousControlButton* buttonWithTag(int tag) const;
    // 15, 16 or 17 for the sender's actionType.
    static int32_t getTypeFromSender(const KLContinuousControlButton& sender);

    // The background stretched over the pad.
    void drawRect(ns::Rect dirtyRect) override;
    ns::Image* bkImage() const { return bkImage_.get(); }
    ns::ImageView* directionBkImage() const { return directionBkImage_.get(); }

    // Clicks on the pad itself belong to the video under it.
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;

private:
    void onButtonAction(KLContinuousControlButton& sender);
    void onLensKey(KLContinuousControlButton& button);

    std::array<ns::Ref<KLContinuousControlButton>, 6> buttons_;
    ns::Ref<ns::Image> bkImage_;
    ns::Ref<ns::ImageView> directionBkImage_;
    uint32_t userID_ = 0;
};
