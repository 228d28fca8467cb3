/*
 * Converts RTF bytes into a QTextDocument in a single pass. Braces, control words and text bytes
 * are handled as they come, and each group saves the current formatting and destination on a stack
 * that its closing brace restores. Text gathers in a run that flush() inserts with the current
 * character format before any change to that format. endParagraph() applies the paragraph format
 * to the finished block before starting a new one. Font and colour tables are collected into
 * lookups that later runs index by number; unknown control words are ignored, and the listed skip
 * destinations contribute no text.
 */
#include "presentation/rtfreader.h"

#include "vault/codepage1252.h"
#include "widgets/twips.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace RtfReader {

namespace {

// Groups nested deeper than this are read with the state of the deepest one kept.
constexpr int MaximumDepth = 256;
// Letters of a control word past this count are consumed but not kept, so an overlong word matches
// no known word.
constexpr int MaximumWordLength = 32;
// Bound for \li, \ri, \fi, \sb and \sa, applied in both signs.
constexpr int MaximumIndent = 31680; // 22 inches, in twips

// What the current group's characters and control words feed: the document, the font table, the
// colour table, or nothing.
enum class Destination { Text, FontTable, ColorTable, Skip };

// halfPoints 24 is 12 points. A font of -1 means the \deff font; color and highlight index the
// colour table, where 0 keeps the default.
struct CharacterState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int halfPoints = 24;
    int font = -1;
    int color = 0;
    int highlight = 0;
};

// Values are in twips and are converted to pixels only when applied to a block.
struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
};

struct GroupState
{
    CharacterState character;
    ParagraphState paragraph;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
};

// Each of these words switches the current group to another destination, and groups nested in it
// inherit that, since they start from a copy of this state.
const QHash<QByteArray, Destination> &destinations()
{
    static const QHash<QByteArray, Destination> words = {
        { "fonttbl", Destination::FontTable },
        { "colortbl", Destination::ColorTable },
        { "stylesheet", Destination::Skip },
        { "info", Destination::Skip },
        { "pict", Destination::Skip },
        { "header", Destination::Skip },
        { "headerl", Destination::Skip },
        { "headerr", Destination::Skip },
        { "headerf", Destination::Skip },
        { "footer", Destination::Skip },
        { "footerl", Destination::Skip },
        { "footerr", Destination::Skip },
        { "footerf", Destination::Skip },
        { "object", Destination::Skip },
        { "fldinst", Destination::Skip },
        { "listtable", Destination::Skip },
        { "listoverridetable", Destination::Skip },
        { "revtbl", Destination::Skip },
        { "rsidtbl", Destination::Skip },
        { "generator", Destination::Skip },
        { "filetbl", Destination::Skip },
        { "themedata", Destination::Skip },
        { "colorschememapping", Destination::Skip },
        { "latentstyles", Destination::Skip },
        { "datastore", Destination::Skip },
        { "xmlnstbl", Destination::Skip },
    };
    return words;
}

class Parser
{
public:
    Parser(QByteArrayView input, QTextDocument *document)
        : m_input(input)
        , m_cursor(document)
    { }

    void run();

private:
    bool atEnd() const { return m_position >= m_input.size(); }
    char peek() const { return m_input[m_position]; }

    void openGroup();
    void closeGroup();
    void readControl();
    void controlWord(const QByteArray &word, bool hasParameter, int parameter);
    void character(QChar character);
    void unicodeCharacter(char32_t codePoint);
    void flush();
    void endParagraph();
    void applyParagraph();
    QTextCharFormat characterFormat() const;
    int readParameter(bool *hasParameter);

    QByteArrayView m_input;
    qsizetype m_position = 0;
    QTextCursor m_cursor;
    // The state of the innermost open group; m_stack holds the states of the enclosing groups,
    // saved by openGroup().
    GroupState m_state;
    QList<GroupState> m_stack;
    // Braces opened past MaximumDepth. Their closing braces only count this down, so formatting
    // changed inside them lasts until a saved group closes.
    int m_overflowDepth = 0;
    int m_pendingSkip = 0;
    // Text waiting to be inserted, all in one character format.
    QString m_run;

    QHash<int, QString> m_fonts;
    int m_defaultFont = -1;
    // The number of the font entry being read, from \fN inside the font table; m_fontName gathers
    // that entry's name up to its ';'.
    int m_tableFont = -1;
    QString m_fontName;
    QList<QColor> m_colors;
    // Components of the colour entry being read, -1 while not given.
    int m_red = -1;
    int m_green = -1;
    int m_blue = -1;
};

void Parser::run()
{
    // read() has just cleared the document, so this is its only, empty block.
    m_cursor.movePosition(QTextCursor::End);
    while (!atEnd()) {
        const char byte = m_input[m_position++];
        switch (byte) {
        case '{':
            openGroup();
            break;
        case '}':
            closeGroup();
            break;
        case '\\':
            readControl();
            break;
        // Raw line breaks are layout in the file, not text; a paragraph ends only at \par and its
        // kin, or at an escaped line break.
        case '\r':
        case '\n':
            break;
        case '\t':
            character(u'\t');
            break;
        default:
            // Other control bytes are dropped; bytes from 0x20 up are mapped through Windows-1252.
            if (uchar(byte) >= 0x20)
                character(Codepage1252::toUnicode(uchar(byte)));
        }
    }
    // The last run and the last paragraph's format have no \par to trigger them.
    flush();
    applyParagraph();
}

void Parser::openGroup()
{
    flush();
    // Counting instead of pushing keeps the stack no deeper than MaximumDepth, however deep the
    // input nests.
    if (m_stack.size() >= MaximumDepth) {
        ++m_overflowDepth;
        return;
    }
    m_stack.append(m_state);
}

void Parser::closeGroup()
{
    flush();
    if (m_overflowDepth > 0) {
        --m_overflowDepth;
        return;
    }
    // An unmatched '}' is ignored.
    if (m_stack.isEmpty())
        return;
    // A font entry closed by its brace without a ';' is still recorded, under the number from its
    // \f word.
    if (m_state.destination == Destination::FontTable && m_tableFont >= 0
        && !m_fontName.trimmed().isEmpty()) {
        m_fonts.insert(m_tableFont, m_fontName.trimmed());
    }
    m_fontName.clear();
    m_pendingSkip = 0;
    m_state = m_stack.takeLast();
}

int Parser::readParameter(bool *hasParameter)
{
    bool negative = false;
    if (!atEnd() && peek() == '-') {
        negative = true;
        ++m_position;
    }
    qint64 value = 0;
    int digits = 0;
    while (!atEnd() && peek() >= '0' && peek() <= '9') {
        // Digits beyond the tenth are read and dropped: the value is clamped anyway.
        if (digits < 10)
            value = value * 10 + (peek() - '0');
        ++digits;
        ++m_position;
    }
    *hasParameter = digits > 0;
    if (negative)
        value = -value;
    // Ten digits always fit in qint64, so the clamp sees the kept value: \fs99999999999 keeps
    // 9999999999, which becomes INT_MAX here and then 3276 under the \fs bound.
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

void Parser::readControl()
{
    if (atEnd())
        return;
    const char first = m_input[m_position];
    // A backslash followed by anything but a letter is a control symbol: one character and no
    // parameter.
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
        ++m_position;
        switch (first) {
        case '\'': {
            // A \' with fewer than two bytes left ends the parse.
            if (m_position + 2 > m_input.size()) {
                m_position = m_input.size();
                return;
            }
            bool ok = false;
            // The two hex digits give a byte mapped through Windows-1252; when toInt() rejects
            // them, both are still consumed and nothing is emitted.
            const int byte = QByteArray(m_input.sliced(m_position, 2).data(), 2).toInt(&ok, 16);
            m_position += 2;
            if (ok)
                character(Codepage1252::toUnicode(uchar(byte)));
            return;
        }
        case '~':
            character(QChar(0x00A0));
            return;
        case '-':
            character(QChar(0x00AD));
            return;
        case '_':
            character(QChar(0x2011));
            return;
        case '{':
        case '}':
        case '\\':
            character(QLatin1Char(first));
            return;
        case '*':
            // \* marks an ignorable destination. The group is skipped unless the next word is one
            // that destinations() knows, which then sets the destination instead.
            flush();
            m_state.destination = Destination::Skip;
            return;
        // A backslash before a raw line break ends the paragraph.
        case '\r':
        case '\n':
            endParagraph();
            return;
        default:
            return;
        }
    }

    QByteArray word;
    while (!atEnd()) {
        const char letter = peek();
        if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z')))
            break;
        if (word.size() < MaximumWordLength)
            word.append(letter);
        ++m_position;
    }
    bool hasParameter = false;
    const int parameter = readParameter(&hasParameter);
    // One space after the word or its parameter is a delimiter, not text.
    if (!atEnd() && peek() == ' ')
        ++m_position;
    controlWord(word, hasParameter, parameter);
}

void Parser::controlWord(const QByteArray &word, bool hasParameter, int parameter)
{
    // The skip is bounded by the bytes left, and a negative length skips nothing.
    if (word == "bin") {
        // Binary data of the given length follows; it is never text.
        m_position += std::clamp<qsizetype>(parameter, 0, m_input.size() - m_position);
        return;
    }
    // Destination words take effect even inside a skipped group, after any text gathered so far is
    // inserted.
    if (const auto found = destinations().constFind(word); found != destinations().cend()) {
        flush();
        m_state.destination = *found;
        return;
    }

    // Outside the text only the table words count: \f numbers a font entry, and \red, \green and
    // \blue give colour components clamped to 0..255.
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (word == "f")
            m_tableFont = parameter;
        return;
    case Destination::ColorTable:
        if (word == "red")
            m_red = std::clamp(parameter, 0, 255);
        else if (word == "green")
            m_green = std::clamp(parameter, 0, 255);
        else if (word == "blue")
            m_blue = std::clamp(parameter, 0, 255);
        return;
    case Destination::Text:
        break;
    }

    // A toggle is on with no parameter or a nonzero one: \b turns bold on and \b0 turns it off.
    const bool on = !hasParameter || parameter != 0;
    CharacterState &ch = m_state.character;
    ParagraphState &para = m_state.paragraph;
    const auto twips = [&] { return std::clamp(parameter, -MaximumIndent, MaximumIndent); };

    // These end the paragraph without changing the format, so endParagraph()'s own flush is
    // enough.
    if (word == "par" || word == "page" || word == "row") {
        endParagraph();
    } else if (word == "line") {
        character(QChar(QChar::LineSeparator));
    } else if (word == "tab" || word == "cell") {
        character(u'\t');
    } else if (word == "u") {
        unicodeCharacter(char32_t(parameter < 0 ? parameter + 65536 : parameter));
    } else if (word == "uc") {
        m_state.unicodeSkip = std::clamp(parameter, 0, 16);
    } else if (word == "deff") {
        m_defaultFont = parameter;
    } else {
        // What follows changes the look of the text after it.
        flush();
        // \fs without a parameter is ignored; with one it is bounded to 2..3276 half points, that
        // is 1 to 1638 points. \plain and \pard each reset only their own half of the state.
        if (word == "b")
            ch.bold = on;
        else if (word == "i")
            ch.italic = on;
        else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw")
            ch.underline = on;
        else if (word == "ulnone")
            ch.underline = false;
        else if (word == "strike")
            ch.strike = on;
        else if (word == "plain")
            ch = CharacterState();
        else if (word == "pard")
            para = ParagraphState();
        else if (word == "fs" && hasParameter)
            ch.halfPoints = std::clamp(parameter, 2, 3276);
        else if (word == "f")
            ch.font = parameter;
        else if (word == "cf")
            ch.color = parameter;
        else if (word == "highlight" || word == "cb")
            ch.highlight = parameter;
        else if (word == "ql")
            para.alignment = Qt::AlignLeft;
        else if (word == "qc")
            para.alignment = Qt::AlignHCenter;
        else if (word == "qr")
            para.alignment = Qt::AlignRight;
        else if (word == "qj")
            para.alignment = Qt::AlignJustify;
        else if (word == "li")
            para.leftIndent = twips();
        else if (word == "ri")
            para.rightIndent = twips();
        else if (word == "fi")
            para.firstIndent = twips();
        else if (word == "sb")
            para.spaceBefore = std::max(0, twips());
        else if (word == "sa")
            para.spaceAfter = std::max(0, twips());
    }
}

void Parser::character(QChar character)
{
    switch (m_state.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        // An entry ends at ';' and is recorded only with a number and a name that is not blank;
        // names are cut at 256 characters.
        if (character == u';') {
            if (m_tableFont >= 0 && !m_fontName.trimmed().isEmpty())
                m_fonts.insert(m_tableFont, m_fontName.trimmed());
            m_fontName.clear();
        } else if (m_fontName.size() < 256) {
            m_fontName.append(character);
        }
        return;
    case Destination::ColorTable:
        // Each ';' appends one entry, so a colour's list index is its number. An entry with no
        // components is invalid and keeps the default colour; a component missing from a partial
        // entry counts as 0.
        if (character == u';') {
            m_colors.append(
                m_red < 0 && m_green < 0 && m_blue < 0
                    ? QColor()
                    : QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0)));
            m_red = m_green = m_blue = -1;
        }
        return;
    case Destination::Text:
        break;
    }
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    m_run.append(character);
}

void Parser::unicodeCharacter(char32_t codePoint)
{
    if (m_state.destination != Destination::Text)
        return;
    // Values above 0xFFFF are dropped, while the fallback count still applies.
    if (codePoint <= 0xFFFF)
        m_run.append(QChar(char16_t(codePoint)));
    m_pendingSkip = m_state.unicodeSkip;
}

void Parser::flush()
{
    if (m_run.isEmpty())
        return;
    // The whole run gets the format in effect since the last flush, which is why every format
    // change flushes first.
    m_cursor.insertText(m_run, characterFormat());
    m_run.clear();
}

void Parser::endParagraph()
{
    if (m_state.destination != Destination::Text)
        return;
    flush();
    // The finished block takes the paragraph format first; the new block starts from that format
    // until the next applyParagraph().
    applyParagraph();
    m_cursor.insertBlock();
}

void Parser::applyParagraph()
{
    const ParagraphState &para = m_state.paragraph;
    QTextBlockFormat format;
    format.setAlignment(para.alignment);
    // Twips become pixels by dividing by Twips::PerPixel. Every margin is set each time, so a
    // \pard before the paragraph ends resets them all.
    format.setLeftMargin(para.leftIndent / double(Twips::PerPixel));
    format.setRightMargin(para.rightIndent / double(Twips::PerPixel));
    format.setTextIndent(para.firstIndent / double(Twips::PerPixel));
    format.setTopMargin(para.spaceBefore / double(Twips::PerPixel));
    format.setBottomMargin(para.spaceAfter / double(Twips::PerPixel));
    m_cursor.setBlockFormat(format);
}

QTextCharFormat Parser::characterFormat() const
{
    const CharacterState &ch = m_state.character;
    QTextCharFormat format;
    // Every attribute is set on each run, so no run carries over the format of the one before it.
    format.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(ch.italic);
    format.setFontUnderline(ch.underline);
    format.setFontStrikeOut(ch.strike);
    format.setFontPointSize(ch.halfPoints / 2.0);
    // A run with no \f uses the \deff font; a number that is not in the table leaves the font
    // family unset.
    const int font = ch.font >= 0 ? ch.font : m_defaultFont;
    if (const auto name = m_fonts.constFind(font); name != m_fonts.cend())
        format.setFontFamilies({ *name });
    // Index 0, indexes outside the table and invalid entries keep the default colours.
    if (ch.color > 0 && ch.color < m_colors.size() && m_colors[ch.color].isValid())
        format.setForeground(m_colors[ch.color]);
    if (ch.highlight > 0 && ch.highlight < m_colors.size() && m_colors[ch.highlight].isValid())
        format.setBackground(m_colors[ch.highlight]);
    return format;
}

} // namespace

void read(QByteArrayView rtf, QTextDocument *document)
{
    // Clearing first means an empty or unreadable input leaves an empty document.
    document->clear();
    // One edit block around the whole read: the layout runs once at its end instead of over the
    // paragraph again at every insert, and nothing goes on the undo stack.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    Parser(rtf, document).run();
    cursor.endEditBlock();
    // The caller's undo setting is restored.
    document->setUndoRedoEnabled(undo);
}

} // namespace RtfReader
