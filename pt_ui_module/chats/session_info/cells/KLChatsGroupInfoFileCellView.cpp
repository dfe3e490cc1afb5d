/*
 * Applies the panel's look to the shared file row: updateUI sets only button corners and fonts,
 * and cellWidth replaces a width that is too small to use.
 */
#include "chats/session_info/cells/KLChatsGroupInfoFileCellView.h"

#include "ca/Layer.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/TextField.h"

namespace {
constexpr double kButtonRadius = 7;
} // namespace

KLChatsGroupInfoFileCellView::KLChatsGroupInfoFileCellView() = default;

KLChatsGroupInfoFileCellView::~KLChatsGroupInfoFileCellView() = default;

double KLChatsGroupInfoFileCellView::cellWidth() const
{
    const double width = bounds().size.width;
    // A width of 100 gives 272, while 101 stays 101.
    return width > 100 ? width : kNarrowWidth;
}

void KLChatsGroupInfoFileCellView::updateUI()
{
    for (ns::Button* button : {moreButton.get(), shareButton.get(), downloadButton.get(), openButton.get()}) {
        if (!button)
            continue;
        // Corners are set on the layer, so the button is asked for one first.
        button->setWantsLayer(true);
        if (ca::Layer* layer = button->layer())
            layer->setCornerRadius(kButtonRadius);
    }
    if (cancelButton)
        cancelButton->setFont(ns::Font::systemFont(11));
    if (fileName)
        fileName->setFont(ns::Font::boldSystemFont(12));
}
