#pragma once
// KLHyperLinkTextField: a wrapping label whose text can carry links. It is
// selectable and keeps its text attributes, so a click on a linked word
// reaches the field editor, which opens the link; the rest of the text is
// plain and selectable. Owned by its superview; main thread only.

#include "ns/TextField.h"
#include "ns/Value.h"

#include <string>

class KLHyperLinkTextField : public ns::TextField {
public:
    explicit KLHyperLinkTextField(ns::Rect frame = {});

    // Every occurrence of subString in the current text becomes a link to
    // url, underlined in the link colour. Nothing for an empty url or
    // substring, or when the text holds no occurrence.
    void setURL(const std::string& url, const std::string& subString);

    std::string className() const override { return "KLHyperLinkTextField"; }

protected:
    // The attributes a linked word gets besides its link: the link colour
    // and a single underline.
    virtual ns::Dict linkAttributes() const;
};
