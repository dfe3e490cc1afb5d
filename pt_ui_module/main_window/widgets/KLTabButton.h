#pragma once
// KLTabButton: a button for tab-like controls that never shows a badge
// (setBadgeString does nothing). Everything else is KLButton's.

#include "KCommonUI/KLButtons.h"

class KLTabButton : public KLButton {
public:
    explicit KLTabButton(ns::Rect frame = {});

    void setBadgeString(const std::string& badge) override;
};
