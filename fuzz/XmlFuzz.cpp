// Feeds arbitrary bytes to the XML reader that reads the meeting core's
// answers. A parse either fails with a reason and no root, or succeeds with
// a tree whose walk by name finds every child it lists.

#include "ns/Xml.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void xmlFuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}

void xmlFuzzWalk(const ns::xml::Element& element)
{
    size_t count = 0;
    for (const ns::xml::Element* child = element.firstChildElement(); child; child = child->nextSiblingElement()) {
        xmlFuzzCheck(child == element.children()[count].get());
        ++count;
        (void)child->intAttribute("success");
        xmlFuzzCheck(element.firstChildElement(child->name()) != nullptr);
        xmlFuzzWalk(*child);
    }
    xmlFuzzCheck(count == element.children().size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ns::xml::Document doc;
    std::string error;
    const bool ok = doc.parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    xmlFuzzCheck(ok == (doc.rootElement() != nullptr));
    xmlFuzzCheck(ok == error.empty());
    if (ok)
        xmlFuzzWalk(*doc.rootElement());
    return 0;
}
