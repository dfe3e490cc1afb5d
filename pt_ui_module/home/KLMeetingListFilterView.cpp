/*
 * Hosts a single filter button in a list row and pins it by constraints to the row's centre and
 * bottom edge. initWithTarget creates the button; setHostName and setFrame pass changes on to it,
 * and leave it out before that call and after cleanUp.
 */
#include "home/KLMeetingListFilterView.h"

#include "home/KLMeetingFilterButton.h"

#include "ns/LayoutConstraint.h"

void KLMeetingListFilterView::initWithTarget(ns::Object* target, std::function<void(ns::Object*)> action)
{
    if (filterButton_)
        return;
    filterButton_ = ns::make<KLMeetingFilterButton>();
    filterButton_->setIdentifier("meetingHostFilter");
    filterButton_->setTarget(target);
    filterButton_->setActionHandler(std::move(action));
    // Otherwise the autoresizing mask would become constraints of its own, which can clash with
    // the two added below.
    filterButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(filterButton_);
    addConstraint(ns::LayoutConstraint::constraintWithItem(filterButton_.get(), ns::LayoutAttribute::CenterX,
                                                           ns::LayoutRelation::Equal, this, ns::LayoutAttribute::CenterX,
                                                           1, 0));
    addConstraint(ns::LayoutConstraint::constraintWithItem(filterButton_.get(), ns::LayoutAttribute::Bottom,
                                                           ns::LayoutRelation::Equal, this, ns::LayoutAttribute::Bottom, 1,
                                                           0));
}

KLMeetingListFilterView::~KLMeetingListFilterView()
{
    cleanUp();
}

void KLMeetingListFilterView::setHostName(const std::string& name)
{
    if (filterButton_)
        filterButton_->setName(name);
}

void KLMeetingListFilterView::setFrame(ns::Rect frame)
{
    const ns::Rect old = this->frame();
    ns::TableCellView::setFrame(frame);
    // Only a new size makes the button measure itself again; a mere move does not.
    if (filterButton_ && (old.size.width != frame.size.width || old.size.height != frame.size.height))
        filterButton_->invalidateIntrinsicContentSize();
}

void KLMeetingListFilterView::cleanUp()
{
    // Moving the member out empties it first, so the destructor's call after an explicit one finds
    // nothing to do, while the local reference keeps the button alive until it has left the view.
    if (auto button = std::move(filterButton_)) {
        button->cleanUp();
        button->removeFromSuperview();
    }
}
