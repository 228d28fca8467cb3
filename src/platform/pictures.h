#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures are SVG resources. They are drawn here, directly: going through QIcon's
// SVG plugin would make every start look for and load plugins first.
namespace Pictures {

// The picture drawn at the size, for the screen's pixel ratio.
QPixmap pixmap(const QString &resource, QSize size);
// An icon of the picture at each of the sizes, which are drawn ahead on a thread of their own
// from the moment the icon is made.
QIcon icon(const QString &resource, std::initializer_list<int> sizes);

} // namespace Pictures
