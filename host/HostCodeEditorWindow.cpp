/*
 * Opens the editor component as a plug-in, embeds the view it offers in a titled window and echoes
 * its events in a label. The constructor sets only the frame; initEditor then makes the label,
 * opens the library, looks up the view class by name and styles the text. A step that fails leaves
 * its reason in the label and ends the set-up. Afterwards the component calls notification, which
 * hands a short text to showStatus.
 */
#include "HostCodeEditorWindow.h"

#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/PlugInLibrary.h"
#include "ns/String.h"
#include "ns/TextField.h"

namespace {

// The component's messages this window sends.
enum : unsigned {
    kStyleSetFore = 2051, kStyleSetBold = 2053, kStyleSetItalic = 2054, kStyleSetSize = 2055,
    kStyleSetFont = 2056, kStyleClearAll = 2050, kMarginType = 2240, kMarginWidth = 2242,
    kModEventMask = 2359, kGetLength = 2006, kGetLineCount = 2154, kKeywords = 4005, kLexerLanguage = 4006,
};

constexpr const char* kComponentInFolder = "/" CORVANE_CODE_EDITOR_NAME ".framework/" CORVANE_CODE_EDITOR_NAME;

// The install's own copy, else a downloaded one.
std::string componentPath()
{
    // With neither copy present the installed path is returned, so the message in initEditor names
    // that place.
    const std::string installed = ns::Bundle::mainBundle()->privateFrameworksPath() + kComponentInFolder;
    const std::string downloaded = ns::PlugInLibrary::downloadedPlugInsFolder() + kComponentInFolder;
    const auto& files = ns::FileManager::defaultManager();
    return files.fileExists(installed) || !files.fileExists(downloaded) ? installed : downloaded;
}

} // namespace

namespace host {

HostCodeEditorWindow::HostCodeEditorWindow()
    : ns::Window(ns::Rect(240, 200, 440, 280), ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable)
{
}

HostCodeEditorWindow::~HostCodeEditorWindow()
{
    // The editor was given this window as a plain pointer and may be referenced elsewhere too, so
    // the pointer is withdrawn before the window goes.
    if (editor_)
        editor_->setDelegate(nullptr);
    // The component stays in the process once loaded; releasing the library
    // only counts down.
}

void HostCodeEditorWindow::initEditor()
{
    setTitle("Code Editor");
    setReleasedWhenClosed(false);
    // The label comes first because showStatus writes to it unchecked, even on the early returns
    // below.
    status_ = ns::TextField::labelWithString("");
    status_->setFrame(ns::Rect(20, 10, 400, 20));
    status_->setIdentifier("status");
    contentView()->addSubview(status_);

    std::string path = componentPath();
    if (!ns::FileManager::defaultManager().fileExists(path)) {
        showStatus("no editor component at " + path);
        return;
    }
    ns::Error error;
    library_ = ns::PlugInLibrary::open(path, &error);
    if (!library_) {
        showStatus("editor component not loaded: " + error.message);
        return;
    }
    auto factory = ns::viewClassNamed(CORVANE_CODE_EDITOR_NAME "View");
    // A missing class and a view of another type both leave editor_ null, so one test covers both.
    if (factory)
        editor_ = std::dynamic_pointer_cast<ns::CodeEditorView>(factory(ns::Rect(20, 40, 400, 220)));
    if (!editor_) {
        showStatus("the editor component offers no view");
        return;
    }
    editor_->setIdentifier("editor");
    editor_->setDelegate(this);
    contentView()->addSubview(editor_);

    auto& e = *editor_;
    e.setReferenceProperty(kLexerLanguage, 0, "cpp");
    e.setReferenceProperty(kKeywords, 0, "int char void return if else for while");
    e.setReferenceProperty(kStyleSetFont, 32, "DejaVu Sans Mono");
    e.setGeneralProperty(kStyleSetSize, 32, 11);
    // Copies the default style, 32, over all the others: font and size must be set before it, the
    // colours and weights below after it, or they would be wiped.
    e.setGeneralProperty(kStyleClearAll, 0, 0);
    // Colours run blue, green, red from the high byte down, so 0xC04000 is a blue and 0x0060C0 an
    // orange.
    e.setGeneralProperty(kStyleSetFore, 5, 0xC04000);  // keywords
    e.setGeneralProperty(kStyleSetBold, 5, 1);
    e.setGeneralProperty(kStyleSetFore, 2, 0x008000);  // line comments
    e.setGeneralProperty(kStyleSetItalic, 2, 1);
    e.setGeneralProperty(kStyleSetFore, 4, 0x0060C0);  // numbers
    e.setGeneralProperty(kStyleSetFore, 6, 0x1515A3);  // strings
    e.setGeneralProperty(kMarginType, 0, 1);           // line numbers
    e.setGeneralProperty(kMarginWidth, 0, 28);
    e.setGeneralProperty(kModEventMask, 0x100103, 0);
    showStatus("ready");
}

void HostCodeEditorWindow::notification(ns::SCNotification* n)
{
    switch (n->nmhdr.code) {
    case ns::kCodeEditorCharAdded:
    {
        // The engine reports the typed character's code point.
        std::string typed;
        ns::str::appendUtf8(typed, char32_t(n->ch));
        showStatus(n->ch == '\n' || n->ch == '\r' ? std::string("typed return") : "typed " + typed);
        break;
    }
    case ns::kCodeEditorFocusIn:
        showStatus("focus in");
        break;
    case ns::kCodeEditorFocusOut:
        showStatus("focus out");
        break;
    case ns::kCodeEditorURIDropped:
        showStatus(std::string("dropped ") + (n->text ? n->text : ""));
        break;
    default:
        break;
    }
}

// With an editor the document's size is appended, as in "typed a: 1 bytes, 1 lines" after a first
// letter. Without one the event is a set-up failure, so it is logged as a warning too.
void HostCodeEditorWindow::showStatus(const std::string& event)
{
    std::string text = event;
    if (editor_) {
        text += ": " + std::to_string(editor_->getGeneralProperty(kGetLength, 0)) + " bytes, " +
                std::to_string(editor_->getGeneralProperty(kGetLineCount, 0)) + " lines";
    } else {
        ns::Log::write(ns::LogSeverity::Warning, "host", event);
    }
    status_->setStringValue(text);
}

} // namespace host
