#include "im_bridge/app_cards/KLCommonAppHostAction.h"

#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"
#include "im_bridge/app_cards/KLPTCommonAppImageCell.h"
#include "im_bridge/app_cards/KLPTCommonAppNameCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "KCommonUI/KLHostActions.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/String.h"

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string cardVisibleText(const std::string& text)
{
    return ns::str::replaceAll(ns::str::replaceAll(text, "\u2028", "<LS>"), "\u2029", "<PS>");
}

// The rendered line: each segment's text, "quoted" for a quote, and the
// links and mentions its runs carry.
std::string cardRenderedLine(KLCommonAppData& model, const std::optional<KLAppMarkdownTextArray>& runs,
                         const KLCommonAppBaseItem& item, const std::string& plain)
{
    if (!runs)
        return "\"" + cardVisibleText(plain) + "\"";
    const ns::Array segments = model.constructMarkdownStringArrayWithArray(*runs, &item);
    std::string out;
    for (const ns::Value& value : segments) {
        const ns::Dict& segment = value.dictValue();
        auto text = segment.at(KLCommonAppKeys::kString).objectAs<ns::AttributedString>();
        if (!text)
            continue;
        out += (out.empty() ? "\"" : " \"") + cardVisibleText(text->string()) + "\"";
        if (segment.at(KLCommonAppKeys::kIsQuote).toBool())
            out += " quoted";
        text->enumerateAttribute(ns::LinkAttributeName, ns::makeRange(0, text->length()),
                                 [&](const ns::Value& link, ns::Range, bool&) {
                                     if (!link.isNil())
                                         out += " link=" + link.toString();
                                 });
        text->enumerateAttribute(KLCommonAppKeys::kMentionKey, ns::makeRange(0, text->length()),
                                 [&](const ns::Value& mention, ns::Range range, bool&) {
                                     if (mention.isNil())
                                         return;
                                     auto color = text->attributeAt(ns::ForegroundColorAttributeName, range.location)
                                                      .objectAs<ns::Color>();
                                     out += " mention=" + mention.toString() + (color ? color->hexString() : "");
                                 });
    }
    return out;
}

void reportCardItems(KLCommonAppData& model, const std::vector<ns::Ref<KLCommonAppBaseItem>>& items,
                 const std::string& indent)
{
    KLHostActions* host = KLHostActions::shared();
    for (const auto& item : items) {
        if (item->isUnsupport && !std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(item)) {
            host->report(indent + "unsupported: \"" + cardVisibleText(item->fallBack) + "\"");
            continue;
        }
        if (auto fields = std::dynamic_pointer_cast<KLCommonAppFieldItems>(item)) {
            for (const auto& field : fields->fieldItems)
                host->report(indent + "field " + cardVisibleText(field->key) + (field->isShort ? " (short)" : "") + ": " +
                             cardRenderedLine(model, field->markedTextArray, *field, field->text));
        } else if (auto message = std::dynamic_pointer_cast<KLCommonAppMessageItem>(item)) {
            host->report(indent + "message: " + cardRenderedLine(model, message->markedTextArray, *message, message->text));
        } else if (auto actions = std::dynamic_pointer_cast<KLCommonAppActionItems>(item)) {
            std::string buttons;
            for (const auto& button : actions->actions)
                buttons += (buttons.empty() ? "" : ", ") + button->text;
            host->report(indent + "actions (at most " + std::to_string(actions->limited) + "): " + buttons);
        } else if (auto select = std::dynamic_pointer_cast<KLCommonAppSelectItem>(item)) {
            host->report(indent + "select " + select->eventID + ": \"" + select->text + "\"");
        } else if (auto attach = std::dynamic_pointer_cast<KLCommonAppAttachItem>(item)) {
            host->report(indent + "attachment: \"" + cardVisibleText(attach->text) + "\" " + std::to_string(attach->size) +
                         " bytes");
        } else if (auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(item)) {
            host->report(indent + "sub-body bar " + (sub->barColor ? sub->barColor->hexString() : "none") +
                         " footer: " + cardRenderedLine(model, sub->markedTextArray, *sub, sub->footer));
            reportCardItems(model, sub->bodyItems, indent + "  ");
        }
    }
}

bool runAppCardAction(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() != 2) {
        error = std::string(kHostActionAppCard) + " takes a conversation id and a message id";
        return false;
    }
    auto model = ns::make<KLCommonAppData>();
    model->sessionID = arguments[0];
    model->messageID = arguments[1];
    if (!model->getMessageTemplate()) {
        error = "the message " + arguments[1] + " of " + arguments[0] + " has no card";
        return false;
    }
    model->initWithSessionID(arguments[0], arguments[1]);
    KLHostActions* host = KLHostActions::shared();
    host->report("side bar " + std::string(model->hasSplitSideBar() ? "yes " : "no ") +
                 model->defaultBarColor->hexString() + ", " + std::to_string(model->bodyItems.size()) + " items" +
                 (model->isUnsupportMessage() ? ", unsupported" : ""));
    if (model->head)
        host->report("head: " + cardRenderedLine(*model, model->head->markedTextArray, *model->head, model->head->text));
    if (model->subHead)
        host->report("sub-head: " +
                     cardRenderedLine(*model, model->subHead->markedTextArray, *model->subHead, model->subHead->text));
    reportCardItems(*model, model->bodyItems, "");
    return true;
}

// The card models the layout actions keep, by conversation and message,
// with how often each was reported.
struct HostCardLayout {
    ns::Ref<KLCommonAppData> model;
    int reports = 0;
};
std::map<std::pair<std::string, std::string>, HostCardLayout>& hostCardLayouts()
{
    // Emptied when the actions are removed, so nothing is left at unload.
    static std::map<std::pair<std::string, std::string>, HostCardLayout> layouts;
    return layouts;
}

// A cell as the row shows it, in braces (a scenario's patterns cannot hold brackets).
std::string hostCellText(const ns::TextAttachmentCell* cell)
{
    if (auto* button = dynamic_cast<const KLPTCommonAppButtonCell*>(cell))
        return "{" + button->name + (button->isMoreButton ? " v}" : "}");
    if (auto* select = dynamic_cast<const KLPTCommonAppSelectCell*>(cell))
        return "{select " + (select->text.empty() ? std::string("-") : select->text) + "}";
    if (auto* file = dynamic_cast<const KLPTCommonAppFileCell*>(cell)) {
        std::string shown = file->copyString();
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

// The laid-out card on one line: its paragraphs joined by " / ", line
// breaks as <LS>.
std::string hostCardLine(const ns::AttributedString& text)
{
    std::string out;
    const std::u16string& units = text.utf16();
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\u2029') {
            out += " / ";
        } else if (units[i] == u'\u2028') {
            out += "<LS>";
        } else if (units[i] == ns::AttachmentCharacter) {
            auto attachment = text.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            out += hostCellText(attachment ? attachment->attachmentCell().get() : nullptr);
        } else {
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

// The kept layout of the message, made when missing; null with the reason
// for a message without a card.
HostCardLayout* hostCardLayout(const std::string& session, const std::string& message, std::string& error)
{
    auto model = ns::make<KLCommonAppData>();
    model->sessionID = session;
    model->messageID = message;
    if (!model->getMessageTemplate()) {
        error = "the message " + message + " of " + session + " has no card";
        return nullptr;
    }
    HostCardLayout& kept = hostCardLayouts()[{session, message}];
    if (!kept.model) {
        model->initWithSessionID(session, message);
        kept.model = model;
    }
    return &kept;
}

void reportCardLayout(HostCardLayout& kept)
{
    KLHostActions::shared()->report("card " + std::to_string(++kept.reports) + ": " +
                                    hostCardLine(*kept.model->layoutString()));
}

bool runAppCardLayoutAction(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() != 2) {
        error = std::string(kHostActionAppCardLayout) + " takes a conversation id and a message id";
        return false;
    }
    HostCardLayout* kept = hostCardLayout(arguments[0], arguments[1], error);
    if (!kept)
        return false;
    // The row is laid out again: from the message as it is now, with the
    // groups' states kept.
    if (kept->reports > 0)
        kept->model->constructData();
    reportCardLayout(*kept);
    return true;
}

// Clicks the group's arrow as the message view does: flips the cell, then
// the card hides or shows the group's lines just after the header.
bool runAppCardToggleAction(const std::vector<std::string>& arguments, std::string& error)
{
    char* end = nullptr;
    const unsigned long long group = arguments.size() == 3 ? std::strtoull(arguments[2].c_str(), &end, 10) : 0;
    if (arguments.size() != 3 || arguments[2].empty() || !end || *end != '\0') {
        error = std::string(kHostActionAppCardToggle) + " takes a conversation id, a message id and a group number";
        return false;
    }
    HostCardLayout* kept = hostCardLayout(arguments[0], arguments[1], error);
    if (!kept)
        return false;
    ns::Ref<ns::AttributedString> text = kept->model->layoutString();
    for (size_t i = 0; i < text->length(); ++i) {
        auto attachment = text->attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        auto cell = attachment ? std::dynamic_pointer_cast<KLPTCommonAppExpandCell>(attachment->attachmentCell()) : nullptr;
        if (!cell || cell->index != group)
            continue;
        cell->setIsExpanded(!cell->isExpanded());
        kept->model->setAttachmentsHideByCell(cell.get(), i + 2, text.get());
        reportCardLayout(*kept);
        return true;
    }
    error = "the card has no attachment group " + arguments[2];
    return false;
}

} // namespace

void installAppCardHostAction()
{
    KLHostActions::shared()->setAction(kHostActionAppCard, &runAppCardAction);
    KLHostActions::shared()->setAction(kHostActionAppCardLayout, &runAppCardLayoutAction);
    KLHostActions::shared()->setAction(kHostActionAppCardToggle, &runAppCardToggleAction);
}

void removeAppCardHostAction()
{
    KLHostActions::shared()->removeAction(kHostActionAppCard);
    KLHostActions::shared()->removeAction(kHostActionAppCardLayout);
    KLHostActions::shared()->removeAction(kHostActionAppCardToggle);
    hostCardLayouts().clear();
}
