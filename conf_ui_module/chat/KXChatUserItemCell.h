#pragma once
// KXChatUserItemCell: draws one entry of the chat receiver list: a 1-point
// separator line, or the check mark of the current receiver and the name
// with its greyed role (" (host)"), the name cut with "..." so that the
// role always shows whole. The controller sets the entry
// (KLChatListUserInfo) as represented object before each display; drawing
// writes back to the entry whether its name needs a tool tip. It offers no
// expansion frame, so a long name brings no automatic expansion tip.

#include "ns/Geometry.h"
#include "ns/TextFieldCell.h"

#include <optional>
#include <string>

namespace ns {
class Font;
}

class KXChatUserItemCell : public ns::TextFieldCell {
public:
    // Room left and right of the text: the check mark's 8 + 9 + 7 on the
    // left, 20 on the right.
    static constexpr double kTextLeft = 24;
    static constexpr double kTextMargins = 44;
    static constexpr double kFontSize = 13;

    using ns::TextFieldCell::TextFieldCell;

    void drawInteriorWithFrame(ns::Rect frame, ns::View* view) override;
    // None: long names get the list's own tool tip, never an expansion.
    ns::Rect expansionFrameWithFrame(ns::Rect, ns::View*) const override;

    // The name as it is shown before the role within available points: cut
    // by whole characters and followed by "..." when name and role together
    // are too wide (never below one character). Names without a role come
    // back as they are.
    static std::string fittedName(const std::string& name, const std::optional<std::string>& role,
                                  const ns::Font& font, double available);
};
