#pragma once
// KLFileNameTextField: the snippet's file-name field. After every change
// the user makes it keeps only ASCII letters, digits, "_" and spaces, so the
// name is safe to use as a file name. Owned by its superview; main thread
// only.

#include "KCommonUI/KLTextField.h"

#include <string>
#include <string_view>

class KLFileNameTextField : public KLTextField {
public:
    // The characters a file name keeps.
    static constexpr std::string_view kAllowedCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890_ ";

    explicit KLFileNameTextField(ns::Rect frame = {}) : KLTextField(frame) {}

    // The text without the characters a file name does not keep.
    static std::string filteredName(std::string_view text);

    void textDidChange(const ns::Notification& notification) override;
    std::string className() const override { return "KLFileNameTextField"; }
};
