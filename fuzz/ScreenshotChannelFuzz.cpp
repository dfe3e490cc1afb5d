// Feeds arbitrary bytes to what reads the screenshot application's answer:
// once as the stream that arrives on its channel, and once as the picture
// of a well-framed success. A message that is taken holds a known kind and
// token, and a decoded picture stays within the caps.
#include "chats/screenshot/KLScreenshotChannel.h"

#include "ns/Image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkPicture(std::string_view picture)
{
    ns::Ref<ns::Image> image = KLScreenshotChannel::decodePicture(picture);
    if (!image)
        return;
    const ns::Size size = image->size();
    if (size.width <= 0 || size.height <= 0 || size.width > KLScreenshotChannel::kMaxPictureSide ||
        size.height > KLScreenshotChannel::kMaxPictureSide)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view in(reinterpret_cast<const char*>(data), size);
    KLScreenshotChannel::Message message;
    if (KLScreenshotChannel::examine(in, &message) == KLScreenshotChannel::ReadState::Complete) {
        if (message.token.size() != KLScreenshotChannel::kTokenLength ||
            (message.kind != KLScreenshotChannel::kSucceeded && message.kind != KLScreenshotChannel::kFailed))
            std::abort();
        if (message.kind == KLScreenshotChannel::kSucceeded)
            checkPicture(message.picture);
    }
    const std::string token(KLScreenshotChannel::kTokenLength, '0');
    const std::string framed = KLScreenshotChannel::frameSucceeded(token, in);
    const KLScreenshotChannel::ReadState state = KLScreenshotChannel::examine(framed, &message);
    if (!in.empty() && (state != KLScreenshotChannel::ReadState::Complete || message.picture != in))
        std::abort();
    if (state == KLScreenshotChannel::ReadState::Complete)
        checkPicture(message.picture);
    return 0;
}
