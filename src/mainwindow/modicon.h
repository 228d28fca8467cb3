#pragma once

#include <QString>

class QWidget;

namespace modIcon {

// Gives the window (and, with alsoOwner, its top-level owner) the icons of the named icon group.
void ApplyWindowIcon(QWidget *window, const QString &iconName, bool alsoOwner);

} // namespace modIcon
