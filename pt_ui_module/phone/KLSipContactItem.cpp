/*
 * Builds a one-line text of a contact's id and names; blank names still leave their spaces.
 */
#include "phone/KLSipContactItem.h"

std::string KLSipContactItem::description() const
{
    return "<KLSipContactItem " + sipContactID + " " + firstName + " " + lastName + ">";
}
