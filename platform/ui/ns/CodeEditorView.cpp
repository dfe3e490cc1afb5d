#include "ns/CodeEditorView.h"

#include <map>
#include <mutex>

namespace ns {

namespace {

struct ViewClasses {
    std::mutex mutex;
    std::map<std::string, ViewFactory, std::less<>> factories;
};

// Never destroyed: a library may unregister its classes from its own
// destructors at exit, after this library's would have run.
ViewClasses& viewClasses()
{
    static auto* classes = new ViewClasses;
    return *classes;
}

} // namespace

void registerViewClass(std::string name, ViewFactory factory)
{
    auto& classes = viewClasses();
    std::lock_guard<std::mutex> lock(classes.mutex);
    classes.factories[std::move(name)] = std::move(factory);
}

void unregisterViewClass(std::string_view name)
{
    auto& classes = viewClasses();
    std::lock_guard<std::mutex> lock(classes.mutex);
    if (auto it = classes.factories.find(name); it != classes.factories.end())
        classes.factories.erase(it);
}

ViewFactory viewClassNamed(std::string_view name)
{
    auto& classes = viewClasses();
    std::lock_guard<std::mutex> lock(classes.mutex);
    auto it = classes.factories.find(name);
    return it == classes.factories.end() ? ViewFactory() : it->second;
}

} // namespace ns
