/*
 * Draws a list of names and lets the keyboard act on it. The cell shows its text in one field, the
 * row view paints flat fills behind it, and the table turns a plain Space or Return into its own
 * action. A cell has no field until init has run, and cleanUp takes it away again, after which
 * init could make a new one.
 */
#include "home/KLSipRoomViews.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"

#include <memory>

// --- KLSipRoomCellView ---------------------------------------------------------------------

KLSipRoomCellView::KLSipRoomCellView(ns::Rect frame) : ns::TableCellView(frame) {}

void KLSipRoomCellView::init()
{
    // A second call keeps the existing field, so the cell never holds two.
    if (deviceTextField_)
        return;
    deviceTextField_ = ns::make<ns::TextField>(ns::Rect(0, 5, frame().size.width, 20));
    deviceTextField_->setIdentifier("deviceTextField");
    deviceTextField_->setEditable(false);
    deviceTextField_->setBezeled(false);
    deviceTextField_->setDrawsBackground(false);
    deviceTextField_->setBackgroundColor(ns::Color::clear());
    deviceTextField_->setFont(ns::Font::boldSystemFont(kTextSize));
    deviceTextField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    deviceTextField_->setTextColor(normalTextColor());
    addSubview(deviceTextField_);
}

KLSipRoomCellView::~KLSipRoomCellView()
{
    cleanUp();
}

ns::Ref<ns::Color> KLSipRoomCellView::normalTextColor()
{
    return ns::Color::srgb(0.22, 0.22, 0.30, 1);
}

void KLSipRoomCellView::cleanUp()
{
    if (!deviceTextField_)
        return;
    // The superview holds its own reference, so resetting the member alone would leave the field
    // on screen.
    deviceTextField_->removeFromSuperview();
    deviceTextField_.reset();
}

// --- KLSipRoomRowView ---------------------------------------------------------------------------

void KLSipRoomRowView::drawSelectionInRect(ns::Rect dirtyRect)
{
    // Outside a drawing pass there is no current context for the fill to go to.
    if (!ns::GraphicsContext::current())
        return;
    ns::Color::srgb(14 / 255.0, 113 / 255.0, 255 / 255.0, 1)->setFill();
    ns::rectFill(dirtyRect);
}

void KLSipRoomRowView::drawBackgroundInRect(ns::Rect dirtyRect)
{
    if (!ns::GraphicsContext::current())
        return;
    ns::Color::white()->setFill();
    ns::rectFill(dirtyRect);
}

// --- KLSipRoomView -------------------------------------------------------------------------------

void KLSipRoomView::keyDown(ns::Event& event)
{
    const uint16_t code = event.keyCode();
    // Masking leaves only the device-independent flags, so Shift with Return is not plain and goes
    // to the table's own handling.
    const bool plain = (event.modifierFlags() & ns::EventModifier::DeviceIndependentMask) == 0;
    const long row = selectedRow();
    // With nothing selected the row is -1; the upper bound also rejects a selection past the end
    // of a list that has shrunk.
    if ((code == ns::KeyCode::Space || code == ns::KeyCode::Return) && plain && row >= 0 && row < numberOfRows()) {
        // Queued, so the key's own handling ends before the pick closes the list.
        auto table = std::static_pointer_cast<KLSipRoomView>(shared_from_this());
        // The strong capture keeps the table alive until the block runs. The action is looked up
        // only then, so one cleared in the meantime is not called.
        ns::RunLoop::main().async([table] {
            if (const auto& action = table->action())
                action(table.get());
        });
        return;
    }
    ns::TableView::keyDown(event);
}

// --- KLSipRoomPopupDlg -----------------------------------------------------------------------------

KLSipRoomPopupDlg::KLSipRoomPopupDlg(ns::Rect contentRect) : KLUILibPopupDlg(contentRect)
{
    setAcceptsMouseMovedEvents(false);
    setMovableByWindowBackground(false);
}
