#pragma once
// KXAlert: the framework's modal message box. It carries an integer type
// that it hands back to its delegate with each answer, a title, a content
// text (plain or attributed), an optional image and up to a few buttons,
// each with a tag (the modules use 100 for the first, default button and
// 101 for the second). showAlert builds and shows its own panel; a click
// on a button (performClick included) closes the panel and then tells the
// delegate buttonDidClickedWithAlertType(type, tag). Escape (cancel)
// closes it and tells alertCancelWithAlertType(type). cleanUp closes it
// silently. While a modal responder is installed (the host's, or a
// test's), showAlert runs the panel modally and the responder's answer
// presses the matching button (FirstButton + index, in the order added;
// the default button for kDefaultButton); an answer that names no button,
// or none, leaves the panel open and modeless. The delegate is held weakly; the alert is owned by its caller.
// Main thread only.

#include "ns/Delegate.h"
#include "ns/Object.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ns {
class AttributedString;
class Button;
class Image;
class TextField;
} // namespace ns

class KXAlertDelegate {
public:
    virtual ~KXAlertDelegate() = default;
    virtual void buttonDidClickedWithAlertType(int type, int tag) = 0;
    virtual void alertCancelWithAlertType(int) {}
};

class KXAlert : public ns::Object {
public:
    static constexpr int kFirstButtonTag = 100;
    static constexpr int kSecondButtonTag = 101;

    KXAlert() = default;
    ~KXAlert() override;

    KXAlertDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KXAlertDelegate* delegate) { delegate_.set(delegate); }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // The plain content text (also the text of an attributed content).
    const std::string& alertContent() const { return content_; }
    void setAlertContent(std::string content);
    void setAttributedAlertContent(ns::Ref<ns::AttributedString> content, std::string title);
    ns::Ref<ns::Image> image() const { return image_; }
    void setImage(ns::Ref<ns::Image> image) { image_ = std::move(image); }

    // Adds a button; a second default replaces the first default.
    void addButton(std::string title, int tag, bool isDefault);
    size_t buttonCount() const { return buttons_.size(); }

    // Builds the panel and shows it (again) in front.
    void showAlert();
    bool isVisible() const;
    ns::Window* window() const { return window_.get(); }
    // The panel's button with that tag; null when not shown or none.
    ns::Button* buttonWithTag(int tag) const;
    // Dismisses without a button, as Escape does.
    void cancel();
    // Closes without telling the delegate.
    void cleanUp();

private:
    struct ButtonEntry {
        std::string title;
        int tag = 0;
        bool isDefault = false;
    };

    void buttonClicked(int tag);
    void closeWindow();
    void runModalWithResponder();

    ns::WeakDelegate<KXAlertDelegate> delegate_;
    int type_ = 0;
    std::string title_;
    std::string content_;
    ns::Ref<ns::AttributedString> attributedContent_;
    ns::Ref<ns::Image> image_;
    std::vector<ButtonEntry> buttons_;
    ns::Ref<ns::Window> window_;
};
