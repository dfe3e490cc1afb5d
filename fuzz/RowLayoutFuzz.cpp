// The participants row's layout over random widths, visibilities and
// texts: whatever is shown, no placed view gets a negative width, the state
// icons and buttons placed never overlap each other or the name, and the
// name and role texts, however malformed, never break the row.
#include "participants/KLHCImageView.h"
#include "participants/KLHCTableItemView.h"

#include "FuzzBytes.h"
#include "LibFuzzerOptions.h"

#include "ns/Image.h"
#include "ns/TextField.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

using Row = KLHCTableItemView;

// Walked twice in the same order, first to set the views up and then to collect their spans. The
// avatar and the tip area are not listed, so they are not tested for overlap.
constexpr int kPlaced[] = {Row::kTagRecord, Row::kTagAudio,    Row::kTagVideo,  Row::kTagHand,       Row::kTagCaption,
                           Row::kTagShare,  Row::kTagLanguage, Row::kTagMute,   Row::kTagAdmit,      Row::kTagRemove,
                           Row::kTagRename, Row::kTagMore,     Row::kTagPromote, Row::kTagHandButton, Row::kTagChat,
                           Row::kTagAllowTalk, Row::kTagLinkedIn};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const double width = in.pick(700);
    auto row = ns::make<Row>(ns::Rect(0, 0, width, 40));
    row->initSubviews();
    row->nameTextField()->setStringValue(in.text());
    row->subviewWithTag(Row::kTagAvatar)->setHidden((in.byte() & 1) != 0);
    row->subviewWithTag(Row::kTagTipArea)->setHidden((in.byte() & 1) != 0);
    for (int tag : kPlaced) {
        // Bit 0 shows the view and bit 1 gives it an image, independently: 3 is a shown icon with
        // a picture, 1 a shown icon without one, 2 a hidden icon that still has one.
        const uint8_t how = in.byte();
        // Views that are not image views skip this and use only the show bit.
        if (KLHCImageView* icon = row->imageViewWithTag(tag))
            icon->setImage((how & 2) ? ns::make<ns::Image>(ns::Size(1 + in.pick(30), 1 + in.pick(30)))
                                     : ns::Ref<ns::Image>());
        if (how & 1)
            row->showViewWithTag(tag);
        else
            row->hideViewWithTag(tag);
    }
    // Laid out once, after the texts, images and visibilities are all set, so the checks below
    // read the final frames.
    row->layoutUI();

    struct Span {
        double left;
        double right;
    };
    std::vector<Span> spans;
    for (int tag : kPlaced) {
        ns::View* view = row->subviewWithTag(tag);
        // Tested before the skip below, so hidden views and icons without an image must also keep
        // a width of zero or more.
        check(view && view->frame().size.width >= 0);
        auto* icon = dynamic_cast<KLHCImageView*>(view);
        // An icon without an image counts as not placed even when shown; a button counts whenever
        // it is not hidden.
        if (view->isHidden() || (icon && !icon->image()))
            continue;
        spans.push_back({view->frame().origin.x, ns::maxX(view->frame())});
    }
    ns::TextField* name = row->nameTextField();
    check(name->frame().size.width >= 0);
    // A name squeezed to zero width takes no room, so it cannot overlap anything.
    if (name->frame().size.width > 0)
        spans.push_back({name->frame().origin.x, ns::maxX(name->frame())});
    // Each pair must lie side by side, in either order. The tolerance lets rounding pass: 10 to 30
    // beside 30 to 50 holds, 10 to 30 with 29 to 50 traps.
    for (size_t i = 0; i < spans.size(); ++i)
        for (size_t j = i + 1; j < spans.size(); ++j)
            check(spans[i].right <= spans[j].left + 1e-3 || spans[j].right <= spans[i].left + 1e-3);
    return 0;
}
