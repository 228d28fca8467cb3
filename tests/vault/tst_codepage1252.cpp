/*
 * Tests the vault's Windows-1252 conversion and its byte cipher. The mapping is checked against
 * glibc's iconv in both directions, with the five undefined bytes mapped to the C1 control of the
 * same value by the vault's own rule. The full byte range must round-trip through decode and
 * encode, and through a serialised vault with every storable character in each field. Table tests
 * fix chosen high bytes, unencodable characters and ciphered examples. The remaining tests show
 * that the cipher undoes itself and that bulk deciphering writes exactly one character per byte
 * and nothing past the end.
 */
#include "vault/cipher.h"
#include "vault/codepage1252.h"
#include "vault/vaultfile.h"
#include "vault/vaulttext.h"

#include <QRandomGenerator>
#include <QTest>

#include <iconv.h>
#include <optional>
#include <vector>

namespace {

// The system's own converter (glibc's iconv): a reference written apart from ours.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_handle(::iconv_open(to, from))
    { }
    ~Converter()
    {
        // iconv_open returns iconv_t(-1) on failure; that value must not be closed.
        if (m_handle != iconv_t(-1))
            ::iconv_close(m_handle);
    }
    bool ready() const { return m_handle != iconv_t(-1); }
    // The converted bytes, or nothing when the input has no conversion.
    std::optional<QByteArray> convert(QByteArray in)
    {
        ::iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // Sixteen bytes are plenty for one character: two in UTF-16LE or one in CP1252.
        QByteArray out(16, '\0');
        char *inAt = in.data();
        char *outAt = out.data();
        size_t inLeft = size_t(in.size());
        size_t outLeft = size_t(out.size());
        // An error, or input left unconverted, means there is no reference. This is how the
        // undefined bytes show up.
        if (::iconv(m_handle, &inAt, &inLeft, &outAt, &outLeft) == size_t(-1) || inLeft != 0)
            return std::nullopt;
        // The buffer is shrunk to the bytes actually written.
        out.resize(out.size() - qsizetype(outLeft));
        return out;
    }

private:
    iconv_t m_handle;
};

} // namespace

class tst_Codepage1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteRoundTrips();
    void everyEntryMatchesTheSystemsCodePage();
    void everyStorableCharacterRoundTripsThroughAVault();
    void highBytes_data();
    void highBytes();
    void unencodableCharacters();
    void cipherExamples_data();
    void cipherExamples();
    void cipherIsItsOwnInverse();
    void decipheringAnyLengthStaysInItsText();
};

void tst_Codepage1252::everyByteRoundTrips()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    const QString text = Codepage1252::decode(all);
    // Decoding gives one character per byte and never more.
    QCOMPARE(text.size(), 256);
    QCOMPARE(Codepage1252::firstUnencodable(text), -1);
    QCOMPARE(Codepage1252::encode(text), all);
}

void tst_Codepage1252::everyEntryMatchesTheSystemsCodePage()
{
    Converter toUnicode("UTF-16LE", "CP1252");
    Converter toBytes("CP1252", "UTF-16LE");
    QVERIFY(toUnicode.ready() && toBytes.ready());
    // Every byte: the character the code page gives it; for the five it leaves undefined, the
    // vault's own rule, the C1 control of the same value.
    for (int byte = 0; byte < 256; ++byte) {
        const std::optional<QByteArray> reference = toUnicode.convert(QByteArray(1, char(byte)));
        // The UTF-16LE result is read low byte first. With no reference, the expected value is the
        // byte itself, the C1 control of the same number.
        const char16_t expected = reference
            ? char16_t(uchar((*reference)[0]) | uchar((*reference)[1]) << 8)
            : char16_t(byte);
        // Exactly the undefined bytes must lack a reference, so the two sets cannot drift apart.
        QVERIFY2(reference.has_value() != Codepage1252::isUndefined(uchar(byte)),
                 qPrintable(QString::number(byte, 16)));
        QCOMPARE(Codepage1252::toUnicodeValue(uchar(byte)), expected);
    }
    // Every character of the Basic Multilingual Plane: a byte exactly when the code page has
    // one, and that byte (the five C1 controls by the vault's rule).
    for (int character = 0; character < 0x10000; ++character) {
        // Lone surrogates are not characters iconv converts, so they are skipped.
        if (character >= 0xD800 && character <= 0xDFFF)
            continue;
        const std::optional<QByteArray> reference
            = toBytes.convert(QByteArray(1, char(character & 0xFF)) + char(character >> 8));
        uchar byte = 0;
        const bool ours = Codepage1252::fromUnicode(char16_t(character), &byte);
        // iconv refuses the five C1 controls, so the vault's rule that they map to their own byte
        // is checked apart from it.
        if (character < 0x100 && Codepage1252::isUndefined(uchar(character))) {
            QVERIFY(ours && byte == character);
            continue;
        }
        // Both converters must agree on whether a byte exists, and when one does, on which byte it
        // is.
        QVERIFY2(ours == reference.has_value(), qPrintable(QString::number(character, 16)));
        if (ours)
            QCOMPARE(int(byte), int(uchar(reference->at(0))));
    }
}

void tst_Codepage1252::everyStorableCharacterRoundTripsThroughAVault()
{
    // Each character the vault can hold, in each field, written and read back one by one.
    QString all;
    for (int byte = 0; byte < 256; ++byte) {
        const QChar character = Codepage1252::toUnicode(uchar(byte));
        // A character is kept only when it is accepted in all three fields at once.
        if (VaultText::entryProblem({ character, character, character, {} }).isEmpty())
            all.append(character);
    }
    // A floor of 200 of 256 characters, plus three characters from the upper half, catches a
    // filter that dropped too much.
    QVERIFY(all.size() > 200);
    QVERIFY(all.contains(u'\u20AC') && all.contains(u'\u00DF') && all.contains(u'\u0160'));
    const Entry entry { all, all, all, {} };
    // The master password is the same full set, so the first line is checked as well.
    const VaultContents read = VaultFile::parse(VaultFile::serialize(all, { entry }));
    QCOMPARE(read.firstLine, all);
    QCOMPARE(read.entries.size(), 1);
    for (const QString *field :
         { &read.entries[0].username, &read.entries[0].password, &read.entries[0].location }) {
        QCOMPARE(field->size(), all.size());
        // The comparison goes character by character so that a failure names the first position
        // that differs.
        for (qsizetype i = 0; i < all.size(); ++i)
            QCOMPARE(field->at(i), all.at(i));
    }
}

void tst_Codepage1252::highBytes_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("undefined 81") << 0x81 << 0x0081;
    QTest::newRow("S caron, stored as LF") << 0x8A << 0x0160;
    QTest::newRow("undefined 8D, stored as CR") << 0x8D << 0x008D;
    QTest::newRow("undefined 8F") << 0x8F << 0x008F;
    QTest::newRow("undefined 90") << 0x90 << 0x0090;
    QTest::newRow("undefined 9D") << 0x9D << 0x009D;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    QTest::newRow("no-break space") << 0xA0 << 0x00A0;
    QTest::newRow("y diaeresis") << 0xFF << 0x00FF;
}

void tst_Codepage1252::highBytes()
{
    QFETCH(int, byte);
    QFETCH(int, unicode);
    QCOMPARE(Codepage1252::toUnicode(uchar(byte)).unicode(), unicode);
    uchar back = 0;
    // Each table row is also checked back from the character to its byte.
    QVERIFY(Codepage1252::fromUnicode(char16_t(unicode), &back));
    QCOMPARE(int(back), byte);
}

void tst_Codepage1252::unencodableCharacters()
{
    uchar byte = 0;
    QVERIFY(!Codepage1252::fromUnicode(0x0080, &byte)); // C1 control that 1252 puts at the euro
    QVERIFY(!Codepage1252::fromUnicode(0x2713, &byte));
    // The check mark is at index 3, so that is the index returned.
    QCOMPARE(Codepage1252::firstUnencodable(u"abc\u2713d"), 3);
    // The index is 3, just after "ok ", counted in QString units.
    QCOMPARE(Codepage1252::firstUnencodable(QString::fromUtf8("ok \xF0\x9F\x94\x91")), 3);
    // encode writes '?' for a character it cannot encode.
    QCOMPARE(Codepage1252::encode(u"a\u2713"), QByteArray("a?"));
}

void tst_Codepage1252::cipherExamples_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QByteArray>("ciphered");
    QTest::newRow("abc") << u"abc"_qs << QByteArray::fromHex("e1e2e3");
    QTest::newRow("separator") << u"|||"_qs << QByteArray::fromHex("fcfcfc");
    QTest::newRow("CR and LF inside a text") << u"\r\n"_qs << QByteArray::fromHex("8d8a");
    QTest::newRow("euro, byte 128, becomes 0") << u"\u20AC"_qs << QByteArray::fromHex("00");
    QTest::newRow("NUL becomes 128") << QString(QChar(0)) << QByteArray::fromHex("80");
    QTest::newRow("S caron becomes LF") << u"\u0160"_qs << QByteArray::fromHex("0a");
    QTest::newRow("latin-1 e acute") << u"\u00E9"_qs << QByteArray::fromHex("69");
}

void tst_Codepage1252::cipherExamples()
{
    QFETCH(QString, plain);
    QFETCH(QByteArray, ciphered);
    QByteArray out;
    // Each example is checked three ways: ciphering the text, deciphering the bytes, and ciphering
    // as text compared with decoding the ciphered bytes.
    Cipher::appendCiphered(out, plain);
    QCOMPARE(out, ciphered);
    QCOMPARE(Cipher::decipherLine(ciphered), plain);
    QCOMPARE(CipherText(plain), Codepage1252::decode(ciphered));
}

void tst_Codepage1252::cipherIsItsOwnInverse()
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all.append(char(byte));
    // Applying the cipher twice gives back all 256 bytes, so a single function serves both for
    // writing and for reading.
    QCOMPARE(Cipher::cipherBytes(Cipher::cipherBytes(all)), all);
    const QString text = Codepage1252::decode(all);
    QCOMPARE(CipherText(CipherText(text)), text);
}

void tst_Codepage1252::decipheringAnyLengthStaysInItsText()
{
    // Every length a field can take around the sizes the deciphering works in, with bytes drawn
    // so that the ones looked up in the code page stand at every position: each character is the
    // one its byte stands for, and nothing is written past the end.
    QRandomGenerator random(1252);
    constexpr char16_t Guard = 0xFFFF;
    for (qsizetype size = 0; size <= 140; ++size) {
        for (int sample = 0; sample < 40; ++sample) {
            QByteArray bytes(size, Qt::Uninitialized);
            for (char &byte : bytes)
                byte = char(random.bounded(4) == 0 ? random.bounded(0x20) : random.bounded(256));
            // Sixteen guard slots past the end hold 0xFFFF, which no byte maps to, so any write
            // past the end shows up.
            std::vector<char16_t> target(size_t(size) + 16, Guard);
            Cipher::decipherInto(target.data(), bytes.constData(), size);
            for (qsizetype i = 0; i < size; ++i) {
                const char16_t expected
                    = Codepage1252::toUnicodeValue(Cipher::cipherByte(uchar(bytes[i])));
                QCOMPARE(target[size_t(i)], expected);
            }
            // The guard slots must still be untouched after deciphering.
            for (size_t i = size_t(size); i < target.size(); ++i)
                QCOMPARE(target[i], Guard);
        }
    }
}

QTEST_APPLESS_MAIN(tst_Codepage1252)
#include "tst_codepage1252.moc"
