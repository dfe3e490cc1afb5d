// A received snippet's rich text, of any bytes, through the preview window
// as the message view opens it: it shows only text it could read; its
// ruler is one of the three widths, indexes as many lines as the text has
// line feeds plus one, and draws strictly increasing numbers among them,
// wrapped or not and scrolled anywhere. Input: a flag byte (wrap off, a
// final line end added), two bytes of the line count the message claims (less 10), the scroll
// position (per 255 of the document), then the RTF. Aborts when a check
// fails.
#include "FuzzBytes.h"
#include "FuzzFiles.h"

#include "chats/code_snippet/KLCodePreview.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/code_snippet/KLLineNumberRulerView.h"

#include "KCommonUI/KLCheckButton.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/GraphicsContext.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void previewCheck(bool ok)
{
    if (!ok)
        std::abort();
}

// The ruler's numbers as it draws them now.
void checkRuler(KLCodePreview& preview)
{
    KLLineNumberRulerView* ruler = preview.rulerView();
    KLTextView* text = preview.textView();
    previewCheck(ruler && text);
    const double width = ruler->ruleThickness();
    previewCheck(width == 27 || width == 35 || width == 45);
    const std::u16string& units = text->textStorage().utf16();
    const size_t lines = 1 + size_t(std::count(units.begin(), units.end(), u'\n'));
    previewCheck(ruler->numberOfLines() == lines);
    auto context = ns::GraphicsContext::create(ruler->bounds().size, true);
    ns::GraphicsContext::Scope scope(context);
    ruler->drawRect(ruler->bounds());
    unsigned long last = 0;
    for (const auto& drawn : context->payloadsOf<ns::DrawOp::Text>()) {
        const std::string number = drawn.text->string();
        previewCheck(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos);
        const unsigned long value = std::stoul(number);
        previewCheck(value > last && value <= lines);
        last = value;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 4;
    fuzzbytes::FuzzBytes in(data, std::min(size, kHeader));
    const uint8_t flags = in.byte();
    const int64_t claimed = int64_t(in.pick(65536)) - 10;
    const uint8_t scroll = in.byte();
    std::string rtf(reinterpret_cast<const char*>(data) + std::min(size, kHeader),
                    reinterpret_cast<const char*>(data) + size);
    if (flags & 2)
        rtf.insert(rtf.size() - std::min<size_t>(rtf.size(), 1), "\\par ");
    static const std::string path = fuzzfiles::dataFolder() + "/received._rtf";
    fuzzfiles::writeWholeFile(path, rtf);
    static ns::Ref<ns::Window> chat = ns::make<ns::Window>(ns::Rect(0, 0, 800, 600), ns::WindowStyleMask::Titled);

    KLCodePreviewWnd::showCodePreviewWithRTFPath(path, "received.py", chat.get(), claimed, "s", "m");
    KLCodePreviewWnd* window = KLCodePreviewWnd::existingInstance();
    previewCheck(window);
    KLCodePreview* preview = window->codePreview();
    previewCheck(preview);
    if (!window->isVisible()) {
        previewCheck(preview->textView()->length() == 0);
        return 0;
    }
    previewCheck(preview->textView()->length() > 0 && window->attachedMsgID() == "m");
    window->layoutIfNeeded();
    checkRuler(*preview);
    if (flags & 1) {
        preview->wrapButton()->performClick();
        previewCheck(preview->textView()->frame().size.width == KLCodePreview::kUnwrappedWidth);
    }
    const ns::Rect document = preview->textView()->frame();
    preview->scrollView()->contentView()->scrollToPoint(
        ns::Point(document.size.width * scroll / 255, document.size.height * scroll / 255));
    checkRuler(*preview);
    preview->onDoneBtnClicked();
    previewCheck(!window->isVisible() && preview->textView()->length() == 0);
    if (flags & 1)
        preview->wrapButton()->performClick();
    return 0;
}
