#pragma once
// KLShareNumberView: a screen's number badge, a dark square with the number
// in large white figures; it draws only while two or more screens exist.

#include "ns/View.h"

#include <string>

class KLShareNumberView : public ns::View {
public:
    static constexpr double kFontSize = 100;

    explicit KLShareNumberView(ns::Rect frame = {}) : ns::View(frame) {}

    const std::string& number() const { return number_; }
    void setNumber(std::string number);

    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLShareNumberView"; }
    std::string dumpSummary() const override;

private:
    std::string number_;
};
