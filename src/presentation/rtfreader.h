#pragma once

#include <QByteArrayView>

class QTextDocument;

// Reads the rich text the help document is written in into a QTextDocument: paragraphs and line
// breaks, bold, italic, underline and strike-out, font sizes and fonts from the font table,
// colours from the colour table, alignment, indents and spacing, Windows-1252 and Unicode
// characters. Destinations it does not show (style sheet, document information, pictures,
// headers and footers, anything marked ignorable) are skipped. Malformed input never fails: the
// reader shows what it could read, in time and memory proportional to the input.
namespace RtfReader {

void read(QByteArrayView rtf, QTextDocument *document);

} // namespace RtfReader
