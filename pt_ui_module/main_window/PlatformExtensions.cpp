/*
 * Builds styled text, runs grouped animations and looks up layout constraints, all through free
 * functions that keep no state between calls. The link builders start from a plain attributed
 * string and lay attributes over ranges of it, while the placeholder builder passes its attributes
 * in at creation. The shorter overloads only fill in defaults and forward to the fullest one, so a
 * change in behaviour belongs there.
 */
#include "main_window/PlatformExtensions.h"

#include "ns/AnimationContext.h"
#include "ns/Color.h"
#include "ns/DataDetector.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/View.h"

namespace ext {

namespace {

ns::Ref<ns::AttributedString> extPlainAttributed(std::string_view text)
{
    return ns::AttributedString::create(text);
}

} // namespace

ns::Ref<ns::AttributedString> hyperlinkFromString(const std::optional<std::string>& text,
                                                  const std::optional<std::string>& url,
                                                  const ns::Ref<ns::Font>& font)
{
    // Returning before beginEditing keeps the begin and end calls paired; callers must be ready
    // for a null result.
    if (!text || text->empty())
        return {};
    auto result = extPlainAttributed(*text);
    const ns::Range all{0, result->length()};
    result->beginEditing();
    if (font)
        result->addAttribute(ns::FontAttributeName, font, all);
    // Only presence is tested, so an empty but present url still adds a link attribute.
    if (url)
        result->addAttribute(ns::LinkAttributeName, *url, all);
    result->addAttribute(ns::ForegroundColorAttributeName, ns::Color::blue(), all);
    result->addAttribute(ns::UnderlineStyleAttributeName, ns::UnderlineStyleSingle, all);
    result->endEditing();
    return result;
}

ns::Ref<ns::AttributedString> hyperlinkFromString(const std::optional<std::string>& text,
                                                  const ns::Ref<ns::Font>& font)
{
    // With no url the text gets the blue, underlined look of a link but no link attribute.
    return hyperlinkFromString(text, std::nullopt, font);
}

ns::Ref<ns::AttributedString> hyperlinkFromStringWithoutUnderline(const std::optional<std::string>& text,
                                                                  const ns::Ref<ns::Font>& font)
{
    if (!text || text->empty())
        return {};
    auto result = extPlainAttributed(*text);
    const ns::Range all{0, result->length()};
    result->beginEditing();
    if (font)
        result->addAttribute(ns::FontAttributeName, font, all);
    // The components are fractions of 255: 0.145 * 255 is about 37, 0.459 * 255 about 117, and 1.0
    // gives 255.
    result->addAttribute(ns::ForegroundColorAttributeName, ns::Color::calibratedRGB(0.145, 0.459, 1.0), all);
    result->endEditing();
    return result;
}

ns::Ref<ns::AttributedString> hyperlinkMatchString(std::string_view text)
{
    auto result = extPlainAttributed(text);
    // Match ranges index UTF-16 units, not the bytes of `text`. After a leading "é" and a space, a
    // link starts at unit 2 but at UTF-8 byte 3, so cutting `text` itself would give the wrong
    // piece. The reference stays usable in the loop because only attributes are added, never
    // characters.
    const std::u16string& units = result->utf16();
    for (const ns::TextCheckingResult& match : ns::DataDetector(ns::TextCheckingTypeLink).matchesInString(text)) {
        if (match.resultType != ns::TextCheckingTypeLink)
            continue;
        const std::u16string matched = units.substr(match.range.location, match.range.length);
        result->addAttribute(ns::LinkAttributeName, ns::str::fromUtf16(matched), match.range);
    }
    return result;
}

ns::Ref<ns::AttributedString> creatTailBreakModePlaceholderStringWithString(std::string_view text, double fontSize)
{
    auto style = ns::ParagraphStyle::defaultStyle();
    // Text too wide for its line is cut at the end, so the start of the placeholder stays
    // readable.
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Font::systemFont(fontSize);
    attributes[ns::ParagraphStyleAttributeName] = style;
    attributes[ns::ForegroundColorAttributeName] = ns::Color::fromHex(0xC0C0C0);
    return ns::AttributedString::create(text, std::move(attributes));
}

} // namespace ext

namespace animation_blocks {

void groupWithDuration(double duration, const std::optional<std::string>& timingFunctionName,
                       std::function<void()> completionHandler, const std::function<void()>& animations)
{
    ns::AnimationContext::beginGrouping();
    ns::AnimationContext& context = ns::AnimationContext::currentContext();
    // The settings go in before animations() runs, because animations take the values of the
    // context current when they are created.
    context.setDuration(duration);
    context.setCompletionHandler(std::move(completionHandler));
    // Without a name the context keeps whatever timing function it already has.
    if (timingFunctionName)
        context.setTimingFunction(ca::MediaTimingFunction::named(*timingFunctionName));
    // Calling an empty std::function would throw; when it is empty the group is still opened and
    // closed.
    if (animations)
        animations();
    ns::AnimationContext::endGrouping();
}

void groupWithDuration(double duration, std::function<void()> completionHandler,
                       const std::function<void()>& animations)
{
    groupWithDuration(duration, std::nullopt, std::move(completionHandler), animations);
}

void groupWithDuration(double duration, const std::function<void()>& animations)
{
    // The empty handler is still set on the context by the full overload.
    groupWithDuration(duration, std::nullopt, {}, animations);
}

} // namespace animation_blocks

namespace layout_constraint_filter {

std::vector<ns::Ref<ns::LayoutConstraint>> constaintsForAttribute(const ns::View& view, long attribute)
{
    std::vector<ns::Ref<ns::LayoutConstraint>> found;
    for (const auto& constraint : view.constraints()) {
        // Only the first attribute is compared, so a constraint that has the attribute just on its
        // second side is not found. Matches keep the order of view.constraints().
        if (long(constraint->firstAttribute()) == attribute)
            found.push_back(constraint);
    }
    return found;
}

ns::Ref<ns::LayoutConstraint> constraintForAttribute(const ns::View& view, long attribute)
{
    auto found = constaintsForAttribute(view, attribute);
    // front() on an empty vector is undefined, hence the check; with several matches, the earliest
    // in the view's order wins.
    return found.empty() ? ns::Ref<ns::LayoutConstraint>() : found.front();
}

} // namespace layout_constraint_filter
