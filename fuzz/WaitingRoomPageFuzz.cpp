// The held participant's waiting-room page over random waiting-room records
// (layout types, titles, descriptions and logo paths of any bytes), topics,
// sign-in prompts and view sizes: every layout leaves the shown subviews
// with finite frames, and, at the sizes a meeting window takes, with no
// negative size and inside the view; a resize keeps that true.
#include "participants/KLSilentModeFrameView.h"

#include "FuzzBytes.h"
#include "LibFuzzerOptions.h"

#include "core/IRnxConfMgrAPI.h"
#include "ns/View.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::string longText(fuzzbytes::FuzzBytes& in)
{
    std::string text = in.text();
    // Now and then a text far longer than a line.
    const uint32_t repeat = (in.byte() & 7) == 0 ? in.pick(40) : 0;
    std::string out = text;
    for (uint32_t i = 0; i < repeat; ++i)
        out += text;
    return out;
}

void checkFrames(KLSilentModeFrameView& page, bool roomy)
{
    const ns::Rect bounds = page.bounds();
    for (const auto& sub : page.subviews()) {
        if (sub->isHidden())
            continue;
        const ns::Rect f = sub->frame();
        check(std::isfinite(f.origin.x) && std::isfinite(f.origin.y) && std::isfinite(f.size.width) &&
              std::isfinite(f.size.height));
        if (!roomy)
            continue;
        check(f.size.width >= 0 && f.size.height >= 0);
        check(f.origin.x >= -0.5 && f.origin.y >= -0.5);
        check(ns::maxX(f) <= bounds.size.width + 0.5 && ns::maxY(f) <= bounds.size.height + 0.5);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // The meeting window's sizes, or any size for finite frames only.
    const bool roomy = (in.byte() & 3) != 0;
    const auto pickSize = [&]() {
        return roomy ? ns::Size(700 + in.pick(1300), 600 + in.pick(800)) : ns::Size(in.pick(3000), in.pick(3000));
    };
    auto page = ns::make<KLSilentModeFrameView>(ns::Rect(ns::Point(), pickSize()));
    page->initWithFrame();
    page->setHidden(false);
    RnxWaitingRoomInfo record;
    const uint8_t type = in.byte();
    record.layoutType = type < 200 ? int32_t(type % 3) : int32_t(in.pick(70000)) - 35000;
    record.title = longText(in);
    record.description = longText(in);
    record.logoPath = in.text();
    const bool withRecord = (in.byte() & 7) != 0;
    const std::string topic = longText(in);
    const bool prompt = (in.byte() & 1) != 0;
    page->showWaitingRoom(withRecord ? &record : nullptr, topic, prompt);
    checkFrames(*page, roomy);
    if ((in.byte() & 1) != 0)
        page->verifyMyGuestRoleResult((in.byte() & 1) != 0);
    page->setFrameSize(pickSize());
    checkFrames(*page, roomy);
    page->cleanUp();
    return 0;
}
