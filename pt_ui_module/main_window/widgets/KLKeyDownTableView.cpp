/*
 * Offers a key press to the owner's handler first, and to the table when there is none or it
 * answers false.
 */
#include "main_window/widgets/KLKeyDownTableView.h"

KLKeyDownTableView::KLKeyDownTableView(ns::Rect frame) : ns::TableView(frame) {}

KLKeyDownTableView::~KLKeyDownTableView()
{
    cleanUp();
}

void KLKeyDownTableView::keyDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    // Calls a copy, so the handler may clear or replace itself while running.
    if (auto block = interceptKeyDownBlock_; block && block(event))
        return;
    ns::TableView::keyDown(event);
}

void KLKeyDownTableView::cleanUp()
{
    interceptKeyDownBlock_ = nullptr;
    setDelegate(nullptr);
    setDataSource(nullptr);
    setAction(nullptr);
    setDoubleAction(nullptr);
}
