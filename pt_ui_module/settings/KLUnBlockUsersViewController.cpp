/*
 * Builds the blocked-users sheet in code and takes it off again. loadView lays the title, the text
 * and the Close button on the sheet's card, placing each from the measured size of what it depends
 * on. The button's action leads back to dismiss, which acts only once the view has loaded.
 */
#include "settings/KLUnBlockUsersViewController.h"

#include "contacts/KLContactGroupSheetSupport.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/TextField.h"

void KLUnBlockUsersViewController::dismiss()
{
    if (isViewLoaded())
        kl_group_sheet::dismissFrom(view());
}

ns::Ref<ns::View> KLUnBlockUsersViewController::loadView()
{
    namespace sheetParts = kl_group_sheet;
    auto sheet = ns::make<KLContactGroupSheetView>("KLUnBlockUsersView", ns::Size(kWidth, kHeight));
    sheet->setup();
    sheet->setIdentifier("unblockUsersSheet");
    ns::View* card = sheet->card();
    auto title = sheetParts::makeLabel("unblockUsersTitle", KXBundleHelper::localizedString(kTitleKey), 24, true);
    title->setFrameOrigin(ns::Point(sheetParts::kMargin, 40));
    card->addSubview(title);
    auto info = sheetParts::makeLabel("unblockUsersInfo", KXBundleHelper::localizedString(kInfoKey), 13, false);
    // Follows the title's real height: a title 30 high ends at 40 + 30 = 70, which puts the text
    // at 86.
    info->setFrameOrigin(ns::Point(sheetParts::kMargin, ns::maxY(title->frame()) + 16));
    card->addSubview(info);
    auto close = sheetParts::makeConfirmButton("unblockUsersClose", KXBundleHelper::localizedString("Close"));
    // Subtracting the button's own width keeps its right edge one margin from the card's edge,
    // however long the translated label is.
    close->setFrameOrigin(ns::Point(kWidth - sheetParts::kMargin - close->frame().size.width, kHeight - sheetParts::kMargin - sheetParts::kButtonHeight));
    // A strong capture would let the button, part of this controller's own view, keep the
    // controller alive; with a weak one, a click after its end does nothing.
    const ns::Weak<ns::Object> weak = weak_from_this();
    close->setActionHandler([weak](ns::Object*) {
        if (auto self = std::static_pointer_cast<KLUnBlockUsersViewController>(weak.lock()))
            self->dismiss();
    });
    card->addSubview(close);
    return sheet;
}
