/*
 * Sets up a frameless, selectable label and turns matching parts of its text into links. setURL
 * works on a copy of the current attributed text, gives each match the attributes from
 * linkAttributes plus the link itself, and writes the copy back once. Links therefore cover only
 * text that was set before the call.
 */
#include "KCommonUI/KLHyperLinkTextField.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/String.h"

KLHyperLinkTextField::KLHyperLinkTextField(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(true);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
    setAllowsEditingTextAttributes(true);
    setMaximumNumberOfLines(0);
}

void KLHyperLinkTextField::setURL(const std::string& url, const std::string& subString)
{
    if (url.empty() || subString.empty())
        return;
    ns::Ref<ns::AttributedString> current = attributedStringValue();
    if (!current)
        return;
    ns::Ref<ns::AttributedString> text = current->copy();
    const std::string plain = text->string();
    const size_t length = text->length();
    bool linked = false;
    ns::Range searched{0, length};
    for (;;) {
        const ns::Range found = ns::str::rangeOf(plain, subString, ns::str::NoOptions, searched);
        if (found.location == ns::NotFound || found.length == 0)
            break;
        ns::Dict attributes = linkAttributes();
        // Set after linkAttributes, so a link value returned by an override is replaced by url.
        attributes[ns::LinkAttributeName] = ns::Value(url);
        text->addAttributes(attributes, found);
        linked = true;
        // The search resumes behind the match, so matches never overlap and the loop ends: a match
        // at 4 of length 3 in a text of 20 leaves {7, 13}.
        const size_t next = found.location + found.length;
        searched = ns::Range{next, length - next};
    }
    if (linked)
        setAttributedStringValue(text);
}

ns::Dict KLHyperLinkTextField::linkAttributes() const
{
    return {{ns::ForegroundColorAttributeName, ns::Value(ns::Color::deviceRGB(0.28, 0.6, 1.0, 1.0))},
            {ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleSingle)}};
}
