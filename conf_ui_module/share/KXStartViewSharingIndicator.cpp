/*
 * Paints a centred waiting text whose wording follows the full-screen settings. The wording is
 * worked out afresh in each draw: drawRect asks shownText, which joins the stored name to
 * getInfoString, so the infoString_ chosen by initInfo plays no part in what is painted. A new
 * name, a new frame and startIndicator mark the view for redraw; a change of the settings alone
 * does not, so the old text stays until the next draw.
 */
#include "share/KXStartViewSharingIndicator.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"

namespace {

bool leftFullScreenByHand()
{
    // A missing registry or share manager counts as not having left full screen by hand.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return share && share->isManualExitFullscreen();
}

} // namespace

void KXStartViewSharingIndicator::initInfo()
{
    const bool autoFullScreen = KXConfHelper::sharedConfHelper()->isAutoFullscreenWhenViewShare();
    infoString_ = KXBundleHelper::localizedString(autoFullScreen ? kStartedSharingKey : kStartedSharingDoubleClickKey);
}

std::string KXStartViewSharingIndicator::getInfoString() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool autoFullScreen = helper->isAutoFullscreenWhenViewShare();
    const bool fullScreen = helper->isFullscreen();
    // Automatic full screen drops the hint only until the user leaves full screen by hand: with
    // the setting on, the window not full screen and the exit made by hand, the hint comes back.
    const bool hint = !fullScreen && (!autoFullScreen || leftFullScreenByHand());
    return KXBundleHelper::localizedString(hint ? kStartedSharingDoubleClickKey : kStartedSharingKey);
}

ns::Ref<ns::AttributedString> KXStartViewSharingIndicator::getAttributedStringFromString(const std::string& text)
{
    if (text.empty())
        return nullptr;
    ns::Ref<ns::Font> font = ns::Font::withName("Lucida Grande", 13);
    if (!font)
        font = ns::Font::systemFont(13);
    return ns::AttributedString::create(text, {{ns::FontAttributeName, ns::Value(font)},
                                               {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white())}});
}

void KXStartViewSharingIndicator::setScreenName(std::string name)
{
    screenName_ = std::move(name);
    setNeedsDisplay(true);
}

std::string KXStartViewSharingIndicator::shownText() const
{
    return screenName_.empty() ? std::string() : screenName_ + getInfoString();
}

void KXStartViewSharingIndicator::startIndicator()
{
    setHidden(false);
    setNeedsDisplay(true);
}

void KXStartViewSharingIndicator::stopIndicator()
{
    setHidden(true);
}

void KXStartViewSharingIndicator::setFrame(ns::Rect frame)
{
    ns::View::setFrame(frame);
    setNeedsDisplay(true);
}

void KXStartViewSharingIndicator::cleanUp()
{
    screenName_.clear();
    infoString_.clear();
}

void KXStartViewSharingIndicator::drawRect(ns::Rect)
{
    const auto text = getAttributedStringFromString(shownText());
    if (!text)
        return;
    const ns::Size size = text->size();
    // Centred by the measured size, though the rectangle is twice as high: a text of 200 by 40 in
    // a view of 400 by 300 gets the origin (100, 130) and the size 200 by 80.
    const ns::Size room = bounds().size;
    text->drawInRect(ns::Rect(room.width / 2 - size.width / 2, room.height / 2 - size.height / 2, size.width,
                              size.height * 2));
}

std::string KXStartViewSharingIndicator::dumpSummary() const
{
    return isHidden() ? std::string() : "\"" + shownText() + "\"";
}
