#pragma once
// The ready meeting's toolbar (ToolbarTest) with what the action and menu
// tests read and set: my audio as the core reports it, the core's device
// lists, the toolbar's open menus as a user reads them, and mouse-downs at
// a screen point.

#include "conf_ui_module/toolbar/ToolbarFixture.h"

#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"
#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Value.h"

#include <string>
#include <vector>

namespace confuitest {

class ToolbarMenuTest : public ToolbarTest {
protected:
    // My audio: type 0 computer, 1 telephone, 2 none; in my user record and
    // in the audio interface's answer.
    void myAudio(int type, bool muted)
    {
        conf().user(kMe)->set(15, ns::Value(ns::Array{ns::Value(type), ns::Value(0), ns::Value(muted ? 1 : 0),
                                                      ns::Value(0)}));
        core().setAnswer("IRnxAudioAPI", 0, 8, ns::Value(type));
    }
    // A core device list: {id, name, selected} per entry.
    struct Device {
        const char* id;
        const char* name;
        bool selected;
    };
    static ns::Value devices(std::vector<Device> list)
    {
        ns::Array out;
        for (const Device& d : list) {
            ns::Dict entry{{"selected", ns::Value(d.selected)}};
            if (d.id)
                entry["id"] = ns::Value(d.id);
            if (d.name)
                entry["name"] = ns::Value(d.name);
            out.push_back(ns::Value(entry));
        }
        return ns::Value(out);
    }
    void mics(std::vector<Device> list) { core().setAnswer("IRnxAudioAPI", 0, 27, devices(std::move(list))); }
    void speakers(std::vector<Device> list) { core().setAnswer("IRnxAudioAPI", 0, 28, devices(std::move(list))); }
    void cameras(std::vector<Device> list) { core().setAnswer("IRnxVideoAPI", 1, 36, devices(std::move(list))); }

    // A menu's rows as a user reads them: the title, " [x]" when checked,
    // " (off)" when disabled; "---" for a separator.
    static std::vector<std::string> rows(KLMenu* menu)
    {
        std::vector<std::string> out;
        if (!menu)
            return out;
        for (const auto& view : menu->itemArray()) {
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            if (!item)
                continue;
            if (item->isSeperatorLine()) {
                out.push_back("---");
                continue;
            }
            std::string row = item->title();
            if (item->image() && item->image()->name() == "menu_check_mark")
                row += " [x]";
            if (!item->enable())
                row += " (off)";
            out.push_back(row);
        }
        return out;
    }
    static KLMenuItem* itemTitled(KLMenu* menu, const std::string& title)
    {
        if (!menu)
            return nullptr;
        for (const auto& view : menu->itemArray()) {
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            if (item && !item->isSeperatorLine() && item->title() == title)
                return item;
        }
        return nullptr;
    }
    static bool isOpen(KLMenu* menu) { return menu && menu->isShowing(); }
    // Clicks the toolbar button as the user does (its action with it as sender).
    void click(int tag)
    {
        KLButton* b = button(tag);
        ASSERT_NE(b, nullptr) << tag;
        b->performClick(b);
        runFor(0.01);
    }
    // Chooses a menu item as the user does.
    static void choose(KLMenuItem* item)
    {
        ASSERT_NE(item, nullptr);
        item->performClick(item);
    }
    // A mouse event of that type with the pointer at the screen point, as
    // the module's event monitor passes it on.
    void mouseAt(ns::Point screen, ns::EventType type)
    {
        ns::Application::shared().moveMouseTo(screen);
        auto event = ns::Event::mouseEvent(type, screen, nullptr);
        view()->receiveEvent(*event);
    }
    static ns::Point middleOf(ns::Rect r)
    {
        return ns::Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    std::string L(const char* key) const { return KXBundleHelper::localizedString(key); }

    // The settings pages asked of the main-window module since the log began.
    static std::vector<int> pages(const NotificationLog& log)
    {
        std::vector<int> out;
        for (const auto& entry : log.entries()) {
            auto found = entry.userInfo.find(kParamConfNotifyPTOpenSetting);
            out.push_back(found == entry.userInfo.end() ? -1 : found->second.toInt32());
        }
        return out;
    }
};

} // namespace confuitest
