/*
 * Works out a grid by trying each column count and keeping the one with the widest cells, then
 * turns it into cell rectangles. calRowsAndCols must run first: it stores rows_ and cols_, which
 * getRectsForWallViews reads. Both fetch the geometry anew, so after a resize the grid has to be
 * chosen again or the old rows and columns are laid out in the new rectangle.
 */
#include "video/KLWallViewLayoutHelper.h"

#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KLConfWallViewController.h"

#include <algorithm>
#include <cmath>

KLWallViewLayoutHelper::~KLWallViewLayoutHelper()
{
    cleanUp();
}

KLWallViewGeometry KLWallViewLayoutHelper::geometry() const
{
    KLWallViewGeometry g;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!layout)
        return g;
    ns::Window* window = wallViewController_ ? wallViewController_->getCurrentWindow() : nullptr;
    g.rect = layout->getWallViewResizingRect(window);
    const KXConfLayoutMargins topBottom = layout->getWallViewResizingTopBottomMargin(window);
    const KXConfLayoutMargins leftRight = KXConfLayoutMgr::getWallViewLeftRightMargin();
    g.top = topBottom.first;
    g.bottom = topBottom.second;
    g.left = leftRight.first;
    g.right = leftRight.second;
    g.videoMargin = KXConfLayoutMgr::getWallViewVideoMargin();
    g.maxRows = uint32_t(layout->getWallViewMaxRows());
    g.maxCols = uint32_t(layout->getWallViewMaxCols());
    g.minCell = layout->getWallViewMinSingleVideoSize(window);
    return g;
}

ns::Size KLWallViewLayoutHelper::cellSize(const KLWallViewGeometry& g, int32_t rows, int32_t cols)
{
    if (rows == 0 || cols == 0)
        return {};
    // A row of n cells has n + 1 gaps, the outer ones included. For 2 x 2 in 1000 x 600 with a gap
    // of 10 and no other margins, iw is 970 and ih 570. Since 2 * 970 * 9 = 17460 is at most 2 *
    // 570 * 16 = 18240, the width decides: 970 / 2 / 16 gives 30 in whole numbers, so a cell is
    // 480 x 270.
    const int32_t iw = int32_t(g.rect.size.width - g.left - g.right - (cols + 1) * g.videoMargin);
    const int32_t ih = int32_t(g.rect.size.height - g.top - g.bottom - (rows + 1) * g.videoMargin);
    // Limited by the width when the width's 16:9 share is the smaller one.
    const int32_t k = rows * iw * 9 <= cols * ih * 16 ? (iw / cols) / 16 : (ih / rows) / 9;
    // A gallery smaller than its margins has no room: no negative cells.
    const double unit = std::max(0, k);
    return ns::Size(16 * unit, 9 * unit);
}

ns::Size KLWallViewLayoutHelper::calVideoSize(int32_t rows, int32_t cols) const
{
    return cellSize(geometry(), rows, cols);
}

uint32_t KLWallViewLayoutHelper::calRowsAndCols(uint64_t count)
{
    if (count == 0)
        return 0;
    const KLWallViewGeometry g = geometry();
    const double aw = g.rect.size.width - (g.left + g.right);
    const double ah = g.rect.size.height - (g.top + g.bottom);
    // n cells need n * min + (n + 1) * gap, solved here for n. With 1000 available, a gap of 10
    // and a minimum width of 160, 990 / 170 gives 5 columns.
    const long colsFit = long((aw - g.videoMargin) / (g.minCell.width + g.videoMargin));
    const long rowsFit = long((ah - g.videoMargin) / (g.minCell.height + g.videoMargin));
    // A negative fit compares as a very large count and leaves the largest
    // grid's value.
    uint32_t maxCols = std::min(g.maxCols, uint32_t(colsFit));
    uint32_t maxRows = std::min(g.maxRows, uint32_t(rowsFit));
    maxCols = std::max(maxCols, 1u);
    maxRows = std::max(maxRows, 1u);

    double best = 0;
    // Five videos in 1000 x 600 with a gap of 10, limits permitting: 2 columns need 3 rows and
    // give cells 320 wide, 3 columns need 2 rows and give 320 too, and the others are narrower.
    // The tie keeps 3 rows x 2 columns, and the answer is 6.
    for (uint32_t c = 1; c <= maxCols; ++c) {
        const uint64_t r = count / c + (count % c != 0 ? 1 : 0);
        if (r > maxRows)
            continue;
        const double w = cellSize(g, int32_t(r), int32_t(c)).width;
        // Ties keep the grid with fewer columns.
        if (w > best) {
            best = w;
            rows_ = uint32_t(r);
            cols_ = c;
        }
    }
    // Reached when no allowed grid holds the count or the cells have no size. Limits of 5 x 5 with
    // 30 videos answer 25, so the capacity can be below the count.
    if (best == 0) {
        rows_ = maxRows;
        cols_ = maxCols;
    }
    return rows_ * cols_;
}

std::optional<std::vector<ns::Rect>> KLWallViewLayoutHelper::getRectsForWallViews(uint64_t count) const
{
    // The count is not cut to the capacity: cells beyond it continue in rows below the grid.
    if (count == 0 || rows_ == 0 || cols_ == 0)
        return std::nullopt;
    const KLWallViewGeometry g = geometry();
    const ns::Size cell = cellSize(g, int32_t(rows_), int32_t(cols_));
    const double m = g.videoMargin;
    const double innerWidth = g.rect.size.width - g.left - g.right;
    const auto rowWidth = [&](uint64_t videos) {
        return std::trunc(double(videos) * cell.width + double(videos + 1) * m + 0.5);
    };
    const double x0 = std::trunc((innerWidth - rowWidth(cols_)) / 2);
    const double gridHeight = std::trunc(rows_ * cell.height + (rows_ + 1) * m + 0.5);
    // y0 already contains the top margin, whereas x0 leaves out the left one, which is added for
    // each cell below.
    const double y0 = std::trunc((g.rect.size.height - g.top - g.bottom - gridHeight) / 2) + g.top;

    std::vector<ns::Rect> rects;
    rects.reserve(size_t(count));
    // Five videos on 3 x 2 leave 5 - 4 = 1 for the last row. With cells 320 wide and a gap of 10
    // in a width of 1000, that row is 340 wide and starts at 330, so its cell runs from 340 to
    // 660.
    const uint64_t lastRow = rows_ - 1;
    const uint64_t lastRowStart = lastRow * cols_;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t row = i / cols_;
        const uint64_t col = i % cols_;
        double x = x0;
        // An incomplete last row is centred on its own, from the second row on.
        if (row >= 1 && row == lastRow && count - lastRowStart < cols_)
            x = std::trunc((innerWidth - rowWidth(count - lastRowStart)) / 2);
        rects.emplace_back(double(col) * cell.width + double(col + 1) * m + x + g.left,
                           double(row) * cell.height + double(row + 1) * m + y0, cell.width, cell.height);
    }
    return rects;
}
