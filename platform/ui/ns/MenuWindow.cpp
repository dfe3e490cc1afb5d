#include "ns/MenuWindow.h"

#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/KeyEquivalent.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

constexpr double kMenuWindowFontSize = 14;
constexpr double kMenuWindowSidePadding = 20;   // state column and margin at each side
constexpr double kMenuWindowKeyColumn = 40;     // room for a key equivalent
constexpr double kMenuWindowIndentStep = 10;

std::string menuWindowKeyText(const MenuItem& item)
{
    return keyEquivalentDisplayText(item.keyEquivalent(), item.keyEquivalentModifierMask());
}

// One row of an open menu; it reads its item when dumped.
class MenuWindowRowView : public View {
public:
    MenuWindowRowView(Rect frame, MenuItem& item) : View(frame), item_(weakRef(&item)) {}

    std::string className() const override { return "MenuItemView"; }
    // Items do not tell their rows when they change.
    bool dumpSummaryReadsOtherObjects() const override { return true; }

    std::string dumpSummary() const override
    {
        auto item = item_.lock();
        if (!item)
            return {};
        if (item->isSeparatorItem())
            return "separator";
        std::string out = "\"" + item->title() + "\"";
        if (std::string key = menuWindowKeyText(*item); !key.empty())
            out += " key=" + key;
        if (item->state() == MenuItemState::On)
            out += " on";
        else if (item->state() == MenuItemState::Mixed)
            out += " mixed";
        if (!item->isEnabled())
            out += " disabled";
        if (item->hasSubmenu())
            out += " submenu";
        if (item->isHighlighted())
            out += " highlighted";
        return out;
    }

private:
    Weak<MenuItem> item_;
};

double menuWindowRowHeight(const MenuItem& item)
{
    if (item.view())
        return item.view()->frame().size.height;
    return item.isSeparatorItem() ? MenuWindow::kSeparatorHeight : MenuWindow::kRowHeight;
}

} // namespace

MenuWindow::MenuWindow() : Window(Rect(0, 0, 0, 0), WindowStyleMask::Borderless) {}

MenuWindow::~MenuWindow() = default;

void MenuWindow::showMenu(Menu& menu, Point topLeft)
{
    setLevel(WindowLevel::PopUpMenu);
    setTitle(menu.title());
    auto font = Font::menuFont(kMenuWindowFontSize);
    double width = menu.minimumWidth();
    double height = 0;
    std::vector<MenuItem*> visible;
    for (auto& item : menu.itemArray()) {
        if (item->isHidden())
            continue;
        visible.push_back(item.get());
        double rowWidth = item->view() ? item->view()->frame().size.width
                                       : font->widthOfString(item->title()) + 2 * kMenuWindowSidePadding +
                                             kMenuWindowIndentStep * double(item->indentationLevel()) +
                                             (item->keyEquivalent().empty() ? 0 : kMenuWindowKeyColumn);
        width = std::max(width, rowWidth);
        height += menuWindowRowHeight(*item);
    }
    width = std::ceil(width);
    setFrame(Rect(topLeft.x, topLeft.y - height, width, height), false);
    View* content = contentView();
    double top = height;
    for (MenuItem* item : visible) {
        double rowHeight = menuWindowRowHeight(*item);
        top -= rowHeight;
        auto row = make<MenuWindowRowView>(Rect(0, top, width, rowHeight), *item);
        if (Ref<View> custom = refOf(item->view())) {
            custom->removeFromSuperview();
            custom->setFrameOrigin({0, 0});
            row->addSubview(custom);
            borrowedViews_.push_back(custom);
        }
        content->addSubview(row);
    }
    orderFront();
}

void MenuWindow::close()
{
    for (auto& view : borrowedViews_)
        view->removeFromSuperview();
    borrowedViews_.clear();
    Window::close();
}

} // namespace ns
