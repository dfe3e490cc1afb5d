/*
 * Draws the centred line or spinner of a message list's special rows and works out how tall the
 * text rows are. A caller sets the content type, which drops the old row model, then the model,
 * then calls updateUI. That fills the text view, restores the selection kept in the model and
 * ends, for most rows, in updateContentFrame, which measures the text, writes the height into the
 * model and reports a change. Row views are reused, so selection changes are copied into the
 * model, and updateUI reads them back from there.
 */
#include "chats/message_view/KLChatMsgItemDateView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatNoMouseDownTextView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLChatToolTipMgr.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLPTSeparatorLineCell.h"
#include "KCommonUI/KLPTTimedChatSperatorCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutConstraint.h"
#include "ns/Pasteboard.h"
#include "ns/ProgressIndicator.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <cmath>

namespace {

constexpr const char* kTimedChatNoticeKey = "LN_Older_%@_Msg_Removed_33477";
constexpr const char* kUnreadHintLabelKey = "LN_StartOfNewUnreadMsg_80025";
constexpr const char* kTimedChatMessageId = "temp_TimedChat_Msg_Id";

// Wraps a cell as a text of two characters: the attachment at index 0, then U+2029, which ends the
// paragraph. accessibilityLabel relies on the attachment being at index 0. The font and colour
// given to the separator hold only until updateUI lays its own attributes over the whole text.
ns::Ref<ns::AttributedString> attachmentLine(ns::Ref<ns::TextAttachmentCell> cell)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    ns::Ref<ns::AttributedString> text = ns::AttributedString::withAttachment(attachment);
    text->append(ns::AttributedString(std::u16string(1, char16_t(0x2029)),
                                      ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(
                                                                           KLChatMsgItemDateView::kNoticeFontSize))},
                                               {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())}}));
    return text;
}

} // namespace

KLChatMsgItemDateView::KLChatMsgItemDateView(ns::Rect frame) : KLChatMsgItemBaseView(frame) {}

// Only a spinner that is not hidden can still need stopping: stopAnimation() and the text branch
// of updateUI stop it before they hide it.
KLChatMsgItemDateView::~KLChatMsgItemDateView()
{
    if (progress_ && !progress_->isHidden())
        progress_->stopAnimation();
}

// Can run more than once: initWithFrame calls it after construction and updateUI calls it again,
// and an existing contentView_ ends it at once. The methods that use the text view test
// contentView_ because they may be called before this has run.
void KLChatMsgItemDateView::setup()
{
    if (contentView_)
        return;
    auto text = ns::make<KLChatNoMouseDownTextView>(ns::Rect{0, 0, 100, 16});
    text->initWithFrame();
    text->setIdentifier("dateRowText");
    text->setTextContainerInset({0, 0});
    // Without padding and inset the fitting size is that of the text alone, so the row paddings in
    // updateContentFrame are the only room added around it.
    if (ns::TextContainer* container = text->textContainer())
        container->setLineFragmentPadding(0);
    text->setDrawsBackground(false);
    text->setSelectable(true);
    text->setEditable(false);
    text->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(text);
    contentView_ = text;
    // The height and width constraints are kept as members because updateContentFrame rewrites
    // their constants after measuring. Until then the text is 325 wide and 20 high.
    contentHeight_ = ns::LayoutConstraint::constraintWithItem(text.get(), ns::LayoutAttribute::Height,
                                                              ns::LayoutRelation::Equal, nullptr,
                                                              ns::LayoutAttribute::NotAnAttribute, 1, kTextHeight);
    contentWidth_ = ns::LayoutConstraint::constraintWithItem(text.get(), ns::LayoutAttribute::Width,
                                                             ns::LayoutRelation::Equal, nullptr,
                                                             ns::LayoutAttribute::NotAnAttribute, 1, kTextWidth);
    addConstraints({contentHeight_, contentWidth_,
                    ns::LayoutConstraint::constraintWithItem(text.get(), ns::LayoutAttribute::Top,
                                                             ns::LayoutRelation::Equal, this, ns::LayoutAttribute::Top,
                                                             1, kTextTop),
                    ns::LayoutConstraint::constraintWithItem(text.get(), ns::LayoutAttribute::CenterX,
                                                             ns::LayoutRelation::Equal, this,
                                                             ns::LayoutAttribute::CenterX, 1, 0)});
    placeContentView();
}

// Call this before setting the row model, since it clears the one in place. Until a new model
// arrives, rowKind answers kInfoTypeMessage and the text rows fill with an empty string.
void KLChatMsgItemDateView::setContentType(uint64_t type)
{
    contentType_ = type;
    setItem(nullptr);
}

uint64_t KLChatMsgItemDateView::rowKind() const
{
    return item() ? item()->infoType() : KLChatMsgItemInfo::kInfoTypeMessage;
}

void KLChatMsgItemDateView::placeContentView()
{
    if (!contentView_ || !contentWidth_ || !contentHeight_)
        return;
    // Repeats by hand what the constraints ask for. In a row 600 wide, a text of width 80 gets x =
    // (600 - 80) / 2 = 260 and y = 12.
    const double width = contentWidth_->constant();
    contentView_->setFrame(
        ns::Rect{(bounds().size.width - width) / 2, kTextTop, width, contentHeight_->constant()});
}

// --- Spinner ------------------------------------------------------------------------------------

void KLChatMsgItemDateView::addAnimationView()
{
    // One spinner is built per view and then kept, shown or hidden as the row's use changes.
    if (progress_)
        return;
    auto spinner = ns::make<ns::ProgressIndicator>(ns::Rect{0, 0, 24, 24});
    spinner->setIdentifier("loadMoreSpinner");
    spinner->setStyle(ns::ProgressIndicatorStyle::Spinning);
    spinner->setControlSize(ns::ControlSize::Small);
    spinner->sizeToFit();
    spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(spinner);
    addConstraints({ns::LayoutConstraint::constraintWithItem(spinner.get(), ns::LayoutAttribute::Width,
                                                             ns::LayoutRelation::Equal, nullptr,
                                                             ns::LayoutAttribute::NotAnAttribute, 1, kSpinnerSize),
                    ns::LayoutConstraint::constraintWithItem(spinner.get(), ns::LayoutAttribute::Height,
                                                             ns::LayoutRelation::Equal, nullptr,
                                                             ns::LayoutAttribute::NotAnAttribute, 1, kSpinnerSize),
                    ns::LayoutConstraint::constraintWithItem(spinner.get(), ns::LayoutAttribute::CenterY,
                                                             ns::LayoutRelation::Equal, this,
                                                             ns::LayoutAttribute::CenterY, 1, kSpinnerOffsetY),
                    ns::LayoutConstraint::constraintWithItem(spinner.get(), ns::LayoutAttribute::CenterX,
                                                             ns::LayoutRelation::Equal, this,
                                                             ns::LayoutAttribute::CenterX, 1, 0)});
    // The same place as the constraints give, available before layout runs. A row of 400 by 35
    // puts the spinner at x = (400 - 16) / 2 = 192 and y = (35 - 16) / 2 + 4 = 13.5.
    const ns::Size size = bounds().size;
    spinner->setFrame(ns::Rect{(size.width - kSpinnerSize) / 2, (size.height - kSpinnerSize) / 2 + kSpinnerOffsetY,
                               kSpinnerSize, kSpinnerSize});
    progress_ = spinner;
}

// Builds the spinner on first use, so progress_ is set from here on. Showing it matters beyond
// looks: viewDidMoveToWindow and the destructor take "not hidden" to mean that the spinner is
// wanted.
void KLChatMsgItemDateView::startAnimation()
{
    addAnimationView();
    progress_->setHidden(false);
    progress_->startAnimation(this);
}

void KLChatMsgItemDateView::stopAnimation()
{
    if (!progress_)
        return;
    progress_->stopAnimation(this);
    progress_->setHidden(true);
}

// The spinner turns only while someone can see it.
void KLChatMsgItemDateView::viewDidMoveToWindow()
{
    KLChatMsgItemBaseView::viewDidMoveToWindow();
    // Leaving a window stops the spinner but does not hide it, so the hidden flag still says it is
    // wanted and coming back into a window starts it again. The row kind is checked too, as the
    // view may by then serve another kind of row.
    if (progress_ && !progress_->isHidden()) {
        if (window() && rowKind() == KLChatMsgItemInfo::kInfoTypeLoadMore)
            progress_->startAnimation(this);
        else if (!window())
            progress_->stopAnimation(this);
    }
    // updateContentFrame reports a changed height only inside a window, so a row filled before it
    // had one gets its report here.
    if (window())
        updateContentFrame();
}

// --- Texts --------------------------------------------------------------------------------------

std::string KLChatMsgItemDateView::dateTitle(const ns::Date& date)
{
    if (kl_date::isSameDayWithDate(ns::Date::now(), date))
        return KXBundleHelper::localizedString("Today");
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat("MM/dd/yyyy");
    return formatter->stringFromDate(date);
}

ns::Ref<ns::AttributedString> KLChatMsgItemDateView::contentStringFromTimedChatMessage()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string period = messenger ? messenger->localStorageTimeString() : std::string();
    // The null result tells updateUI that there is no notice to show, and it then leaves the text
    // storage alone.
    if (period.empty())
        return nullptr;
    auto cell = ns::make<KLPTTimedChatSperatorCell>();
    cell->updateIconTitle(ns::str::formatv(KXBundleHelper::localizedString(kTimedChatNoticeKey), period));
    // The cell ends up in this view's own text storage and holds the click handler. A strong
    // reference in the handler would close a cycle from view to storage to cell and back, and the
    // view would never be freed.
    const ns::Weak<KLChatMsgItemDateView> weak = ns::weakRef(this);
    cell->setClickQuestionMark([weak](ns::Point point) {
        auto self = weak.lock();
        if (!self)
            return;
        if (KLChatToolTipMgr* tips = KLChatToolTipMgr::sharedInstance())
            tips->showToolTipAtPoint(point, self->window(), kTimedChatToolTipType);
    });
    ns::Ref<ns::AttributedString> text = attachmentLine(cell);
    // The id covers both the attachment and the paragraph separator, so a lookup at either index
    // finds it.
    text->addAttribute("messageID", kTimedChatMessageId, ns::Range{0, text->length()});
    return text;
}

ns::Ref<ns::AttributedString> KLChatMsgItemDateView::contentStringFromUnreadSeparatorMessage()
{
    return attachmentLine(ns::make<KLPTSeparatorLineCell>());
}

// --- Filling ------------------------------------------------------------------------------------

void KLChatMsgItemDateView::updateUI()
{
    setup();
    KLChatMsgItemInfo* model = item();
    const uint64_t kind = rowKind();
    // A blank row keeps the height its model got from setInfoType; updateContentFrame would not
    // measure it either.
    if (kind == KLChatMsgItemInfo::kInfoTypeBlank) {
        if (progress_)
            progress_->setHidden(true);
        // A view reused from a day's row keeps no hidden date that a drag
        // could select and a copy write out.
        contentView_->setString(std::string());
        contentView_->setHidden(true);
        return;
    }
    if (kind == KLChatMsgItemInfo::kInfoTypeLoadMore) {
        if (ns::TextField* field = textField())
            field->setHidden(true);
        contentView_->setHidden(true);
        // The spinner turns only in a window (see viewDidMoveToWindow).
        addAnimationView();
        progress_->setHidden(false);
        // A row filled outside a window only shows the spinner; viewDidMoveToWindow starts it once
        // the row is on a window.
        if (window())
            progress_->startAnimation(this);
        updateContentFrame();
        return;
    }
    if (progress_) {
        progress_->stopAnimation(this);
        progress_->setHidden(true);
    }
    contentView_->setHidden(false);
    ns::TextStorage& storage = contentView_->textStorage();
    bool emptyNotice = false;
    // Content types and row kinds are numbered separately: the unread line is content type 5 but
    // row kind 4, and a date is content type 0 but row kind 2. The text follows the content type,
    // the branches above follow the row kind.
    switch (contentType_) {
    case kContentTypeDate:
        contentView_->setString(model && model->date() ? dateTitle(*model->date()) : std::string());
        break;
    case kContentTypeSystem: {
        KLMessageAdapter* message = model ? model->messageInfo().get() : nullptr;
        contentView_->setString(message ? message->m_msgBody : std::string());
        break;
    }
    case kContentTypeUndated:
    case kContentTypeUnreadHint: {
        ns::Ref<ns::AttributedString> notice = contentType_ == kContentTypeUndated
                                                   ? contentStringFromTimedChatMessage()
                                                   : contentStringFromUnreadSeparatorMessage();
        // The notice goes into the storage as an attributed string, because a plain setString
        // would lose the attachment that draws it.
        if (notice && notice->length() > 0)
            storage.replaceCharacters(ns::Range{0, storage.length()}, *notice);
        else
            emptyNotice = true;
        break;
    }
    default:
        // Other types, the send-failed group among them, leave before styling and measuring. The
        // group's tiny height is set when updateContentFrame is called from elsewhere, such as
        // viewDidMoveToWindow.
        return;
    }
    // Read after the new text is in place, since the stored selection must be checked against this
    // length and not the previous one.
    const size_t length = storage.length();
    ns::Range selection{0, 0};
    if (model) {
        const bool textRow = contentType_ == kContentTypeDate || contentType_ == kContentTypeSystem;
        const ns::Range stored = model->selectedRange();
        // Type 1 selects the whole text whatever its length. Type 2 restores the stored range only
        // if it still fits: {4, 6} fits the ten characters of "03/15/2024", but not the five of
        // "Today", and then the model goes back to type 0. A missing notice leaves the model's
        // type as it is.
        if (model->selectedType() == 1)
            selection = ns::Range{0, length};
        else if (textRow && model->selectedType() == 2 && stored.location + stored.length <= length)
            selection = stored;
        else if (!emptyNotice)
            model->setSelectedType(0);
    }
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    storage.addAttributes(ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                                   {ns::ForegroundColorAttributeName, ns::Value(kl_color::klGrey())},
                                   {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}},
                          ns::Range{0, length});
    if (selection.location + selection.length != 0)
        contentView_->setSelectedRange(selection);
    contentView_->setNeedsDisplay(true);
    updateContentFrame();
}

// --- Sizing -------------------------------------------------------------------------------------

void KLChatMsgItemDateView::updateContentFrame()
{
    // Without a superview nothing is measured, so the model keeps its earlier height until a later
    // call.
    if (!superview() || !contentView_)
        return;
    KLChatMsgItemInfo* model = item();
    const uint64_t kind = rowKind();
    if (kind != KLChatMsgItemInfo::kInfoTypeLoadMore && kind != KLChatMsgItemInfo::kInfoTypeBlank) {
        const double rowWidth = bounds().size.width;
        // The unread line takes the full row width, other texts leave 50 free: in a row 600 wide
        // they are offered 550.
        const double width = kind == KLChatMsgItemInfo::kInfoTypeUnreadHint ? std::ceil(rowWidth)
                                                                            : std::ceil(rowWidth - kTextSideRoom);
        // The width is opened up before measuring because the last pass shrank it to its own text.
        // Measuring at that old width could wrap a longer new text.
        contentWidth_->setConstant(std::max(0.0, width));
        ns::Rect frame = contentView_->frame();
        frame.size.width = std::max(0.0, width);
        contentView_->setFrame(frame);
        const ns::Size fitting = contentView_->fittingSize();
        contentHeight_->setConstant(fitting.height);
        contentWidth_->setConstant(fitting.width);
        // A text 13.2 high is rounded up to 14, which makes a date row 14 + 25 = 39 high and a
        // system message row 14 + 22 = 36.
        float height = float(std::ceil(fitting.height)) + kOtherRowPadding;
        if (contentType_ == kContentTypeDate || contentType_ == kContentTypeUndated ||
            contentType_ == kContentTypeUnreadHint)
            height = float(std::ceil(fitting.height)) + kDateRowPadding;
        if (contentType_ == kContentTypeSendFailedGroup) {
            height = kHiddenRowHeight;
            contentHeight_->setConstant(kHiddenRowHeight);
        }
        if (model)
            model->setHeight(height);
        placeContentView();
    }
    // The new height must already be in the model here, since isViewSizeChanged compares the model
    // with the frame. Kinds 1 to 4 count as fixed and normally report nothing, so this mainly
    // serves system messages.
    if (model && !model->isFixHeightMessage() && window() && isViewSizeChanged())
        reportHeightChange(true);
}

bool KLChatMsgItemDateView::isViewSizeChanged() const
{
    const uint64_t kind = rowKind();
    if (kind == KLChatMsgItemInfo::kInfoTypeLoadMore || kind == KLChatMsgItemInfo::kInfoTypeBlank || !item())
        return false;
    // Differences under 2 are ignored: a stored 39 against a frame of 40 is no change, against a
    // frame of 56 it is.
    return std::fabs(double(item()->height()) - frame().size.height) >= 2;
}

// --- Selection and copy -------------------------------------------------------------------------

void KLChatMsgItemDateView::doubleClickViewAtPoint(ns::Point point, ns::Event* event)
{
    if (!contentView_ || !ns::pointInRect(point, contentView_->frame()))
        return;
    // The text view is told to accept the mouse before the event is passed on. The selection is
    // read back after mouseDown returns; with a null event, whatever is selected already is
    // stored.
    contentView_->setAcceptMouseDown(true);
    if (event)
        contentView_->mouseDown(*event);
    if (KLChatMsgItemInfo* model = item())
        model->takeSelectedRange(contentView_->selectedRange());
}

void KLChatMsgItemDateView::onMouseUpAtPoint(ns::Point point, ns::Event* /*event*/)
{
    // The point comes in this view's coordinates and is converted to those of the text view.
    if (contentView_)
        contentView_->onMouseUpAtPoint(contentView_->convertPointFromView(point, this));
}

void KLChatMsgItemDateView::selectFromPoint(ns::Point from, ns::Point to)
{
    if (!contentView_)
        return;
    contentView_->selectFromPoint(from, to);
    // Kept in the model so that updateUI can restore the selection when another view takes over
    // the row. A drag that covers the whole text is still stored as type 2, with its range.
    if (KLChatMsgItemInfo* model = item())
        model->takeSelectedRange(contentView_->selectedRange());
}

void KLChatMsgItemDateView::selectAll()
{
    KLChatMsgItemInfo* model = item();
    // Does nothing if the model already says type 1. That type stands for the whole text without a
    // range, which updateUI turns into {0, length} for the text it has just filled.
    if (!contentView_ || (model && model->selectedType() == 1))
        return;
    contentView_->selectAll();
    if (model)
        model->setSelectedType(1);
}

void KLChatMsgItemDateView::unselect()
{
    // View and model are cleared together; with the model left at type 1 or 2, the next updateUI
    // would bring the selection back.
    if (contentView_)
        contentView_->setSelectedRange(ns::Range{0, 0});
    if (KLChatMsgItemInfo* model = item())
        model->setSelectedType(0);
}

std::optional<std::string> KLChatMsgItemDateView::writeSelectedContentStringToPB(ns::Pasteboard* pasteboard)
{
    // Two kinds of empty answer: nullopt means that this type of row has no text to copy, an empty
    // string that a text row has nothing to give.
    if (contentType_ != kContentTypeDate && contentType_ != kContentTypeSystem)
        return std::nullopt;
    KLChatMsgItemInfo* model = item();
    if (!contentView_ || !model)
        return std::string();
    const ns::AttributedString& text = contentView_->textStorage();
    const ns::Range range = model->selectedRange();
    // A stored range the text no longer holds copies what is left of it.
    const size_t start = std::min(range.location, text.length());
    // Ranges count UTF-16 units. With a text of 5, a stored {3, 6} gives start 3 and end 5, and
    // {8, 2} gives 5 and 5, an empty string. Limiting the length before adding it to start keeps a
    // huge length from overflowing.
    const size_t end = std::min(text.length(), start + std::min(range.length, text.length() - start));
    std::string result = ns::str::fromUtf16(std::u16string_view(text.utf16()).substr(start, end - start));
    KLChatMsgItemContentView::writeStringItem(pasteboard, result);
    return result;
}

// --- Accessibility ------------------------------------------------------------------------------

std::string KLChatMsgItemDateView::accessibilityLabel() const
{
    if (rowKind() == KLChatMsgItemInfo::kInfoTypeUnreadHint)
        return KXBundleHelper::localizedString(kUnreadHintLabelKey);
    // The timed-chat line reads as its notice, which its cell draws.
    if (contentType_ == kContentTypeUndated && contentView_ && contentView_->textStorage().length() > 0) {
        // Index 0 is where attachmentLine puts the attachment. If either cast fails, the base
        // class's label is used.
        const ns::Value value = contentView_->textStorage().attributeAt(ns::AttachmentAttributeName, 0);
        auto* attachment = dynamic_cast<ns::TextAttachment*>(value.objectPointer());
        if (auto* cell = attachment ? dynamic_cast<KLPTTimedChatSperatorCell*>(attachment->attachmentCell().get()) : nullptr)
            return cell->iconTitle();
    }
    return KLChatMsgItemBaseView::accessibilityLabel();
}

// The unread line is offered as a single element with its label, so its text view is not listed as
// a child.
std::vector<ns::Ref<ns::Object>> KLChatMsgItemDateView::accessibilityChildren() const
{
    if (rowKind() == KLChatMsgItemInfo::kInfoTypeUnreadHint)
        return {};
    return KLChatMsgItemBaseView::accessibilityChildren();
}
