#pragma once
// Compares a rendered picture with a committed golden PNG, pixel by pixel
// within a tolerance (antialiasing and text rasterising may move a few
// levels). CORVANE_UPDATE_GOLDEN=1 writes the picture as the new golden
// instead; look at it before committing it.

#include "render/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace rendertest {

inline constexpr int kGoldenTolerance = 24;

inline ::testing::AssertionResult matchesGolden(const render::Picture& picture, const std::string& goldenPath)
{
    if (const char* update = std::getenv("CORVANE_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::string error;
        if (!picture.writePNG(goldenPath, &error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    std::string error;
    const render::Picture golden = render::Picture::readPNG(goldenPath, &error);
    if (golden.isEmpty())
        return ::testing::AssertionFailure() << error;
    const size_t differing = picture.countDifferences(golden, kGoldenTolerance);
    // A handful of edge pixels may fall either side of the tolerance.
    const size_t allowed = picture.pixels().size() / 1000;
    if (differing > allowed)
        return ::testing::AssertionFailure() << differing << " pixels differ from " << goldenPath << " (size "
                                             << picture.width() << "x" << picture.height() << " against "
                                             << golden.width() << "x" << golden.height() << ")";
    return ::testing::AssertionSuccess();
}

} // namespace rendertest
