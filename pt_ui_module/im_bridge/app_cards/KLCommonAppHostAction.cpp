/*
 * Answers the app-card host action with a text dump of one chatbot card. runAppCardAction checks
 * its arguments, fills a fresh KLCommonAppData, then reports a summary, the head, the sub-head and
 * the body in that order. reportCardItems walks the body and calls itself for nested bodies, and
 * cardRenderedLine turns the formatted runs into quoted text followed by their links and mentions.
 * The output goes line by line to the shared KLHostActions, and no state is kept here between
 * calls.
 */
#include "im_bridge/app_cards/KLCommonAppHostAction.h"

#include "im_bridge/app_cards/KLCommonAppData.h"

#include "KCommonUI/KLHostActions.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/String.h"

#include <string>
#include <vector>

namespace {

// U+2028 and U+2029 are the Unicode line and paragraph separators, which would be invisible or
// split a line in the output. Each is swapped for a readable LS or PS mark in angle brackets.
// Ordinary newlines pass through unchanged.
std::string cardVisibleText(const std::string& text)
{
    return ns::str::replaceAll(ns::str::replaceAll(text, "\u2028", "<LS>"), "\u2029", "<PS>");
}

// The rendered line: each segment's text, "quoted" for a quote, and the
// links and mentions its runs carry.
std::string cardRenderedLine(KLCommonAppData& model, const std::optional<KLAppMarkdownTextArray>& runs,
                         const KLCommonAppBaseItem& item, const std::string& plain)
{
    // Only a missing array falls back to the plain text; an array that is present but empty still
    // goes through the model.
    if (!runs)
        return "\"" + cardVisibleText(plain) + "\"";
    // The item is passed along with its runs because its type code picks the font, colour and
    // paragraph style.
    const ns::Array segments = model.constructMarkdownStringArrayWithArray(*runs, &item);
    std::string out;
    for (const ns::Value& value : segments) {
        const ns::Dict& segment = value.dictValue();
        auto text = segment.at(KLCommonAppKeys::kString).objectAs<ns::AttributedString>();
        // A segment without attributed text is skipped whole, its quote flag included.
        if (!text)
            continue;
        // The space goes only between segments, so segments a and b come out as "a" "b" with no
        // leading blank.
        out += (out.empty() ? "\"" : " \"") + cardVisibleText(text->string()) + "\"";
        if (segment.at(KLCommonAppKeys::kIsQuote).toBool())
            out += " quoted";
        text->enumerateAttribute(ns::LinkAttributeName, ns::makeRange(0, text->length()),
                                 [&](const ns::Value& link, ns::Range, bool&) {
                                     // The enumeration also visits stretches that lack the
                                     // attribute and hands them over as nil, so nil has to be
                                     // dropped here.
                                     if (!link.isNil())
                                         out += " link=" + link.toString();
                                 });
        text->enumerateAttribute(KLCommonAppKeys::kMentionKey, ns::makeRange(0, text->length()),
                                 [&](const ns::Value& mention, ns::Range range, bool&) {
                                     if (mention.isNil())
                                         return;
                                     // The colour is sampled at the first character of the
                                     // mention's range and appended straight after the mention's
                                     // value, with no separator.
                                     auto color = text->attributeAt(ns::ForegroundColorAttributeName, range.location)
                                                      .objectAs<ns::Color>();
                                     out += " mention=" + mention.toString() + (color ? color->hexString() : "");
                                 });
    }
    return out;
}

// Fields get one line each rather than one per group. The indent is put before each line and grows
// by two spaces per nesting level.
void reportCardItems(KLCommonAppData& model, const std::vector<ns::Ref<KLCommonAppBaseItem>>& items,
                 const std::string& indent)
{
    KLHostActions* host = KLHostActions::shared();
    for (const auto& item : items) {
        // An unsupported item is reported by its fallback text alone. Sub-bodies are exempt, so
        // their children are still walked even when the flag is set.
        if (item->isUnsupport && !std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(item)) {
            host->report(indent + "unsupported: \"" + cardVisibleText(item->fallBack) + "\"");
            continue;
        }
        // The classes tested in this chain do not derive from one another, so the order of the
        // tests does not change the result. An item of another class, such as a bare
        // KLCommonAppActionItem, prints nothing.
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
            // The limit is printed, not applied: with a limit of 2 and five actions, all five
            // names are listed.
            host->report(indent + "actions (at most " + std::to_string(actions->limited) + "): " + buttons);
        } else if (auto select = std::dynamic_pointer_cast<KLCommonAppSelectItem>(item)) {
            host->report(indent + "select " + select->eventID + ": \"" + select->text + "\"");
        } else if (auto attach = std::dynamic_pointer_cast<KLCommonAppAttachItem>(item)) {
            host->report(indent + "attachment: \"" + cardVisibleText(attach->text) + "\" " + std::to_string(attach->size) +
                         " bytes");
        } else if (auto sub = std::dynamic_pointer_cast<KLCommonAppSubBuddyItem>(item)) {
            // The footer line comes before the nested items, although the footer text belongs to
            // the same sub-body.
            host->report(indent + "sub-body bar " + (sub->barColor ? sub->barColor->hexString() : "none") +
                         " footer: " + cardRenderedLine(model, sub->markedTextArray, *sub, sub->footer));
            reportCardItems(model, sub->bodyItems, indent + "  ");
        }
    }
}

// On failure it returns false with the reason in error; on success error is left untouched.
bool runAppCardAction(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() != 2) {
        error = std::string(kHostActionAppCard) + " takes a conversation id and a message id";
        return false;
    }
    auto model = ns::make<KLCommonAppData>();
    // getMessageTemplate takes no arguments, so the model must carry both ids before it is asked.
    model->sessionID = arguments[0];
    model->messageID = arguments[1];
    // This check runs before the first report, so a message without a card produces an error and
    // no partial dump.
    if (!model->getMessageTemplate()) {
        error = "the message " + arguments[1] + " of " + arguments[0] + " has no card";
        return false;
    }
    model->initWithSessionID(arguments[0], arguments[1]);
    KLHostActions* host = KLHostActions::shared();
    // The count covers top-level items only: a body holding one sub-body with three lines counts
    // as 1.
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

} // namespace

// The registered action is a free function with no captured state, so no object has to outlive the
// registration.
void installAppCardHostAction()
{
    KLHostActions::shared()->setAction(kHostActionAppCard, &runAppCardAction);
}

// Removal goes by name, so it must use the same constant as the install.
void removeAppCardHostAction()
{
    KLHostActions::shared()->removeAction(kHostActionAppCard);
}
