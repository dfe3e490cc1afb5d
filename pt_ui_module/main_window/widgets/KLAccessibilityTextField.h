#pragma once
// KLAccessibilityTextField: a text field whose accessibility answers are
// set from outside: a label, a role description, a frame, and whether
// assistive technology sees it at all. Its cell (KLAccessibilityTextFieldCell)
// gives the answers; an empty label or a zero frame falls back to the
// usual one. Owned by its superview; main thread only.

#include "ns/TextField.h"

#include <string>

class KLAccessibilityTextField : public ns::TextField {
public:
    explicit KLAccessibilityTextField(ns::Rect frame = {});
    ~KLAccessibilityTextField() override;

    bool accessibilityVisible() const { return accessibilityVisible_; }
    void setAccessibilityVisible(bool visible) { accessibilityVisible_ = visible; }
    ns::Rect theAccessibilityFrame() const { return theAccessibilityFrame_; }
    void setTheAccessibilityFrame(ns::Rect frame) { theAccessibilityFrame_ = frame; }
    const std::string& theAccessibilityLabel() const { return theAccessibilityLabel_; }
    void setTheAccessibilityLabel(std::string label) { theAccessibilityLabel_ = std::move(label); }
    const std::string& theAccessibilityRoleDescription() const { return theAccessibilityRoleDescription_; }
    void setTheAccessibilityRoleDescription(std::string text) { theAccessibilityRoleDescription_ = std::move(text); }
    // Only kept.
    const std::string& theAccessibilityHelp() const { return theAccessibilityHelp_; }
    void setTheAccessibilityHelp(std::string help) { theAccessibilityHelp_ = std::move(help); }

    // Asked of the cell.
    bool accessibilityIsIgnored() const;
    bool isAccessibilityElement() const override;
    std::string accessibilityLabel() const override;
    std::string accessibilityRoleDescription() const override;
    // theAccessibilityFrame unless it is the zero rect.
    ns::Rect accessibilityFrame() const override;

    // Drops the label, help and role description.
    void cleanUp();

private:
    bool accessibilityVisible_ = true;
    ns::Rect theAccessibilityFrame_;
    std::string theAccessibilityLabel_;
    std::string theAccessibilityRoleDescription_;
    std::string theAccessibilityHelp_;
};
