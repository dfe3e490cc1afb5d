#pragma once
// KLNotifyBanner: the small rounded notice that floats over a chat
// conversation: a warning icon, one notice text of a numbered kind (its
// parameter, usually a file or person name, in fileName) and a close
// button. The banner's height follows its text (at least 40). A click on
// "try again" (kind 1) runs onSyncFailedAction; links in the retention
// notices (kinds 10 and 11) open their address. Each setNotifyType
// replaces the text. Flipped; owned by the chat session view, which shows,
// hides and places it; main thread only.

#include "ns/Range.h"
#include "ns/View.h"

#include <functional>
#include <string>

namespace ns {
class AttributedString;
class ImageView;
class LayoutConstraint;
class LayoutManager;
class Shadow;
class TextContainer;
class TextStorage;
} // namespace ns
class KLIMOnlyImageButton;

class KLNotifyBanner : public ns::View {
public:
    using BannerHandler = std::function<void(KLNotifyBanner*)>;

    static constexpr double kTextLeft = 40;
    static constexpr double kTextTop = 12;
    static constexpr double kTextRightRoom = 30;
    static constexpr double kMinHeight = 40;
    static constexpr double kVerticalPadding = 24;
    static constexpr const char* kURLAttributeName = "url";
    // Colours every occurrence of the retention notice's link texts and
    // gives it the empty "url" attribute.
    static void markRetentionLinks(ns::AttributedString& text);

    explicit KLNotifyBanner(ns::Rect frame = {});
    ~KLNotifyBanner() override;
    // Builds the icon and the close button and starts following the
    // banner's frame; call once after make.
    void viewWillLoad();

    bool isFlipped() const override { return true; }

    // --- Notice -------------------------------------------------------------------
    unsigned long notifyType() const { return notifyType_; }
    // Builds the kind's text (with fileName as its parameter) and lays it out.
    void setNotifyType(unsigned long kind);
    const std::string& fileName() const { return fileName_; }
    void setFileName(std::string name) { fileName_ = std::move(name); }
    void setOnCloseNotifyBanner(BannerHandler handler) { onClose_ = std::move(handler); }
    void setOnSyncFailedAction(BannerHandler handler) { onSyncFailed_ = std::move(handler); }

    // --- Layout and drawing ---------------------------------------------------------
    // Wraps the text to the banner's width less 70 and sets the height
    // constraint to the text's height + 24, truncated, at least 40.
    void updateLayout();
    void drawRect(ns::Rect dirtyRect) override;
    void mouseDown(ns::Event& event) override;
    void onCloseBtnClicked(ns::Object* sender);
    void cleanUp();

    // --- Parts ------------------------------------------------------------------------
    ns::TextStorage* content() const { return content_.get(); }
    ns::Range glyphRange() const { return glyphRange_; }
    ns::Range actionRange() const { return actionRange_; }
    double heightOfContainer() const { return heightOfContainer_; }
    ns::TextContainer* textContainer() const { return container_.get(); }
    ns::LayoutManager* layoutManager() const { return layoutManager_.get(); }
    ns::ImageView* iconView() const { return iconView_.get(); }
    KLIMOnlyImageButton* closeButton() const { return closeButton_.get(); }
    // The banner's height (inactive until the owner activates it).
    ns::LayoutConstraint* viewHeightConstraint() const { return heightConstraint_.get(); }
    ns::Shadow* shadow() const { return shadow_.get(); }

private:
    void buildText();

    ns::Ref<ns::TextStorage> content_;
    ns::Ref<ns::LayoutManager> layoutManager_;
    ns::Ref<ns::TextContainer> container_;
    ns::Range glyphRange_{0, 0};
    ns::Range actionRange_{ns::NotFound, 0};
    double heightOfContainer_ = 0;
    unsigned long notifyType_ = 0;
    std::string fileName_;
    BannerHandler onClose_;
    BannerHandler onSyncFailed_;
    ns::Ref<ns::ImageView> iconView_;
    ns::Ref<KLIMOnlyImageButton> closeButton_;
    ns::Ref<ns::LayoutConstraint> heightConstraint_;
    ns::Ref<ns::Shadow> shadow_;
    ns::Ref<ns::Object> frameObserver_;
};
