#pragma once
// KXConfVideoViewItem: the view one participant's video is shown in. It is
// the surface the core draws into and owns the renderer bound to it, the
// information strip (name, muted and quality marks) and, on first use, the
// name-only avatar view. The owner binds a participant with setUserID,
// marks isActive/activeChanged, resets a recycled item with resetVideoItem
// and calls cleanUp before releasing it.
//
// lockVideo/unlockVideo nest: while the depth is above 0 the item's video is
// locked (its frame is being changed, or its window is being shown or
// hidden); subviews that take video locks get them too. Main thread only.

#include "video/KLConfRenderViewInfoTipProtocol.h"

#include "ns/VideoSurfaceView.h"

#include <cstdint>
#include <string>

class KLConfRenderAvatarView;
class KLConfRenderViewInfoTipView;
class KXConfVideoRender;

class KXConfVideoViewItem : public ns::VideoSurfaceView, public KLConfRenderViewInfoTipProtocol {
public:
    explicit KXConfVideoViewItem(ns::Rect frame) : ns::VideoSurfaceView(frame) {}
    ~KXConfVideoViewItem() override;
    // Called right after make: the strip and the renderer (render type 2).
    virtual void init();

    // --- Lifecycle --------------------------------------------------------------------

    // Clears the flags, the strip and the avatar name, hides the avatar view
    // and resets the renderer for another participant.
    void resetVideoItem();
    // Cleans up and releases the renderer, the strip and the avatar view.
    virtual void cleanUp();

    // --- Geometry and locking ---------------------------------------------------------

    // The same frame only tells the core its size again; a new one moves the
    // subviews with the video locked and tells the renderer.
    void setFrame(ns::Rect frame) override;
    void lockVideo();
    void unlockVideo();
    int videoLockDepth() const { return lockDepth_; }
    // Places the strip where the layout manager says.
    void updateInfoView();
    void setShowUserNameAtTop(bool top);
    static ns::Size getBaseViewSize() { return {}; }

    // --- KLConfRenderViewInfoTipProtocol -----------------------------------------------------

    ns::View* renderSurface() override { return this; }
    bool isActive() const override { return isActive_; }
    bool activeChanged() const override { return activeChanged_; }
    bool infoShowedBefore() const override { return infoShowedBefore_; }
    void setInfoShowedBefore(bool shown) override { infoShowedBefore_ = shown; }
    void addInfoItem(ns::Ref<KLConfRenderViewInfoTipItem> item) override;
    void drawAllInfos() override;
    void clearAllInfos() override;
    void showAvatarView() override;
    void hideAvatarView() override;
    void setAvatarViewUserName(const std::string& name) override;

    void setIsActive(bool active) { isActive_ = active; }
    void setActiveChanged(bool changed) { activeChanged_ = changed; }

    // --- Forwarded to the renderer ---------------------------------------------------

    void setRenderType(int type);
    void showPreview(bool on);
    bool isPreviewing() const;
    void removeUser();
    void removeAndCleanUser();
    void destroyRender();
    void setUserID(uint32_t userId);
    uint32_t userID() const;
    void updateWithUserId(uint32_t userId);
    void updateWithType(int type);
    void setMouseHoverd(bool hovered);
    void updateAspectMode(uint32_t userId);
    void forceUpdateVideoItem(uint64_t flags);
    void forceRenderUpdate();
    void refreshWaterMark();

    KXConfVideoRender* render() const { return render_.get(); }
    KLConfRenderViewInfoTipView* infoView() const { return infoView_.get(); }
    KLConfRenderAvatarView* avatarView() const { return avatarView_.get(); }

    // Draws nothing: the core draws the video.
    void drawRect(ns::Rect) override {}

protected:
    virtual int initialRenderType() const;

private:
    ns::Ref<KXConfVideoRender> render_;
    ns::Ref<KLConfRenderViewInfoTipView> infoView_;
    ns::Ref<KLConfRenderAvatarView> avatarView_;
    bool isActive_ = false;
    bool activeChanged_ = false;
    bool infoShowedBefore_ = false;
    int lockDepth_ = 0;
};
