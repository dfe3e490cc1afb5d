#include "EngineCodeEditorView.h"

#include "EditorMessages.h"
#include "EngineRuntime.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Pasteboard.h"
#include "ns/PixelBuffer.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <Qsci/qsciscintillabase.h>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace code_editor {

namespace {

// Message numbers the view itself sends.
constexpr unsigned kGetText = 2182;
constexpr unsigned kGetTextLength = 2183;
constexpr unsigned kSetText = 2181;
constexpr unsigned kGetReadOnly = 2140;
constexpr unsigned kSetReadOnly = 2171;
constexpr unsigned kSetFocus = 2380;
constexpr unsigned kPositionFromPoint = 2022;
constexpr unsigned kGoToPosition = 2025;
constexpr unsigned kGetLexer = 4002;
constexpr unsigned kGetLineCount = 2154;
constexpr int kModInsertText = 0x1, kModDeleteText = 0x2, kModBeforeInsert = 0x400, kModBeforeDelete = 0x800;
constexpr int kPerformedAndSteps = 0x10 | 0x20 | 0x40 | 0x80 | 0x100;
constexpr unsigned kGetModEventMask = 2378, kSetModEventMask = 2359, kGetTextRange = 2162;
constexpr unsigned kGetStyleAt = 2010;
constexpr unsigned kClearDocumentStyle = 2005;
constexpr unsigned kSetLexer = 4001;
constexpr unsigned kSetLexerLanguage = 4006;
constexpr unsigned kGetEolMode = 2030;
constexpr unsigned kTargetAsUtf8 = 2447;
constexpr unsigned kGetTargetText = 2687;

int clampedSide(double points)
{
    return int(std::clamp(std::lround(points), 1L, 16384L));
}

Qt::KeyboardModifiers qtModifiers(uint64_t flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & ns::EventModifier::Shift)
        modifiers |= Qt::ShiftModifier;
    if (flags & (ns::EventModifier::Command | ns::EventModifier::Control))
        modifiers |= Qt::ControlModifier;
    if (flags & ns::EventModifier::Option)
        modifiers |= Qt::AltModifier;
    return modifiers;
}

// The engine's key for a key code that is not a character; 0 for one that is.
int qtSpecialKey(uint16_t keyCode)
{
    switch (keyCode) {
    case ns::KeyCode::Return: return Qt::Key_Return;
    case ns::KeyCode::KeypadEnter: return Qt::Key_Enter;
    case ns::KeyCode::Tab: return Qt::Key_Tab;
    case ns::KeyCode::Delete: return Qt::Key_Backspace;
    case ns::KeyCode::ForwardDelete: return Qt::Key_Delete;
    case ns::KeyCode::Escape: return Qt::Key_Escape;
    case ns::KeyCode::Home: return Qt::Key_Home;
    case ns::KeyCode::End: return Qt::Key_End;
    case ns::KeyCode::PageUp: return Qt::Key_PageUp;
    case ns::KeyCode::PageDown: return Qt::Key_PageDown;
    case ns::KeyCode::LeftArrow: return Qt::Key_Left;
    case ns::KeyCode::RightArrow: return Qt::Key_Right;
    case ns::KeyCode::UpArrow: return Qt::Key_Up;
    case ns::KeyCode::DownArrow: return Qt::Key_Down;
    default: return 0;
    }
}

// The key a typed character stands for, so that shortcuts (Ctrl+A) work.
int qtCharacterKey(const QString& text)
{
    if (text.size() != 1)
        return Qt::Key_unknown;
    QChar c = text.at(0).toUpper();
    if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
        c == QLatin1Char(' '))
        return c.unicode();
    return Qt::Key_unknown;
}

} // namespace

struct EngineCodeEditorView::Engine {
    QsciScintillaBase widget;
};

EngineCodeEditorView::EngineCodeEditorView(ns::Rect frame)
    : ns::CodeEditorView(frame)
{
    ensureEngineRuntime();
    engine_ = std::make_unique<Engine>();
    // Never shown: it is drawn on demand into the view's picture, and its
    // focus follows the view's first-responder state.
    engine_->widget.setAttribute(Qt::WA_DontShowOnScreen);
    engine_->widget.resize(clampedSide(frame.size.width), clampedSide(frame.size.height));
    connectSignals();
    requestedMask_ = engine_->widget.SendScintilla(kGetModEventMask);
    engine_->widget.SendScintilla(kSetModEventMask, static_cast<unsigned long>(engineMask(requestedMask_)));
    registerForDraggedTypes({ns::PasteboardTypeFileURL});
    pump_ = pumpEngineFromMainRunLoop([weak = weakSelf()] {
        // Changes the engine made on its own (timers) are reported now.
        if (auto self = std::static_pointer_cast<EngineCodeEditorView>(weak.lock()))
            self->flushChange();
    });
}

EngineCodeEditorView::~EngineCodeEditorView()
{
    // Its signals must not reach a view that is going away.
    QObject::disconnect(&engine_->widget, nullptr, nullptr, nullptr);
}

std::string EngineCodeEditorView::className() const
{
    return CORVANE_CODE_EDITOR_VIEW_CLASS;
}

void EngineCodeEditorView::connectSignals()
{
    auto* w = &engine_->widget;
    QObject::connect(w, &QsciScintillaBase::SCN_CHARADDED, [this](int ch) {
        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorCharAdded;
        n.ch = ch;
        deliver(n);
    });
    QObject::connect(w, &QsciScintillaBase::SCN_MODIFIED,
                     [this](int position, int type, const char* text, int length, int linesAdded, int line, int, int,
                            int, int) { engineModified(position, type, text, length, linesAdded, line); });
    QObject::connect(w, &QsciScintillaBase::SCN_URIDROPPED, [this](const QUrl& url) {
        // A file comes as its path, anything else as the URI.
        std::string uri = (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorURIDropped;
        n.text = uri.c_str();
        n.length = int64_t(uri.size());
        deliver(n);
    });
    QObject::connect(w, &QsciScintillaBase::SCN_ZOOM, [this]() {
        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorZoom;
        deliver(n);
        setNeedsDisplay(true);
    });
    QObject::connect(w, &QsciScintillaBase::SCN_FOCUSIN, [this]() {
        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorFocusIn;
        deliver(n);
    });
    QObject::connect(w, &QsciScintillaBase::SCN_FOCUSOUT, [this]() {
        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorFocusOut;
        deliver(n);
    });
}

// The engine's Qt port counts the characters from the start of the
// document up to every insertion and deletion it reports, for screen
// readers: a keystroke in the middle of a large file cost milliseconds.
// So the engine is asked only for the reports before each change, which it
// sends without counting, and the reports after it are made here, in the
// same order, once the change is in place (at the next report, or when the
// call that made it returns).

int64_t EngineCodeEditorView::engineMask(int64_t requested)
{
    int64_t mask = requested & ~int64_t(kModInsertText | kModDeleteText);
    if (requested & kModInsertText)
        mask |= kModBeforeInsert;
    if (requested & kModDeleteText)
        mask |= kModBeforeDelete;
    return mask;
}

std::string EngineCodeEditorView::textRange(int64_t start, int64_t length)
{
    if (length <= 0)
        return {};
    std::string text(size_t(length) + 1, '\0');
    engine_->widget.SendScintilla(kGetTextRange, long(start), long(start + length), text.data());
    text.resize(size_t(length));
    return text;
}

void EngineCodeEditorView::engineModified(int position, int type, const char* text, int length, int linesAdded,
                                          int line)
{
    flushChange();
    if (type & (kModBeforeInsert | kModBeforeDelete)) {
        bool insert = type & kModBeforeInsert;
        pendingChange_ = Change{insert ? kModInsertText : kModDeleteText, type & kPerformedAndSteps, position, length,
                                engine_->widget.SendScintilla(kGetLineCount),
                                insert ? std::string() : textRange(position, length)};
        // Delivered as well when the caller asked for it.
        if (!(requestedMask_ & type & (kModBeforeInsert | kModBeforeDelete)))
            return;
    }
    // The engine's text is not terminated; the record's is. Its Qt port
    // leaves out the text of an insertion about to happen, which is the one
    // being sent or typed.
    std::string copy = text && length > 0 ? std::string(text, size_t(length)) : std::string();
    if (!text && (type & ns::kCodeEditorModInsertCheck) && pendingInsertion_ &&
        int64_t(pendingInsertion_->size()) == length) {
        copy = *pendingInsertion_;
        text = copy.c_str();
    }
    ns::SCNotification n;
    n.nmhdr.code = ns::kCodeEditorModified;
    n.position = position;
    n.modificationType = type;
    n.text = text ? copy.c_str() : nullptr;
    n.length = length;
    n.linesAdded = linesAdded;
    n.line = line;
    deliver(n);
    setNeedsDisplay(true);
}

void EngineCodeEditorView::flushChange()
{
    if (!pendingChange_)
        return;
    Change change = std::move(*pendingChange_);
    pendingChange_.reset();
    if (change.type == kModInsertText)
        change.text = textRange(change.position, change.length);
    ns::SCNotification n;
    n.nmhdr.code = ns::kCodeEditorModified;
    n.position = change.position;
    n.modificationType = change.type | change.flags;
    n.text = change.text.c_str();
    n.length = change.length;
    n.linesAdded = engine_->widget.SendScintilla(kGetLineCount) - change.lineCountBefore;
    deliver(n);
    setNeedsDisplay(true);
}

void EngineCodeEditorView::deliver(ns::SCNotification& notification)
{
    if (notification.nmhdr.code != ns::kCodeEditorModified)
        flushChange();
    notification.nmhdr.hwndFrom = this;
    auto self = ns::protect(this);
    notifyDelegate(notification);
}

int64_t EngineCodeEditorView::send(unsigned message, uint64_t wParam, int64_t lParam)
{
    auto info = messageInfo(message);
    if (!info) {
        noteUnknownMessage(message);
        return 0;
    }
    if (info->text != TextArgument::None) {
        // An integer where the message reads a text: the text is absent.
        return sendPointer(message, wParam, nullptr);
    }
    if (message == kGetModEventMask)
        return requestedMask_;
    if (message == kSetModEventMask) {
        requestedMask_ = int64_t(wParam);
        wParam = uint64_t(engineMask(requestedMask_));
    }
    ChangeFlush flush(*this);
    int64_t result =
        engine_->widget.SendScintilla(message, static_cast<unsigned long>(wParam), static_cast<long>(lParam));
    if (message == kGetStyleAt)
        return result & 0xFF;  // a style number, 0 to 255, not a signed byte
    if (message == kSetLexer)
        restyleFromScratch();
    return result;
}

void EngineCodeEditorView::restyleFromScratch()
{
    // Styles of the previous language must not survive into the next
    // colouring: the engine would keep them where the new lexer (plain text
    // above all) does not restyle.
    engine_->widget.SendScintilla(kClearDocumentStyle);
}

int64_t EngineCodeEditorView::sendPointer(unsigned message, uint64_t wParam, const void* lParam)
{
    auto info = messageInfo(message);
    if (!info) {
        noteUnknownMessage(message);
        return 0;
    }
    auto& w = engine_->widget;
    ChangeFlush flush(*this);
    // The Qt port leaves this to its platform layer, which answers nothing;
    // the document is UTF-8, so the target's text is its UTF-8.
    if (message == kTargetAsUtf8)
        message = kGetTargetText;
    switch (info->text) {
    case TextArgument::None:
        return w.SendScintilla(message, static_cast<unsigned long>(wParam), const_cast<void*>(lParam));
    case TextArgument::Terminated: {
        std::string text = checkedText(static_cast<const char*>(lParam), -1);
        PendingInsertion pending(pendingInsertion_, text);
        int64_t result = w.SendScintilla(message, static_cast<uintptr_t>(wParam), text.c_str());
        if (message == kSetLexerLanguage)
            restyleFromScratch();
        return result;
    }
    case TextArgument::LengthInWParam: {
        std::string text = checkedText(static_cast<const char*>(lParam), int64_t(wParam));
        PendingInsertion pending(pendingInsertion_, text);
        return w.SendScintilla(message, static_cast<uintptr_t>(text.size()), text.c_str());
    }
    }
    return 0;
}

int64_t EngineCodeEditorView::getGeneralProperty(unsigned property, int64_t parameter)
{
    return send(property, uint64_t(parameter), 0);
}

int64_t EngineCodeEditorView::setGeneralProperty(unsigned property, int64_t parameter, int64_t value)
{
    int64_t result = send(property, uint64_t(parameter), value);
    setNeedsDisplay(true);
    return result;
}

int64_t EngineCodeEditorView::setReferenceProperty(unsigned property, int64_t parameter, const void* value)
{
    int64_t result = sendPointer(property, uint64_t(parameter), value);
    setNeedsDisplay(true);
    return result;
}

void EngineCodeEditorView::setColorProperty(unsigned property, int64_t parameter, const ns::Color* value)
{
    int64_t rgb = 0;
    if (value) {
        auto c = value->components();
        auto byte = [](double v) { return int64_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        rgb = byte(c.red) | byte(c.green) << 8 | byte(c.blue) << 16;
    }
    setGeneralProperty(property, parameter, rgb);
}

bool EngineCodeEditorView::isEditable() const
{
    return engine_->widget.SendScintilla(kGetReadOnly) == 0;
}

void EngineCodeEditorView::setEditable(bool editable)
{
    engine_->widget.SendScintilla(kSetReadOnly, editable ? 0UL : 1UL);
}

void EngineCodeEditorView::setString(std::string_view text)
{
    std::string checked = checkedText(std::string(text).c_str(), int64_t(text.size()));
    ChangeFlush flush(*this);
    PendingInsertion pending(pendingInsertion_, checked);
    engine_->widget.SendScintilla(kSetText, uintptr_t(0), checked.c_str());
    setNeedsDisplay(true);
}

std::string EngineCodeEditorView::string()
{
    auto length = engine_->widget.SendScintilla(kGetTextLength);
    std::string text(size_t(length) + 1, '\0');
    engine_->widget.SendScintilla(kGetText, static_cast<unsigned long>(length + 1), static_cast<void*>(text.data()));
    text.resize(size_t(length));
    return text;
}

void EngineCodeEditorView::setFrame(ns::Rect frame)
{
    ns::CodeEditorView::setFrame(frame);
    engine_->widget.resize(clampedSide(frame.size.width), clampedSide(frame.size.height));
}

void EngineCodeEditorView::drawRect(ns::Rect)
{
    // The engine paints itself, styling what it shows as it goes, straight
    // into pixels laid out as the picture's (it is opaque, so premultiplied
    // and straight alpha agree).
    auto& w = engine_->widget;
    QImage image(w.size(), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return;
    image.fill(Qt::white);
    w.render(&image);
    ns::PixelBuffer pixels(image.width(), image.height());
    size_t rowBytes = size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.bytes().data() + size_t(y) * rowBytes, image.constScanLine(y), rowBytes);
    if (auto picture = ns::Image::withPixels(std::move(pixels)))
        picture->drawInRect(bounds(), {}, ns::CompositingOperation::SourceOver, 1.0, true, std::nullopt);
}

std::string EngineCodeEditorView::dumpSummary() const
{
    auto& w = engine_->widget;
    return "length=" + std::to_string(w.SendScintilla(kGetTextLength)) +
           " lines=" + std::to_string(w.SendScintilla(kGetLineCount)) +
           " lexer=" + std::to_string(w.SendScintilla(kGetLexer));
}

bool EngineCodeEditorView::becomeFirstResponder()
{
    engine_->widget.SendScintilla(kSetFocus, 1UL);
    setNeedsDisplay(true);
    return true;
}

bool EngineCodeEditorView::resignFirstResponder()
{
    engine_->widget.SendScintilla(kSetFocus, 0UL);
    setNeedsDisplay(true);
    return true;
}

void EngineCodeEditorView::keyDown(ns::Event& event)
{
    auto self = ns::protect(this);
    auto modifiers = qtModifiers(event.modifierFlags());
    int key = qtSpecialKey(event.keyCode());
    const bool character = !key;
    QString text;
    if (character) {
        // Printable characters only; the platform's function-key characters
        // (private use) and control characters type nothing.
        std::string characters = checkedText(event.characters().c_str(), int64_t(event.characters().size()));
        text = QString::fromStdString(characters);
        text.remove(QRegularExpression(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}\\x{e000}-\\x{f8ff}]")));
        if (text.isEmpty()) {
            ns::CodeEditorView::keyDown(event);
            return;
        }
        key = qtCharacterKey(QString::fromStdString(event.charactersIgnoringModifiers()));
        if (modifiers & Qt::ControlModifier)
            text.clear();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        text = QStringLiteral("\r");
    } else if (key == Qt::Key_Tab) {
        text = QStringLiteral("\t");
    }
    std::string typed = text.toStdString();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        long mode = engine_->widget.SendScintilla(kGetEolMode);
        typed = mode == 0 ? "\r\n" : mode == 1 ? "\r" : "\n";
    } else if (key == Qt::Key_V && modifiers == Qt::ControlModifier) {
        // A paste: the engine's check before it carries the pasted text,
        // with its line ends made the document's, as the engine pastes.
        typed = pastedText(engine_->widget.SendScintilla(kGetEolMode));
    }
    ChangeFlush flush(*this);
    PendingInsertion pending(pendingInsertion_, typed);
    if (character && !text.isEmpty() && !text.at(0).isPrint()) {
        // The engine types a key's text only when its first UTF-16 unit is
        // printable alone, which half of a character outside the Basic
        // Multilingual Plane, or a joiner, is not; its input-method path
        // types every character of a committed text, whole.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(&engine_->widget, &commit);
        setNeedsDisplay(true);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&engine_->widget, &press);
    setNeedsDisplay(true);
}

std::string EngineCodeEditorView::pastedText(long eolMode)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::string text = clipboard ? clipboard->text().toStdString() : std::string();
    const std::string eol = eolMode == 0 ? "\r\n" : eolMode == 1 ? "\r" : "\n";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += eol;
        } else {
            out += text[i];
        }
    }
    return out;
}

void EngineCodeEditorView::mouseDown(ns::Event& event)
{
    auto self = ns::protect(this);
    if (auto* w = window())
        w->makeFirstResponder(this);
    ns::Point p = convertPointFromView(event.locationInWindow(), nullptr);
    long position = engine_->widget.SendScintilla(kPositionFromPoint, static_cast<unsigned long>(std::max(0.0, p.x)),
                                                  static_cast<long>(std::max(0.0, p.y)));
    ChangeFlush flush(*this);
    engine_->widget.SendScintilla(kGoToPosition, static_cast<unsigned long>(position));
    setNeedsDisplay(true);
}

ns::DragOperation EngineCodeEditorView::draggingEntered(ns::DraggingInfo& info)
{
    return info.draggingPasteboard().readFilePaths().empty() ? ns::DragOperationNone : ns::DragOperationCopy;
}

bool EngineCodeEditorView::performDragOperation(ns::DraggingInfo& info)
{
    auto paths = info.draggingPasteboard().readFilePaths();
    if (paths.empty())
        return false;
    // The drop arrives through the platform, not the engine's own window,
    // so it is reported here, one record per file, as the engine would.
    auto self = ns::protect(this);
    for (const auto& path : paths) {
        ns::SCNotification n;
        n.nmhdr.code = ns::kCodeEditorURIDropped;
        n.text = path.c_str();
        n.length = int64_t(path.size());
        deliver(n);
    }
    return true;
}

} // namespace code_editor
