#pragma once
// The controls the code-snippet editor and preview share the look of: the
// bold heading and the Wrap check box (on).

#include "ns/Object.h"

#include <string>

class KLAutoShowToolTipTextField;
class KLCheckButton;

ns::Ref<KLAutoShowToolTipTextField> makeCodeSnippetHeading(const char* identifier);
ns::Ref<KLCheckButton> makeCodeSnippetWrapButton(const char* identifier, const std::string& title);
