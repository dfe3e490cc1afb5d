#pragma once
// Lines of the simulated sharing core (besides "share USER on|off [TYPE]"):
//   share-setting T          the meeting's share setting type becomes T
//                            (0 to 3); the sink hears of it (slot 2)
//   share-content USER W H   that share's content arrives or changes size:
//                            the first content reports slot 22, every
//                            change slot 4
//   share-source USER FIELD=VALUE...
//                            sets fields of that share source without
//                            reporting: type, view-state (what the view
//                            state question answers, 1 by default),
//                            view-value (what it writes), screen-selectable,
//                            monitors,
//                            cursor-follow, controller, controlled,
//                            content-status; and "active" (yes|no) makes
//                            it the core's active share
//   share-fail start CODE|capture|off
//                            the next share starts fail with CODE (the
//                            last error code) / capture targets fail /
//                            both succeed again
//   share-event NAME ARG...  any operation of the share event sink by its
//                            name (OnMyShareStarted, OnCaptureWindowChanged
//                            OLD NEW, OnShareFileStorageRequested NAME
//                            VENDOR FROM-LINK, ...), with its arguments
// A line written wrong fails with its reason and changes nothing.

#include <string>
#include <vector>

namespace simcore {

class SimCore;

void installShareEvents(SimCore& core);
std::vector<std::string> shareEventUsage();

} // namespace simcore
