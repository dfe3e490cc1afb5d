#pragma once
// KLCommonScrollView: a scroll view in a rounded blue frame (#0E71EB, 1
// point, radius 10, white inside), drawn by its layer at its screen's
// scale. The owner makes it layer-backed. Owned by its superview.

#include "ns/ScrollView.h"

class KLCommonScrollView : public ns::ScrollView {
public:
    explicit KLCommonScrollView(ns::Rect frame = {});

    bool wantsUpdateLayer() const override { return true; }
    void updateLayer() override;
};
