// Gives the search view's animated-image block information of random
// shapes: each of its keys holding text, a number, a list, a flag or
// nothing, and the download starting or not. Whatever the information:
// the title is never empty; the size is never negative; the image is one
// of the two local paths given as text, and then a picture that decoded;
// the status says downloaded (2) only with that image, failed (3) only
// when the download did not start; the block's parts are built without
// a crash.
#include "search/KLPTSearchMessageTextView.h"

#include "FuzzBytes.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

class FuzzSearchTextView : public KLPTSearchMessageTextView {
public:
    using KLPTSearchMessageTextView::KLPTSearchMessageTextView;
    bool startsDownload = false;
    bool downloadGiphy(KLPTGiphyData* /*data*/) override { return startsDownload; }
};

ns::Value randomValue(fuzzbytes::FuzzBytes& in)
{
    switch (in.pick(6)) {
    case 0: return ns::Value(in.text());
    case 1: return ns::Value(int64_t(int8_t(in.byte())) * 1000003);
    case 2: return ns::Value(double(int8_t(in.byte())) / 3.0);
    case 3: return ns::Value(ns::Array{ns::Value(in.text())});
    case 4: return ns::Value(bool(in.byte() & 1));
    default: return ns::Value();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const char* const kKeys[] = {"_tag",   "_bigLocalPath", "_localPath", "_webUrl",
                                        "_pcSize", "_bigPcSize",   "_url",       "_bigUrl"};
    ns::Dict info;
    for (const char* key : kKeys) {
        if (in.byte() & 1)
            info[key] = randomValue(in);
    }
    auto view = ns::make<FuzzSearchTextView>(ns::Rect{0, 0, 513, 32});
    view->startsDownload = in.byte() & 1;
    auto data_ = ns::make<KLPTGiphyData>();
    data_->guid = "m";
    data_->giphyID = "g";
    view->applyGiphyInfo(data_.get(), info);

    check(!data_->giphyString().empty());
    check(data_->size() >= 0);
    auto text = [&](const char* key) {
        const ns::Value& value = ns::valueFor(info, key);
        return value.isString() ? value.stringValue() : std::string();
    };
    const std::string& image = data_->imageLocalPath;
    if (!image.empty()) {
        check(image == text("_bigLocalPath") || image == text("_localPath"));
        check(KLPTSearchMessageTextView::pictureWithinLimit(image) != nullptr);
        check(data_->downloadStatus == 2);
    } else {
        check(data_->downloadStatus == (view->startsDownload ? 0 : 3));
    }

    auto header = ns::make<KLPTGiphyHeaderCell>();
    header->giphyData = data_;
    check(view->giphyImgAttributedString(header.get(), "m") != nullptr);
    check(view->giphyImgAttributedString(nullptr, "m")->length() == 2);
    check(view->giphyLogoAttributedString(header.get(), "")->length() == 2);
    return 0;
}
