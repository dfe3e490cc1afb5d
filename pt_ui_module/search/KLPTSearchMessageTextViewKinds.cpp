// The messages around a hit that are not plain text: pictures, files,
// calls, code snippets, voice clips, animated images, bot cards and app
// cards, each as the cell the search column shows it with, and the app
// cards' side bars behind the text.
#include "search/KLPTSearchMessageTextView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLGiphyMgr.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "chats/message_view/KLAppIntegrationBody.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatXMLMessageBody.h"
#include "chats/message_view/KLGiphyInfo.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "phone/KLCallHistoryHelper.h"
#include "search/KLSearchCells.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/RichText.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// A snippet's rich-text preview larger than this is not read.
constexpr size_t kMaxSnippetPreviewBytes = 8 << 20;
// The largest a picture sent as a file is shown.
constexpr ns::Size kMaxFilePictureSize{200, 150};

// The separator matters to the avatar drawing as well, which looks for this character, a line feed
// or a carriage return to find where a paragraph starts.
ns::Ref<ns::AttributedString> separatorString(const ns::Dict& attributes)
{
    return ns::make<ns::AttributedString>(ns::str::fromUtf16(std::u16string(1, KLPTSearchMessageTextView::kParagraphSeparator)),
                                          attributes);
}

// The attachment between two separators in the default attributes.
ns::Ref<ns::AttributedString> framedAttachment(const ns::Ref<ns::TextAttachment>& attachment)
{
    auto text = separatorString(KLPTSearchMessageTextView::defaultAttributes());
    text->append(*ns::AttributedString::withAttachment(attachment));
    text->append(*separatorString(KLPTSearchMessageTextView::defaultAttributes()));
    return text;
}

ns::Ref<ns::TextAttachment> attachmentWithCell(ns::Ref<ns::TextAttachmentCell> cell)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    return attachment;
}

// The error_code form answers false for a path that cannot be examined instead of throwing. A
// directory counts as existing too; pictureWithinLimit is what insists on a regular file.
bool fileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// "/a/b.png" gives "b.png", a path without a slash comes back whole, and one that ends in a slash
// gives an empty name.
std::string lastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// --- Shared pieces ------------------------------------------------------------------------------

ns::Ref<ns::Image> KLPTSearchMessageTextView::pictureWithinLimit(const std::string& path)
{
    // Null stands for each reason not to show the file: empty path, not a regular file, unknown
    // size, too many bytes, or no decoded frames. The checks run from cheap to costly, so an
    // oversized file is turned down before it is opened as a picture.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return nullptr;
    const uintmax_t bytes = std::filesystem::file_size(path, ec);
    // On failure file_size sets ec and returns the largest uintmax_t; a file of exactly the limit
    // still passes.
    if (ec || bytes > KXBundleHelper::kMaxPictureFileBytes)
        return nullptr;
    // The header's size is checked against the codecs' limits before any
    // pixel is decoded; a picture that then fails to decode is not shown.
    ns::Ref<ns::Image> image = ns::Image::fromFile(path);
    if (!image || !image->frames())
        return nullptr;
    return image;
}

bool KLPTSearchMessageTextView::isWebLink(const std::string& url)
{
    return ns::str::hasPrefixCaseInsensitive(url, "https://") || ns::str::hasPrefixCaseInsensitive(url, "http://");
}

// The shared way into the text storage for pictures, files, calls, voice clips, snippets and bot
// cards. The separator follows the attachment so that the next block starts a new paragraph, and
// the paragraph style covers both. A null attachment adds nothing.
void KLPTSearchMessageTextView::addTextMessageContentWithAttachment(ns::Ref<ns::TextAttachment> attachment)
{
    if (!attachment)
        return;
    ns::Ref<ns::AttributedString> block = ns::AttributedString::withAttachment(attachment);
    block->append(*separatorString(defaultAttributes()));
    block->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(contextParagraphStyle_), ns::Range{0, block->length()});
    textStorage().append(*block);
}

// True means that the kind is dealt with here, not that something became visible: a picture
// message without a usable picture or body text adds nothing and still answers true. False leaves
// the message to the caller, and the text storage has then not been touched.
bool KLPTSearchMessageTextView::addMessageOfOtherKind(const KLMessageAdapter* message)
{
    if (!message)
        return false;
    switch (message->m_msgType) {
    case 1:
    case 5:
    case 6: addImageMessage(message); return true;
    case KLMessageAdapter::kTypeFile: addFileMessage(message); return true;
    case KLMessageAdapter::kTypeRobot: {
        const ns::Ref<KLChatXMLMessageBody> body = KLChatXMLMessageBody::initWithXMLString(message->m_msgBody);
        if (!body || body->failed() || body->isOnlyMessage())
            return false;
        setWebHookMessage(message, *body);
        return true;
    }
    case 14: {
        const ns::Ref<ns::AttributedString> card = contentStringFromCommonAppMessage(message);
        if (!card || card->length() == 0)
            return false;
        textStorage().append(*card);
        return true;
    }
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55: addMissCallMessage(message); return true;
    case KLMessageAdapter::kTypeCodeSnippet: addCodeSnippetMessage(message); return true;
    case 2: addAudioMessage(message); return true;
    case 12: addGiphyMessage(message); return true;
    default: return false;
    }
}

// --- Pictures, files, calls, voice ----------------------------------------------------------------

void KLPTSearchMessageTextView::addImageMessage(const KLMessageAdapter* message)
{
    if (!message)
        return;
    auto attachment = ns::make<ns::TextAttachment>();
    // A type 6 message that is on disk goes in as a file wrapper, so the attachment carries the
    // path, the name and the message id. If its picture cannot be loaded within the limits, the
    // wrapper goes in alone. A type 6 message that is not on disk yet continues with the preview
    // below.
    if (message->m_msgType == 6 && message->m_isFileDownloaded && fileExists(message->m_localFilePath)) {
        const std::string& path = message->m_localFilePath;
        auto wrapper = ns::make<KLPTFileWrapper>();
        wrapper->setFilename(path);
        wrapper->filePath = path;
        wrapper->messageID = message->m_msgID;
        wrapper->setPreferredFilename(lastComponent(path));
        attachment->setFileWrapper(wrapper);
        if (ns::Ref<ns::Image> picture = pictureWithinLimit(path)) {
            const ns::Size size = picture->size();
            // 800 x 450 gives min(1, 0.25, 0.33) = 0.25, hence 200 x 112 after rounding down; 100
            // x 100 keeps its size because the scale never exceeds 1. The lower bound of 1 keeps
            // the divisor off zero here and a very flat picture visible below: 4000 x 10 scales to
            // a height of 0.5, which becomes 1.
            const double scale = std::min({1.0, kMaxFilePictureSize.width / std::max(1.0, size.width),
                                           kMaxFilePictureSize.height / std::max(1.0, size.height)});
            attachment->setImage(picture);
            attachment->setBounds({0, 0, std::max(1.0, std::floor(size.width * scale)),
                                   std::max(1.0, std::floor(size.height * scale))});
        }
        addTextMessageContentWithAttachment(attachment);
        return;
    }
    // A preview on disk is preferred; the full file is used only when there is no preview on disk.
    ns::Ref<ns::Image> image;
    if (message->m_isPreviewPicDownloaded && fileExists(message->m_picturePreviewPath))
        image = pictureWithinLimit(message->m_picturePreviewPath);
    else if (message->m_isFileDownloaded && fileExists(message->m_localFilePath))
        image = pictureWithinLimit(message->m_localFilePath);
    // Without a usable picture the body text takes its place, in the same paragraph style as the
    // cells; with an empty body the message adds nothing to the view.
    if (!image) {
        if (!message->m_msgBody.empty()) {
            ns::Dict attributes = defaultAttributes();
            attributes[ns::ParagraphStyleAttributeName] = ns::Value(contextParagraphStyle_);
            appendBlock(message->m_msgBody, attributes);
        }
        return;
    }
    auto cell = ns::make<KLPTIMImageCell>();
    cell->setImage(image);
    cell->messageID = message->m_msgID;
    cell->previewPath = message->m_picturePreviewPath;
    cell->path = message->m_localFilePath;
    cell->isDownloaded = message->m_isFileDownloaded;
    cell->isPreviewDownloaded = message->m_isPreviewPicDownloaded;
    attachment->setAttachmentCell(cell);
    addTextMessageContentWithAttachment(attachment);
}

void KLPTSearchMessageTextView::addFileMessage(const KLMessageAdapter* message)
{
    if (!message)
        return;
    auto cell = ns::make<KLSearchFileCell>();
    cell->messageID = message->m_msgID;
    cell->sessionID = message->sessionID;
    cell->fileName = message->m_fileName;
    cell->realSize = message->m_fileSize;
    cell->filePath = message->m_localFilePath;
    cell->isEnableShare = false;
    addTextMessageContentWithAttachment(attachmentWithCell(cell));
}

void KLPTSearchMessageTextView::addMissCallMessage(const KLMessageAdapter* message)
{
    if (!message)
        return;
    // The call's meeting, from the call history, gives the join address.
    addTextMessageContentWithAttachment(attachmentWithCell(KLChatMsgItemTextView::callRecordCell(*message)));
}

void KLPTSearchMessageTextView::addAudioMessage(const KLMessageAdapter* message)
{
    if (!message)
        return;
    auto cell = ns::make<KLPTIMVoiceCell>();
    cell->isDownloaded = true;
    cell->type = 2;
    cell->messageID = message->m_msgID;
    cell->length = message->m_audioLength;
    cell->path = message->m_localFilePath;
    addTextMessageContentWithAttachment(attachmentWithCell(cell));
}

// --- Code snippets ------------------------------------------------------------------------------

void KLPTSearchMessageTextView::addCodeSnippetMessage(const KLMessageAdapter* message)
{
    if (!message)
        return;
    // There are two outcomes. The full snippet cell needs both the snippet's entry and a rich-text
    // preview that can be read and parsed; if either is missing, a placeholder goes in and a
    // download is asked for.
    KLCodeSnippetUploadDownloadMgr* snippets = KLCodeSnippetUploadDownloadMgr::sharedInstance();
    const std::optional<ns::Dict> dict = snippets->getCodeSnippetFileDict(message->sessionID, message->m_msgID);
    const std::string rtfPath =
        dict ? ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kRTFFilePathKey).toString() : std::string();
    ns::Ref<ns::AttributedString> content;
    if (!rtfPath.empty()) {
        // The limit is 8 << 20 = 8388608 bytes. A preview that cannot be read leaves content null
        // and leads to the placeholder.
        if (const std::optional<std::string> data =
                KLCodeSnippetUploadDownloadMgr::readPackageFile(rtfPath, kMaxSnippetPreviewBytes))
            content = ns::RichText::fromRTF(*data);
    }
    if (dict && content) {
        auto cell = ns::make<KLSearchCodeSnipeCell>();
        cell->fileName = ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kCodeFileNameKey).toString();
        cell->setLanguageName(ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kCodeTypeKey).toString());
        cell->filePath = rtfPath;
        cell->codeFilePath = ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kCodeFilePathKey).toString();
        cell->messageID = message->m_msgID;
        cell->setNeedShowDownloadUI(false);
        // The lines beyond the preview's five; none for five or fewer.
        cell->linesNumber =
            KLChatMsgItemTextView::codeSnippetHiddenLines(ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kTotalLineKey));
        cell->initContent(content);
        addTextMessageContentWithAttachment(attachmentWithCell(cell));
        return;
    }
    // This also runs when the entry exists but its preview could not be used, so building the same
    // message again asks again. The answer tells only whether the download started, and a false
    // one puts the placeholder in its failed state.
    const bool started = snippets->downloadCodeSnippetZipFile(message->sessionID, message->m_msgID);
    auto placeholder = ns::make<KLPTCodeSnippetPlaceholderCell>();
    placeholder->setImage(KXBundleHelper::getImageByName("image_placeholder"));
    placeholder->messageID = message->m_msgID;
    if (!started)
        placeholder->fileStatus = KLPTCodeSnippetPlaceholderCell::kStatusFailed;
    placeholder->setButtonType(0);
    addTextMessageContentWithAttachment(attachmentWithCell(placeholder));
}

// --- Animated images ----------------------------------------------------------------------------

void KLPTSearchMessageTextView::addGiphyMessage(const KLMessageAdapter* message)
{
    if (!message)
        return;
    // A download that could not start stays failed (3), not waiting.
    const ns::Ref<KLPTGiphyData> data =
        KLGiphyInfo::dataForMessage(*message, [this](KLPTGiphyData* d) { updateGiphyCellContent(d); }, true);
    auto header = ns::make<KLPTGiphyHeaderCell>();
    header->giphyData = data;
    // The header holds the data, so the way back is weak; a strong reference here would form a
    // cycle and neither would be freed.
    data->headerCell = ns::weakRef(header.get());
    header->updateTitle();

    auto block = ns::AttributedString::withAttachment(attachmentWithCell(header));
    // The order of the appends is the order on screen: header, picture or placeholder, logo. The
    // results are dereferenced without a test, so a part with nothing to show must be a blank
    // string and not null.
    block->append(*giphyImgAttributedString(header.get(), message->m_msgID));
    block->append(*giphyLogoAttributedString(header.get(), message->m_msgID));
    block->append(*separatorString(defaultAttributes()));
    block->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(contextParagraphStyle_), ns::Range{0, block->length()});
    textStorage().append(*block);
}

void KLPTSearchMessageTextView::updateGiphyCellContent(KLPTGiphyData* data)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!data || data->guid.empty() || data->giphyID.empty() || !messenger)
        return;
    if (const std::optional<ns::Dict> info = messenger->getGiphyInfo(data->giphyID))
        applyGiphyInfo(data, *info);
}

// The first closure decides whether a local file counts as a usable picture, by the same limits as
// elsewhere in this view. The second captures data by reference and is therefore valid only while
// this call runs.
void KLPTSearchMessageTextView::applyGiphyInfo(KLPTGiphyData* data, const ns::Dict& info)
{
    if (!data)
        return;
    KLGiphyInfo::apply(*data, info, [](const std::string& path) { return pictureWithinLimit(path) != nullptr; },
                       [&] { return downloadGiphy(data); });
}

bool KLPTSearchMessageTextView::downloadGiphy(KLPTGiphyData* data)
{
    return KLGiphyMgr::downloadForMessage(data);
}

ns::Ref<ns::AttributedString> KLPTSearchMessageTextView::giphyImgAttributedString(KLPTGiphyHeaderCell* header,
                                                                                  const std::string& msgId)
{
    KLPTGiphyData* data = header ? header->giphyData.get() : nullptr;
    if (!data || msgId.empty())
        return blankAttribuledString();
    // Statuses 3 (failed) and 1 get the placeholder; with any other status the picture attachment
    // is built from the shared data.
    if (data->downloadStatus == 3 || data->downloadStatus == 1)
        return giphyPlaceHolderAttributeString(header, msgId);
    auto attachment = ns::make<KLPTGiphyImgAttachment>(header->giphyData);
    // updateImage has the first try. If the cell still has no image, the code below loads it from
    // imageLocalPath; when that fails as well, the attachment goes in as it is.
    attachment->updateImage();
    // The cell shows the picture only when it decodes within the limits.
    if (auto* cell = dynamic_cast<KLPTGiphyImageCell*>(attachment->attachmentCell().get()); cell && !cell->image()) {
        if (ns::Ref<ns::Image> image = pictureWithinLimit(data->imageLocalPath)) {
            const ns::Size size = image->size();
            // 400 x 400 gives min(1, 0.5, 0.375) = 0.375, so 150 x 150; a small picture is never
            // enlarged. Each side is rounded down but kept at 1 or more.
            const double scale = std::min({1.0, 200.0 / std::max(1.0, size.width), 150.0 / std::max(1.0, size.height)});
            cell->setCellSize({std::max(1.0, std::floor(size.width * scale)), std::max(1.0, std::floor(size.height * scale))});
            cell->initImageCell(image);
        }
    }
    if (auto* wrapper = dynamic_cast<KLPTFileWrapper*>(attachment->fileWrapper().get()))
        wrapper->messageID = msgId;
    data->setImgCell(attachment);
    return framedAttachment(attachment);
}

ns::Ref<ns::AttributedString> KLPTSearchMessageTextView::giphyPlaceHolderAttributeString(KLPTGiphyHeaderCell* header,
                                                                                         const std::string& msgId)
{
    ns::Ref<ns::Image> image = KXBundleHelper::getImageByName("image_placeholder");
    if (!header || !image || msgId.empty())
        return blankAttribuledString();
    auto cell = ns::make<KLPTGiphyImageCell>();
    cell->initImageCell(image);
    cell->messageID = msgId;
    cell->giphyData = header->giphyData;
    return framedAttachment(attachmentWithCell(cell));
}

ns::Ref<ns::AttributedString> KLPTSearchMessageTextView::giphyLogoAttributedString(KLPTGiphyHeaderCell* header,
                                                                                   const std::string& msgId)
{
    ns::Ref<KLPTIMImageCell> cell = header && !msgId.empty() ? KLChatMsgItemTextView::giphyLogoCell(msgId) : nullptr;
    if (!cell || !fileExists(cell->path))
        return blankAttribuledString();
    return ns::AttributedString::withAttachment(attachmentWithCell(cell));
}

// --- Bot cards and app cards ----------------------------------------------------------------------

void KLPTSearchMessageTextView::setWebHookMessage(const KLMessageAdapter* message, const KLChatXMLMessageBody& body)
{
    if (!message || message->m_msgBody.empty())
        return;
    // Only web addresses become links the card can open.
    const KLAppIntegrationBody built = KLAppIntegrationBody::fromXMLBody(body, isWebLink);
    auto cell = ns::make<KLSearchAppIntegrationCell>();
    cell->appType = KLChatMsgItemTextView::appTypeForTemplateID(body.tmpID());
    // Actions, text, links and titles are set only when the card has some; otherwise the cell
    // keeps its own defaults. imageURL differs: it becomes an empty string when absent, and the
    // https test below then fails.
    if (body.actionArray())
        cell->actionArray = *body.actionArray();
    if (built.text->length() > 0)
        cell->body = built.text;
    if (!built.links.empty())
        cell->bodyURLsInfo = built.links;
    if (body.titleArray())
        cell->titleArray = *body.titleArray();
    cell->imageURL = body.imageURL().value_or(std::string());
    cell->jid = message->m_senderID;
    // The title picture only through the checked add-on cache, from https.
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    // Stricter than isWebLink: a link in the card may be http, but a picture address must be
    // https, or no request is made and no picture is set.
    if (chats && ns::str::hasPrefixCaseInsensitive(cell->imageURL, "https://"))
        cell->setImage(chats->requestToGetWebAddonImageWithURL(cell->imageURL, {}, message->m_XMPPGuid, true));
    addTextMessageContentWithAttachment(attachmentWithCell(cell));
}

ns::Ref<ns::AttributedString> KLPTSearchMessageTextView::contentStringFromCommonAppMessage(const KLMessageAdapter* message)
{
    if (!message)
        return nullptr;
    // One card is kept per view, keyed by message and session id, and building the same message
    // again reuses it. Another message replaces it, and drawSideBarsInRect works with whichever
    // card is kept.
    if (!commonAppData_ || commonAppData_->messageID != message->m_msgID ||
        commonAppData_->sessionID != message->sessionID) {
        auto card = ns::make<KLSearchAppData>();
        card->initWithSessionID(message->sessionID, message->m_msgID);
        setCommonAppData(card);
    }
    ns::Ref<ns::AttributedString> text = commonAppData_->contentString();
    if (!text || text->length() == 0)
        return ns::make<ns::AttributedString>();
    text->append(*separatorString(defaultAttributes()));
    return text;
}

// Passing null drops the card, and with it the side bars: drawSideBarsInRect returns at once
// without one.
void KLPTSearchMessageTextView::setCommonAppData(ns::Ref<KLCommonAppData> data)
{
    commonAppData_ = std::move(data);
}

// --- Side bars ----------------------------------------------------------------------------------

void KLPTSearchMessageTextView::drawSideBarsInRect(ns::Rect /*rect*/)
{
    // The rectangle is not used: each redraw walks the whole text, not just the part in need of
    // painting. It relies on drawViewBackgroundInRect having checked that the layout has caught up
    // with the text.
    KLCommonAppData* card = commonAppData_.get();
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!card || !card->hasSplitSideBar() || !layout || !container)
        return;
    const ns::TextStorage& text = textStorage();
    std::vector<ns::Range> runs;
    // Each stretch of text that carries kSubBody with a value becomes one bar. The runs are
    // gathered first and filled from last to first, so where two bars overlap the one earlier in
    // the text lies on top.
    text.enumerateAttribute(KLCommonAppKeys::kSubBody, ns::Range{0, text.length()},
                            [&](const ns::Value& value, ns::Range range, bool&) {
                                if (!value.isNil() && range.location != ns::NotFound && range.length > 0)
                                    runs.push_back(range);
                            });
    const ns::Point origin = textContainerOrigin();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        // The run's first character decides the colour of the whole bar; without one the card's
        // default is used, and without that the bar is left out.
        ns::Ref<ns::Color> colour = text.attributeAt(KLCommonAppKeys::kBarColor, run->location).objectAs<ns::Color>();
        if (!colour)
            colour = card->defaultBarColor;
        if (!colour)
            continue;
        const ns::Rect glyphs = layout->boundingRectForGlyphRange(layout->glyphRangeForCharacterRange(*run), container);
        colour->setFill();
        // A run whose box starts at y 100 and is 40 high, with origin.y 0, gives a bar from 98 to
        // 140: two points are added above and none below. The radius of 2 is half the width of 4,
        // so the ends are round.
        ns::BezierPath::withRoundedRect({origin.x + kIndent, origin.y + glyphs.origin.y - 2, 4, glyphs.size.height + 2},
                                        2, 2)
            ->fill();
    }
}
