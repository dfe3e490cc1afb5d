/*
 * Lets the owner's handler take a key press before the matrix does; cleanUp, which the destructor
 * also runs, drops the handler, target and actions.
 */
#include "main_window/widgets/KLMatrix.h"

#include "ns/Event.h"

KLMatrix::KLMatrix(ns::Rect frame, ns::MatrixMode mode, CellFactory factory, size_t rows, size_t columns)
    : ns::Matrix(frame, mode, std::move(factory), rows, columns)
{
}

KLMatrix::~KLMatrix()
{
    cleanUp();
}

void KLMatrix::keyDown(ns::Event& event)
{
    // The handler may release the matrix, which the base call still needs.
    auto protect = ns::protect(this);
    // A copy: the handler may replace itself while it runs.
    if (auto block = interceptKeyDownBlock_; block && block(event))
        return;
    ns::Matrix::keyDown(event);
}

void KLMatrix::cleanUp()
{
    interceptKeyDownBlock_ = nullptr;
    setTarget(nullptr);
    setAction({});
    setActionHandler(nullptr);
}
