/*
 * Builds a command in one call: the factory makes an empty object and initWithName moves the
 * strings and image into it, keeping just a weak reference to the target.
 */
#include "main_window/widgets/KLInvocation.h"

#include "ns/Image.h"

void KLInvocation::initWithName(std::string name, ns::Ref<ns::Image> image, ns::Object* target, std::string selector)
{
    name_ = std::move(name);
    image_ = std::move(image);
    target_ = ns::weakRef(target);
    selector_ = std::move(selector);
}

ns::Ref<KLInvocation> KLInvocation::invocationWithName(std::string name, ns::Ref<ns::Image> image,
                                                       ns::Object* target, std::string selector)
{
    auto invocation = ns::make<KLInvocation>();
    invocation->initWithName(std::move(name), std::move(image), target, std::move(selector));
    return invocation;
}
