#pragma once
// A laid-out card as one line of text, as a reader goes through it: its
// paragraphs joined by " / ", line breaks as <LS>, and each cell in braces
// ({Roll back}, {More v}, {select Staging}, {file build.log,1 KB -> ADDRESS}
// with the address a click opens, {v} and {>} for an open and a closed
// attachment group, {@name}, {edit}, {icon}). A view's dump shows it.

#include <string>

namespace ns {
class AttributedString;
}

std::string commonAppCardLine(const ns::AttributedString& text);
