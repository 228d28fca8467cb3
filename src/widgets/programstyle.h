#pragma once

#include <QProxyStyle>

// The desktop's own style, with one change: the arrow on a menu bar too narrow for its menus is
// drawn by the style, not read from an image file. Qt reads that file while the first menu bar is
// made, and reading a PNG that way first loads every image-format plugin there is, to ask each
// whether it reads PNG: about a millisecond of every start, for an arrow that is rarely seen.
// Installed once, at start-up.
class ProgramStyle : public QProxyStyle
{
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
