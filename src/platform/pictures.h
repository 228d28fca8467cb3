#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures are SVG resources. They are drawn here, directly: going through QIcon's
// SVG plugin would make every start look for and load plugins first.
namespace Pictures {

// The picture drawn at the size, for the screen's pixel ratio.
QPixmap pixmap(const QString &resource, QSize size);
// An icon of the picture at each of the sizes.
QIcon icon(const QString &resource, std::initializer_list<int> sizes);

} // namespace Pictures
