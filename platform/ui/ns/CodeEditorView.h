#pragma once
// ns::CodeEditorView: the source-code editor component as its callers see
// it. The component is not linked: it is a library of its own under the
// install root's private frameworks that the caller opens with dlopen; while
// loaded, the library registers its view class by name (ns::viewClassNamed),
// and the view is driven by the component's published message numbers.
//
// Messages take integer arguments (getGeneralProperty, setGeneralProperty),
// a pointer argument (setReferenceProperty: a text the component reads, or a
// buffer it fills) or a colour (setColorProperty). A message the component
// does not know answers 0 and changes nothing. Texts given to the component
// are read up to their terminating zero, whatever length comes with them,
// and invalid UTF-8 in them is replaced.
//
// The component tells its delegate what happened through notification()
// records: characters typed (2001), modifications (2008, with the
// modification type, position, length, lines added and the text), a
// dropped file (2015, the URI in text), a magnification change (2018) and
// the focus coming and going (2028, 2029). A record and its text live for
// the length of the call.

#include "ns/Delegate.h"
#include "ns/View.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ns {

class Color;

// Notification codes and modification flags, with the component's numbers.
inline constexpr unsigned kCodeEditorCharAdded = 2001;
inline constexpr unsigned kCodeEditorModified = 2008;
inline constexpr unsigned kCodeEditorURIDropped = 2015;
inline constexpr unsigned kCodeEditorZoom = 2018;
inline constexpr unsigned kCodeEditorFocusIn = 2028;
inline constexpr unsigned kCodeEditorFocusOut = 2029;
inline constexpr int kCodeEditorModInsertText = 0x1;
inline constexpr int kCodeEditorModDeleteText = 0x2;
inline constexpr int kCodeEditorModInsertCheck = 0x100000;

// The component's notification record; fields a code does not use are 0.
struct SCNotification {
    struct Header {
        const void* hwndFrom = nullptr;
        uintptr_t idFrom = 0;
        unsigned code = 0;
    } nmhdr;
    int64_t position = 0;
    int ch = 0;
    int modifiers = 0;
    int modificationType = 0;
    const char* text = nullptr;  // zero-terminated; null when there is none
    int64_t length = 0;
    int64_t linesAdded = 0;
    int64_t line = 0;
};

class CodeEditorDelegate {
public:
    virtual ~CodeEditorDelegate() = default;
    virtual void notification(SCNotification* notification) { (void)notification; }
};

class CodeEditorView : public View {
public:
    using View::View;

    virtual int64_t getGeneralProperty(unsigned property, int64_t parameter) = 0;
    virtual int64_t setGeneralProperty(unsigned property, int64_t parameter, int64_t value) = 0;
    virtual int64_t setReferenceProperty(unsigned property, int64_t parameter, const void* value) = 0;
    // The colour as the component's RGB value (red + green * 256 + blue *
    // 65536); a null colour is black.
    virtual void setColorProperty(unsigned property, int64_t parameter, const Color* value) = 0;

    virtual bool isEditable() const = 0;
    virtual void setEditable(bool editable) = 0;
    // The whole text, as UTF-8.
    virtual void setString(std::string_view text) = 0;
    virtual std::string string() = 0;

    CodeEditorDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CodeEditorDelegate* delegate) { delegate_.set(delegate); }

protected:
    // Hands a record to the delegate, which is kept alive for the call.
    void notifyDelegate(SCNotification& notification)
    {
        if (auto d = protect(delegate_))
            d->notification(&notification);
    }

private:
    WeakDelegate<CodeEditorDelegate> delegate_;
};

// View classes a library offers by name while it is loaded (the platform's
// class lookup by name). A factory makes a view with a frame.
using ViewFactory = std::function<Ref<View>(Rect frame)>;
void registerViewClass(std::string name, ViewFactory factory);
void unregisterViewClass(std::string_view name);
// Empty when no class of that name is registered.
ViewFactory viewClassNamed(std::string_view name);

} // namespace ns
