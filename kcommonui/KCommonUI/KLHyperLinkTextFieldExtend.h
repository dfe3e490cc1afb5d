#pragma once
// KLHyperLinkTextFieldExtend: a link field whose linked words can act inside
// the application rather than open an address. Its owner chooses how links
// look (linkTextAttributes) and marks a part of the text with setURL; a
// click on a part marked with kResponseActionURL sends the field's own
// action, any other link opens as usual. Owned by its superview; main thread.

#include "KCommonUI/KLHyperLinkTextField.h"

class KLHyperLinkTextFieldExtend : public KLHyperLinkTextField {
public:
    // The link value whose click sends the field's action.
    static constexpr const char* kResponseActionURL = "isResponseAction";

    explicit KLHyperLinkTextFieldExtend(ns::Rect frame = {});

    // The attributes linked words get besides the link; empty keeps the
    // framework's link colour and underline.
    void setLinkTextAttributes(ns::Dict attributes) { linkTextAttributes_ = std::move(attributes); }
    const ns::Dict& linkTextAttributes() const { return linkTextAttributes_; }
    // Whether a linked word is underlined only while the pointer is on it
    // (NO: the attributes decide alone).
    void setUnderlineOnHover(bool on) { underlineOnHover_ = on; }
    bool underlineOnHover() const { return underlineOnHover_; }

    bool textViewClickedOnLink(ns::TextView* textView, const ns::Value& link, size_t charIndex) override;
    std::string className() const override { return "KLHyperLinkTextFieldExtend"; }

protected:
    ns::Dict linkAttributes() const override;

private:
    ns::Dict linkTextAttributes_;
    bool underlineOnHover_ = false;
};
