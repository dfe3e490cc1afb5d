#pragma once
// KXConfVideoRender: binds one view of a meeting window to one participant's
// video. The meeting core draws the video itself; the renderer tells the
// core's video interface which view shows whom, how and at which size, and
// hands it the pictures it draws over the view (the avatar when there is no
// video, picture 1, and the watermark, picture 5). The name, the muted mark
// and the quality mark go into the view's information strip.
//
// Owned by its view (the video view item), which it does not retain: the
// owner calls cleanUp before releasing it (release alone does not tell the
// core), and detachView when it dies first. Every core call is skipped when
// the module object, the meeting interface, the video interface or the
// participant is missing. Main thread only; the one delayed call (the strip
// hiding 5 s after it showed while the toolbar is hidden) runs in the
// default mode and cleanUp cancels it.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Image;
class View;
}

class IRnxConfMgrAPI;
class IRnxConfStatus;
class IRnxUser;
class IRnxVideoAPI;
class KLConfRenderViewInfoTipProtocol;
struct RnxPicInfo;

class KXConfVideoRender : public ns::Object {
public:
    // Render types: the surface the renderer serves.
    static constexpr int kRenderTypeActive = 0;
    static constexpr int kRenderTypeAttendee = 2;
    static constexpr int kRenderTypeFloating = 3;
    // The reserved id shown without asking the core.
    static constexpr uint32_t kFreewayUserId = 1;
    static constexpr int32_t kAvatarPicIndex = 1;
    static constexpr int32_t kWatermarkPicIndex = 5;
    // The strip hides this long after it showed while the toolbar is hidden.
    static constexpr double kInfoHideDelay = 5.0;

    // --- Lifecycle ----------------------------------------------------------------

    // Keeps the view (not retained) and the type; binds nobody.
    void initWithRenderView(KLConfRenderViewInfoTipProtocol* view, int renderType);
    // Cancels its delayed calls, releases the core's drawing of the view and
    // forgets the view and the avatar.
    void cleanUp();
    // The view died without cleanUp: forget it (no core call).
    void detachView();
    // Stops and clears the video and forgets everything about the participant.
    void resetForRecycleUse();
    // The core's drawing surface within a render view: the view itself when
    // it is one, else the first subview on each level down; null for none.
    static ns::View* findNSOpenGLViewInTheSubviews(ns::View* view);

    // --- Binding -------------------------------------------------------------------

    void setUserID(uint32_t userId);
    void subscribeVideo(uint32_t userId);
    void removeUser();
    void removeAndCleanUser();
    void destroyRender();

    // --- Showing ----------------------------------------------------------------

    void startVideo(bool show, bool clearRender);
    void showActiveVideo(bool clear);
    void showAttendeeVideo(bool clear);
    void showFloatingVideo(bool clear);
    void showMyVideo(bool show);
    void showPreview(bool on);

    // --- Updates ------------------------------------------------------------------

    void updateRenderContent(bool force);
    void updateRenderContainer(bool force);
    void updateWithUserId(uint32_t userId);
    void updateWithType(int type);
    // Flags: 8 the container, 4 the participant's marks, 1 the avatar.
    void forceUpdateRender(uint64_t flags);
    void updateUserAvatar();
    void showRender() { drawAvatar(false); }
    void showAvatar() { drawAvatar(true); }
    void drawAvatar(bool with);
    void displayUserInfo();
    void displayUserInfoAfterDelay();
    void displayUserInfoForRenderActiveView();
    void displayWaterMark();
    ns::Ref<ns::Image> getCurrentWatermark() const;
    void onVideoSizeChanged(ns::Rect rect);
    void notifySizeInfo(ns::Rect rect);
    bool shouldShow180P() const;
    void updateAspectMode(uint32_t userId);
    void updateLockBtnVisible();

    // --- Queries ------------------------------------------------------------------

    int getViewPortType() const;
    bool needUpdateUserRender(uint32_t userId);
    bool isSameToCurrentUser(uint32_t userId) const;
    bool isSelfVideo() const;
    static bool isFreewayUserIndex(uint32_t userId) { return userId == kFreewayUserId; }
    bool isActiveVideo() const { return renderType_ == kRenderTypeActive; }
    // The avatar's drawn size in a view of the given size: the image's,
    // scaled down to fit (never up).
    static ns::Size calculateAvatarSize(ns::Size view, ns::Size image);
    // Where the watermark of the given size goes in a view of the given size.
    static void watermarkRect(ns::Size view, ns::Size mark, int32_t& left, int32_t& top, int32_t& right,
                              int32_t& bottom);

    // --- Accessors ----------------------------------------------------------------

    uint32_t userID() const { return userID_; }
    int renderType() const { return renderType_; }
    void setRenderType(int type) { renderType_ = type; }
    KLConfRenderViewInfoTipProtocol* renderView() const { return renderView_; }
    ns::Image* avatarImage() const { return avatarImage_.get(); }
    void setAvatarImage(ns::Ref<ns::Image> image);
    bool videoIsShowing() const { return videoIsShowing_; }
    int viewPortType() const { return viewPortType_; }
    bool isUserMuted() const { return isUserMuted_; }
    bool isPreviewing() const { return isPreviewing_; }
    bool hovered() const { return hovered_; }
    void setMouseHoverd(bool hovered) { hovered_ = hovered; }
    bool showUserNameAtTop() const { return showUserNameAtTop_; }
    void setShowUserNameAtTop(bool top) { showUserNameAtTop_ = top; }

private:
    ns::View* view() const;
    void* viewHandle() const;
    static IRnxConfMgrAPI* getConfAPI();
    static IRnxVideoAPI* getVideoApi();
    static IRnxConfStatus* getConfStatus();
    IRnxUser* getCurrentUser() const;

    void drawAvatarContent();
    void updateAvatarImage();
    std::string getStringPicPath() const;
    void showNoAvatarUserName();
    void removeNoAvatarUserName();
    // Adds the picture's mark at x; its width.
    double addImageInfo2InfoView(ns::Ref<ns::Image> image, double x);
    double setUserVideoQuality(double x);
    double setUserMuted(bool muted, int32_t audioType, double x);
    void displaySpeakerName(double x);
    bool addPic(int32_t index, const RnxPicInfo& info);

    KLConfRenderViewInfoTipProtocol* renderView_ = nullptr;
    ns::Ref<ns::Image> avatarImage_;
    uint32_t userID_ = 0;
    int renderType_ = kRenderTypeAttendee;
    int viewPortType_ = 0;
    bool videoIsShowing_ = false;
    bool isUserMuted_ = false;
    bool isPreviewing_ = false;
    bool hovered_ = false;
    bool showUserNameAtTop_ = false;
};
