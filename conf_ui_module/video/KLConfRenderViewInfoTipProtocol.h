#pragma once
// KLConfRenderViewInfoTipProtocol: what a video renderer needs of the view
// it renders into: the view the core draws in, the owner's active flags, the
// information strip and the name-only avatar. Implemented by the video view
// item, which owns the renderer.

#include "ns/Object.h"

#include <string>

namespace ns {
class View;
}

class KLConfRenderViewInfoTipItem;

class KLConfRenderViewInfoTipProtocol {
public:
    // The view handed to the core.
    virtual ns::View* renderSurface() = 0;

    // Set by the owner: the view shows the active speaker, and that just
    // changed.
    virtual bool isActive() const = 0;
    virtual bool activeChanged() const = 0;
    // The strip was shown once and may now hide.
    virtual bool infoShowedBefore() const = 0;
    virtual void setInfoShowedBefore(bool shown) = 0;

    // --- The information strip ---------------------------------------------------

    virtual void addInfoItem(ns::Ref<KLConfRenderViewInfoTipItem> item) = 0;
    virtual void drawAllInfos() = 0;
    virtual void clearAllInfos() = 0;

    // --- The name-only avatar -------------------------------------------------------

    virtual void showAvatarView() = 0;
    virtual void hideAvatarView() = 0;
    virtual void setAvatarViewUserName(const std::string& name) = 0;

protected:
    ~KLConfRenderViewInfoTipProtocol() = default;
};
