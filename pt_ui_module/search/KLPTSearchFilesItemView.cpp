/*
 * Shows one found file as a row: thumbnail, name, owner and time, size line, and tools that appear
 * with the selection. updateUIFromFileItem binds the current itemInfo and runs the update steps
 * with filling_ set, which holds back measuring and placing until the end. Layout works from
 * cached results: measureSizeLine leaves the size line's widths, updateToolsLeft leaves the point
 * where the upper lines end, and placeLines and placeTools turn them into frames. Selection and
 * transfer state change which parts are visible, so they go through the same measuring and
 * placing. Sharing, deleting and opening a chat are passed on to other objects or callbacks.
 */
#include "search/KLPTSearchFilesItemView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLShareManager.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLBaseTableCellView.h"
#include "search/KLChatFileEmoji.h"
#include "search/KLChatFileItem.h"
#include "search/KLFileImageView.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Date.h"
#include "ns/DateFormatter.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ProgressIndicator.h"
#include "ns/TableRowView.h"
#include "ns/TextField.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr double kNameHeight = 17;
constexpr double kInfoHeight = 14;
constexpr double kSizeLineHeight = 15;
constexpr double kLineGap = 4;
// Stands in for the row's height while its bounds have none, so that the thumbnail and the tools
// still get a centre to be placed around.
constexpr double kRowHeightBeforeLayout = 60;
constexpr const char* kSharedInKey = "LN_Search_Shared_In_NewIM";
constexpr const char* kShareFileKey = "LN_Search_Share_File_NewIM";
constexpr const char* kOpenInKey = "LN_OpenIn_%@_68763";
constexpr const char* kFileFromKey = "LN_FileFrom_%@_68763";
constexpr const char* kBrowserKey = "LN_lowercase_browser_83149";

std::string rowText(const char* key) { return KXBundleHelper::localizedString(key); }

ns::Ref<ns::TextField> rowLabel(const char* identifier, ns::Ref<ns::Font> font, ns::Ref<ns::Color> color)
{
    ns::Ref<ns::TextField> label = ns::TextField::labelWithString(std::string());
    label->setIdentifier(identifier);
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    return label;
}

// A null image makes a text button with the tip as its title. Its width then depends on the
// language, which is why placeTools sizes the Open button to fit while the image tools get a fixed
// square.
ns::Ref<ns::Button> toolButton(const char* identifier, const std::string& tip, const char* image)
{
    ns::Ref<ns::Button> button = ns::Button::buttonWithTitle(std::string());
    button->setIdentifier(identifier);
    button->setBordered(false);
    button->setToolTip(tip);
    if (image) {
        button->setImage(kl_string::resourceImage(image));
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
    } else {
        button->setTitle(tip);
    }
    return button;
}

// The text cut at its end, whole characters, to fit the width in the font.
std::string clipToWidth(const std::string& text, double width, const ns::Font& font)
{
    static const std::string kEllipsis = "\xE2\x80\xA6";
    if (font.widthOfString(text) <= width)
        return text;
    std::string cut = text;
    // Each pass drops one whole UTF-8 code point: bytes of the form 10xxxxxx continue a character,
    // so end walks back to the byte that starts it. For the bytes 61 C3 A9 it goes from A9 to C3,
    // and the erase leaves 61. When not even one character fits, the result is the ellipsis alone.
    while (!cut.empty()) {
        size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
            --end;
        cut.erase(end);
        if (font.widthOfString(cut + kEllipsis) <= width)
            break;
    }
    return cut + kEllipsis;
}

KLMessengerAdapter* rowMessenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }

} // namespace

KLPTSearchFilesItemView::KLPTSearchFilesItemView()
{
    humbnailView = ns::make<KLFileImageView>();
    humbnailView->setIdentifier("fileRowThumbnail");
    humbnailView->setRadius(11);
    fileName = rowLabel("fileRowName", ns::Font::boldSystemFont(13), NSColorFromHex(0x232333));
    dateInfo = rowLabel("fileRowInfo", ns::Font::systemFont(11), NSColorFromHex(0x232333));
    otherInfo = rowLabel("fileRowFailure", ns::Font::systemFont(11), NSColorFromHex(0x232333));
    otherInfo->setStringValue(rowText("Download failed"));
    otherInfo->setToolTip(otherInfo->stringValue());
    otherInfo->setHidden(true);
    myTextView = rowLabel("fileRowSize", ns::Font::systemFont(11), ns::Color::secondaryLabelColor());
    shareActionButton = ns::Button::buttonWithTitle(rowText(kSharedInKey));
    shareActionButton->setIdentifier("fileRowSharedIn");
    shareActionButton->setBordered(false);
    shareActionButton->setFont(ns::Font::systemFont(11));
    shareActionButton->setImage(kl_string::resourceImage("NewIM_Search_dropdown_normal"));
    shareActionButton->setAlternateImage(kl_string::resourceImage("NewIM_Search_dropdown_hover"));
    shareActionButton->setImagePosition(ns::CellImagePosition::ImageRight);
    shareActionButton->setHidden(true);
    cancelButton = ns::Button::buttonWithTitle(rowText("Cancel"));
    cancelButton->setIdentifier("fileRowCancel");
    cancelButton->setHidden(true);
    progress = ns::make<ns::ProgressIndicator>();
    progress->setStyle(ns::ProgressIndicatorStyle::Bar);
    progress->setIndeterminate(false);
    progress->setMinValue(0);
    progress->setMaxValue(100);
    progress->setDoubleValue(0);
    progress->setHidden(true);
    moreButton = toolButton("fileRowMore", rowText("More"), "NewUI_Search_more");
    shareButton = toolButton("fileRowShare", rowText(kShareFileKey), "NewUI_Search_share");
    downloadButton = toolButton("fileRowDownload", rowText("Download"), "NewUI_Search_download");
    openButton = toolButton("fileRowOpen", rowText("Open"), nullptr);
    // Lists whose row views tell their cells of the selection reach the row too.
    registerAction(kKLSetSelectedAction, [this](const ns::Value& selected) { setSelected(selected.toBool()); });
}

// A row its list has not sized yet would make every width calculation collapse, so any width up to
// 100 is replaced by 600: bounds of 0 or 100 give 600, bounds of 101 give 101.
double KLPTSearchFilesItemView::cellWidth() const
{
    const double width = bounds().size.width;
    return width > 100 ? width : 600;
}

bool KLPTSearchFilesItemView::needDeleteFileAction() const
{
    return isSessionContent();
}

// True when the item belongs to the results of one conversation. Through needDeleteFileAction this
// decides both whether the menu has a Delete title and whether deleteConfirmed does anything.
bool KLPTSearchFilesItemView::isSessionContent() const
{
    return itemInfo && !itemInfo->currentSession.empty();
}

bool KLPTSearchFilesItemView::isFileTransferDisabled() const
{
    KLMessengerAdapter* messenger = rowMessenger();
    // Without a messenger the transfer counts as allowed.
    return messenger && messenger->isFileTransferDisabled();
}

// --- Binding the file ---------------------------------------------------------------------------

void KLPTSearchFilesItemView::updateUIFromFileItem()
{
    // The parts join the row the first time it is shown (a view cannot
    // take subviews while it is being made).
    if (!fileName->superview()) {
        // The share button is left out of this list because its having a superview is the sign,
        // read by placeTools and updateToolsLeft, that sharing is offered. That is decided once,
        // at the first showing, and not again when the row is bound to another file.
        for (const ns::Ref<ns::View>& view :
             {ns::Ref<ns::View>(humbnailView), ns::Ref<ns::View>(fileName), ns::Ref<ns::View>(dateInfo),
              ns::Ref<ns::View>(myTextView), ns::Ref<ns::View>(shareActionButton), ns::Ref<ns::View>(otherInfo),
              ns::Ref<ns::View>(progress), ns::Ref<ns::View>(cancelButton), ns::Ref<ns::View>(moreButton),
              ns::Ref<ns::View>(downloadButton), ns::Ref<ns::View>(openButton)})
            addSubview(view);
        // Sharing is offered only where file transfer is allowed.
        if (!isFileTransferDisabled())
            addSubview(shareButton);
        // The row owns the button and the button owns its handler, so a strong reference here
        // would keep all three alive for good. With the weak one, a click that arrives after the
        // row is gone does nothing.
        const ns::Weak<KLPTSearchFilesItemView> weak = ns::weakRef(this);
        shareButton->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->share(sender);
        });
        updateButtonsStateToHide(true);
    }
    KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    // A row without a file is not cleared: it keeps the texts and image it had.
    if (!file)
        return;
    auto protect = ns::protect(this);
    // Each step below lays the row out again for what it changed; the parts
    // are placed when all of them are done. Only the tools' frames are read
    // on the way (for the line ends), and they follow the row's width
    // alone: they are placed first, then the line ends are found again and
    // the lines placed.
    filling_ = true;
    // A cloud file whose record the core has not filled yet is read again.
    if (file->isFileIntegrationType() && file->fileIntegrationType == 0)
        file->update();
    cancelButton->setHidden(true);
    progress->setHidden(true);
    fileName->setStringValue(file->fileName);
    // The label cuts a long name at its tail, so the tool tip carries the whole of it.
    fileName->setToolTip(file->fileName);
    updateImage();
    updateDateInfo();
    // Has to run before applySelectionLook, which reads hasShareAction to decide whether the
    // button for the shared chats is shown.
    updateShareAction();
    // Binding drops any transfer or failure state the item had. It is set before the next two
    // looks are applied, since both choose what to show from this value.
    itemInfo->fileStyle = KLChatFileItemInfo::kFileStyleIdle;
    updateUIWhenStyleChanged();
    updateDownloadButton();
    applySelectionLook();
    filling_ = false;
    // The tools first, for where the lines end (with the answer of the last
    // tools update, the selection look's), then the size line's widths from
    // what the steps left (each step asked for them; the last answer is the
    // one that counts), then the lines.
    placeTools();
    updateToolsLeft();
    if (sizeLinePending_)
        measureSizeLine();
    placeLines();
}

// Redoes the texts that depend on the width. The owner's name is composed again from its source
// instead of from the label, so a name clipped in a narrow row comes back whole when the row
// widens.
void KLPTSearchFilesItemView::relayoutUI()
{
    updateDateInfo();
    updateShareAction();
}

void KLPTSearchFilesItemView::setFrame(ns::Rect newFrame)
{
    // Both old values are taken before the inherited setFrame overwrites them. The bounds decide
    // whether anything has to be placed, the width alone whether texts have to be made again.
    const ns::Size old = bounds().size;
    const bool changed = newFrame.size.width != frame().size.width;
    ns::View::setFrame(newFrame);
    // Every change of what the row shows places its parts; a move alone
    // (a list placing its rows again) leaves them where they are.
    if (bounds().size != old)
        placeViews();
    // A change of height ends here: the parts have been placed again and no text depends on the
    // height.
    if (!changed || !itemInfo || !itemInfo->fileItem)
        return;
    // This places the lines with the toolsLeft_ of the old width, so the steps after it are needed
    // to correct where they end.
    relayoutUI();
    // The tools moved with the width: the lines end before them again.
    placeTools();
    updateToolsLeft();
    placeViews();
}

void KLPTSearchFilesItemView::updateImage()
{
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    if (!file)
        return;
    humbnailView->setRadius(11);
    // The extension comes with its dot, so report.pdf gives .pdf and is looked up as pdf. A name
    // without an extension, or one that ends in a bare dot, is looked up with an empty string.
    const std::string extension = std::filesystem::path(file->fileName).extension().string();
    ns::Ref<ns::Image> icon = ns::Workspace::shared().iconForFileType(extension.size() > 1 ? extension.substr(1) : "");
    ns::Ref<ns::Image> image = icon;
    if (file->isImage()) {
        // The preview first, else the picture itself, else its kind's icon.
        ns::Ref<ns::Image> picture;
        if (file->isPreviewFileExisted())
            picture = ns::Image::fromFile(file->previewPath);
        // Also reached when the preview exists but yields no image, so a broken preview does not
        // hide a readable picture.
        if (!picture && file->isFileExisted())
            picture = ns::Image::fromFile(file->filePath());
        if (picture)
            image = picture;
    }
    humbnailView->setImage(image);
    humbnailView->setNeedsDisplay(true);
}

void KLPTSearchFilesItemView::updateDateInfo()
{
    KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    if (!file)
        return;
    std::string owner;
    if (rowMessenger()) {
        if (file->isMyFile) {
            owner = rowText("You");
        } else if (KLUserModule* users = KLUserModule::shareInstance()) {
            // The screen name is preferred, with the e-mail address for a contact that has none.
            if (const ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(file->owner))
                owner = !buddy->m_screenName.empty() ? buddy->m_screenName : buddy->m_email;
        }
    }
    // Kept on the item as well as shown here. The value depends on the current session, so the
    // same file can show different times in different conversations.
    itemInfo->timeStamp = file->compareEarliestTimeStampWithSession(itemInfo->currentSession);
    // The stamp is in milliseconds: 1700000000000 becomes 1700000000 seconds.
    const ns::Date date = ns::Date::dateWithTimeIntervalSince1970(double(itemInfo->timeStamp / 1000));
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat("yyyy MM dd");
    std::string when;
    // Compares calendar days, not a span of 24 hours: at 00:10 a file from 23:50 is twenty minutes
    // old but no longer gets the Today form.
    if (formatter->stringFromDate(date) == formatter->stringFromDate(ns::Date::now())) {
        formatter->setDateFormat("hh:mm a");
        when = rowText("Today") + " " + formatter->stringFromDate(date);
    } else {
        // The calendar year: the week-based one would date the last days
        // of December a year ahead.
        formatter->setDateFormat("MM/dd/yyyy hh:mm a");
        when = formatter->stringFromDate(date);
    }
    const ns::Ref<ns::Font> font = dateInfo->font() ? dateInfo->font() : ns::Font::systemFont(11);
    // The time is never shortened. Its width comes off the room first, and only the owner's name
    // is clipped to what remains, with the full name moved to the tool tip.
    const double room = cellWidth() - contentLeadingConstant() - contentTrialingConstant() - fileImageSize() -
                        name2ImageSpace() - std::trunc(font->widthOfString(when));
    if (std::trunc(font->widthOfString(owner)) > room) {
        dateInfo->setToolTip(owner);
        // In a very narrow row the room can be negative; taken as zero, it reduces the name to an
        // ellipsis.
        owner = clipToWidth(owner, std::max(0.0, room), *font);
    }
    // Joined as "%@, %@" would join them, without a format to read per row.
    dateInfo->setStringValue(owner + ", " + when);
}

std::string KLPTSearchFilesItemView::getIntegrationTypeString() const
{
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    if (!file || !file->isFileIntegrationType())
        return std::string();
    return KLUtil::getFileIntegrationTypeString(file->fileIntegrationType, rowText(kBrowserKey));
}

void KLPTSearchFilesItemView::updateShareAction()
{
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    if (!file)
        return;
    // The chats the file went to (a chat reached twice counts twice).
    const size_t count = size_t(std::count_if(file->shareActions.begin(), file->shareActions.end(), [](const auto& share) {
        return share && !share->sharee.empty();
    }));
    std::string text = kl_string::formattedStringWithSize(int64_t(file->fileSize));
    if (file->isFileIntegrationType()) {
        const std::string service = KLUtil::getFileIntegrationTypeString(file->fileIntegrationType, std::string());
        // An empty service name selects the wording for opening in the browser, after a space; a
        // known service is named after a comma instead.
        text = service.empty() ? ns::str::formatv("%@ %@", text, ns::str::formatv(rowText(kOpenInKey), rowText(kBrowserKey)))
                               : ns::str::formatv("%@, %@", text,
                                                  ns::str::formatv(rowText(kFileFromKey), getIntegrationTypeString()));
    }
    // Two or more chats always earn the button, while for none or one ignoreShowSignleShareAction
    // decides. This only records the answer; applySelectionLook turns it into visibility, and only
    // on a selected row.
    hasShareAction = count > 1 || !ignoreShowSignleShareAction();
    myTextView->setStringValue(text);
    myTextView->setToolTip(text);
    updateLayout();
}

double KLPTSearchFilesItemView::textWidth(const ns::TextField& field) const
{
    const ns::Ref<ns::Font> font = field.font() ? field.font() : ns::Font::systemFont(11);
    // Rounded up with 4 points to spare, so 80.2 becomes 85; the label truncates its tail as soon
    // as its frame is too narrow.
    return std::ceil(font->widthOfString(field.stringValue())) + 4;
}

// The last step of whatever changes the size line's text or the visibility of its parts, since
// either one changes the widths.
void KLPTSearchFilesItemView::updateLayout()
{
    // A fill measures once at its end, from what its steps leave.
    if (filling_) {
        sizeLinePending_ = true;
        return;
    }
    measureSizeLine();
    placeViews();
}

void KLPTSearchFilesItemView::measureSizeLine()
{
    sizeLinePending_ = false;
    double room = cellWidth() - contentLeadingConstant() - contentTrialingConstant() - fileImageSize() -
                  name2ImageSpace() - 20;
    // The failure note or the progress bar gets a third of the line. With a room of 300 that
    // leaves 200; a visible button of 80 then leaves 120, so a size text of 150 is held to 120
    // while one of 90 keeps its 90.
    if (!otherInfo->isHidden() || !progress->isHidden())
        room -= std::ceil(static_cast<float>(room / 3));
    // This changes the button's frame just to learn its width, so a call of placeLines has to
    // follow and put the button back in its place.
    shareActionButton->sizeToFit();
    const double sharedInWidth = std::ceil(shareActionButton->frame().size.width);
    if (!shareActionButton->isHidden())
        room -= sharedInWidth;
    sizeLineWidth_ = std::max(0.0, std::min(room, textWidth(*myTextView)));
    sharedInWidth_ = sharedInWidth;
}

// Places the parts from the cached measurements and refreshes none of them. Whoever changes a
// text, a width or a tool's visibility has to call measureSizeLine or updateToolsLeft first.
void KLPTSearchFilesItemView::placeViews()
{
    if (filling_)
        return;
    placeLines();
    placeTools();
}

void KLPTSearchFilesItemView::placeLines()
{
    const double width = cellWidth();
    const double height = bounds().size.height > 0 ? bounds().size.height : kRowHeightBeforeLayout;
    const double image = fileImageSize();
    const double imageY = height / 2 + fileImageCenterYConstant() - image / 2;
    humbnailView->setFrame(ns::Rect(contentLeadingConstant(), imageY, image, image));
    const double textX = contentLeadingConstant() + image + name2ImageSpace();
    // A toolsLeft_ of zero or less counts as no answer yet, and the lines then run to the trailing
    // margin.
    const double textRight = std::min(width - contentTrialingConstant(), toolsLeft_ > 0 ? toolsLeft_ : width);
    const double top = contentTopConstant();
    fileName->setFrame(ns::Rect(textX, top, std::max(0.0, textRight - textX), kNameHeight));
    // The three lines are stacked from the top by height and gap: with a top of 8 they start at 8,
    // 8 + 17 + 4 = 29 and 29 + 14 + 4 = 47.
    const double infoY = top + kNameHeight + kLineGap;
    dateInfo->setFrame(ns::Rect(textX, infoY, std::max(0.0, textRight - textX), kInfoHeight));
    const double sizeY = infoY + kInfoHeight + kLineGap;
    myTextView->setFrame(ns::Rect(textX, sizeY, sizeLineWidth_, kSizeLineHeight));
    const double afterSize = textX + sizeLineWidth_ + 2;
    shareActionButton->setFrame(ns::Rect(afterSize, sizeY, sharedInWidth_, kSizeLineHeight));
    cancelButton->sizeToFit();
    const ns::Size cancel = cancelButton->frame().size;
    const double cancelX = width - contentTrialingConstant() - cancel.width;
    // Centred on the size line and then moved by one point: a button 21 high starts 7.5 - 10.5 - 1
    // = -4 from the start of the line.
    cancelButton->setFrame(ns::Rect(cancelX, sizeY + kSizeLineHeight / 2 - cancel.height / 2 - 1, cancel.width,
                                    cancel.height));
    // A hidden button for the shared chats takes no space. With afterSize at 200 and a button 70
    // wide, the note starts at 274 when the button shows and at 200 when it does not.
    const double noteX = afterSize + (shareActionButton->isHidden() ? 0 : sharedInWidth_ + 4);
    otherInfo->setFrame(ns::Rect(noteX, sizeY, std::max(0.0, cancelX - 5 - noteX), kSizeLineHeight));
    // Shares its place with the failure note, as updateUIWhenStyleChanged does not show both. The
    // bar is 15 - 8 = 7 high, and its width ends 5 points before the cancel button, or at zero
    // when there is no room.
    progress->setFrame(ns::Rect(noteX, sizeY + 4, std::max(0.0, cancelX - 5 - noteX), kSizeLineHeight - 8));
}

void KLPTSearchFilesItemView::placeTools()
{
    const double width = cellWidth();
    const double height = bounds().size.height > 0 ? bounds().size.height : kRowHeightBeforeLayout;
    const double image = fileImageSize();
    const double imageY = height / 2 + fileImageCenterYConstant() - image / 2;
    const double tool = toolButtonSize();
    const double toolY = imageY + image / 2 - tool / 2;
    // Slots are handed out from the right edge whether or not a tool is visible, so showing or
    // hiding one never moves the others. With tools of 24 and an edge at 590, more starts at 566,
    // share at 538 and download at 510; in a row without sharing, download takes 538.
    double right = width - contentTrialingConstant();
    moreButton->setFrame(ns::Rect(right - tool, toolY, tool, tool));
    right -= tool + 4;
    if (shareButton->superview()) {
        shareButton->setFrame(ns::Rect(right - tool, toolY, tool, tool));
        right -= tool + 4;
    }
    downloadButton->setFrame(ns::Rect(right - tool, toolY, tool, tool));
    openButton->sizeToFit();
    const double openWidth = openButton->frame().size.width;
    // Uses the same slot as the download button and grows to the left with its title. That works
    // because updateButtonsStateToHide never shows both.
    openButton->setFrame(ns::Rect(right - openWidth, toolY, openWidth, tool));
}

// --- Tools and selection ---------------------------------------------------------------------------

void KLPTSearchFilesItemView::updateButtonsStateToHide(bool hide)
{
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    const bool transferAllowed = !isFileTransferDisabled();
    if (file && file->isFileIntegrationType()) {
        // For a cloud file this button is the link to the service, as updateDownloadButton sets it
        // up, so a copy on disk does not matter here.
        downloadButton->setHidden(hide);
        openButton->setHidden(true);
    } else {
        const bool onDisk = file && file->isFileExisted();
        // Download and Open exclude each other: the first needs the file to be missing from the
        // disk, the second needs it there. A download under way hides the first one too.
        downloadButton->setHidden(hide || onDisk || (file && file->isFileDownloading()));
        openButton->setHidden(!needShowOpenButton() || hide || !onDisk);
    }
    if (transferAllowed && !KLNewCommonAPI::isCopyDisable())
        shareButton->setHidden(hide);
    moreButton->setHidden(hide);
    // Remembered so that updateToolsLeft can run on every change of width without asking the
    // messenger again.
    toolsTransferAllowed_ = transferAllowed;
    // Reads the frames of the last placement, which still hold here because they follow the width
    // and not what is visible. It has to come before placeViews, which ends the lines at this
    // answer.
    updateToolsLeft();
    placeViews();
}

void KLPTSearchFilesItemView::updateToolsLeft()
{
    // The name and time lines end before the leftmost visible tool.
    const bool transferAllowed = toolsTransferAllowed_;
    const double width = cellWidth();
    // With no tool visible the lines reach the trailing margin.
    double x = width - contentTrialingConstant();
    for (ns::Button* button : {openButton.get(), downloadButton.get(), shareButton.get(), moreButton.get()}) {
        // A share button outside the row is not placed by placeTools, so its frame says nothing
        // about where the lines should end.
        if (button == shareButton.get() && (!transferAllowed || !shareButton->superview()))
            continue;
        if (!button->isHidden() && button->frame().origin.x < x)
            x = button->frame().origin.x;
    }
    toolsLeft_ = x;
}

void KLPTSearchFilesItemView::updateDownloadButton()
{
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    if (file && file->isFileIntegrationType()) {
        const std::string title = ns::str::formatv(rowText(kOpenInKey), getIntegrationTypeString());
        downloadButton->setToolTip(title);
        downloadButton->setImage(kl_string::resourceImage("Search_Link"));
    } else {
        // Set again even though the constructor did so, because the row may have shown a cloud
        // file before and would keep the link's image and tip.
        downloadButton->setToolTip(rowText("Download"));
        downloadButton->setImage(kl_string::resourceImage("NewUI_Search_download"));
    }
}

void KLPTSearchFilesItemView::updateUIWhenStyleChanged()
{
    if (!itemInfo)
        return;
    switch (itemInfo->fileStyle) {
    case KLChatFileItemInfo::kFileStyleUploading:
    case KLChatFileItemInfo::kFileStyleDownloading:
        updateButtonsStateToHide(true);
        progress->setHidden(false);
        cancelButton->setHidden(false);
        // The same button reads Retry after a failed download, so its title has to be put back
        // when the next one starts.
        if (itemInfo->fileStyle == KLChatFileItemInfo::kFileStyleDownloading)
            cancelButton->setTitle(rowText("Cancel"));
        otherInfo->setHidden(true);
        break;
    // Idle does not bring the tools back. Whether they show depends on the selection, which
    // applySelectionLook handles.
    case KLChatFileItemInfo::kFileStyleIdle:
    case 5:
        cancelButton->setHidden(true);
        progress->setHidden(true);
        otherInfo->setHidden(true);
        break;
    case KLChatFileItemInfo::kFileStyleDownloadFailed:
        updateButtonsStateToHide(true);
        cancelButton->setTitle(rowText("Retry"));
        cancelButton->setHidden(false);
        progress->setHidden(true);
        otherInfo->setHidden(false);
        break;
    default:
        // For any other style nothing has changed, so the layout is skipped too.
        return;
    }
    updateLayout();
}

void KLPTSearchFilesItemView::updateUI()
{
    applySelectionLook();
}

void KLPTSearchFilesItemView::applySelectionLook()
{
    if (isSelected()) {
        const bool transferring = itemInfo && itemInfo->fileStyle == KLChatFileItemInfo::kFileStyleDownloading;
        // During a download the tools stay as updateUIWhenStyleChanged left them, hidden, even if
        // the row gets selected.
        if (!transferring)
            updateButtonsStateToHide(false);
        shareActionButton->setHidden(!hasShareAction);
    } else {
        updateButtonsStateToHide(true);
        shareActionButton->setHidden(true);
    }
    // Worked out from the style each time, so the failure note survives selecting and deselecting
    // the row.
    otherInfo->setHidden(!itemInfo || itemInfo->fileStyle != KLChatFileItemInfo::kFileStyleDownloadFailed);
    updateLayout();
    setNeedsDisplay(true);
}

void KLPTSearchFilesItemView::share(ns::Object* /*sender*/)
{
    auto protect = ns::protect(this);
    KLShareManager::showFileSharePannelForRow(itemInfo.get(), window());
}

// --- Menu -------------------------------------------------------------------------------------------

std::vector<std::string> KLPTSearchFilesItemView::menuTitles() const
{
    std::vector<std::string> titles;
    // Outside a conversation the list stays empty.
    if (needDeleteFileAction())
        titles.push_back(KXBundleHelper::localizedString("Delete"));
    return titles;
}

// Reports true here and false from menuDidClose, so the receiver can tell how long the menu is up.
void KLPTSearchFilesItemView::menuWillOpen()
{
    if (willShowMenu)
        willShowMenu(true);
}

void KLPTSearchFilesItemView::menuDidClose()
{
    if (willShowMenu)
        willShowMenu(false);
}

void KLPTSearchFilesItemView::deleteConfirmed()
{
    // The conversation is checked here as well as in menuTitles, so a confirmation that arrives
    // without one deletes nothing.
    if (!itemInfo || !needDeleteFileAction())
        return;
    auto protect = ns::protect(this);
    // The item carries out the deletion; the row only supplies its two callbacks and whether all
    // copies are meant.
    itemInfo->deleteConfirmed(needDeleteAllAction(), deleteFile, deleteFromUI);
}

void KLPTSearchFilesItemView::addEmoji(ns::Object* /*sender*/)
{
    auto protect = ns::protect(this);
    addChatFileToEmoji(itemInfo.get(), window());
}

void KLPTSearchFilesItemView::openShareSession(const std::string& sessionId)
{
    // An empty id or an unset callback makes this do nothing.
    if (!sessionId.empty() && chatToSession)
        chatToSession(sessionId);
}

void KLPTSearchFilesItemView::openFile()
{
    if (itemInfo)
        ++openFileCount_;
}

// The selection has two sources: the row's own flag, and the nearest table row view above it.
// Clearing the flag with setSelected(false) therefore does not deselect a row whose table row view
// is still selected.
bool KLPTSearchFilesItemView::isSelected() const
{
    if (selected_)
        return true;
    for (const ns::View* view = superview(); view; view = view->superview())
        if (const auto* row = dynamic_cast<const ns::TableRowView*>(view))
            return row->isSelected();
    return false;
}

void KLPTSearchFilesItemView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    // Until the parts have joined the row there is no look to apply; the first fill does it from
    // the flag stored above.
    if (fileName->superview())
        applySelectionLook();
    setNeedsDisplay(true);
}

void KLPTSearchFilesItemView::setHoverSelected(bool hoverSelected)
{
    if (hoverSelected_ == hoverSelected)
        return;
    // Hovering affects only the background drawn by drawRect; the tools follow isSelected, which
    // does not look at this flag.
    hoverSelected_ = hoverSelected;
    if (fileName->superview())
        applySelectionLook();
    setNeedsDisplay(true);
}

void KLPTSearchFilesItemView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    const bool selected = isSelected();
    // The selection wins over the hover, and a colour that is not set means no background at all.
    const ns::Ref<ns::Color>& color = selected         ? selectedBackgroundColor
                                      : hoverSelected_ ? hoverSelectedBackgroundColor
                                                       : ns::Ref<ns::Color>();
    auto* context = ns::GraphicsContext::current();
    if (!context || !color || !(selected || hoverSelected_))
        return;
    const ns::EdgeInsets& in = selectedEdgeInset;
    // The insets come off both sides: a row of 600 by 60 with 4 on each edge fills 592 by 52 from
    // (4, 4). The whole shape is filled whatever dirtyRect covers, which keeps the rounded corners
    // in place.
    const ns::Rect area(in.left, in.top, bounds().size.width - in.left - in.right,
                        bounds().size.height - in.top - in.bottom);
    context->setFillColor(color);
    context->fillPath(*ns::BezierPath::withRoundedRect(area, selectedRadius, selectedRadius));
}
