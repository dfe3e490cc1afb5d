/*
 * Lays out the invitation page and carries out its Copy and Close clicks, while Open is passed to
 * the schedule window controller. The page is built first, then its owner fills the heading and
 * invitation views, then the layout is adjusted to the heading's real height. The invitation text
 * is held in its text view alone, and copying reads it back from there. Clean-up detaches the
 * buttons before releasing the views, and the methods that may run later check for missing views.
 */
#include "schedule/KLScheduleCopyView.h"

#include "schedule/KLScheduleMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Box.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Pasteboard.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"

namespace {

constexpr double kCopyButtonHeight = 32;
constexpr double kCopyRightInset = 27;
constexpr double kCloseGap = 8;
// The common left edge of the heading, the prompt, the invitation and the Open button.
constexpr double kCopyContentX = 32;

// Filled by position in init: three fill colours, then the three title colours for the same
// states, so the order of the fields matters.
struct CopyButtonLook {
    uint32_t background, hover, pressed;
    uint32_t title, hoverTitle, pressedTitle;
};

// The x of 0 and width of 80 are placeholders: init sizes each button to its title and then places
// it. The action is also left to the caller.
ns::Ref<KLButton> copyMakePageButton(const char* identifier, const std::string& title, ns::Ref<ns::Font> font,
                                 const CopyButtonLook& look)
{
    auto button = ns::make<KLButton>(ns::Rect(0, KLScheduleCopyView::kButtonsY, 80, kCopyButtonHeight));
    button->setIdentifier(identifier);
    button->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MaxYMargin);
    button->setAlignment(ns::TextAlignment::Center);
    // The button draws its own fill and border; a platform bezel over them
    // would paint the copy button's white title on white.
    button->setBordered(false);
    button->setButtonStyle(1);
    button->setTitleMargins(16, 16);
    button->setCornerRadius(12);
    button->setFont(std::move(font));
    button->setTitle(title);
    button->setBackgroundColor(NSColorFromHex(look.background));
    button->setNormalBackgroundColor(NSColorFromHex(look.background));
    button->setHoverBackgroundColor(NSColorFromHex(look.hover));
    button->setPressBackgoundColor(NSColorFromHex(look.pressed));
    button->setTitleColor(NSColorFromHex(look.title));
    button->setHoverTitleColor(NSColorFromHex(look.hoverTitle));
    button->setPressTitleColor(NSColorFromHex(look.pressedTitle));
    return button;
}

} // namespace

// Only the frame is set here. The subviews wait for init because weak_from_this, which the button
// actions need, yields an empty pointer inside a constructor.
KLScheduleCopyView::KLScheduleCopyView() : KLBaseView(ns::Rect(0, 0, kWidth, kHeight)) {}

KLScheduleCopyView::~KLScheduleCopyView() = default;

// Nothing here removes earlier subviews, so a second call would stack a new box over the old one.
void KLScheduleCopyView::init()
{
    using namespace ns::AutoresizingMask;
    setBackgroundColor(ns::Color::white());
    setCornerRadius(8);
    setAutoresizingMask(WidthSizable | HeightSizable);
    copyBox_ = ns::make<ns::Box>(ns::Rect(0, 0, kWidth, kHeight));
    copyBox_->setTitlePosition(ns::TitlePosition::NoTitle);
    copyBox_->setTransparent(true);
    copyBox_->setBoxType(ns::BoxType::Primary);
    copyBox_->setBorderType(ns::BorderType::LineBorder);
    copyBox_->setContentViewMargins(ns::Size(0, 0));
    copyBox_->setAutoresizingMask(WidthSizable | HeightSizable);
    addSubview(copyBox_);

    // Coordinates count from the bottom: the heading's top edge is at 587 + 33 = 620, which is 40
    // below the page's top. adjustSubViewsSize keeps that edge and recomputes what lies under it.
    copyTitle_ = ns::make<ns::TextView>(ns::Rect(kCopyContentX, 587, 526, 33));
    copyTitle_->setIdentifier("copyTitle");
    copyTitle_->setFont(ns::Font::boldSystemFont(27));
    copyTitle_->setTextColor(ns::Color::controlTextColor());
    copyTitle_->setDrawsBackground(false);
    copyTitle_->setEditable(false);
    copyTitle_->setSelectable(false);
    copyBox_->addSubview(copyTitle_);

    copyPromptInfo_ = ns::make<ns::TextField>(ns::Rect(kCopyContentX, 551, 526, 20));
    copyPromptInfo_->setIdentifier("copyPromptInfo");
    copyPromptInfo_->setFont(ns::Font::boldSystemFont(10));
    copyPromptInfo_->setBordered(false);
    copyPromptInfo_->setBezeled(false);
    copyPromptInfo_->setDrawsBackground(false);
    copyPromptInfo_->setEditable(false);
    copyPromptInfo_->setSelectable(false);
    copyPromptInfo_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    copyPromptInfo_->setStringValue(KXBundleHelper::localizedString("MEETING INVITATION"));
    copyBox_->addSubview(copyPromptInfo_);

    // The lower edge at 64 leaves 8 points above the buttons, whose tops are at 24 + 32 = 56.
    // adjustSubViewsSize changes only the height, so this edge holds.
    copyScrollView_ = ns::make<ns::ScrollView>(ns::Rect(kCopyContentX, 64, 496, 473));
    copyScrollView_->setHasVerticalScroller(true);
    copyScrollView_->setHasHorizontalScroller(false);
    copyScrollView_->setVerticalLineScroll(10);
    copyScrollView_->setVerticalPageScroll(10);
    copyScrollView_->setAutoresizingMask(WidthSizable | HeightSizable);
    copyTextView_ = ns::make<ns::TextView>(ns::Rect(0, 0, 481, 473));
    copyTextView_->setIdentifier("copyTextView");
    // The minimum height equals the scroll view's initial height, so a short invitation still
    // fills the area. A long one grows downwards only, up to a limit that is practically
    // unbounded, and is scrolled.
    copyTextView_->setMinSize(ns::Size(481, 473));
    copyTextView_->setMaxSize(ns::Size(496, 10000000));
    copyTextView_->setVerticallyResizable(true);
    copyTextView_->setHorizontallyResizable(false);
    copyTextView_->setSelectable(true);
    copyTextView_->setEditable(false);
    copyTextView_->setRichText(false);
    copyTextView_->setDrawsBackground(true);
    copyTextView_->setBackgroundColor(ns::Color::white());
    copyTextView_->setFont(ns::Font::systemFont(13));
    copyScrollView_->setDocumentView(copyTextView_);
    copyBox_->addSubview(copyScrollView_);

    // The view owns the buttons and the buttons own their closures, so a strong pointer here would
    // form a cycle and keep the page alive. Locking it on a click also keeps the page alive until
    // the action returns.
    ns::Weak<ns::Object> weak = weak_from_this();
    copyToClipboardButton_ = copyMakePageButton("copyInvitationButton", KXBundleHelper::localizedString("Copy Invitation"),
                                            ns::Font::boldSystemFont(14),
                                            {0x0E71EB, 0x2681F2, 0x0C63CE, 0xFFFFFF, 0xFFFFFF, 0xF2F2F7});
    copyToClipboardButton_->setDisableBackgroundColor(NSColorFromHex(0xF2F2F7));
    copyToClipboardButton_->setDisableTitleColor(NSColorFromHex(0xBABACC));
    copyToClipboardButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLScheduleCopyView>(weak.lock()))
            self->clickCopyToClipboardButton(sender);
    });
    // No action is set here, because this click belongs to the controller; initWithScheduleMgr
    // adds it.
    openICSFileButton_ = copyMakePageButton("openICSFileButton", KXBundleHelper::localizedString("Open"),
                                        ns::Font::systemFont(14),
                                        {0xFFFFFF, 0xE7F1FD, 0xD7E6F9, 0x010000, 0x0E71EB, 0x295EBD});
    openICSFileButton_->setBorder(NSColorFromHex(0xE4E4ED), 1);
    openICSFileButton_->setToolTip(KXBundleHelper::localizedString("LN_Schedule_OpenICSFile_ForOtherCal_37779"));
    copyCloseButton_ = copyMakePageButton("copyCloseButton", KXBundleHelper::localizedString("Close"),
                                      ns::Font::systemFont(14),
                                      {0xFFFFFF, 0xEEEEEE, 0xD7E6F9, 0x010000, 0x0E71EB, 0x295EBD});
    copyCloseButton_->setBorder(NSColorFromHex(0xE4E4ED), 1);
    copyCloseButton_->setKeyEquivalent("\x1b");
    copyCloseButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLScheduleCopyView>(weak.lock()))
            self->clickCopyCloseButton(sender);
    });
    copyToClipboardButton_->setBorder(NSColorFromHex(0x0E71EB), 1);

    // Fitting gives each button the width of its localized title, and the height is then forced
    // back to 32 so that the row lines up. This has to come before the placing below, which uses
    // the widths.
    for (KLButton* button : {copyToClipboardButton_.get(), openICSFileButton_.get(), copyCloseButton_.get()}) {
        button->sizeToFit();
        ns::Rect frame = button->frame();
        frame.size.height = kCopyButtonHeight;
        button->setFrame(frame);
        copyBox_->addSubview(ns::refOf(button));
    }
    const double boxWidth = copyBox_->frame().size.width;
    // Placed from right to left. With a Copy button 140 wide in the 560 box, its x is 560 - 140 -
    // 27 = 393; a Close button 70 wide then gets 393 - 70 - 8 = 315.
    const double copyX = boxWidth - copyToClipboardButton_->frame().size.width - kCopyRightInset;
    copyToClipboardButton_->setFrameOrigin(ns::Point(copyX, kButtonsY));
    copyCloseButton_->setFrameOrigin(ns::Point(copyX - copyCloseButton_->frame().size.width - kCloseGap, kButtonsY));
    openICSFileButton_->setFrameOrigin(ns::Point(kCopyContentX, kButtonsY));
}

void KLScheduleCopyView::initWithScheduleMgr(KLScheduleMgr* scheduleMgr)
{
    init();
    scheduleMgr_ = scheduleMgr;
    // Without a controller the page is still complete, but Open does nothing.
    if (!scheduleMgr || !openICSFileButton_)
        return;
    // Held weakly because the controller owns this page; a click after the controller is gone is
    // ignored.
    ns::Weak<ns::Object> target = scheduleMgr->weak_from_this();
    openICSFileButton_->setActionHandler([target](ns::Object* sender) {
        if (auto mgr = std::static_pointer_cast<KLScheduleMgr>(target.lock()))
            mgr->clickOpenICSFileButton(sender);
    });
}

// Clears the texts only. The frames keep their last layout until adjustSubViewsSize runs on the
// new heading.
void KLScheduleCopyView::initFields()
{
    if (copyTitle_)
        copyTitle_->setString(std::string());
    if (copyTextView_)
        copyTextView_->setString(std::string());
}

// Works from top to bottom, each frame depending on the one before. If the heading at y 587 grows
// from 33 to 66 high, its top stays at 620 and its y becomes 554; the prompt, 20 high, moves to
// 554 - 16 - 20 = 518, and the invitation gets 518 - 16 - 64 = 438.
void KLScheduleCopyView::adjustSubViewsSize()
{
    if (!copyTitle_ || !copyPromptInfo_ || !copyScrollView_)
        return;
    // The heading keeps its top edge as it takes its text's height.
    ns::Rect title = copyTitle_->frame();
    const double top = ns::maxY(title);
    copyTitle_->sizeToFit();
    // Only the height is taken from the fitted frame; x and width come from the saved one, so
    // fitting cannot narrow the heading.
    title.size.height = copyTitle_->frame().size.height;
    title.origin.y = top - title.size.height;
    copyTitle_->setFrame(title);
    ns::Rect prompt = copyPromptInfo_->frame();
    prompt.origin.y = title.origin.y - kGap - prompt.size.height;
    copyPromptInfo_->setFrame(prompt);
    ns::Rect scroll = copyScrollView_->frame();
    // A very tall heading would otherwise make the height negative; the invitation then shrinks to
    // nothing instead.
    scroll.size.height = std::max(0.0, prompt.origin.y - kGap - scroll.origin.y);
    copyScrollView_->setFrame(scroll);
}

void KLScheduleCopyView::clickCopyToClipboardButton(ns::Object*)
{
    if (!copyTextView_)
        return;
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    // Clearing first removes every representation left by an earlier copy, so that no older rich
    // text or image remains beside the new string.
    pasteboard.clearContents();
    pasteboard.setString(copyTextView_->string(), ns::PasteboardTypeString);
}

void KLScheduleCopyView::clickCopyCloseButton(ns::Object*)
{
    ns::Window* own = window();
    if (!own)
        return;
    // The page can sit in a window tied to an invisible host or in a plain window of its own. In
    // the first case the host lets go of it and the window is not closed here.
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(own)) {
        host->setAlertWindow(nullptr);
        // Shown as the host window's overlay, the page goes with it.
        if (ns::View* overlay = host->alertView(); overlay && (overlay == this || isDescendantOf(overlay)))
            host->setAlertView(nullptr);
        return;
    }
    own->close();
}

void KLScheduleCopyView::cleanUp()
{
    // The actions go first, because resetting a reference does not destroy a button that its
    // superview still holds; a late click then finds no handler. The null check allows for a page
    // that was never built or is already cleaned up.
    for (KLButton* button : {copyToClipboardButton_.get(), copyCloseButton_.get(), openICSFileButton_.get()})
        if (button)
            button->setActionHandler(nullptr);
    copyToClipboardButton_.reset();
    copyCloseButton_.reset();
    openICSFileButton_.reset();
    copyTitle_.reset();
    copyPromptInfo_.reset();
    copyTextView_.reset();
    copyScrollView_.reset();
    copyBox_.reset();
    scheduleMgr_ = nullptr;
    // The base class comes last, after this class has let go of its own views and of the
    // controller.
    KLBaseView::cleanUp();
}
