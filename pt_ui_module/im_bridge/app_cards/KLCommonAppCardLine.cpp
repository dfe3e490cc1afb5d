/*
 * Flattens an attributed card into one line by walking its UTF-16 units. Separators become visible
 * marks, attachment characters are looked up in the attributes and described by cell class, and
 * the plain text between them is converted in whole runs.
 */
#include "im_bridge/app_cards/KLCommonAppCardLine.h"

#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"
#include "im_bridge/app_cards/KLPTCommonAppImageCell.h"
#include "im_bridge/app_cards/KLPTCommonAppNameCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "ns/AttributedString.h"
#include "ns/String.h"

namespace {

// A cell as the row shows it.
std::string cellText(const ns::TextAttachmentCell* cell)
{
    // The first matching class wins, so a cell class derived from another one listed here must be
    // tested before its base. A null cell fails every cast and ends as {?}.
    if (auto* button = dynamic_cast<const KLPTCommonAppButtonCell*>(cell))
        return "{" + button->name + (button->isMoreButton ? " v}" : "}");
    if (auto* select = dynamic_cast<const KLPTCommonAppSelectCell*>(cell))
        return "{select " + (select->text.empty() ? std::string("-") : select->text) + "}";
    if (auto* file = dynamic_cast<const KLPTCommonAppFileCell*>(cell)) {
        std::string shown = file->copyString();
        // Line breaks in the cell's text become commas so the result stays on one line:
        // "build.log", a newline and "1 KB" show as "build.log,1 KB".
        for (char& c : shown)
            c = c == '\n' ? ',' : c;
        // The address a click opens, when the card may open one.
        return "{file " + shown + (file->resourceURL.empty() ? "" : " -> " + file->resourceURL) + "}";
    }
    if (auto* expand = dynamic_cast<const KLPTCommonAppExpandCell*>(cell))
        return expand->isExpanded() ? "{v}" : "{>}";
    if (auto* name = dynamic_cast<const KLPTCommonAppNameCell*>(cell))
        return "{@" + name->copyString() + "}";
    if (dynamic_cast<const KLPTCommonAppActionCell*>(cell))
        return "{edit}";
    if (dynamic_cast<const KLPTCommonAppImageCell*>(cell))
        return "{icon}";
    return "{?}";
}

} // namespace

std::string commonAppCardLine(const ns::AttributedString& text)
{
    std::string out;
    const std::u16string& units = text.utf16();
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\u2029') {
            out += " / ";
        } else if (units[i] == u'\u2028') {
            out += "<LS>";
        } else if (units[i] == ns::AttachmentCharacter) {
            // An attachment character without an attachment attribute passes null on and prints
            // {?} instead of failing.
            auto attachment = text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            out += cellText(attachment ? attachment->attachmentCell().get() : nullptr);
        } else {
            // For "ab", U+2029, "c" the first run has i = 0 and end = 2. Setting i to end - 1 = 1
            // lets the loop's ++i land on the separator, giving "ab / c". This branch starts on an
            // ordinary unit, so end is at least i + 1 and the subtraction can't step back.
            size_t end = i;
            while (end < units.size() && units[end] != u'\u2029' && units[end] != u'\u2028' &&
                   units[end] != ns::AttachmentCharacter)
                ++end;
            out += ns::str::fromUtf16(std::u16string_view(units).substr(i, end - i));
            i = end - 1;
        }
    }
    return out;
}

