#pragma once
// Shared by the personal meeting ID page's tests: the demo account signed
// in, the page opened as the main window opens it for the personal meeting,
// and short ways to answer for the account, type, save and read the error
// line.

#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLTextField.h"

#include "ns/Event.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <string>

namespace ptuitest {

class EditPMITest : public MeetingTest {
protected:
    static constexpr int64_t kPMI = 5550001234;
    static constexpr int kUpdateSlot = 11;

    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
    }

    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    KLMasterWindow* mainWindow() { return mainMgr()->masterWindow(); }
    KLEditPMIMgr* page() { return mainMgr()->scheduleMgr()->editPMIMgr(); }
    bool pageShown() { return page() && mainWindow()->alertView() == page()->view(); }
    ns::Ref<KXMeetingItemAdapter> item(int64_t number = kPMI)
    {
        return KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(number);
    }
    void profileAnswer(int slot, ns::Value value) { core().setAnswer(kProfile, 0, slot, std::move(value)); }
    // A page made anew, so that what it decides at creation is read again.
    void openAnew()
    {
        mainMgr()->scheduleMgr()->cleanUp();
        open();
    }
    void open()
    {
        mainMgr()->editMeetingWithID(kPMI);
        runUntilIdle();
        ASSERT_TRUE(pageShown());
    }
    // Keys as the keyboard sends them to the main window's first responder.
    void key(uint16_t code, const std::string& characters, uint64_t modifiers = 0)
    {
        KLMasterWindow* window = mainWindow();
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window, modifiers));
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window, modifiers));
    }
    void typeInto(ns::View* view, const std::string& text)
    {
        mainWindow()->makeFirstResponder(view);
        for (char c : text)
            key(0, std::string(1, c));
    }
    // Replaces a field's whole text as a user selecting it all would.
    void retype(ns::TextField* field, const std::string& text)
    {
        mainWindow()->makeFirstResponder(field);
        ASSERT_NE(field->currentEditor(), nullptr);
        field->currentEditor()->selectAll();
        field->currentEditor()->deleteBackward();
        for (char c : text)
            field->currentEditor()->insertText(std::string(1, c));
    }
    // The core's answers come on the next pass; the error line stays 5 s.
    void settle() { runFor(0.1); }
    void save()
    {
        page()->saveButton()->performClick();
        settle();
    }
    std::string errorShown() { return page()->errorTip()->isHidden() ? "" : page()->errorTip()->stringValue(); }
    size_t updateCalls() { return helperCalls(kUpdateSlot); }
};

} // namespace ptuitest
