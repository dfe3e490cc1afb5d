#pragma once
// The two lines of the empty-list welcomes (My Notes, starred messages):
// a bold title and a lighter detail, centred, the view's width less 8, and
// following the view's size. Main thread only.

#include "ns/Object.h"

namespace ns {
class TextField;
class View;
} // namespace ns

namespace kl_welcome {

enum class LabelKind { Title, Detail };

// A label of the kind at y = top in the (flipped) view, with the localised
// text of key; added to the view.
ns::Ref<ns::TextField> makeLabel(ns::View& view, double top, LabelKind kind, const char* key);

} // namespace kl_welcome
