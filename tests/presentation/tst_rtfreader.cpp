/*
 * Checks RtfReader::read, which parses RTF bytes into a QTextDocument. The parser handles
 * paragraphs and breaks, character formats scoped by groups, font and colour tables, and paragraph
 * formats given in twips. It also handles escaped and Unicode characters, destinations that must
 * not print, and malformed or oversized input, which must still yield the readable text. The
 * helper blocks lists each block's text in order. formatOf and blockOf find a text and return its
 * character or block format for the checks.
 */
#include "presentation/rtfreader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QStringList blocks(const QTextDocument &document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

// The character format of the first occurrence of the text.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    QTextCursor cursor = document.find(text);
    // A text that is not found gives an empty format, so the check fails instead of crashing.
    if (cursor.isNull())
        return {};
    // charFormat reports the character before the position. Stepping one past the match start
    // reads the first matched character itself rather than the one before it.
    cursor.setPosition(cursor.selectionStart() + 1);
    return cursor.charFormat();
}

QTextBlockFormat blockOf(const QTextDocument &document, const QString &text)
{
    return document.find(text).blockFormat();
}

} // namespace

class tst_RtfReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void paragraphsAndBreaks();
    void characterFormats();
    void fontsColoursAndSizes();
    void paragraphFormats();
    void characters_data();
    void characters();
    void skippedDestinations();
    void malformedInput_data();
    void malformedInput();
};

void tst_RtfReader::paragraphsAndBreaks()
{
    QTextDocument document;
    // \par and \page start new blocks, \line becomes U+2028 within a block, and \tab a tab. A bare
    // CRLF is ignored, while a backslash before CRLF starts a paragraph, so "Five" and "Six" are
    // separate blocks.
    RtfReader::read("{\\rtf1\\ansi One\\par Two\\line Three\\tab Four\\page Five\r\n\\\r\nSix}",
                    &document);
    QCOMPARE(blocks(document),
             QStringList({ u"One"_qs, u"Two\u2028Three\tFour"_qs, u"Five"_qs, u"Six"_qs }));
}

void tst_RtfReader::characterFormats()
{
    QTextDocument document;
    RtfReader::read("{\\rtf1 {\\b bold}{\\i italic}{\\ul under}{\\strike struck} "
                    "\\b on\\b0 off \\ul uu\\ulnone nn \\i\\b\\ul x\\plain plain "
                    "{\\b outer{\\b0 inner} back}}",
                    &document);
    QCOMPARE(formatOf(document, u"bold"_qs).fontWeight(), int(QFont::Bold));
    QVERIFY(formatOf(document, u"italic"_qs).fontItalic());
    QVERIFY(!formatOf(document, u"italic"_qs).fontUnderline());
    QVERIFY(formatOf(document, u"under"_qs).fontUnderline());
    QVERIFY(formatOf(document, u"struck"_qs).fontStrikeOut());
    QCOMPARE(formatOf(document, u"on"_qs).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(document, u"off"_qs).fontWeight(), int(QFont::Normal));
    QVERIFY(formatOf(document, u"uu"_qs).fontUnderline());
    QVERIFY(!formatOf(document, u"nn"_qs).fontUnderline());
    const QTextCharFormat plain = formatOf(document, u"plain"_qs);
    QVERIFY(!plain.fontItalic() && !plain.fontUnderline() && plain.fontWeight() == QFont::Normal);
    // A group restores what it changed.
    QCOMPARE(formatOf(document, u"inner"_qs).fontWeight(), int(QFont::Normal));
    // "outer", "inner" and "back" trace the group stack: bold, then \b0 inside the inner group,
    // then bold again after it closes.
    QCOMPARE(formatOf(document, u"back"_qs).fontWeight(), int(QFont::Bold));
}

void tst_RtfReader::fontsColoursAndSizes()
{
    QTextDocument document;
    // \deff0 makes Verdana the default font. The panose group inside the font entry is skipped, so
    // f1 is just "Times". Colour entry 0 is empty, so \cf1 is red and \highlight2 blue.
    RtfReader::read(
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Verdana;}{\\f1\\froman{\\*\\panose 0}Times;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "default {\\f1\\fs40 big} {\\cf1 red} {\\highlight2 marked} {\\cf9 unknown}}",
        &document);
    QCOMPARE(formatOf(document, u"default"_qs).fontFamilies().toStringList(),
             QStringList { u"Verdana"_qs });
    // \fs counts half-points: with none given the size is 12, and \fs40 gives 20.
    QCOMPARE(formatOf(document, u"default"_qs).fontPointSize(), 12.0);
    const QTextCharFormat big = formatOf(document, u"big"_qs);
    QCOMPARE(big.fontFamilies().toStringList(), QStringList { u"Times"_qs });
    QCOMPARE(big.fontPointSize(), 20.0);
    QCOMPARE(formatOf(document, u"red"_qs).foreground().color(), QColor(255, 0, 0));
    QCOMPARE(formatOf(document, u"marked"_qs).background().color(), QColor(0, 0, 255));
    // \cf9 is beyond the table, so no foreground is set.
    QVERIFY(!formatOf(document, u"unknown"_qs).hasProperty(QTextFormat::ForegroundBrush));
    // Groups add no breaks, so everything stays in one block.
    QCOMPARE(blocks(document).join(u'|'), u"default big red marked unknown"_qs);
}

void tst_RtfReader::paragraphFormats()
{
    QTextDocument document;
    // \pard resets the paragraph format. \qj after \par without \pard still applies to the next
    // paragraph.
    RtfReader::read("{\\rtf1\\pard\\qc centred\\par\\pard\\qr right\\par\\qj just\\par"
                    "\\pard\\li720\\ri360\\fi-240\\sb150\\sa300 indented\\par\\pard\\ql plain}",
                    &document);
    QCOMPARE(blockOf(document, u"centred"_qs).alignment(), Qt::AlignHCenter);
    QCOMPARE(blockOf(document, u"right"_qs).alignment(), Qt::AlignRight);
    QCOMPARE(blockOf(document, u"just"_qs).alignment(), Qt::AlignJustify);
    const QTextBlockFormat indented = blockOf(document, u"indented"_qs);
    // Twips are divided by 15: li720 gives 48, ri360 gives 24, fi-240 gives -16, sb150 gives 10
    // and sa300 gives 20.
    QCOMPARE(indented.leftMargin(), 48.0);
    QCOMPARE(indented.rightMargin(), 24.0);
    QCOMPARE(indented.textIndent(), -16.0);
    QCOMPARE(indented.topMargin(), 10.0);
    QCOMPARE(indented.bottomMargin(), 20.0);
    const QTextBlockFormat plain = blockOf(document, u"plain"_qs);
    QCOMPARE(plain.alignment(), Qt::AlignLeft);
    QCOMPARE(plain.leftMargin(), 0.0);
}

void tst_RtfReader::characters_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // \'xx bytes are decoded as Windows-1252: e9 is é, 80 is €, 8a is Š, and the unassigned 8d
    // passes through as U+008D.
    QTest::newRow("code page") << QByteArray("\\'e9\\'80\\'8a\\'8d")
                               << u"\u00e9\u20ac\u0160\u008d"_qs;
    QTest::newRow("unicode skips one fallback") << QByteArray("\\u8364?x") << u"\u20acx"_qs;
    // A negative value has 65536 added: -3913 + 65536 = 61623, which is U+F0B7.
    QTest::newRow("negative unicode") << QByteArray("\\u-3913?") << u"\uf0b7"_qs;
    QTest::newRow("uc2 skips a hex escape too")
        << QByteArray("\\uc2\\u8364\\'80?y") << u"\u20acy"_qs;
    QTest::newRow("uc0") << QByteArray("\\uc0\\u8364 ?") << u"\u20ac?"_qs;
    // \~ is a no-break space, \- a soft hyphen and \_ a non-breaking hyphen.
    QTest::newRow("specials") << QByteArray("a\\~b\\-c\\_d") << u"a\u00a0b\u00adc\u2011d"_qs;
    QTest::newRow("escaped braces") << QByteArray("\\{x\\}\\\\") << u"{x}\\"_qs;
    QTest::newRow("raw Windows-1252 byte") << QByteArray("caf\xe9") << u"caf\u00e9"_qs;
}

void tst_RtfReader::characters()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    // Each fragment is wrapped in an \rtf1 group.
    RtfReader::read(QByteArray("{\\rtf1 " + rtf + "}"), &document);
    QCOMPARE(blocks(document).join(u'\n'), text);
}

void tst_RtfReader::skippedDestinations()
{
    QTextDocument document;
    // Style sheet, info, headers, footers, pictures and every \* group are skipped with everything
    // nested in them. \bin4 takes the next four bytes as data, braces included, so they neither
    // print nor open or close groups.
    RtfReader::read("{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title Secret}}{\\header head}"
                    "{\\footer foot}{\\headerl l}{\\footerr r}{\\pict\\wmetafile8 0a0b}"
                    "{\\*\\generator Writer;}{\\*\\unknown {nested} words}{\\bin4 {}}}"
                    "visible}",
                    &document);
    QCOMPARE(blocks(document), QStringList { u"visible"_qs });
}

void tst_RtfReader::malformedInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QByteArray() << QString();
    // Text without an RTF header is still read as text.
    QTest::newRow("not rich text") << QByteArray("plain words") << u"plain words"_qs;
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1 {\\b open") << u"open"_qs;
    // Surplus closing braces are ignored, and text after the outer group still counts.
    QTest::newRow("extra closing braces") << QByteArray("}}{\\rtf1 a}}}b") << u"ab"_qs;
    QTest::newRow("truncated hex") << QByteArray("{\\rtf1 x\\'4") << u"x"_qs;
    QTest::newRow("truncated word") << QByteArray("{\\rtf1 x\\") << u"x"_qs;
    // "\'zz" is consumed together with the bad digits, and only "ok" remains.
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 \\'zzok}") << u"ok"_qs;
    QTest::newRow("huge numbers") << QByteArray(
        "{\\rtf1\\fs999999999999999999999\\li-99999999999\\u99999999999 n"
        "\\uc99999999 m}") << u"m"_qs; // the n is the fallback of the out-of-range \u
    // An impossible binary length swallows the rest of the input.
    QTest::newRow("huge binary length") << QByteArray("{\\rtf1 a\\bin999999999999 bcd}") << u"a"_qs;
    QTest::newRow("long control word")
        << (QByteArray("{\\rtf1 \\") + QByteArray(100000, 'x') + " y}") << u"y"_qs;
    QTest::newRow("deep nesting") << (QByteArray(200000, '{') + "deep" + QByteArray(200000, '}')
                                      + "after")
                                  << u"deepafter"_qs;
    QTest::newRow("deep nesting never closed") << (QByteArray(200000, '{') + "\\b x") << u"x"_qs;
}

void tst_RtfReader::malformedInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument document;
    RtfReader::read(rtf, &document);
    // Blocks are joined with nothing between them, so only the characters are compared.
    QCOMPARE(blocks(document).join(QString()), expected);
}

QTEST_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
