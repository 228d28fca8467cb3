/*
 * Looks for an http or https scheme as a substring, ignoring case.
 */
#include "platform/weblinks.h"

bool hasWebScheme(QStringView address)
{
    return address.contains(u"https://", Qt::CaseInsensitive)
        || address.contains(u"http://", Qt::CaseInsensitive);
}
