/*
 * Gives a text field an editable, scrollable secure cell and masks its value in dumps with
 * bullets, or with nothing when that cell echoes none.
 */
#include "ns/SecureTextField.h"

namespace ns {

SecureTextField::SecureTextField(Rect frame) : TextField(frame)
{
    auto cell = make<SecureTextFieldCell>();
    cell->setEditable(true);
    cell->setBezeled(true);
    cell->setDrawsBackground(true);
    cell->setScrollable(true);
    setCell(std::move(cell));
}

SecureTextFieldCell* SecureTextField::secureCell() const
{
    return dynamic_cast<SecureTextFieldCell*>(cell());
}

std::string SecureTextField::displayedValueForDump() const
{
    const SecureTextFieldCell* c = secureCell();
    if (c && !c->echosBullets())
        return {};
    // Also reached when the cell is of another type, so the dump still gets bullets.
    return SecureTextFieldCell::bullets(stringValue());
}

} // namespace ns
