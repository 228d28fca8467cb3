#pragma once

#include <QFont>

// The program's windows are set in Verdana 8.25 pt; where Verdana is missing, a close sans.
inline QFont windowFont(bool bold = false)
{
    QFont font;
    font.setFamilies(
        { QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif") });
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}
