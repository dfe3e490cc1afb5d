/*
 * Reads loosely typed image records into typed fields and decides which picture a message shows
 * and with which download status. The three helpers turn a missing or mistyped value into 0 or an
 * empty string, so the code after them needs no type checks. apply picks the picture from a record
 * and may start a download; dataForMessage lets its caller fill the data, then settles the final
 * status by whether a picture path was set.
 */
#include "chats/message_view/KLGiphyInfo.h"

#include "im_bridge/KLMessageAdapter.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KXBundleHelper.h"

#include <cmath>

namespace {

int64_t sizeValue(const ns::Dict& info, const char* key)
{
    const ns::Value& value = ns::valueFor(info, key);
    if (!value.isNumber())
        return 0;
    const double number = value.toDouble();
    // The upper bound stays below the int64_t maximum of about 9.22e18, since casting a larger
    // double is undefined; NaN and infinity give 0 too. Fractions are cut off, so 1536.7 becomes
    // 1536.
    return std::isfinite(number) && number > 0 && number < 9.0e18 ? int64_t(number) : 0;
}

std::string textValue(const ns::Dict& info, const char* key)
{
    const ns::Value& value = ns::valueFor(info, key);
    return value.isString() ? value.stringValue() : std::string();
}

// A byte count as the record's unsigned number, exact over the whole
// unsigned range; anything else (no number, none above 0) is 0.
uint64_t byteCount(const ns::Dict& info, const char* key)
{
    const ns::Value& value = ns::valueFor(info, key);
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (!value.isNumber() || !(value.toDouble() > 0))
        return 0;
    // Taken from the value itself and not from the double, which rounds above 2^53:
    // 9007199254740993 would become 9007199254740992.
    return value.toUInt64();
}

} // namespace

KLGiphyInfo::KLGiphyInfo(const ns::Dict& info)
    : gifID_(textValue(info, "_id")), url_(textValue(info, "_url")), localPath_(textValue(info, "_localPath")),
      size_(byteCount(info, "_pcSize"))
{
}

void KLGiphyInfo::apply(KLPTGiphyData& data, const ns::Dict& info, const std::function<bool(const std::string&)>& isPicture,
                        const std::function<bool()>& startDownload)
{
    const std::string tag = textValue(info, "_tag");
    data.setGiphyString(tag.empty() ? "Giphy" : tag);
    const std::string big = textValue(info, "_bigLocalPath");
    const std::string small = textValue(info, "_localPath");
    // A missing key reaches isPicture as an empty path, so the callback must answer false for
    // that.
    if (isPicture(big)) {
        data.imageLocalPath = big;
        data.setGiphyUrl(textValue(info, "_webUrl"));
        data.setSize(sizeValue(info, "_bigPcSize"));
        data.downloadStatus = 2;
    } else if (isPicture(small)) {
        data.imageLocalPath = small;
        data.setGiphyUrl(textValue(info, "_webUrl"));
        data.setSize(sizeValue(info, "_pcSize"));
        data.downloadStatus = 2;
        // The result is ignored on purpose of the status: the small picture is already on show, so
        // a download that cannot start leaves status 2.
        startDownload();
    } else {
        data.setSize(sizeValue(info, "_bigPcSize"));
        // A started download leaves the status untouched here; only a refused one is marked.
        if (!startDownload())
            data.downloadStatus = 3;
    }
}

ns::Ref<KLPTGiphyData> KLGiphyInfo::dataForMessage(const KLMessageAdapter& message,
                                                   const std::function<void(KLPTGiphyData*)>& fill, bool keepFailed)
{
    auto data = ns::make<KLPTGiphyData>();
    data->guid = message.m_msgID;
    data->giphyID = message.m_giphyID;
    data->msgSessionID = message.sessionID;
    if (!data->giphyID.empty())
        fill(data.get());
    // The path outranks the status: whatever fill left there, a picture path means 2. The test
    // must come before the placeholder is assigned, or the placeholder would count as a picture.
    if (!data->imageLocalPath.empty()) {
        data->downloadStatus = 2;
    } else {
        data->imageLocalPath = KXBundleHelper::resBundlePathForResource("image_placeholder", "png");
        // With status 3 from fill, keepFailed true leaves 3 and keepFailed false turns it into 1.
        // Any other status becomes 1 either way.
        if (!keepFailed || data->downloadStatus != 3)
            data->downloadStatus = 1;
    }
    return data;
}
