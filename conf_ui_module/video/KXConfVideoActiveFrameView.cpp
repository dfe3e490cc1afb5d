#include "video/KXConfVideoActiveFrameView.h"

#include "frame/loader/KXConfUIMgr.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLCameraControllerView.h"

#include "ns/Color.h"
#include "ns/TextField.h"

namespace {

constexpr double kPromptHeight = 20;

} // namespace

void KXConfVideoActiveFrameView::updatePromptString(const std::string& text, ns::Rect aboveRect)
{
    prompt_ = text;
    auto label = promptLabel_.lock();
    if (!label) {
        if (text.empty())
            return;
        label = ns::TextField::labelWithString(text);
        label->setTextColor(ns::Color::white(1));
        promptLabel_ = label;
        addSubview(label);
    }
    label->setStringValue(text);
    label->setHidden(text.empty());
    label->setFrame(ns::Rect(aboveRect.origin.x, aboveRect.origin.y - kPromptHeight, aboveRect.size.width,
                             kPromptHeight));
}

// --- Keys for the far-end camera pad ---------------------------------------------------------

namespace {

// The pad when I steer the camera shown here, else null.
KLCameraControllerView* activeFrameCameraPad()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLCameraControlHelper* camera = registry ? registry->cameraRemoteController() : nullptr;
    return camera && camera->isControllingCamera() ? camera->controllerView() : nullptr;
}

} // namespace

void KXConfVideoActiveFrameView::keyDown(ns::Event& event)
{
    if (auto pad = ns::protect(activeFrameCameraPad())) {
        pad->receiveEvent(event);
        return;
    }
    KXConfView::keyDown(event);
}

void KXConfVideoActiveFrameView::keyUp(ns::Event& event)
{
    if (auto pad = ns::protect(activeFrameCameraPad())) {
        pad->receiveEvent(event);
        return;
    }
    KXConfView::keyUp(event);
}
