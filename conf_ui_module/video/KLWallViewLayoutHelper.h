#pragma once
// KLWallViewLayoutHelper: decides the gallery's grid for a number of videos:
// the rows and columns that make each video as large as possible within the
// gallery's rectangle, the size of one cell (an exact 16:9 multiple) and
// where each cell lies, the last incomplete row centred. All geometry comes
// from the layout manager for the window the owning gallery controller is
// in. Owned by the gallery controller, which calls cleanUp before releasing
// it. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <vector>

class KLConfWallViewController;

// What a grid is computed from: the gallery rectangle, its margins, the gap
// between cells, the largest grid and the smallest cell.
struct KLWallViewGeometry {
    ns::Rect rect;
    double top = 0;
    double bottom = 0;
    double left = 0;
    double right = 0;
    double videoMargin = 0;
    uint32_t maxRows = 0;
    uint32_t maxCols = 0;
    ns::Size minCell;
};

class KLWallViewLayoutHelper : public ns::Object {
public:
    explicit KLWallViewLayoutHelper(KLConfWallViewController* controller) : wallViewController_(controller) {}
    ~KLWallViewLayoutHelper() override;

    // Chooses the grid for `count` videos, keeps it and answers its capacity
    // (rows x cols); 0 videos answer 0 and keep the previous grid. When no
    // grid within the limits holds them all, the largest grid that fits.
    uint32_t calRowsAndCols(uint64_t count);
    // One cell of a rows x cols grid; the zero size when either is 0.
    ns::Size calVideoSize(int32_t rows, int32_t cols) const;
    // The cells of `count` videos on the kept grid in reading order, in the
    // gallery view's flipped coordinates; nil for 0 videos or no grid.
    std::optional<std::vector<ns::Rect>> getRectsForWallViews(uint64_t count) const;
    // Forgets the owner.
    void cleanUp() { wallViewController_ = nullptr; }

    uint32_t rows() const { return rows_; }
    uint32_t cols() const { return cols_; }
    bool isOnControlWindow() const { return isOnControlWindow_; }
    void setIsOnControlWindow(bool onControlWindow) { isOnControlWindow_ = onControlWindow; }
    KLConfWallViewController* wallViewController() const { return wallViewController_; }

    // The geometry the layout manager gives for the owner's window now.
    KLWallViewGeometry geometry() const;

private:
    static ns::Size cellSize(const KLWallViewGeometry& g, int32_t rows, int32_t cols);

    KLConfWallViewController* wallViewController_;
    uint32_t rows_ = 0;
    uint32_t cols_ = 0;
    bool isOnControlWindow_ = false;
};
