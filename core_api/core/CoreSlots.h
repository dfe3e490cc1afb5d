#pragma once
// Placeholders for interface slots whose meaning is not ours: each keeps its
// position in the table of virtual operations so that the slots after it
// have the numbers the core and the host call them by. A slot gets a real
// name and signature when a feature first calls it.

#define CV_RESERVED_SLOT(n) \
    virtual int reserved##n() { return 0; }

#define CV_RESERVED_SLOTS_10(tens) \
    CV_RESERVED_SLOT(tens##0) CV_RESERVED_SLOT(tens##1) CV_RESERVED_SLOT(tens##2) CV_RESERVED_SLOT(tens##3) \
    CV_RESERVED_SLOT(tens##4) CV_RESERVED_SLOT(tens##5) CV_RESERVED_SLOT(tens##6) CV_RESERVED_SLOT(tens##7) \
    CV_RESERVED_SLOT(tens##8) CV_RESERVED_SLOT(tens##9)
