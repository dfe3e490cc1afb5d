#pragma once
// KLObjectDispose: an object that lets go of what it holds (delegates,
// targets, subviews, observations) when its owner is done with it, before it
// is released. cleanUp may run more than once; the later runs do nothing.

class KLObjectDispose {
public:
    virtual ~KLObjectDispose() = default;
    virtual void cleanUp() = 0;
};
