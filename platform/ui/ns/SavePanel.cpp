#include "ns/SavePanel.h"

namespace ns {

SavePanel::SavePanel() : prompt_("Save"), okButton_(Button::buttonWithTitle("Save"))
{
    okButton_->setKeyEquivalent("\r");
}

void SavePanel::setPrompt(std::string prompt)
{
    prompt_ = std::move(prompt);
    okButton_->setTitle(prompt_);
}

void SavePanel::enableOKButton(bool enabled)
{
    okButton_->setEnabled(enabled);
}

OpenPanel::OpenPanel()
{
    setPrompt("Open");
}

} // namespace ns
