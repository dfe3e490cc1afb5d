#include "contacts/KLIMPresenceView.h"

#include "chats/list/KLChatsSessionCellView.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Accessibility.h"
#include "ns/Image.h"

#include <cmath>
#include <utility>

namespace {

// What a screen reader says for each badge word.
const char* presenceSpoken(const std::string& word)
{
    static const std::pair<const char*, const char*> kSpoken[] = {
        {"available", "Available"},     {"mobile", "Mobile"},     {"away", "Away"},
        {"dnd", "Do not disturb"},      {"calendar", "In a calendar event"},
        {"meeting", "In a meeting"},    {"call", "On a call"},    {"presenting", "Presenting"},
        {"blocked", "Blocked"},         {"offline", "Offline"},
    };
    for (const auto& [key, spoken] : kSpoken) {
        if (word == key)
            return spoken;
    }
    return "Offline";
}

} // namespace

KLIMPresenceView::KLIMPresenceView(ns::Rect frame) : ns::View(frame) {}

void KLIMPresenceView::setType(uint64_t type)
{
    if (std::exchange(type_, type) != type)
        setNeedsDisplay(true);
}

void KLIMPresenceView::setAligment(uint64_t alignment)
{
    if (std::exchange(alignment_, alignment) != alignment)
        setNeedsDisplay(true);
}

void KLIMPresenceView::setIsBlocked(bool blocked)
{
    if (std::exchange(blocked_, blocked) != blocked)
        setNeedsDisplay(true);
}

void KLIMPresenceView::setPresenceType(uint64_t presenceType)
{
    if (std::exchange(presenceType_, presenceType) != presenceType)
        setNeedsDisplay(true);
}

const char* KLIMPresenceView::badgeImageName() const
{
    return KLChatsRowAvatarView::presenceBadgeName(presenceType_, blocked_);
}

ns::Rect KLIMPresenceView::badgeRect() const
{
    const ns::Rect b = bounds();
    const double y = b.origin.y + std::round((b.size.height - kBadgeSide) / 2);
    const double x = alignment_ == 1 ? b.origin.x : b.origin.x + std::round((b.size.width - kBadgeSide) / 2);
    return ns::Rect{{x, y}, {kBadgeSide, kBadgeSide}};
}

void KLIMPresenceView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    if (ns::Ref<ns::Image> badge = ns::Image::named(badgeImageName()))
        badge->drawInRect(badgeRect());
}

std::string KLIMPresenceView::accessibilityRole() const
{
    return ns::AccessibilityRole::Image;
}

std::string KLIMPresenceView::accessibilityLabel() const
{
    return KXBundleHelper::localizedString(
        presenceSpoken(KLChatsRowAvatarView::presenceBadgeWord(presenceType_, blocked_)));
}

std::string KLIMPresenceView::dumpSummary() const
{
    return std::string("presence=") + KLChatsRowAvatarView::presenceBadgeWord(presenceType_, blocked_);
}
