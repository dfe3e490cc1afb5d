#pragma once
// libFuzzer's options for the targets that drive the module's windows and
// views with the platform underneath, included once by each such target.

#include <vector>

#ifdef CORVANE_LIBFUZZER
// libFuzzer's options for these targets, put before the command line's so
// that any given there wins:
// -entropic=0: weighing what each input covered costs more than running it.
// -detect_leaks=0: libFuzzer runs again any input that ends with more blocks
//   allocated than freed, then scans the whole heap. The platform's records
//   that outlive an input (cancelled timers awaiting their time, the latest
//   sent notifications, notifications waiting for the next run-loop pass,
//   caches) make many inputs do so, never for a leak. What a module's life
//   leaves behind is named by the held check after every input; memory lost
//   outright is still reported by LeakSanitizer when the run ends, and by
//   the sanitizer build's replays.
// -print_funcs=0: naming each newly covered function runs the symbolizer,
//   and early in a run nearly every input covers new functions of the
//   module: a third of the wall time of a short run went to it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char entropic[] = "-entropic=0";
    static char leaks[] = "-detect_leaks=0";
    static char funcs[] = "-print_funcs=0";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), {entropic, leaks, funcs});
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
    return 0;
}
#endif
