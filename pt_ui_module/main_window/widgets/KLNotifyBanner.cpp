/*
 * Turns a numbered notice kind into styled text, measures it with its own text storage, layout
 * manager and container, and paints the card and text itself instead of using a text view.
 * setNotifyType empties the old text and runs buildText, which normally ends in updateLayout. That
 * stores the container size and glyph range which drawRect and mouseDown rely on later, and a
 * change of the banner's frame runs it again. The file name has to be set before the kind, because
 * the text is composed once, inside setNotifyType. cleanUp drops the text objects and handlers,
 * after which the layout, drawing and click code finds no content and stops early.
 */
#include "main_window/widgets/KLNotifyBanner.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLPTCenterImageAttachmentCell.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/ImageView.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/Shadow.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cmath>

namespace {

// Height the container is given while text is measured; updateLayout then shrinks the container to
// the height really used.
constexpr double kContainerHeight = 500;
constexpr double kBannerCornerRadius = 8;
constexpr double kIconSide = 16;

ns::Ref<ns::Color> grey()
{
    return ns::Color::srgb(70 / 255.0, 70 / 255.0, 89 / 255.0);
}

ns::Ref<ns::Color> darkGrey()
{
    return ns::Color::calibratedRGB(58 / 255.0, 60 / 255.0, 62 / 255.0);
}

std::string bannerText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The localised format with its one "%@" filled.
std::string fill(const std::string& format, const std::string& value)
{
    // A translation without the placeholder comes back unchanged and the value is left out.
    std::string out = format;
    const size_t at = out.find("%@");
    if (at != std::string::npos)
        out.replace(at, 2, value);
    return out;
}

// The file name in double quotes, a space, then the text.
std::string quoted(const std::string& name, const std::string& text)
{
    return "\"" + name + "\" " + text;
}

ns::Ref<ns::AttributedString> styled(const std::string& text, double size, ns::Ref<ns::Color> color)
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(size));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(std::move(color));
    return ns::AttributedString::create(text, std::move(attributes));
}

ns::Ref<ns::AttributedString> imageText(const char* imageName, double fontSize)
{
    return KLPTCenterImageAttachmentCell::attachmentStringWithImage(KXBundleHelper::getImageByName(imageName),
                                                                   fontSize);
}

} // namespace

KLNotifyBanner::KLNotifyBanner(ns::Rect frame) : ns::View(frame)
{
    shadow_ = ns::make<ns::Shadow>();
    shadow_->setShadowColor(NSColorFromHexWithAlpha(0x232333, 0.3));
    shadow_->setShadowOffset({0, 3});
    shadow_->setShadowBlurRadius(4);
}

KLNotifyBanner::~KLNotifyBanner()
{
    // Delayed performs aimed at this view must not run once it is gone.
    ns::cancelPerforms(this);
}

void KLNotifyBanner::viewWillLoad()
{
    // The close button marks that the parts exist. A second call would otherwise add another icon,
    // button and frame observer.
    if (closeButton_)
        return;
    const ns::Rect b = bounds();
    iconView_ = ns::ImageView::imageViewWithImage(kl_string::resourceImage("NewUI_warning"));
    iconView_->setFrame(ns::Rect(kTextTop, kTextTop, kIconSide, kIconSide));
    addSubview(iconView_);
    // Measured from the right edge: in a banner 300 wide the button starts at 300 - 12 - 16 = 272.
    closeButton_ = ns::make<KLIMOnlyImageButton>(
        ns::Rect(b.size.width - kTextTop - kIconSide, kTextTop, kIconSide, kIconSide));
    closeButton_->setImage(kl_string::resourceImage("NewUI_close16"));
    // The left margin is the flexible one, so the button stays at the right edge when the banner's
    // width changes.
    closeButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    // The banner owns the button and the button owns its handler, so a strong capture would keep
    // the banner alive in a cycle. shared_from_this needs an owner, which is why this cannot run
    // in the constructor.
    ns::Weak<KLNotifyBanner> weak = std::static_pointer_cast<KLNotifyBanner>(shared_from_this());
    closeButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onCloseBtnClicked(sender);
    });
    addSubview(closeButton_);
    // The owner activates it where it lays the banner out with constraints.
    heightConstraint_ = heightAnchor().constraintEqualToConstant(kMinHeight);
    frameObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ViewFrameDidChangeNotification, this, [weak](const ns::Notification&) {
            if (auto self = weak.lock())
                self->updateLayout();
        });
}

void KLNotifyBanner::setNotifyType(unsigned long kind)
{
    notifyType_ = kind;
    // The text objects are made at the first notice and reused for later ones; after cleanUp the
    // next notice makes them anew.
    if (!content_) {
        content_ = ns::make<ns::TextStorage>();
        layoutManager_ = ns::make<ns::LayoutManager>();
        container_ = ns::make<ns::TextContainer>(ns::Size{bounds().size.width, kContainerHeight});
        // Without padding, the container's left edge is exactly where the text starts, so drawing
        // and hit testing can both use kTextLeft as the only horizontal offset.
        container_->setLineFragmentPadding(0);
        layoutManager_->addTextContainer(container_);
        content_->addLayoutManager(layoutManager_);
    }
    // buildText can return without setting any text, for example for kind 15 with no file name;
    // emptying first keeps the previous notice from staying on screen.
    content_->setAttributedString(*ns::AttributedString::create(""));
    // Only kind 1 sets this range again, so a range from an earlier notice cannot outlive its
    // text.
    actionRange_ = ns::Range{ns::NotFound, 0};
    buildText();
}

// Composes the text for notifyType_ and stores it in content_. A kind that leaves the text null or
// empty returns before the store, so the content stays empty as setNotifyType left it.
void KLNotifyBanner::buildText()
{
    const std::string& f = fileName_;
    ns::Ref<ns::AttributedString> text;
    bool layOut = true;
    switch (notifyType_) {
    case 1: {
        const std::string tryAgain = bannerText("LN_Try_Again_33447");
        const std::string head = bannerText("LN_Unable_Load_Content_33447") + " ";
        text = styled(head + tryAgain + " ", 13, grey());
        // Attributed strings count in UTF-16 units, so the byte length of the strings would
        // misplace the range for non-ASCII translations. With a head of 16 units, its space
        // included, and a link of 9, the range is {16, 9}; the space after the link lies outside
        // it and does not react to clicks.
        actionRange_ = ns::Range{ns::str::utf16Length(head), ns::str::utf16Length(tryAgain)};
        text->addAttribute(ns::UnderlineStyleAttributeName, ns::Value(int64_t(ns::UnderlineStyleSingle)), actionRange_);
        break;
    }
    case 2:
        text = styled(bannerText("LN_Unable_Connect_Internet_33447"), 13, grey());
        break;
    case 3:
        text = styled(bannerText("Connecting..."), 13, grey());
        break;
    case 4: {
        const std::string sent = bannerText("has been sent out.");
        text = styled(f.empty() ? sent : quoted(f, sent), 12, ns::Color::black());
        break;
    }
    case 5: {
        const std::string failed = bannerText("failed to send");
        text = imageText("FAIL", 12);
        text->append(*styled(f.empty() ? failed : quoted(f, failed), 12, ns::Color::black()));
        break;
    }
    case 6:
        text = styled(f.empty() ? bannerText("failed to send") : fill(bannerText("LN_File_%@_Not_Exist_NewIM"), f), 12,
                      ns::Color::black());
        break;
    case 7:
    case 16: {
        const std::string unsupported = bannerText("is not a supported file format.");
        text = styled(f.empty() ? unsupported : quoted(f, unsupported), 12, ns::Color::black());
        break;
    }
    case 8:
        text = styled(bannerText("You won't receive message notifications from this group unless you are mentioned."), 12,
                      darkGrey());
        break;
    case 9:
        text = styled(bannerText("The file size exceeds the limitation (512MB) and cannot be uploaded."), 12, darkGrey());
        break;
    case 10:
    case 11: {
        text = imageText("timed", 13);
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        const std::string retention = messenger ? messenger->localStorageTimeString() : std::string();
        // Without a messenger or a retention time only the icon is stored and no layout is run, so
        // the height, container size and glyph range stay those of the notice before until the
        // next updateLayout.
        if (retention.empty()) {
            layOut = false;
            break;
        }
        const std::string trailing = notifyType_ == 11 ? "    " : "  ";
        const std::string body = fill(bannerText("LN_Msg_Removed_%@_33477"), retention) + trailing;
        text->append(*styled(body, 13, grey()));
        // Marked after the append, so that the ranges also count the attachment in front of the
        // text.
        markRetentionLinks(*text);
        break;
    }
    case 12:
        text = styled(bannerText("LN_Decrypt_message_39867"), 12, grey());
        break;
    case 13:
        text = styled(f.empty() ? bannerText("To decrypt the messages, at least one group member must be online and a "
                                      "decryption key must be available.")
                                : fill(bannerText("To decrypt the messages, %@ must be online and a decryption key must "
                                           "be available."),
                                       f),
                      12, grey());
        break;
    case 14:
        text = styled(bannerText("LN_DiskFull_Tip_46206"), 13, grey());
        break;
    case 15:
        if (!f.empty())
            text = styled(f, 13, grey());
        break;
    // Other numbers show the file name alone as the whole notice; an empty name gives an empty
    // notice.
    default:
        text = styled(f, 12, ns::Color::black());
        break;
    }
    if (!text || text->length() == 0)
        return;
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Left;
    text->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), ns::Range{0, text->length()});
    content_->setAttributedString(*text);
    if (layOut)
        updateLayout();
}

// Measures in two passes: lay out at full height, then shrink the container to what was used. At a
// banner width of 300 the text gets 300 - 40 - 30 = 230. A used height of 32.5 gives trunc(56.5) =
// 56, while one of 15 gives 39 and is raised to 40.
void KLNotifyBanner::updateLayout()
{
    // The frame observer can call this before the first notice is set or when the notice is empty.
    if (!content_ || content_->length() == 0)
        return;
    // Laying out the parent below can run code that lets go of the banner, which is still used
    // afterwards.
    auto protect = ns::protect(this);
    const double width = bounds().size.width - kTextLeft - kTextRightRoom;
    // The last pass left the container as low as the old text, so the full height has to be
    // restored or a longer text would be cut off.
    container_->setContainerSize({width, kContainerHeight});
    layoutManager_->ensureLayout();
    glyphRange_ = ns::Range{0, layoutManager_->numberOfGlyphs()};
    heightOfContainer_ = layoutManager_->usedRectForTextContainer(container_.get()).size.height;
    container_->setContainerSize({width, heightOfContainer_});
    // The constraint exists only after viewWillLoad.
    if (heightConstraint_)
        heightConstraint_->setConstant(std::max(kMinHeight, std::trunc(heightOfContainer_ + kVerticalPadding)));
    // If this changes the banner's frame, the observer enters updateLayout again; at an unchanged
    // width it finds the same height, so the constraint settles.
    if (ns::View* parent = superview())
        parent->layoutSubtreeIfNeeded();
    setNeedsDisplay(true);
}

// Looks up each localised link text in the finished notice and moves on past each hit. For a link
// of 5 units at 10 and 30 in a text of 40, the searches start at 0, 15 and 35, and the last finds
// nothing.
void KLNotifyBanner::markRetentionLinks(ns::AttributedString& text)
{
    const std::string all = text.string();
    const size_t length = text.length();
    for (const char* key : {"LN_Msg_Learn_More_33477", "LN_Changed_Settings_33477"}) {
        const std::string link = KXBundleHelper::localizedString(key);
        if (link.empty())
            continue;
        // Every occurrence: a translation may name a link twice.
        size_t from = 0;
        while (from < length) {
            const ns::Range found = ns::str::rangeOf(all, link, ns::str::NoOptions, ns::Range{from, length - from});
            // An empty match would not move the start forward, and the loop would never end.
            if (found.location == ns::NotFound || found.length == 0)
                break;
            text.addAttribute(ns::ForegroundColorAttributeName,
                              ns::Value(ns::Color::srgb(222 / 255.0, 170 / 255.0, 0)), found);
            text.addAttribute(kURLAttributeName, ns::Value(std::string()), found);
            from = found.location + found.length;
        }
    }
}

void KLNotifyBanner::drawRect(ns::Rect)
{
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    // The saved state limits the shadow to the card's fill; without the restore, the text drawn
    // below would cast one too.
    context->saveGraphicsState();
    ns::Color::white()->setFill();
    shadow_->set();
    auto card = ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), 1, 1), kBannerCornerRadius, kBannerCornerRadius);
    card->fill();
    context->restoreGraphicsState();
    // Older systems draw no shadow under the card: a light grey edge instead.
    if (!ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 12, 0})) {
        ns::Color::lightGray()->setStroke();
        card->stroke();
    }
    if (!content_ || content_->length() == 0)
        return;
    // After a retention notice without its text the range may describe the
    // longer text before; only what exists is drawn.
    const size_t length = content_->length();
    // The start is capped first, so the subtraction on the next line cannot wrap below zero. A
    // stored range {0, 60} over content of length 1 gives start 0 and count 1.
    const size_t start = std::min(glyphRange_.location, length);
    const size_t count = std::min(glyphRange_.length, length - start);
    if (count == 0)
        return;
    const ns::Size box = container_->containerSize();
    // Drawn in the container size left by the last layout, so lines wrap as measured; the origin
    // must match the offsets mouseDown subtracts.
    content_->attributedSubstring(ns::Range{start, count})
        ->drawWithRect(ns::Rect(kTextLeft, kTextTop, box.width, box.height), ns::StringDrawingUsesLineFragmentOrigin);
}

void KLNotifyBanner::mouseDown(ns::Event& event)
{
    ns::View::mouseDown(event);
    if (notifyType_ != 1 && notifyType_ != 10 && notifyType_ != 11)
        return;
    if (!content_ || content_->length() == 0)
        return;
    // The handler called below may release the banner.
    auto protect = ns::protect(this);
    ns::Point p = convertPointFromView(event.locationInWindow(), nullptr);
    // Moves the point from the banner's coordinates to the container's: a click at (100, 20)
    // becomes (60, 8).
    p.x -= kTextLeft;
    p.y -= kTextTop;
    const size_t index = layoutManager_->characterIndexForPoint(p, container_.get());
    if (index >= content_->length())
        return;
    if (notifyType_ == 1) {
        if (actionRange_.location != ns::NotFound && actionRange_.contains(index) && onSyncFailed_)
            onSyncFailed_(this);
        return;
    }
    const std::string url = content_->attributeAt(kURLAttributeName, index).toString();
    if (!url.empty())
        ns::Workspace::shared().openURL(url);
}

void KLNotifyBanner::onCloseBtnClicked(ns::Object*)
{
    // The owner's handler may drop its reference to the banner while this method is still running.
    auto protect = ns::protect(this);
    if (onClose_)
        onClose_(this);
}

void KLNotifyBanner::cleanUp()
{
    fileName_.clear();
    // Detached before the references go, so that the storage does not keep the layout manager
    // attached.
    if (content_ && layoutManager_)
        content_->removeLayoutManager(layoutManager_.get());
    content_.reset();
    layoutManager_.reset();
    container_.reset();
    if (closeButton_) {
        closeButton_->setTarget(nullptr);
        closeButton_->setAction({});
        closeButton_->setActionHandler(nullptr);
    }
    onClose_ = nullptr;
    onSyncFailed_ = nullptr;
    frameObserver_.reset();
    ns::cancelPerforms(this);
}
