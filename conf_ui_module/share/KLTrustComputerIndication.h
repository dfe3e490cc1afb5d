#pragma once
// KLTrustComputerIndication: the instructions shown while an iPhone or iPad
// shared by cable must first trust this computer: two numbered steps, each
// a line of text and a picture. The share manager makes it on first show,
// places and shows it, and closes it (closing only hides it); cleanUp
// takes its controls down. The texts and layout are fixed when it is made.

#include "ns/Window.h"

class KLButton;
class KLImageView;
namespace ns {
class TextView;
}

class KLTrustComputerIndication : public ns::Window {
public:
    static constexpr const char* kStepOneText = "Connect your iPhone or iPad to this computer";
    static constexpr const char* kStepTwoText = "When prompted on your iPhone or iPad, select \"Trust\"";
    static constexpr const char* kStepOneImage = "connectToComputer";
    static constexpr const char* kStepTwoImage = "trustComputer";
    static constexpr double kWidth = 640;
    static constexpr double kHeight = 480;

    KLTrustComputerIndication();
    ~KLTrustComputerIndication() override;
    std::string className() const override { return "KLTrustComputerIndication"; }

    // Called right after make: the controls, then their layout.
    void initSubViews();
    // Places the marks, texts and pictures from the top down; each control
    // keeps its size.
    void reLayoutUI();
    // The marks are cleaned up and every control leaves the window.
    void cleanUp();

    // The window itself, for the share manager.
    ns::Window* window() { return this; }

    KLButton* stepOneMark() const { return stepOneMark_.get(); }
    KLButton* stepTwoMark() const { return stepTwoMark_.get(); }
    ns::TextView* stepOneDescribe() const { return stepOneDescribe_.get(); }
    ns::TextView* stepTwoDescribe() const { return stepTwoDescribe_.get(); }
    KLImageView* stepOneImage() const { return stepOneImage_.get(); }
    KLImageView* stepTwoImage() const { return stepTwoImage_.get(); }

private:
    ns::Ref<KLButton> stepOneMark_;
    ns::Ref<KLButton> stepTwoMark_;
    ns::Ref<ns::TextView> stepOneDescribe_;
    ns::Ref<ns::TextView> stepTwoDescribe_;
    ns::Ref<KLImageView> stepOneImage_;
    ns::Ref<KLImageView> stepTwoImage_;
};
