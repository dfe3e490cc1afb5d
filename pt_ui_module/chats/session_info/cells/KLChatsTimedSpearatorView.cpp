/*
 * Fills a read-only text view with a notice made of a single attachment cell that names the local
 * storage period. A static builder makes the text without needing a view; updateUI chooses the
 * wording from the row model, passes in the click handler and puts the result into the text
 * storage. The text view is made in the constructor but joins the cell only once the cell is held
 * by a shared reference.
 */
#include "chats/session_info/cells/KLChatsTimedSpearatorView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "main_window/widgets/KLChatToolTipMgr.h"

#include "KCommonUI/KLPTTimedChatSperatorCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/Window.h"

namespace {

constexpr const char* kFileNoticeKey = "LN_Older_%@_File_Removed_33477";
constexpr const char* kImageNoticeKey = "LN_Older_%@_Image_Removed_33477";
// Width and height follow the cell.
constexpr unsigned kResizeWithCell = ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable;

} // namespace

KLChatsTimedSpearatorView::KLChatsTimedSpearatorView(ns::Rect frame)
    : KLChatsGroupInfoBaseCellView(frame), textView_(ns::make<ns::TextView>(frame))
{
    textView_->setEditable(false);
    textView_->setAutoresizingMask(kResizeWithCell);
}

void KLChatsTimedSpearatorView::attachTextView()
{
    if (textView_ && textView_->superview() != this && isShared())
        addSubview(textView_);
}

KLChatsTimedSpearatorView::~KLChatsTimedSpearatorView() = default;

ns::Ref<ns::AttributedString> KLChatsTimedSpearatorView::getFileTimedSpearatorAttributedString(
    bool images, std::function<void(ns::Point point)> clickQuestionMark)
{
    const ns::Dict attributes{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                              {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())}};
    auto cell = ns::make<KLPTTimedChatSperatorCell>();
    cell->setClickQuestionMark(std::move(clickQuestionMark));
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string period = messenger ? messenger->localStorageTimeString() : std::string();
    if (period.empty())
        return nullptr;
    cell->updateIconTitle(ns::str::formatv(KXBundleHelper::localizedString(images ? kImageNoticeKey : kFileNoticeKey), period));
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    ns::Ref<ns::AttributedString> notice = ns::AttributedString::withAttachment(attachment);
    // The font and colour apply to the separator alone; the notice's wording is drawn by the
    // attachment cell.
    notice->append(ns::AttributedString(std::u16string(1, char16_t(0x2029)), attributes));
    return notice;
}

void KLChatsTimedSpearatorView::updateUI()
{
    if (!textView_)
        return;
    attachTextView();
    auto* row = dynamic_cast<KLChatsSessionInfoTimedChatInfo*>(info());
    // A missing row model, or one of another type, falls back to the images wording.
    const bool images = !(row && row->isFileTimedChatType);
    // The handler ends up inside this cell's own text view, so a strong reference would make a
    // cycle and the cell would never be freed.
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::Ref<ns::AttributedString> notice = getFileTimedSpearatorAttributedString(images, [weak](ns::Point point) {
        auto self = std::static_pointer_cast<KLChatsTimedSpearatorView>(weak.lock());
        if (!self)
            return;
        if (KLChatToolTipMgr* tips = KLChatToolTipMgr::sharedInstance())
            tips->showToolTipAtPoint(point, self->window(), kToolTipType);
    });
    if (!notice)
        return;
    ns::TextStorage& storage = textView_->textStorage();
    // The whole old text is replaced, so a reused cell shows one notice however often it is
    // updated.
    storage.replaceCharacters(ns::Range{0, storage.length()}, *notice);
}
