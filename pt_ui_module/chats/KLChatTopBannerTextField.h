#pragma once
// KLChatTopBannerTextField: the warning banner's text. Words of the text
// that carry a "url" attribute are links: a click on one opens it through
// the guarded opener, as someone else's message link would open; a click on
// a word whose link is empty, or elsewhere, does nothing more than a label does.

#include "ns/TextField.h"

#include <string>

class KLChatTopBannerTextField : public ns::TextField {
public:
    // The attribute that makes a word a link.
    static constexpr const char* kLinkAttribute = "url";

    explicit KLChatTopBannerTextField(ns::Rect frame = {});

    // The link under a point of the field; empty when there is none.
    std::string linkAtPoint(ns::Point point) const;
    void mouseDown(ns::Event& event) override;
};
