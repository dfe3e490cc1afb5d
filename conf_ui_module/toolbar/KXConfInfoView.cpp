/*
 * Builds a black box with one white label and keeps the label centred. The base set-up runs before
 * the field is added; after that a new text is stored in the field, which is then measured and
 * centred. The field is found by its tag each time, not kept in a member.
 */
#include "toolbar/KXConfInfoView.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/TextField.h"

#include <cmath>

namespace {

constexpr int64_t kInfoLineFieldTag = 0;

} // namespace

void KXConfInfoView::initWithController(KXViewController* controller)
{
    KXConfView::initWithController(controller);
    initSubview();
}

ns::Ref<ns::Font> KXConfInfoView::infoFont()
{
    if (ns::Ref<ns::Font> font = ns::Font::withName("Lucida Grande", 12))
        return font;
    return ns::Font::systemFont(12);
}

void KXConfInfoView::initSubview()
{
    // Only a starting size; relayout fits the field to its text.
    auto field = ns::make<ns::TextField>(ns::Rect(0, 0, 100, 17));
    field->setTag(kInfoLineFieldTag);
    field->setTextColor(ns::Color::white());
    field->setBackgroundColor(ns::Color::clear());
    field->setDrawsBackground(false);
    field->setBezeled(false);
    field->setBordered(false);
    field->setEditable(false);
    field->setFont(infoFont());
    addSubview(field);
}

ns::TextField* KXConfInfoView::textField()
{
    // Our own tag is the default, so the search finds the field, not us.
    return dynamic_cast<ns::TextField*>(viewWithTag(kInfoLineFieldTag));
}

void KXConfInfoView::setTextString(const std::string& text)
{
    ns::TextField* field = textField();
    // An empty text leaves the old one in place; hiding the line is up to the controller.
    if (text.empty() || !field)
        return;
    field->setStringValue(text);
    relayout();
}

void KXConfInfoView::relayout()
{
    ns::TextField* field = textField();
    if (!field)
        return;
    field->sizeToFit();
    const ns::Size size = field->frame().size;
    const ns::Rect box = bounds();
    // Rounded to whole points: a 95-point field in a 200-point box goes to x = 53, not 52.5.
    field->setFrameOrigin(ns::Point(std::round((box.size.width - size.width) / 2),
                                    std::round((box.size.height - size.height) / 2)));
}

void KXConfInfoView::drawRect(ns::Rect)
{
    ns::Color::black()->setFill();
    ns::rectFill(bounds());
}
