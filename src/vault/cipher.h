#pragma once

#include "vault/codepage1252.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The vault's keyless byte cipher. Every code-page byte below 128 gains 128 and every byte above
// 128 loses 128; byte 128 and byte 0 swap, so the cipher is its own inverse on all 256 values.
namespace Cipher {

constexpr uchar cipherByte(uchar byte)
{
    return byte ^ 0x80;
}

// Ciphered byte to character in one look-up: the cipher and the code page together.
inline constexpr std::array<char16_t, 256> DecipherTable = [] {
    std::array<char16_t, 256> table {};
    for (int byte = 0; byte < 256; ++byte)
        table[byte] = Codepage1252::toUnicodeValue(cipherByte(uchar(byte)));
    return table;
}();

// Character to ciphered byte; false when the code page has no byte for it.
inline bool cipherCharacter(char16_t character, uchar *byte)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        *byte = cipherByte(uchar(character));
        return true;
    }
    if (!Codepage1252::fromUnicode(character, byte))
        return false;
    *byte = cipherByte(*byte);
    return true;
}

// Deciphers size bytes into as many characters. Most ciphered bytes stand for Latin-1 text and
// widen after one XOR, sixteen or eight at a time; the few whose characters lie elsewhere in
// Unicode (ciphered bytes below 20, the code page's 80 to 9F) are looked up one by one. The last
// block of a text of eight bytes or more overlaps the one before it rather than going byte by byte:
// deciphering a byte twice gives the same character.
// Texts of 64 bytes or more, 32 at a time, where the processor has AVX2.
bool decipherWide(char16_t *target, const char *source, qsizetype size);

inline void decipherInto(char16_t *target, const char *source, qsizetype size)
{
    const auto *in = reinterpret_cast<const uchar *>(source);
#if defined(__SSE2__)
    if (size >= 64 && decipherWide(target, source, size))
        return;
    const __m128i flip = _mm_set1_epi8(char(0x80));
    const __m128i highest = _mm_set1_epi8(0x1F);
    const __m128i zero = _mm_setzero_si128();
    // Looks up the bytes of a block that are no Latin-1 text after the XOR.
    const auto fixUp = [&](qsizetype at, __m128i bytes, unsigned lanes) {
        const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highest), bytes);
        for (unsigned mask = unsigned(_mm_movemask_epi8(low)) & lanes; mask; mask &= mask - 1) {
            const qsizetype j = at + std::countr_zero(mask);
            target[j] = DecipherTable[in[j]];
        }
    };
    const auto sixteen = [&](qsizetype at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + at));
        const __m128i plain = _mm_xor_si128(bytes, flip);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + at), _mm_unpacklo_epi8(plain, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + at + 8),
                         _mm_unpackhi_epi8(plain, zero));
        fixUp(at, bytes, 0xFFFF);
    };
    const auto eight = [&](qsizetype at) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + at));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(target + at),
                         _mm_unpacklo_epi8(_mm_xor_si128(bytes, flip), zero));
        fixUp(at, bytes, 0xFF);
    };
    if (size >= 16) {
        qsizetype i = 0;
        for (; i + 16 <= size; i += 16)
            sixteen(i);
        if (i < size)
            sixteen(size - 16);
        return;
    }
    if (size >= 8) {
        eight(0);
        eight(size - 8);
        return;
    }
#endif
    for (qsizetype i = 0; i < size; ++i)
        target[i] = DecipherTable[in[i]];
}

// Ciphers size characters into as many bytes; a character the code page lacks becomes a ciphered
// '?' (callers that must not lose text check first). Latin-1 text outside 80 to 9F narrows after
// one XOR, eight characters at a time; the rest are looked up one by one.
inline char *cipherInto(char *target, const char16_t *source, qsizetype size)
{
    const auto one = [](char16_t character) {
        uchar byte;
        return char(cipherCharacter(character, &byte) ? byte : cipherByte('?'));
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i highByte = _mm_set1_epi16(short(0xFF00));
    const __m128i topBits = _mm_set1_epi16(0x00E0);
    const __m128i controls = _mm_set1_epi16(0x0080);
    const __m128i flip = _mm_set1_epi8(char(0x80));
    for (; i + 8 <= size; i += 8) {
        const __m128i characters = _mm_loadu_si128(reinterpret_cast<const __m128i *>(source + i));
        const __m128i wide
            = _mm_cmpeq_epi16(_mm_and_si128(characters, highByte), _mm_setzero_si128());
        const __m128i control = _mm_cmpeq_epi16(_mm_and_si128(characters, topBits), controls);
        if (_mm_movemask_epi8(_mm_andnot_si128(control, wide)) == 0xFFFF) {
            const __m128i bytes = _mm_xor_si128(_mm_packus_epi16(characters, characters), flip);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(target + i), bytes);
        } else {
            for (qsizetype j = i; j < i + 8; ++j)
                target[j] = one(source[j]);
        }
    }
#endif
    for (; i < size; ++i)
        target[i] = one(source[i]);
    return target + size;
}

QByteArray cipherBytes(QByteArrayView bytes);

// The text's code-page bytes, ciphered, appended to out.
void appendCiphered(QByteArray &out, QStringView text);

// Deciphers one raw line of the vault file into text.
QString decipherLine(QByteArrayView line);

} // namespace Cipher

// Ciphers (and, applied again, deciphers) a text through its Windows-1252 bytes.
QString CipherText(const QString &text);
