// Where a file thumbnail draws its image: the four cases of an image
// against the square outline, as the file rows use it.
#include "search/KLFileImageView.h"

#include <gtest/gtest.h>

namespace ptuitest {
namespace {

TEST(FileImageViewTest, TheImageFillsCropsOrCentresInTheOutline)
{
    struct Case {
        const char* name;
        ns::Size image;
        ns::Rect source;
        ns::Rect dest;
    };
    const ns::Rect square(0, 0, 42, 42);
    const Case cases[] = {
        // Both sides at least the outline: a centred square of the image fills it.
        {"wide photo", {400, 300}, {50, 0, 300, 300}, square},
        {"tall photo", {300, 400}, {0, 50, 300, 300}, square},
        // One side short: that side at its own size, centred; the other cropped.
        {"strip", {100, 20}, {29, 0, 42, 20}, {0, 11, 42, 20}},
        {"column", {20, 100}, {0, 29, 20, 42}, {11, 0, 20, 42}},
        // Smaller on both sides: natural size, centred.
        {"icon", {10, 10}, {0, 0, 10, 10}, {16, 16, 10, 10}},
    };
    for (const Case& c : cases) {
        const KLFileImageView::Placement p = KLFileImageView::placementForImageSize(c.image, square);
        EXPECT_EQ(p.source, c.source) << c.name;
        EXPECT_EQ(p.dest, c.dest) << c.name;
    }
    // An inset outline keeps its origin.
    const KLFileImageView::Placement inset = KLFileImageView::placementForImageSize({10, 10}, {2, 3, 40, 40});
    EXPECT_EQ(inset.dest, ns::Rect(17, 18, 10, 10));
}

} // namespace
} // namespace ptuitest
