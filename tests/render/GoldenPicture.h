#pragma once
// Compares a rendered picture with a committed golden PNG as a person would
// (Picture::countPerceptualDifferences: antialiasing and edges that move by
// a pixel do not count), allowing one pixel in 4,000 (at least 16) to differ, so
// a picture that loses or moves what it shows fails. With
// CORVANE_UPDATE_GOLDEN=1 the picture is written as the new golden
// instead; look at it before committing it (README: "Golden pictures").

#include "render/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace rendertest {

inline constexpr int kGoldenTolerance = 24;

inline bool updatingGoldens()
{
    const char* update = std::getenv("CORVANE_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

inline ::testing::AssertionResult matchesGolden(const render::Picture& picture, const std::string& goldenPath)
{
    std::string error;
    if (updatingGoldens()) {
        if (!picture.writePNG(goldenPath, &error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    const render::Picture golden = render::Picture::readPNG(goldenPath, &error);
    if (golden.isEmpty())
        return ::testing::AssertionFailure() << error;
    const size_t differing = picture.countPerceptualDifferences(golden, kGoldenTolerance);
    const size_t allowed = std::max<size_t>(16, picture.pixels().size() / 4000);
    if (differing > allowed)
        return ::testing::AssertionFailure() << differing << " pixels differ from " << goldenPath << " (size "
                                             << picture.width() << "x" << picture.height() << " against "
                                             << golden.width() << "x" << golden.height()
                                             << "); CORVANE_UPDATE_GOLDEN=1 writes the new picture";
    return ::testing::AssertionSuccess();
}

} // namespace rendertest
