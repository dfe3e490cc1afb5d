// KLAudioWizardView: the controls, the five pages the states switch
// between, the rounded background and the accessibility values.
#include "Audio/KLAudioWizardView.h"

#include "Audio/KLAudioMgr.h"
#include "Audio/KLAudiolevelIndicator.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Box.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/MenuItem.h"
#include "ns/PopUpButton.h"
#include "ns/TextFieldCell.h"

#include <cmath>

namespace {

// The layout is worked out for this fixed width, so the centring sums below use it and not the
// view's actual frame width.
constexpr double kPagesWidth = KLAudioWizardView::kDesignWidth;
constexpr double kPagesButtonWidth = 108;
constexpr double kPagesButtonHeight = 28;
constexpr double kPagesButtonY = 162;
// These two origins match the sums in initSubViews. Half of 461 is floored to 230, so Yes starts
// at 230 - 108 - 10 = 112 and ends at 220, and No starts at 230 + 10 = 240, which leaves a gap of
// 20. Change one place and the buttons jump when updateUIForTesting sets the frames again.
constexpr double kPagesYesX = 112;
constexpr double kPagesNoX = 240;
// Added to each fitted button width on the all-tried page. The literal 50 in the two-button sum
// there is twice this value, so the two must change together.
constexpr double kPagesFittedExtra = 25;
constexpr double kPagesButtonGap = 20;
constexpr double kPagesSummaryMargin = 8;
constexpr double kPagesCornerRadius = 10;

// Title and subtitle stack without overlap: 250 to 290 and 200 to 250, with the top edge at
// kDesignHeight. The test pages go back to these origins after the all-tried page has moved the
// title.
const ns::Rect kPagesTitleFrame(13, 250, 435, 40);
const ns::Rect kPagesSubtitleFrame(13, 200, 435, 50);

// Null while there is no UI manager. Callers test the result and then lay out their page as if no
// phone or joined audio existed.
KLAudioMgr* pagesAudioMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

std::string pagesText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::Color> pagesGrey()
{
    return KLHexColor(0x747487, 0x9696A2);
}

// The wizard's wrapping label: no border, no background, not editable.
ns::Ref<KLMultiLineTextField> pagesField(ns::Rect frame, ns::Ref<ns::Font> font, ns::Ref<ns::Color> color,
                                         ns::TextAlignment alignment)
{
    auto field = KLMultiLineTextField::create(frame);
    field->setSelectable(false);
    field->setEditable(false);
    field->setBordered(false);
    field->setBezeled(false);
    field->setDrawsBackground(false);
    field->setBackgroundColor(ns::Color::clear());
    field->setFont(std::move(font));
    field->setTextColor(std::move(color));
    field->setAlignment(alignment);
    // Wrapping needs single-line mode off. Text too long for the frame is cut in its last visible
    // line, so a long translation stays within the fixed height.
    if (ns::TextFieldCell* cell = field->textFieldCell()) {
        cell->setLineBreakMode(ns::LineBreakMode::WordWrapping);
        cell->setUsesSingleLineMode(false);
        cell->setTruncatesLastVisibleLine(true);
    }
    return field;
}

ns::Ref<KLButton> pagesButton(ns::Rect frame, const std::string& title, const char* identifier)
{
    auto button = ns::make<KLButton>(frame);
    button->setColorStyle(1);
    button->setFont(ns::Font::systemFont(12));
    button->setBezelStyle(ns::BezelStyle::RegularSquare);
    button->setAlignment(ns::TextAlignment::Center);
    button->setButtonStyle(1);
    button->setTitle(title);
    button->setIdentifier(identifier);
    return button;
}

// The button's width fitted to its title, origin and height kept.
double pagesFittedWidth(KLButton* button)
{
    // Measuring resizes the button itself, so a caller that wants extra width or another origin
    // has to set the frame afterwards.
    button->widthToFit();
    return button->frame().size.width;
}

} // namespace

// --- Controls ----------------------------------------------------------------------------------------

void KLAudioWizardView::initSubViews()
{
    // Must run before any page method can take effect: those return early while titleField_ is
    // null, and once it is set they use the other controls without testing them.
    titleField_ = pagesField(kPagesTitleFrame, ns::Font::systemFont(13), KLHexColor(0x747487, 0x9697A2),
                             ns::TextAlignment::Center);
    titleField_->setStringValue(pagesText("LN_Testing_Speaker_38961"));
    titleField_->setIdentifier("titleField");
    subtitleField_ = pagesField(kPagesSubtitleFrame, ns::Font::boldSystemFont(20), klPriTextColor(),
                                ns::TextAlignment::Center);
    subtitleField_->setStringValue(pagesText("LN_Do_You_Hear_A_Ringtone_38961"));
    subtitleField_->setIdentifier("subtitleField");

    yesButton_ = pagesButton(ns::Rect(kPagesYesX, kPagesButtonY, kPagesButtonWidth, kPagesButtonHeight),
                             pagesText("Yes"), "yesButton");
    yesButton_->setFrameOrigin({std::floor(kPagesWidth / 2) - kPagesButtonWidth - 10, kPagesButtonY});
    noButton_ = pagesButton(ns::Rect(kPagesNoX, kPagesButtonY, kPagesButtonWidth, kPagesButtonHeight),
                            pagesText("NO"), "noButton");
    noButton_->setFrameOrigin({std::floor(kPagesWidth / 2) + 10, kPagesButtonY});
    // The view owns the button and the button owns this handler, so a strong reference here would
    // form a cycle that keeps the view alive. Locking holds the view for the length of the click
    // and skips the click if the view is gone.
    yesButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onYesClicked(sender);
    });
    noButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onNoClicked(sender);
    });

    line_ = ns::make<ns::Box>(ns::Rect(5, 122, kPagesWidth - 10, 2));
    line_->setBoxType(ns::BoxType::Separator);
    line_->setBorderColor(KLHexColor(0xEDEDF4, 0x27282A));

    // The two rows share their columns: right-aligned captions from 10 to 130, and the control
    // from 152 to 412. One caption and one menu serve both tests, and the page methods only change
    // the texts.
    itemField_ = pagesField(ns::Rect(10, 60, 120, 40), ns::Font::systemFont(13), pagesGrey(),
                            ns::TextAlignment::Right);
    itemField_->setHorizontalPadding(0);
    itemField_->setIdentifier("itemField");
    itemPopUpButton_ = ns::make<ns::PopUpButton>(ns::Rect(152, 72, 260, 20));
    itemPopUpButton_->setFont(ns::Font::systemFont(13));
    itemPopUpButton_->setBordered(false);
    itemPopUpButton_->setIdentifier("itemPopUpButton");
    levelField_ = pagesField(ns::Rect(10, 21, 120, 40), ns::Font::systemFont(13), pagesGrey(),
                             ns::TextAlignment::Right);
    levelField_->setHorizontalPadding(0);
    levelField_->setIdentifier("levelField");
    levelIndicator_ = ns::make<KLAudiolevelIndicator>(ns::Rect(152, 32, 260, 20));
    // Levels are shown on a scale of 0 to 10, and 0 is also what the all-tried page sets when it
    // clears the meter.
    levelIndicator_->setMinValue(0);
    levelIndicator_->setMaxValue(10);
    levelIndicator_->setDoubleValue(0);
    levelIndicator_->setIdentifier("levelIndicator");

    for (ns::View* view : std::initializer_list<ns::View*>{titleField_.get(), subtitleField_.get(), yesButton_.get(),
                                                           noButton_.get(), line_.get(), itemField_.get(),
                                                           itemPopUpButton_.get(), levelField_.get(),
                                                           levelIndicator_.get()})
        addSubview(ns::refOf(view));
}

// The window controller makes the window clear and not opaque, so this fill is the wizard's only
// background and the corners outside the path show what lies behind the window.
void KLAudioWizardView::drawRect(ns::Rect dirtyRect)
{
    klBackgroundColor()->setFill();
    ns::BezierPath::withRoundedRect(dirtyRect, kPagesCornerRadius, kPagesCornerRadius)->fill();
}

// --- Pages -----------------------------------------------------------------------------------------

void KLAudioWizardView::updateUIForTesting()
{
    // titleField_ stands for the whole set of controls here, because initSubViews makes them all
    // in one go.
    if (!titleField_)
        return;
    // Undoes what the all-tried page changed for both tests: the bold title font, the hidden
    // subtitle, and the titles, widths and visibility of the buttons. The title's text and origin
    // are left to the speaker or microphone page method.
    titleField_->setFont(ns::Font::systemFont(13));
    subtitleField_->setHidden(false);
    // This is the speaker question. For a microphone test updateUIForTestingMicrophone has to run
    // after this method, or the ringtone question stays on screen.
    subtitleField_->setStringValue(pagesText("LN_Do_You_Hear_A_Ringtone_38961"));
    subtitleField_->setTextColor(klPriTextColor());
    yesButton_->setHidden(false);
    noButton_->setHidden(false);
    yesButton_->setTitle(pagesText("Yes"));
    yesButton_->setFrame(ns::Rect(kPagesYesX, kPagesButtonY, kPagesButtonWidth, kPagesButtonHeight));
    noButton_->setTitle(pagesText("No"));
    noButton_->setFrame(ns::Rect(kPagesNoX, kPagesButtonY, kPagesButtonWidth, kPagesButtonHeight));
    resetAccessibility();
}

// Sets the texts of the speaker test and puts title and subtitle back at their origins. The title
// font and the buttons are not touched, so coming from the all-tried page needs updateUIForTesting
// as well.
void KLAudioWizardView::updateUIForTestingSpeaker()
{
    if (!titleField_)
        return;
    subtitleField_->setHidden(false);
    subtitleField_->setStringValue(pagesText("LN_Do_You_Hear_A_Ringtone_38961"));
    subtitleField_->setFrameOrigin(kPagesSubtitleFrame.origin);
    titleField_->setStringValue(pagesText("LN_Testing_Speaker_38961"));
    titleField_->setFrameOrigin(kPagesTitleFrame.origin);
    // The colon is added in code, so the translated word must come without one: "Speaker" becomes
    // "Speaker:".
    itemField_->setStringValue(ns::str::formatv("%@:", pagesText("Speaker")));
    levelField_->setStringValue(pagesText("Output level:"));
    resetAccessibility();
}

// The microphone counterpart of updateUIForTestingSpeaker. It writes the same fields, so whichever
// of the two runs last decides what the page shows.
void KLAudioWizardView::updateUIForTestingMicrophone()
{
    if (!titleField_)
        return;
    subtitleField_->setHidden(false);
    subtitleField_->setStringValue(pagesText("LN_Speak_And_Pause_Do_You_Hear_Replay_38961"));
    subtitleField_->setFrameOrigin(kPagesSubtitleFrame.origin);
    titleField_->setStringValue(pagesText("LN_Testing_Microphone_38961"));
    titleField_->setFrameOrigin(kPagesTitleFrame.origin);
    itemField_->setStringValue(ns::str::formatv("%@:", pagesText("Microphone")));
    levelField_->setStringValue(pagesText("Input level:"));
    resetAccessibility();
}

// Shows the page for a kind whose devices were all tried, offering a new test and, where possible,
// joining by phone. The buttons are fitted to their longer titles first, and
// updateUIWhenTestFinishOEX may then withdraw the phone button.
void KLAudioWizardView::updateUIWhenTestAll()
{
    if (!titleField_)
        return;
    subtitleField_->setHidden(true);
    // Reads the state of the test that just ran, so call this while testState_ is still
    // kStateSpeaker or kStateMic. In any other state, including the two all-tried ones, the title
    // comes out empty.
    const char* title = testState_ == kStateSpeaker ? "LN_Tested_All_Speakers_38961"
                        : testState_ == kStateMic   ? "LN_Tested_All_Mic_38961"
                                                    : nullptr;
    titleField_->setStringValue(title ? pagesText(title) : std::string());
    titleField_->setFont(ns::Font::boldSystemFont(20));
    titleField_->setFrameOrigin({13, 220});
    KLAudioMgr* audio = pagesAudioMgr();
    yesButton_->setTitle(pagesText("LN_Test_Again_38961"));
    if (audio && audio->isSupportTelephony()) {
        noButton_->setHidden(false);
        noButton_->setTitle(pagesText("LN_Join_Audio_By_Phone_38961"));
        const double a = pagesFittedWidth(yesButton_.get());
        const double b = pagesFittedWidth(noButton_.get());
        // Centres both widened buttons and their gap. With fitted widths of 100 and 120, x is
        // floor((461 - 270 - 20) / 2) = 85. Yes then spans 85 to 210 and No 230 to 375, leaving
        // margins of 85 and 86.
        const double x = std::floor((kPagesWidth - (a + b + 50) - kPagesButtonGap) / 2);
        const double y = yesButton_->frame().origin.y;
        yesButton_->setFrame(ns::Rect(x, y, a + kPagesFittedExtra, kPagesButtonHeight));
        noButton_->setFrame(ns::Rect(x + yesButton_->frame().size.width + kPagesButtonGap, noButton_->frame().origin.y,
                                     b + kPagesFittedExtra, kPagesButtonHeight));
    } else {
        noButton_->setHidden(true);
        const double a = pagesFittedWidth(yesButton_.get());
        const double x = std::floor((kPagesWidth - a - kPagesButtonGap) / 2);
        yesButton_->setFrame(ns::Rect(x, yesButton_->frame().origin.y, a + kPagesFittedExtra, kPagesButtonHeight));
    }
    // Has to follow the layout above, since it reads the final width of the Yes button and the
    // title just given to the No button.
    updateUIWhenTestFinishOEX();
    levelIndicator_->setDoubleValue(0);
    itemPopUpButton_->setEnabled(false);
    resetAccessibility();
}

// Takes the phone button away when neither call-me nor dial-in is available, even though telephony
// as such is supported. The button is recognised by its title, so both places must use the same
// text key. A Yes button 125 wide is then centred at floor((461 - 125) / 2) = 168.
void KLAudioWizardView::updateUIWhenTestFinishOEX()
{
    KLAudioMgr* audio = pagesAudioMgr();
    const bool phoneOffered = audio && (audio->isSupportCallMe() || audio->isSupportDialIn());
    if (phoneOffered || noButton_->title() != pagesText("LN_Join_Audio_By_Phone_38961"))
        return;
    noButton_->setHidden(true);
    const ns::Rect f = yesButton_->frame();
    yesButton_->setFrameOrigin({std::floor((kPagesWidth - f.size.width) / 2), f.origin.y});
}

// Turns the test page into the summary by hiding the test controls and reusing both captions as
// row labels. No other page method shows the menu, meter and line again or moves the captions
// back, so this is a view's last page. Each call adds two more name labels, so call it once.
void KLAudioWizardView::updateUIWhenTestFinish()
{
    if (!titleField_)
        return;
    subtitleField_->setHidden(true);
    noButton_->setHidden(true);
    itemPopUpButton_->setHidden(true);
    levelIndicator_->setHidden(true);
    line_->setHidden(true);
    titleField_->setStringValue(pagesText("LN_Audio_Wizard_Test_Finish_47788"));
    titleField_->setFont(ns::Font::boldSystemFont(20));
    titleField_->setFrame(ns::Rect(10, 220, kPagesWidth - 20, 50));
    itemField_->setStringValue(ns::str::formatv("%@:", pagesText("Speaker")));
    itemField_->setFrame(ns::Rect(10, 170, 120, 40));
    // The label takes the name as it is now and no member keeps the label, so both selected names
    // must be set before this page is shown.
    addSubview(summaryLabel(ns::Rect(150, 170, kPagesWidth - 160, 40), selectedSpkName_, "speakerNameField"));
    levelField_->setStringValue(ns::str::formatv("%@:", pagesText("Microphone")));
    levelField_->setFrame(ns::Rect(10, 130, 120, 40));
    addSubview(summaryLabel(ns::Rect(150, 130, kPagesWidth - 160, 40), selectedMicName_, "micNameField"));
    yesButton_->setTitle(pagesText("LN_Join_With_Computer_Audio_47788"));
    // Set before widthToFit, so that the fit and the centring after it work on the button with its
    // margins.
    yesButton_->setTitleMargins(kPagesSummaryMargin, kPagesSummaryMargin, kPagesSummaryMargin, kPagesSummaryMargin);
    yesButton_->widthToFit();
    const double width = yesButton_->frame().size.width;
    yesButton_->setFrameOrigin({std::floor((kPagesWidth - width) / 2), 70});
    KLAudioMgr* audio = pagesAudioMgr();
    // With audio already joined only the title changes. The button keeps the width and origin
    // worked out for the join title.
    if (audio && audio->isJoinAudio())
        yesButton_->setTitle(pagesText("LN_Finish_47788"));
    resetAccessibility();
}

// The label comes back unattached, and the caller has to add it to the view.
ns::Ref<KLMultiLineTextField> KLAudioWizardView::summaryLabel(ns::Rect frame, const std::string& text,
                                                              const char* identifier)
{
    auto label = pagesField(frame, ns::Font::systemFont(13), klPriTextColor(), ns::TextAlignment::Left);
    label->setIdentifier(identifier);
    label->setHorizontalPadding(0);
    label->setStringValue(text);
    return label;
}

// --- Accessibility ---------------------------------------------------------------------------------

void KLAudioWizardView::resetAccessibility()
{
    // Copies the texts shown at this moment, which is why the page methods call it last. A text
    // set later needs another call.
    for (KLMultiLineTextField* field : {titleField_.get(), subtitleField_.get(), itemField_.get(), levelField_.get()}) {
        if (field)
            field->setAccessibilityValue(field->stringValue());
    }
    for (KLButton* button : {yesButton_.get(), noButton_.get()}) {
        if (button)
            button->setAccessibilityValue(button->title());
    }
}

// Mirrors the menu's chosen entry, or an empty value when nothing is selected. Call it after the
// selection has changed.
void KLAudioWizardView::resetSpeakerDeviceAccessibility()
{
    if (!itemPopUpButton_)
        return;
    ns::MenuItem* selected = itemPopUpButton_->selectedItem();
    itemPopUpButton_->setAccessibilityValue(selected ? selected->title() : std::string());
}

// Both tests share one menu, so the speaker version already reads the right entry.
void KLAudioWizardView::resetMicDeviceAccessibility()
{
    resetSpeakerDeviceAccessibility();
}
