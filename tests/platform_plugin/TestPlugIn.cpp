// A plug-in library for the plug-in loading tests: one exported function
// whose answer shows that this very file was loaded.
extern "C" __attribute__((visibility("default"))) int corvaneTestPlugInAnswer()
{
    return 42;
}
