/*
 * Ties one view to one participant and shows that participant as video, as an avatar picture or as
 * a bare name, with an information strip and a watermark on top. Binding runs from setUserID
 * through subscribeVideo to updateRenderContent, which asks the core for the view port type: 0
 * leads to the avatar, other values to startVideo, which branches on the render type. The last
 * type is cached in viewPortType_ and decides later updates of avatar, strip and watermark. The
 * core knows the view by its surface pointer, so initWithRenderView must come first, and nothing
 * is drawn after cleanUp or detachView.
 */
#include "video/KXConfVideoRender.h"

#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfRenderViewInfoTipItem.h"
#include "video/KLConfRenderViewInfoTipProtocol.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfImageMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxRecordAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Color.h"
#include "ns/FileManager.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/VideoSurfaceView.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <cmath>
#include <cstdlib>

namespace {

// One key for scheduling and cancelling, so a new strip replaces the pending hide of the old one.
constexpr const char* kDisplayUserInfoAfterDelay = "displayUserInfoAfterDelay";
// While the core reports this size, updateAspectMode leaves the aspect mode as it is.
constexpr uint32_t kUnknownVideoSize = 0xFFFFFFFFu;
// Packed sizes from this one up (height 601 and more) get the HD watermark.
constexpr uint32_t kHDWatermarkPackedSize = 0x02590000u;
constexpr int32_t kAspectModeFit = 2;
constexpr int32_t kAspectMode16x9 = 3;
constexpr int kAudioTypeVoip = 0;
constexpr int kAudioTypeTelephone = 1;
// The composed avatars of telephone and room-system participants.
constexpr double kComposedAvatarSide = 360;
// Left free on each side, so the picture fills the middle 360 - 2 * 60 = 240 points.
constexpr double kComposedAvatarBorder = 60;

int32_t truncated(double value)
{
    return int32_t(value);
}

// The centre picture on a coloured square.
ns::Ref<ns::Image> composedAvatar(const char* centre, ns::Ref<ns::Color> background)
{
    ns::Ref<ns::Image> picture = KXBundleHelper::getImageByName(centre);
    const ns::Size size(kComposedAvatarSide, kComposedAvatarSide);
    // The closure captures the picture and the colour by value, so its references keep both alive
    // for as long as it may be called.
    return ns::Image::withSize(size, true, [picture, background, size](const ns::Rect&) {
        background->setFill();
        ns::rectFill(ns::Rect(0, 0, size.width, size.height));
        // A picture that could not be loaded leaves the plain coloured square, which still counts
        // as drawn.
        if (picture)
            picture->drawInRect(ns::Rect(kComposedAvatarBorder, kComposedAvatarBorder,
                                         size.width - 2 * kComposedAvatarBorder,
                                         size.height - 2 * kComposedAvatarBorder));
        return true;
    });
}

KLMainUIMgr* renderMainUIMgr()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

bool renderIsConfReady()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isConfReady();
}

} // namespace

// --- Lifecycle ------------------------------------------------------------------------

void KXConfVideoRender::initWithRenderView(KLConfRenderViewInfoTipProtocol* view, int renderType)
{
    if (view)
        renderView_ = view;
    // Set before setUserID below, which reads it to decide about the watermark and the recording.
    renderType_ = renderType;
    viewPortType_ = 0;
    showUserNameAtTop_ = false;
    // Binds nobody, but an active render also tells the recording that there is no active user.
    setUserID(0);
}

void KXConfVideoRender::cleanUp()
{
    // The delayed strip update must not run once the view is gone.
    ns::cancelPerforms(this);
    if (IRnxVideoAPI* video = getVideoApi(); video && renderView_)
        video->ReleaseView(viewHandle());
    // Dropped only after ReleaseView, because the handle is taken from this view and would be null
    // afterwards.
    renderView_ = nullptr;
    avatarImage_.reset();
}

// Lets go of the view without releasing it in the core, unlike cleanUp; the avatar image is kept
// as well.
void KXConfVideoRender::detachView()
{
    ns::cancelPerforms(this);
    renderView_ = nullptr;
}

void KXConfVideoRender::resetForRecycleUse()
{
    // Stops the video first, while the view and the render type still lead to the right surface.
    startVideo(false, true);
    userID_ = 0;
    avatarImage_.reset();
    videoIsShowing_ = false;
    viewPortType_ = 0;
    isUserMuted_ = false;
    isPreviewing_ = false;
    hovered_ = false;
    showUserNameAtTop_ = false;
    // The core's surface forgets the previous participant's pictures too.
    auto surface = ns::protect(findNSOpenGLViewInTheSubviews(view()));
    if (surface && surface->respondsTo(ns::VideoSurfaceView::kResetForRecycleUseAction))
        surface->perform(ns::VideoSurfaceView::kResetForRecycleUseAction);
}

// Walks down the first child of each level, beginning with the view itself. A video surface that
// is a second or later sibling is not found, and a null view gives null.
ns::View* KXConfVideoRender::findNSOpenGLViewInTheSubviews(ns::View* view)
{
    for (ns::View* level = view; level;) {
        if (dynamic_cast<ns::VideoSurfaceView*>(level))
            return level;
        level = level->subviews().empty() ? nullptr : level->subviews().front().get();
    }
    return nullptr;
}

// --- Core access ------------------------------------------------------------------------

ns::View* KXConfVideoRender::view() const
{
    return renderView_ ? renderView_->renderSurface() : nullptr;
}

// The core's handle is the surface pointer itself, so it is null whenever there is no render view.
void* KXConfVideoRender::viewHandle() const
{
    return view();
}

IRnxConfMgrAPI* KXConfVideoRender::getConfAPI()
{
    return KLConfHelper::getConfApi();
}

IRnxVideoAPI* KXConfVideoRender::getVideoApi()
{
    return KLConfHelper::getVideoApi();
}

IRnxConfStatus* KXConfVideoRender::getConfStatus()
{
    return KLConfHelper::getConfStatusObject();
}

// Looked up on each call and not kept, so a participant who is no longer known to the core gives
// null. An unbound render (id 0) gives null too.
IRnxUser* KXConfVideoRender::getCurrentUser() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api && userID_ ? api->GetUserById(userID_) : nullptr;
}

// --- Binding ----------------------------------------------------------------------------

void KXConfVideoRender::setUserID(uint32_t userId)
{
    // Holds a reference, so that the object survives until the end even if a call below lets go of
    // it.
    auto protect = ns::protect(this);
    displayWaterMark();
    IRnxVideoAPI* video = getConfAPI() ? getVideoApi() : nullptr;
    if (video) {
        // When the core says the present binding already serves the new id, the view is refreshed
        // and not subscribed again. This avoids stopping and restarting a running video.
        const bool served = video->IsServedByBinding(userID_, userId) != 0;
        if (served && userID_ != 0) {
            updateLockBtnVisible();
            updateRenderContainer(false);
        } else if (!served) {
            subscribeVideo(userId);
        }
    }
    if (renderType_ == kRenderTypeActive) {
        if (IRnxRecordAPI* record = KLConfHelper::getRecordApi())
            record->SetActiveVideoUser(userId);
    }
}

void KXConfVideoRender::subscribeVideo(uint32_t userId)
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video || userId == 0)
        return;
    // Resets userID_ to 0 and stops the previous participant's video before the new one is
    // checked.
    if (userID_ != 0)
        removeUser();
    // Freeway indexes skip the core's check. The nested setUserID(0) goes no deeper, as this
    // method returns at once for id 0.
    if (!isFreewayUserIndex(userId) && video->CanShowUserVideo(userId) == 0) {
        // A participant whose video cannot be shown leaves the view unbound.
        setUserID(0);
        return;
    }
    // Must be set before the updates below, since they look up the participant and the view port
    // type through it.
    userID_ = userId;
    // Forced, because the cached type may equal the new participant's type, and an unforced update
    // would then keep the old content.
    updateRenderContent(true);
    displayWaterMark();
    updateWithUserId(userId);
    updateLockBtnVisible();
    updateAspectMode(userId);
}

void KXConfVideoRender::removeUser()
{
    if (userID_ == 0)
        return;
    // Cleared before the drawing below, so that displayUserInfo finds no participant and leaves
    // the strip empty.
    userID_ = 0;
    if (renderView_)
        renderView_->clearAllInfos();
    drawAvatar(false);
    // Asks for no clearing; removeAndCleanUser refreshes the view in addition.
    if (videoIsShowing_)
        startVideo(false, false);
}

void KXConfVideoRender::removeAndCleanUser()
{
    removeUser();
    if (IRnxVideoAPI* video = getVideoApi(); video && renderView_)
        video->RefreshView(viewHandle());
}

// Releases the view in the core only. The render view and the bound id stay, so cleanUp is still
// needed to let go of them.
void KXConfVideoRender::destroyRender()
{
    if (IRnxVideoAPI* video = getVideoApi(); video && renderView_)
        video->ReleaseView(viewHandle());
}

// --- Showing ----------------------------------------------------------------------------

void KXConfVideoRender::startVideo(bool show, bool clearRender)
{
    if (!getVideoApi())
        return;
    // Set before the branch, because the show methods and shouldShow180P read it instead of taking
    // a parameter. Without the video API it keeps its earlier value.
    videoIsShowing_ = show;
    switch (renderType_) {
    case kRenderTypeActive:
        showActiveVideo(clearRender);
        break;
    case kRenderTypeAttendee:
        showAttendeeVideo(clearRender);
        break;
    case kRenderTypeFloating:
        showFloatingVideo(clearRender);
        break;
    default:
        break;
    }
}

void KXConfVideoRender::showActiveVideo(bool clear)
{
    IRnxVideoAPI* video = getVideoApi();
    ns::View* surface = view();
    if (!video || !surface)
        return;
    if (videoIsShowing_) {
        const ns::Size size = surface->bounds().size;
        // The core takes height before width here, as it does in OnViewSizeChanged.
        video->ShowActiveVideo(surface, userID_, truncated(size.height), truncated(size.width));
        return;
    }
    // The second argument is 1 whenever somebody is pinned, whatever the caller asked; otherwise
    // it follows the clear flag.
    video->StopVideo(surface, video->IsAnyUserPinned() != 0 ? 1 : (clear ? 1 : 0));
}

void KXConfVideoRender::showAttendeeVideo(bool /*clear*/)
{
    IRnxVideoAPI* video = getVideoApi();
    ns::View* surface = view();
    if (!video || !surface)
        return;
    if (!videoIsShowing_) {
        // Passes 1 on every stop, so the caller's clear flag has no effect for this type.
        video->StopVideo(surface, 1);
        return;
    }
    // The flag was checked above, so the choice rests on the surface height and the wall view's
    // conditions.
    if (shouldShow180P())
        video->Request180P(surface, userID_, 1);
    else
        video->ShowAttendeeVideo(surface, userID_, truncated(surface->bounds().size.height), 0);
}

void KXConfVideoRender::showFloatingVideo(bool clear)
{
    IRnxVideoAPI* video = getVideoApi();
    ns::View* surface = view();
    if (!video || !surface)
        return;
    if (videoIsShowing_)
        video->ShowAttendeeVideo(surface, userID_, truncated(surface->bounds().size.height), 1);
    else
        video->StopVideo(surface, clear ? 1 : 0);
}

void KXConfVideoRender::showMyVideo(bool show)
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video)
        return;
    // Only a successful start ends here. A failed start goes on like a request to hide: the video
    // is stopped and the avatar shown.
    if (show && video->StartMyVideo(view()) != 0)
        return;
    video->StopMyVideo(view());
    showAvatar();
}

void KXConfVideoRender::showPreview(bool on)
{
    IRnxVideoAPI* video = getVideoApi();
    // Repeating the state in force does nothing, so a preview is neither started nor stopped
    // twice.
    if (!video || on == isPreviewing_)
        return;
    if (!on) {
        video->StopPreview(view(), 0);
        isPreviewing_ = false;
        return;
    }
    showRender();
    // Keeps the result and not the request, so isPreviewing_ stays false after a failed start and
    // a later call can try again.
    isPreviewing_ = video->StartPreview(view(), "", 1, 0) != 0;
    if (!isPreviewing_) {
        video->StopPreview(view(), 0);
        showAvatar();
    }
}

// --- Updates ----------------------------------------------------------------------------

void KXConfVideoRender::updateRenderContent(bool force)
{
    const int type = getViewPortType();
    if (!force && type == viewPortType_)
        return;
    // Stored before any drawing, because displaySpeakerName and displayWaterMark read the cached
    // type.
    viewPortType_ = type;
    if (type == 0) {
        startVideo(false, true);
        showAvatar();
        return;
    }
    // Takes the avatar picture and the name view away before the video starts, or they would stay
    // on top of it.
    drawAvatar(false);
    startVideo(true, false);
}

void KXConfVideoRender::updateRenderContainer(bool force)
{
    if (!getVideoApi())
        return;
    if (isFreewayUserIndex(userID_))
        displayWaterMark();
    // A change of the active state decides whether the strip is shown, so it is redrawn even if
    // the content below stays the same.
    if (renderView_ && renderView_->activeChanged())
        updateWithUserId(userID_);
    updateRenderContent(force);
}

void KXConfVideoRender::updateWithUserId(uint32_t userId)
{
    // The core decides whether two ids mean the same participant; updates about somebody else are
    // ignored.
    if (userId == 0 || !getConfAPI() || !isSameToCurrentUser(userId))
        return;
    displayUserInfo();
    if (viewPortType_ == 0)
        updateUserAvatar();
}

void KXConfVideoRender::updateWithType(int type)
{
    // These two types refresh the strip, and the avatar too when one is showing; type 1 refreshes
    // the avatar alone.
    if (type == 4 || type == 10) {
        updateWithUserId(userID_);
        return;
    }
    if (type == 1 && viewPortType_ == 0)
        updateUserAvatar();
}

// Each flag is a bit. With 13 (8 + 4 + 1) the container is updated by force, then strip and avatar
// through updateWithUserId; the return skips bit 1, whose avatar update has been covered by then.
void KXConfVideoRender::forceUpdateRender(uint64_t flags)
{
    if (flags & 8)
        updateRenderContainer(true);
    if (flags & 4) {
        updateWithUserId(userID_);
        return;
    }
    if ((flags & 1) && viewPortType_ == 0)
        updateUserAvatar();
}

void KXConfVideoRender::updateUserAvatar()
{
    // Asks the core afresh, where the callers test the cached type, so no avatar is drawn over a
    // video that has started meanwhile.
    if (getViewPortType() == 0)
        drawAvatar(true);
}

void KXConfVideoRender::drawAvatar(bool with)
{
    IRnxVideoAPI* video = getVideoApi();
    if (video && renderView_)
        video->RemovePicture(viewHandle(), kAvatarPicIndex, 0);
    if (with) {
        // Loads avatarImage_, which showNoAvatarUserName then tests to choose between picture and
        // name; the order matters.
        drawAvatarContent();
        removeNoAvatarUserName();
        showNoAvatarUserName();
    } else {
        removeNoAvatarUserName();
    }
    // Comes last, as the strip leaves out the name when there is no avatar picture.
    displayUserInfo();
}

void KXConfVideoRender::drawAvatarContent()
{
    if (userID_ == 0)
        return;
    updateAvatarImage();
    IRnxVideoAPI* video = getVideoApi();
    ns::View* surface = view();
    if (!video || !surface)
        return;
    // No image, or one without an area, adds no picture; the refresh follows the removal done in
    // drawAvatar.
    if (!avatarImage_ || avatarImage_->size().width <= 0 || avatarImage_->size().height <= 0) {
        video->RefreshView(surface);
        return;
    }
    const ns::Size bounds = surface->bounds().size;
    const ns::Size size = calculateAvatarSize(bounds, avatarImage_->size());
    RnxPicInfo info{};
    // A bare pointer; avatarImage_ holds the reference that keeps the bitmap alive.
    info.bitmap = avatarImage_.get();
    // Centres the picture: a 360 x 360 image in a 640 x 360 view gets left 140, right 500, top 0
    // and bottom 360.
    info.left = truncated(std::floor(float((bounds.width - size.width) * 0.5f)));
    info.right = truncated(info.left + size.width);
    info.top = truncated(std::floor((bounds.height - size.height) * 0.5));
    info.bottom = truncated(info.top + size.height);
    info.alpha = 255;
    addPic(kAvatarPicIndex, info);
    video->RefreshView(surface);
}

void KXConfVideoRender::setAvatarImage(ns::Ref<ns::Image> image)
{
    avatarImage_ = std::move(image);
}

void KXConfVideoRender::updateAvatarImage()
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userID_));
    // An unknown participant leaves the earlier image in place.
    if (!user)
        return;
    auto grey = ns::Color::rgb(0.59, 0.59, 0.59, 1);
    // Telephone participants are handled first, then room systems, so neither reaches the avatar
    // file below. The telephone picture turns green while its participant is the active video.
    if (user->IsPureCallInUser() != 0) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfVideoMgr* videoMgr = registry ? registry->videoMgr() : nullptr;
        const bool talking = videoMgr &&
                             KXConfHelper::sharedConfHelper()->isSameUser(int(userID_), videoMgr->activeVideoID());
        setAvatarImage(talking ? composedAvatar("avatar_phone_inmeeting_talking", ns::Color::fromHexString("48C800"))
                               : composedAvatar("avatar_phone", grey));
        return;
    }
    if (user->IsH323User() != 0) {
        setAvatarImage(composedAvatar("avatar_h323", grey));
        return;
    }
    // No picture at all shows the name-only view; a picture that is too
    // large, declares an unusable size or fails to decode shows the default
    // avatar instead of being decoded.
    const std::string path = getStringPicPath();
    const bool downloaded = user->IsAvatarDownloaded() != 0;
    if (path.empty() || !downloaded || !ns::FileManager::defaultManager().fileExists(path)) {
        setAvatarImage(nullptr);
        return;
    }
    setAvatarImage(KXAvatarImageHelper::getAvatarByPath(path, downloaded));
}

std::string KXConfVideoRender::getStringPicPath() const
{
    IRnxUser* user = getCurrentUser();
    if (!user)
        return {};
    // Only the active render prefers the local picture, and only if the file exists; otherwise the
    // path comes from the helper.
    if (renderType_ == kRenderTypeActive) {
        const std::string local = user->GetLocalAvatarPath();
        if (!local.empty() && ns::FileManager::defaultManager().fileExists(local))
            return local;
    }
    return KXAvatarImageHelper::getUserAvatarPathByUser(int(userID_));
}

ns::Size KXConfVideoRender::calculateAvatarSize(ns::Size view, ns::Size image)
{
    // A view without width or height would lead to a division by zero below, so the image keeps
    // its size.
    if (std::fabs(view.width) <= 0.000001 || std::fabs(view.height) <= 0.000001)
        return image;
    if (image.width <= view.width && image.height <= view.height)
        return image;
    // The larger ratio makes both sides fit: 800 x 400 in a 400 x 300 view has ratios 2 and 1.33
    // and becomes 400 x 200. Smaller images returned above are never enlarged.
    const float scale = std::max(float(image.width / view.width), float(image.height / view.height));
    return ns::Size(image.width / scale, image.height / scale);
}

void KXConfVideoRender::showNoAvatarUserName()
{
    // The name view is for a bound participant who shows no video and has no picture.
    if (userID_ == 0 || avatarImage_ || getViewPortType() != 0 || !renderView_)
        return;
    if (IRnxVideoAPI* video = getVideoApi())
        video->ClearView(viewHandle());
    renderView_->showAvatarView();
    if (IRnxUser* user = getCurrentUser())
        renderView_->setAvatarViewUserName(user->GetScreenName());
}

void KXConfVideoRender::removeNoAvatarUserName()
{
    if (renderView_)
        renderView_->hideAvatarView();
}

// --- The information strip -------------------------------------------------------------

void KXConfVideoRender::displayUserInfo()
{
    if (!renderView_)
        return;
    auto protect = ns::protect(this);
    // The strip is rebuilt from nothing each time, so every path below must end with drawAllInfos,
    // even when it stays empty.
    renderView_->clearAllInfos();
    IRnxUser* user = getCurrentUser();
    if (!user) {
        renderView_->drawAllInfos();
        return;
    }
    const bool alwaysShow = KXConfHelper::sharedConfHelper()->isAlwaysShowUserName();
    KLMainUIMgr* main = renderMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    const bool toolbarHidden = toolbar && toolbar->isToolbarHidden();
    // Without a toolbar controller the toolbar counts as visible, and the strip then stays.
    const bool mayHide = !alwaysShow && toolbarHidden;
    const bool justActivated = renderView_->isActive() && renderView_->activeChanged();
    // Leaves the strip empty once its time is over. Renders other than the active type show it
    // only if their view has just become active.
    if (mayHide && (renderView_->infoShowedBefore() || (renderType_ != kRenderTypeActive && !justActivated))) {
        renderView_->drawAllInfos();
        return;
    }
    // The offset at which the next item starts. A quality icon 20 wide and a muted icon 16 wide
    // put the name at 36.
    double x = 0;
    if (renderType_ == kRenderTypeActive)
        x += setUserVideoQuality(x);
    if (const RnxUserAudioStatus* audio = user->GetAudioStatus())
        x += setUserMuted((audio->isMuted & 0xFF) != 0, audio->audioType, x);
    displaySpeakerName(x);
    if (mayHide) {
        // Restarts the wait, so the strip hides a full delay after its latest drawing.
        ns::cancelPerforms(this, kDisplayUserInfoAfterDelay);
        ns::perform(this, kDisplayUserInfoAfterDelay, kInfoHideDelay, [this] { displayUserInfoAfterDelay(); });
    }
    renderView_->drawAllInfos();
}

void KXConfVideoRender::displayUserInfoAfterDelay()
{
    if (!renderView_)
        return;
    // With this flag set, the call below takes the early path and draws an empty strip, provided
    // the toolbar is still hidden.
    renderView_->setInfoShowedBefore(true);
    displayUserInfo();
}

// Only allows the strip to appear again; the next displayUserInfo draws it.
void KXConfVideoRender::displayUserInfoForRenderActiveView()
{
    if (renderView_)
        renderView_->setInfoShowedBefore(false);
}

double KXConfVideoRender::addImageInfo2InfoView(ns::Ref<ns::Image> image, double x)
{
    if (!image || !renderView_)
        return 0;
    const ns::Size size = image->size();
    renderView_->addInfoItem(ns::make<KLConfRenderViewInfoTipItem>(image, ns::Rect(x, 0, size.width, size.height)));
    // Returns the width the item takes, cut to a whole number, for the caller to add to its
    // offset. A missing image takes 0, so no gap is left.
    return double(truncated(size.width));
}

double KXConfVideoRender::setUserVideoQuality(double x)
{
    IRnxUser* user = getCurrentUser();
    const RnxUserVideoStatus* status = user ? user->GetVideoStatus() : nullptr;
    if (!status)
        return 0;
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    switch (status->videoQuality) {
    case 0:
        return addImageInfo2InfoView(images->getVideoQualityBadImageRep(), x);
    case 1:
        return addImageInfo2InfoView(images->getVideoQualityNormalImageRep(), x);
    case 2:
        return addImageInfo2InfoView(images->getVideoQualityExcellentImageRep(), x);
    default:
        return 0;
    }
}

double KXConfVideoRender::setUserMuted(bool muted, int32_t audioType, double x)
{
    // Remembered even if no icon follows, as for a muted participant with an audio type other than
    // the two below.
    isUserMuted_ = muted;
    if (!muted)
        return 0;
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    if (audioType == kAudioTypeVoip)
        return addImageInfo2InfoView(images->getMutedIconImageRep(), x);
    if (audioType == kAudioTypeTelephone)
        return addImageInfo2InfoView(images->getMutedTeleIconImageRep(), x);
    return 0;
}

void KXConfVideoRender::displaySpeakerName(double x)
{
    IRnxUser* user = getCurrentUser();
    ns::View* surface = view();
    if (!getVideoApi() || !user || !surface)
        return;
    // The name-only view already shows the name, so the strip does not repeat it.
    if (viewPortType_ == 0 && !avatarImage_)
        return;
    const std::string name = user->GetScreenName();
    if (name.empty())
        return;
    // Limits the name to 70 % of the surface: a width of 333 gives 233.
    const double limit = double(truncated(0.7 * surface->bounds().size.width));
    addImageInfo2InfoView(KXConfImageMgr::getImageRepFromString(name, limit), x);
}

// --- Pictures over the video -------------------------------------------------------------

bool KXConfVideoRender::addPic(int32_t index, const RnxPicInfo& info)
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video || !renderView_)
        return false;
    // Removes what is at this index first, so a repeated call replaces the picture.
    video->RemovePicture(viewHandle(), index, 0);
    return video->AddPicture(viewHandle(), index, &info, int32_t(sizeof(RnxPicInfo)), 1) != 0;
}

// Places the mark at the top right with a margin of one fortieth of the view. Both edges are
// inclusive: a 120 x 40 mark in a 1200 x 800 view gets right 1170, left 1051, top 20 and bottom
// 59.
void KXConfVideoRender::watermarkRect(ns::Size view, ns::Size mark, int32_t& left, int32_t& top, int32_t& right,
                                      int32_t& bottom)
{
    right = truncated(view.width - view.width / 40);
    left = truncated(right - mark.width + 1);
    top = truncated(view.height / 40);
    bottom = truncated(top + mark.height - 1);
}

void KXConfVideoRender::displayWaterMark()
{
    if (renderType_ != kRenderTypeActive)
        return;
    const bool edition = KLProductBuildMgr::isBuildForHalcyra() || KLProductBuildMgr::isBuildForStelwick() ||
                         KLProductBuildMgr::isBuildForOrrinet() || KLProductBuildMgr::isBuildForPakuli() ||
                         KLProductBuildMgr::isBuildForSDK();
    // SDK builds also need the watermark setting to be on.
    if (!edition || (KLProductBuildMgr::isBuildForSDK() && !KXConfHelper::sharedConfHelper()->isWatermarkEnable()))
        return;
    ns::Ref<ns::Image> mark = getCurrentWatermark();
    IRnxVideoAPI* video = getVideoApi();
    ns::View* surface = view();
    if (!mark || !video || !surface)
        return;
    // No video is showing, so a mark left from the video is taken off the avatar.
    if (viewPortType_ == 0) {
        video->RemovePicture(surface, kWatermarkPicIndex, 1);
        return;
    }
    RnxPicInfo info{};
    info.bitmap = mark.get();
    watermarkRect(surface->bounds().size, mark->size(), info.left, info.top, info.right, info.bottom);
    info.alpha = 255;
    addPic(kWatermarkPicIndex, info);
}

ns::Ref<ns::Image> KXConfVideoRender::getCurrentWatermark() const
{
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    // Other builds choose by full screen; these two choose by the size of the video itself.
    if (!KLProductBuildMgr::isBuildForKeloApp() && !KLProductBuildMgr::isBuildForSDK()) {
        KLMainUIMgr* main = renderMainUIMgr();
        return main && main->isFullScreen() ? images->getWaterMarkHDIconImageRep()
                                             : images->getWaterMarkIconImageRep();
    }
    IRnxUser* user = getCurrentUser();
    const RnxUserVideoStatus* status = user ? user->GetVideoStatus() : nullptr;
    if (!status)
        return nullptr;
    // The height is in the upper 16 bits, so the width cannot tip the comparison: 1280 x 720 is
    // 0x02D00500 and gets the HD mark, 640 x 360 is 0x01680280 and does not.
    return status->packedVideoSize < kHDWatermarkPackedSize ? images->getWaterMarkIconImageRep()
                                                            : images->getWaterMarkHDIconImageRep();
}

// --- Size -----------------------------------------------------------------------------------

void KXConfVideoRender::onVideoSizeChanged(ns::Rect rect)
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video || !renderView_)
        return;
    // The core learns the new size even before the meeting is ready; the redrawing below has to
    // wait for that.
    video->OnViewSizeChanged(viewHandle(), 2, truncated(rect.size.height), truncated(rect.size.width),
                             renderType_ == kRenderTypeFloating ? 1 : 0);
    // Whether 180P applies depends on the surface height, so the request is made again after a
    // resize.
    if (videoIsShowing_ && shouldShow180P())
        video->Request180P(viewHandle(), userID_, 1);
    if (!renderIsConfReady())
        return;
    // My own video is updated by force; others only when their view port type has changed.
    updateRenderContainer(isSelfVideo());
    updateWithUserId(userID_);
    displayWaterMark();
}

// Passes the size to the core without redrawing strip, avatar or watermark, and does nothing until
// the meeting is ready.
void KXConfVideoRender::notifySizeInfo(ns::Rect rect)
{
    IRnxVideoAPI* video = getVideoApi();
    if (!video || !renderView_ || !renderIsConfReady())
        return;
    video->OnViewSizeChanged(viewHandle(), 2, truncated(rect.size.height), truncated(rect.size.width),
                             renderType_ == kRenderTypeFloating ? 1 : 0);
    if (videoIsShowing_ && shouldShow180P())
        video->Request180P(viewHandle(), userID_, 1);
}

bool KXConfVideoRender::shouldShow180P() const
{
    ns::View* surface = view();
    KLMainUIMgr* main = renderMainUIMgr();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!surface || !main || !registry || truncated(surface->bounds().size.height) <= 120 || !videoIsShowing_)
        return false;
    const uint64_t attendees = main->getWallViewAttendeesCount();
    IRnxVideoAPI* video = getVideoApi();
    // Needs 10 to 16 attendees in the wall view, which the core must support, and no view-only,
    // dual or split sharing mode.
    return attendees >= 10 && attendees <= 16 && main->isWallViewMode() && video && video->IsWallViewCapable(2) != 0 &&
           !KXConfHelper::sharedConfHelper()->isViewOnly() && !registry->isDualMode() &&
           !main->isShowSharingWithSplitView();
}

void KXConfVideoRender::updateAspectMode(uint32_t userId)
{
    IRnxConfMgrAPI* api = getConfAPI();
    IRnxVideoAPI* video = getVideoApi();
    if (renderType_ != kRenderTypeActive || !api || !video || !renderView_)
        return;
    IRnxUser* user = api->GetUserById(userId ? userId : userID_);
    if (!user)
        return;
    // An id of 0 stands for the bound participant; an update about anybody else must not change
    // this view.
    if (userId != 0 && !KXConfHelper::sharedConfHelper()->isSameUser(int(user->GetUserID()), int(userID_)))
        return;
    const RnxUserVideoStatus* status = user->GetVideoStatus();
    if (!status || status->packedVideoSize == kUnknownVideoSize)
        return;
    const uint32_t s = status->packedVideoSize;
    // Width / 16 minus height / 9 is zero for 16:9 only. 1280 x 720 gives 80 - 80 = 0, while 640 x
    // 480 gives 40 - 53.3 and is fitted. The tolerance is so small that 854 x 480 (about 0.04) is
    // fitted too.
    const double v = double(s & 0xFFFF) / 16 - double(s >> 16) / 9;
    video->SetAspectMode(viewHandle(), std::fabs(v) < 2.2250738585072014e-308 ? kAspectMode16x9 : kAspectModeFit);
}

void KXConfVideoRender::updateLockBtnVisible()
{
    ns::View* surface = view();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (renderType_ != kRenderTypeActive || !getConfAPI() || !getVideoApi() || !surface || !registry)
        return;
    KLPinVideoMgr* pin = registry->pinVideoMgr();
    if (!pin)
        return;
    ns::Window* window = surface->window();
    ns::Window* mainWindow = KXConfUIMgr::sharedMainWindow();
    // The window holding the surface decides which pin selection and which unlock button apply; a
    // view in no window changes neither.
    if (window && window == mainWindow) {
        KLMainUIMgr* main = renderMainUIMgr();
        pin->showUnlockBtnOnMainWnd(pin->isSelectedUser(userID_) && main && main->isWindowShowingActiveVideo());
    } else if (window && window == KXConfUIMgr::sharedAuxWindow()) {
        KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
        pin->showUnlockBtnOnAuxWnd(pin->isSecSelectedUser(userID_) && aux && aux->isWindowShowingActiveVideo());
    }
}

// --- Queries ---------------------------------------------------------------------------------

int KXConfVideoRender::getViewPortType() const
{
    // Without the video API the answer is 2, which counts as video and not as avatar.
    int32_t type = 2;
    if (IRnxVideoAPI* video = getVideoApi())
        video->GetViewPortType(userID_, &type);
    return type;
}

bool KXConfVideoRender::needUpdateUserRender(uint32_t userId)
{
    int32_t type = 2;
    if (IRnxVideoAPI* video = getVideoApi())
        video->GetViewPortType(userId, &type);
    if (userID_ != 0 && isSameToCurrentUser(userId) && type == viewPortType_) {
        displayWaterMark();
        return false;
    }
    // The new type is cached here already, so the caller must redraw by force: an unforced
    // updateRenderContent would find no change and skip.
    viewPortType_ = type;
    return true;
}

bool KXConfVideoRender::isSameToCurrentUser(uint32_t userId) const
{
    IRnxConfStatus* status = getConfStatus();
    return status && status->IsSameUser(userID_, userId) != 0;
}

bool KXConfVideoRender::isSelfVideo() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    return me && userID_ != 0 && KXConfHelper::sharedConfHelper()->isSameUser(int(me->GetUserID()), int(userID_));
}
