#include "recording/KLLiveStreamView.h"

#include "frame/loader/KXConfUIMgr.h"
#include "recording/KLLiveStreamMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <cmath>

namespace {

constexpr double kLiveStreamViewMargin = 8;
constexpr const char* kLiveStreamViewLive = "LIVE";

} // namespace

void KLLiveStreamView::build()
{
    label_ = ns::TextField::labelWithString("");
    label_->setFont(ns::Font::boldSystemFont(12));
    label_->setTextColor(ns::Color::white());
    addSubview(label_);
    tipBaseView_ = ns::make<ns::View>(ns::Rect(0, 0, 1, 1));
    addSubview(tipBaseView_);
}

void KLLiveStreamView::updateLiveStreamInfo(const std::optional<std::string>& key)
{
    if (!label_)
        build();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLLiveStreamMgr* live = registry ? registry->liveStreamMgr() : nullptr;
    std::optional<std::string> channel = key;
    if (!channel && live)
        channel = live->getLiveOnOrConnectingChannelKey();
    liveStreamKey_ = channel.value_or("");
    std::string text = KXBundleHelper::localizedString(kLiveStreamViewLive);
    const std::optional<std::string> name = live ? live->getChannelNameForChannelKey(liveStreamKey_) : std::nullopt;
    if (name && !name->empty())
        text += " " + *name;
    label_->setStringValue(text);
    label_->sizeToFit();
    const double height = frame().size.height;
    const ns::Size size = label_->frame().size;
    label_->setFrame(ns::Rect(kLiveStreamViewMargin, (height - size.height) / 2, std::ceil(size.width), size.height));
    const double width = std::ceil(size.width) + 2 * kLiveStreamViewMargin;
    // The tip points at the middle of the bottom edge.
    tipBaseView_->setFrame(ns::Rect(width / 2, height - 1, 1, 1));
    setFrameSize(ns::Size(width, height));
}

std::string KLLiveStreamView::text() const
{
    return label_ ? label_->stringValue() : std::string();
}

void KLLiveStreamView::cleanUp()
{
    closeLiveSteamMenu();
}
