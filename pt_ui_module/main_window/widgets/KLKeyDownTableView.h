#pragma once
// KLKeyDownTableView: a table whose owner may take key presses before the
// table's own handling (interceptKeyDownBlock answers true to take one).
// Owned by its superview; main thread only.

#include "ns/TableView.h"

#include <functional>

class KLKeyDownTableView : public ns::TableView {
public:
    using InterceptKeyDownBlock = std::function<bool(ns::Event& event)>;

    explicit KLKeyDownTableView(ns::Rect frame = {});
    ~KLKeyDownTableView() override;

    void setInterceptKeyDownBlock(InterceptKeyDownBlock block) { interceptKeyDownBlock_ = std::move(block); }
    bool hasInterceptKeyDownBlock() const { return static_cast<bool>(interceptKeyDownBlock_); }

    void keyDown(ns::Event& event) override;
    // Drops the handler and clears the delegate, data source and actions.
    void cleanUp();

private:
    InterceptKeyDownBlock interceptKeyDownBlock_;
};
