#pragma once
// The sheets' two buttons: confirm (blue, white title, greyed while
// disabled) and cancel (white with a thin border, its title blue under the
// pointer); both style 1 with corners of 12 and the 14-point system font.
// The add-contact, contact-group and channel sheets make theirs here.

#include "KCommonUI/KLButtons.h"

#include "ns/Geometry.h"

#include <string>

ns::Ref<KLButton> makeSheetConfirmButton(const char* identifier, const std::string& title, ns::Rect frame);
ns::Ref<KLButton> makeSheetCancelButton(const char* identifier, const std::string& title, ns::Rect frame);
