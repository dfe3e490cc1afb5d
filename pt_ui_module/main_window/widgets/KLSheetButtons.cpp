/*
 * Builds the confirm and cancel buttons of a sheet from one shared base. The base helper makes the
 * button and sets its identifier, shape, font and title; each public function then adds only its
 * own colours for the states it handles. The caller gets a new button on every call and has to
 * place it and give it its action.
 */
#include "main_window/widgets/KLSheetButtons.h"

#include "KCommonUI/KLUtil.h"
#include "ns/Color.h"
#include "ns/Font.h"

namespace {

ns::Ref<KLButton> makeSheetButtonOfStyle(const char* identifier, const std::string& title, ns::Rect frame)
{
    auto button = ns::make<KLButton>(frame);
    button->setIdentifier(identifier);
    button->setButtonStyle(1);
    button->setCornerRadius(12);
    button->setFont(ns::Font::systemFont(14));
    button->setTitle(title);
    return button;
}

} // namespace

ns::Ref<KLButton> makeSheetConfirmButton(const char* identifier, const std::string& title, ns::Rect frame)
{
    auto button = makeSheetButtonOfStyle(identifier, title, frame);
    button->setBackgroundColor(NSColorFromHex(0x0E71EB));
    button->setNormalBackgroundColor(NSColorFromHex(0x0E71EB));
    button->setTitleColor(ns::Color::white());
    // Hover is lighter than the normal blue and press is darker, so the two states stay distinct.
    button->setHoverBackgroundColor(NSColorFromHex(0x2681F2));
    button->setPressBackgoundColor(NSColorFromHex(0x0C63CE));
    button->setDisableBackgroundColor(NSColorFromHex(0xE4E4ED));
    button->setDisableTitleColor(NSColorFromHex(0xBABACC));
    return button;
}

// Sets no disabled colours, unlike the confirm button, so a disabled cancel button keeps whatever
// KLButton uses by default.
ns::Ref<KLButton> makeSheetCancelButton(const char* identifier, const std::string& title, ns::Rect frame)
{
    auto button = makeSheetButtonOfStyle(identifier, title, frame);
    button->setBackgroundColor(ns::Color::white());
    button->setNormalBackgroundColor(ns::Color::white());
    button->setBorder(NSColorFromHex(0xE4E4ED), 1);
    button->setTitleColor(NSColorFromHex(0x232333));
    button->setHoverBackgroundColor(NSColorFromHex(0xE7F1FD));
    button->setHoverTitleColor(NSColorFromHex(0x0E71EB));
    button->setPressBackgoundColor(NSColorFromHex(0xD7E6F9));
    button->setPressTitleColor(NSColorFromHex(0x295EBD));
    return button;
}
