/*
 * Shows a snippet's rich text read-only, with line numbers beside it, a wrap switch and a Done
 * button. initPreview builds the views and ties scrolling to redrawing; loadRTFFile then replaces
 * the text, has the ruler index its lines again and sets the width through applyTextWidth, which
 * the wrap button also uses. The button handlers, the text delegate, the scroll view's controller
 * and the scroll observer all point back at this object, so cleanUp cuts those links before it
 * releases the views. Methods that may run before building or after cleanUp check their views for
 * null.
 */
#include "chats/code_snippet/KLCodePreview.h"

#include "chats/code_snippet/KLCodeBackColorView.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/code_snippet/KLCodeSnippetControls.h"
#include "chats/code_snippet/KLLineNumberRulerView.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLSheetButtons.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/RichText.h"
#include "ns/TextStorage.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr const char* kPreviewWrapTitle = "LN_Code_Snippet_Wrap_31934";
constexpr const char* kPreviewDoneTitle = "Done";
// A received snippet's rich text larger than this is not read.
constexpr size_t kMaxPreviewRTFBytes = 8 << 20;

} // namespace

KLCodePreview::KLCodePreview(ns::Rect frame) : KLBaseView(frame) {}

KLCodePreview::~KLCodePreview()
{
    // The observer's callback holds a bare this, so the registration must not outlive the object,
    // even if cleanUp was not called.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLCodePreview::initPreview()
{
    setBackgroundColor(ns::Color::white());
    setCornerRadius(12);
    buildSubviews();
    // Scrolling the text redraws the numbers beside it.
    if (ns::ClipView* clip = scrollView_->contentView()) {
        // A clip view scrolls by moving its bounds origin, so its bounds notification serves as
        // the scroll signal.
        clip->setPostsBoundsChangedNotifications(true);
        ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                                                            [this](const ns::Notification&) { redrawPreview(); });
    }
}

void KLCodePreview::buildSubviews()
{
    heading_ = makeCodeSnippetHeading("codePreviewHeading");
    // A low resistance lets a long file name be squeezed between the side margins instead of
    // pushing the view wider.
    heading_->setContentCompressionResistancePriority(250, ns::LayoutConstraintOrientation::Horizontal);

    frameView_ = ns::make<KLCodeBackColorView>(ns::Rect{0, 0, 100, 100});
    frameView_->setIdentifier("codePreviewFrame");
    frameView_->setLeftMargin(uint64_t(kGutterWidth));

    // Inset by 3 on each side of the 100 by 100 frame (3 + 94 + 3). The scroll view keeps its
    // autoresizing mask, so these margins hold when constraints give the frame its real size.
    scrollView_ = ns::make<KLChatCheckDownAndUpScrollView>(ns::Rect{3, 3, 94, 94});
    scrollView_->setIdentifier("codePreviewScroll");
    scrollView_->setDrawsBackground(false);
    scrollView_->setAutohidesScrollers(true);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setHasHorizontalScroller(true);
    scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scrollView_->setMyController(this);
    frameView_->addSubview(scrollView_);

    const ns::Size content = scrollView_->contentSize();
    textView_ = ns::make<KLTextView>(ns::Rect{0, 0, content.width, content.height});
    textView_->setIdentifier("codePreviewText");
    textView_->setEditable(false);
    textView_->setSelectable(true);
    textView_->setFont(ns::Font::systemFont(kTextFontSize));
    textView_->setDelegate(this);
    textView_->setVerticallyResizable(true);
    // The minimum height makes a short snippet's text view fill the visible area; the large
    // maximum leaves room for long text and unwrapped lines.
    textView_->setMinSize(ns::Size{0, content.height});
    textView_->setMaxSize(ns::Size{1e7, 1e7});
    textView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    scrollView_->setDocumentView(textView_);

    ruler_ = ns::make<KLLineNumberRulerView>(scrollView_.get(), ns::RulerOrientation::Vertical);
    ruler_->setIdentifier("codePreviewRuler");
    ruler_->setClientView(textView_.get());
    // Starting width only; updateTotalLines changes it with the number of lines.
    ruler_->setRuleThickness(kRulerWidthSmall);
    scrollView_->setVerticalRulerView(ruler_);
    scrollView_->setHasVerticalRuler(true);
    scrollView_->setRulersVisible(true);

    doneBtn_ = makeSheetConfirmButton("codePreviewDone", KXBundleHelper::localizedString(kPreviewDoneTitle), ns::Rect{});
    doneBtn_->setCornerRadius(12);
    doneBtn_->setActionHandler([this](ns::Object*) { onDoneBtnClicked(); });

    wrapBtn_ = makeCodeSnippetWrapButton("codePreviewWrap", KXBundleHelper::localizedString(kPreviewWrapTitle));
    wrapBtn_->setActionHandler([this](ns::Object*) { onWrapBtnClicked(); });

    // Only these four are placed by constraints. The scroll view lies inside frameView_ and must
    // keep its autoresizing, so it is not in the list.
    for (ns::View* sub : std::initializer_list<ns::View*>{heading_.get(), frameView_.get(), doneBtn_.get(),
                                                          wrapBtn_.get()}) {
        sub->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(ns::protect(sub));
    }
    // Trailing and bottom rules start from the outer view so that their insets are positive. The
    // frame ends 80 above the bottom; the buttons are 32 high and end 24 above it, so their tops
    // are at 56 and a gap of 24 remains.
    ns::LayoutConstraint::activateConstraints({
        heading_->topAnchor().constraintEqualToAnchor(topAnchor(), 36),
        heading_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        trailingAnchor().constraintEqualToAnchor(heading_->trailingAnchor(), 32),

        frameView_->topAnchor().constraintEqualToAnchor(heading_->bottomAnchor(), 20),
        frameView_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        trailingAnchor().constraintEqualToAnchor(frameView_->trailingAnchor(), 32),
        bottomAnchor().constraintEqualToAnchor(frameView_->bottomAnchor(), 80),

        trailingAnchor().constraintEqualToAnchor(doneBtn_->trailingAnchor(), 32),
        bottomAnchor().constraintEqualToAnchor(doneBtn_->bottomAnchor(), 24),
        doneBtn_->heightAnchor().constraintEqualToConstant(32),

        wrapBtn_->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), 32),
        bottomAnchor().constraintEqualToAnchor(wrapBtn_->bottomAnchor(), 24),
        wrapBtn_->heightAnchor().constraintEqualToConstant(32),
        wrapBtn_->widthAnchor().constraintGreaterThanOrEqualToConstant(70),
    });
}

// Cuts the links back to this object first, then takes the views out, then drops the references.
// The null checks let it run on a preview that was never built.
void KLCodePreview::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (doneBtn_)
        doneBtn_->setActionHandler(nullptr);
    if (wrapBtn_)
        wrapBtn_->setActionHandler(nullptr);
    if (textView_)
        textView_->setDelegate(nullptr);
    if (scrollView_) {
        scrollView_->setMyController(nullptr);
        // The ruler and the text view are detached from the scroll view while both still exist,
        // and only then does the ruler lose its client.
        scrollView_->setVerticalRulerView(nullptr);
        scrollView_->setDocumentView(nullptr);
    }
    if (ruler_)
        ruler_->setClientView(nullptr);
    // Removing frameView_ takes the scroll view, text and ruler along, so only the direct subviews
    // are listed.
    for (ns::View* sub : std::initializer_list<ns::View*>{heading_.get(), frameView_.get(), doneBtn_.get(),
                                                          wrapBtn_.get()})
        if (sub)
            sub->removeFromSuperview();
    heading_.reset();
    frameView_.reset();
    scrollView_.reset();
    textView_.reset();
    ruler_.reset();
    wrapBtn_.reset();
    doneBtn_.reset();
    KLBaseView::cleanUp();
}

// Off when there is no button, so a preview that is not built counts as unwrapped.
bool KLCodePreview::isWrapOn() const
{
    return wrapBtn_ && wrapBtn_->state() != 0;
}

void KLCodePreview::applyTextWidth()
{
    if (!textView_ || !scrollView_)
        return;
    // Unwrapped, the width stays put when a scroller comes or goes.
    const bool wrap = isWrapOn();
    textView_->setAutoresizingMask(wrap ? ns::AutoresizingMask::WidthSizable : ns::AutoresizingMask::NotSizable);
    ns::Rect frame = textView_->frame();
    // Only the width changes; the height is left to the text view, which resizes itself
    // vertically. With wrapping on, the width is that of the visible area, and the mask set above
    // makes it follow later resizing.
    frame.size.width = wrap ? scrollView_->contentSize().width : kUnwrappedWidth;
    textView_->setFrame(frame);
}

// Returns false for an empty path, an unreadable file, text that does not parse or text of zero
// length. These checks come before the first change, so a failed load leaves the earlier heading
// and text in place.
bool KLCodePreview::loadRTFFile(const std::string& path, const std::string& name)
{
    if (path.empty() || !textView_)
        return false;
    // The limit, 8 << 20, is 8,388,608 bytes.
    const std::optional<std::string> data = KLCodeSnippetUploadDownloadMgr::readPackageFile(path, kMaxPreviewRTFBytes);
    ns::Ref<ns::AttributedString> text = data ? ns::RichText::fromRTF(*data) : nullptr;
    if (!text || text->length() == 0)
        return false;
    if (heading_)
        heading_->setStringValue(name);
    // The sender's colours stay; the font is the preview's own.
    text->addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(kTextFontSize)),
                       ns::Range{0, text->length()});
    textView_->textStorage().setAttributedString(*text);
    // Has to follow the new text, or the ruler would number the lines of the old one.
    if (ruler_)
        ruler_->reloadLineIndex();
    // The view may still be scrolled from an earlier snippet, so the new one starts at its top.
    textView_->scrollPoint(ns::Point{0, 0});
    applyTextWidth();
    if (ruler_)
        ruler_->setNeedsDisplay(true);
    return true;
}

void KLCodePreview::updateTotalLines(int64_t lines)
{
    if (!ruler_)
        return;
    // Steps with the digits to be shown: 99 lines use the small width, 100 to 999 the medium one,
    // and 1000 or more the large one.
    const double width = lines <= 99 ? kRulerWidthSmall : lines <= 999 ? kRulerWidthMedium : kRulerWidthLarge;
    ruler_->setRuleThickness(width);
    ruler_->setNeedsDisplay(true);
}

void KLCodePreview::redrawPreview()
{
    if (textView_)
        textView_->setNeedsDisplay(true);
    if (ruler_)
        ruler_->setNeedsDisplay(true);
}

void KLCodePreview::onWrapBtnClicked()
{
    if (!textView_ || !scrollView_)
        return;
    // Keeps the preview alive until the handler ends.
    auto protect = ns::protect(this);
    applyTextWidth();
    redrawPreview();
    // Wrapping again from a scrolled-right view goes back to the left edge.
    const ns::Rect visible = textView_->visibleRect();
    // Only the horizontal position is reset: a view at x 240, y 500 goes to x 0, y 500. The small
    // tolerance ignores rounding remainders.
    if (visible.origin.x > 0.01)
        textView_->scrollPoint(ns::Point{0, visible.origin.y});
    // The document's width has changed, so the scrollers are brought back in line with the clip
    // view.
    scrollView_->reflectScrolledClipView(scrollView_->contentView());
}

void KLCodePreview::onDoneBtnClicked()
{
    // Closing the window may drop the last other reference to this view, and the code below still
    // uses its members.
    auto protect = ns::protect(this);
    if (auto* window = dynamic_cast<KLCodePreviewWnd*>(this->window()))
        window->closeWindow();
    // Checked after closing, since that may already have released the text view. If it remains,
    // the text is emptied and the line index follows it, so a preview that is kept does not hold
    // the old snippet.
    if (textView_) {
        textView_->setString("");
        if (ruler_)
            ruler_->reloadLineIndex();
    }
}

// The item is not looked at: while copying is disabled, each item asked about is refused.
bool KLCodePreview::checkMenuItem(ns::MenuItem*)
{
    return !KLNewCommonAPI::isCopyDisable();
}
