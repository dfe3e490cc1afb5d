#pragma once
// KLLoginMutilLineTextField: the sign-in window's wrapping message line (the
// login page's error line and the error page's message). On kits whose
// text fields report the height they need at their width (version 1404 and
// later) it is the plain field. On older kits it reports that height itself
// once its frame has been sized, and tells its layout whenever a new width
// or text changes it. Owned by its superview; main thread only.

#include "ns/TextField.h"

class KLLoginMutilLineTextField : public ns::TextField {
public:
    // From this kit version on, text fields size wrapped text themselves.
    static constexpr double kKitSizesWrappedText = 1404;

    // A wrapping, read-only line without bezel or background; `cell` (when
    // given) replaces the platform's cell first.
    explicit KLLoginMutilLineTextField(ns::Rect frame = {}, ns::Ref<ns::TextFieldCell> cell = nullptr);

    // On older kits: a wrapping cell's size at the frame's width, once the
    // frame has been sized; the plain field's answer otherwise.
    ns::Size intrinsicContentSize() const override;
    void layout() override;
    // Where the frame's size is set (setFrameSize goes through it).
    void setFrame(ns::Rect frame) override;
    // Tells the layout when the natural size changed since last asked.
    void invalidateWordWrappedContentSizeIfNeeded();

private:
    static bool kitSizesWrappedText();

    ns::Size previousIntrinsicContentSize_;
    bool flag_ = false;  // a frame size has been set
};
