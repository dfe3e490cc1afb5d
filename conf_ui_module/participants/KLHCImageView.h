#pragma once
// KLHCImageView: a state icon of a participant row. Besides its image it
// carries two texts for assistive technology: what the icon is
// (`description`, here imageDescription, read as its value) and the state it shows (`stateLable`,
// spelled as its callers know it, read as its label). Owned by its row.

#include "KCommonUI/KLImageView.h"

#include <optional>
#include <string>

class KLHCImageView : public KLImageView {
public:
    using KLImageView::KLImageView;

    const std::optional<std::string>& imageDescription() const { return description_; }
    void setImageDescription(std::optional<std::string> text) { description_ = std::move(text); }
    const std::optional<std::string>& stateLable() const { return stateLable_; }
    void setStateLable(std::optional<std::string> text) { stateLable_ = std::move(text); }

    std::string accessibilityRoleDescription() const override { return std::string(); }
    std::string accessibilityTitle() const override { return std::string(); }
    ns::Value accessibilityValue() const override { return ns::Value(description_.value_or(std::string())); }
    std::string accessibilityLabel() const override { return stateLable_.value_or(std::string()); }
    std::string className() const override { return "KLHCImageView"; }

private:
    std::optional<std::string> description_;
    std::optional<std::string> stateLable_;
};
