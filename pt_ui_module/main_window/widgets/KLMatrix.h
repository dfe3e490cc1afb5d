#pragma once
// KLMatrix: a matrix whose owner may take key presses before the matrix's
// own key handling (interceptKeyDownBlock answers true to take one).
// Owned by its superview; main thread only.

#include "ns/Matrix.h"

#include <functional>

class KLMatrix : public ns::Matrix {
public:
    using InterceptKeyDownBlock = std::function<bool(ns::Event& event)>;

    explicit KLMatrix(ns::Rect frame = {}, ns::MatrixMode mode = ns::MatrixMode::Radio, CellFactory factory = {},
                      size_t rows = 0, size_t columns = 0);
    ~KLMatrix() override;

    void setInterceptKeyDownBlock(InterceptKeyDownBlock block) { interceptKeyDownBlock_ = std::move(block); }
    bool hasInterceptKeyDownBlock() const { return static_cast<bool>(interceptKeyDownBlock_); }

    void keyDown(ns::Event& event) override;
    // Drops the handler and clears the target and action (closure included).
    void cleanUp();

private:
    InterceptKeyDownBlock interceptKeyDownBlock_;
};
