#pragma once
// KLAlternateHostTextView: the token field of alternative hosts. Each host
// is a KLAlternateHostCell attachment; text typed between them is kept as
// typed. It paints its own selection: a selected token turns blue while the
// field is active (grey while its window is not key) and selected text gets
// a light background, instead of the system highlight. An empty field shows
// an example in grey. Its value (for assistive technology and the scenario
// checks) is the tokens' labels, in order. Main thread only.

#include "ns/TextView.h"

#include <string>
#include <vector>

class KLAlternateHostCell;

inline constexpr const char kLNScheduleInputAlternateHostExample[] = "LN_Schedule_Input_Alternate_Host_Example_18144";

class KLAlternateHostTextView : public ns::TextView {
public:
    explicit KLAlternateHostTextView(ns::Rect frame = {});
    ~KLAlternateHostTextView() override;

    // --- Painting the selection -------------------------------------------------------
    // Removes the temporary background everywhere; every token gets style 1
    // (window not key) when state is YES, else 0.
    void removeTemporaryInfoAtState(bool state);
    // Paints the ranges: tokens by key and first-responder state, other
    // characters with a temporary background.
    void updateSelectedRanges(const std::vector<ns::Range>& ranges, bool isKeyWindow, bool isFirstResponder);
    void setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                           bool stillSelecting) override;
    using ns::TextView::setSelectedRanges;
    bool resignFirstResponder() override;
    void windowBecomeKey(const ns::Notification& notification);
    void windowResignKey(const ns::Notification& notification);

    // --- Drawing and the window ----------------------------------------------------------
    // The example text, made on first need.
    const ns::Ref<ns::AttributedString>& placeHolderString();
    void drawRect(ns::Rect dirtyRect) override;
    void viewDidMoveToWindow() override;

    // The token cells, in text order.
    std::vector<KLAlternateHostCell*> hostCells() const;
    ns::Value accessibilityValue() const override;
    std::string dumpSummary() const override;
    std::string className() const override { return "KLAlternateHostTextView"; }

private:
    KLAlternateHostCell* cellAtIndex(size_t index) const;

    ns::Ref<ns::AttributedString> placeHolderString_;
    ns::Window* observedWindow_ = nullptr;
};
