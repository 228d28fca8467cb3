#include "vault/cipher.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace Cipher {

#if defined(__x86_64__)
namespace {

// Thirty-two bytes from at: one XOR, widened to characters; the bytes whose characters lie
// outside Latin-1 looked up.
__attribute__((target("avx2"))) inline void decipher32(char16_t *target, const uchar *in,
                                                       qsizetype at)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + at));
    const __m256i plain = _mm256_xor_si256(bytes, _mm256_set1_epi8(char(0x80)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(target + at),
                        _mm256_cvtepu8_epi16(_mm256_castsi256_si128(plain)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(target + at + 16),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(plain, 1)));
    const __m256i highest = _mm256_set1_epi8(0x1F);
    const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, highest), bytes);
    for (auto mask = unsigned(_mm256_movemask_epi8(low)); mask; mask &= mask - 1) {
        const qsizetype j = at + std::countr_zero(mask);
        target[j] = DecipherTable[in[j]];
    }
}

__attribute__((target("avx2"))) void decipherAvx2(char16_t *target, const uchar *in, qsizetype size)
{
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32)
        decipher32(target, in, i);
    // The last block overlaps the one before it: deciphering a byte twice gives the same.
    if (i < size)
        decipher32(target, in, size - 32);
}

// Asked of the processor when first needed: the compiler's own check would have every start of
// every program run a full survey of the processor first, which is slow under a hypervisor.
bool hasAvx2()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX))
        return false;
    // The system saves the vector registers across switches: the SSE and AVX states.
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6) != 6)
        return false;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

} // namespace

bool decipherWide(char16_t *target, const char *source, qsizetype size)
{
    static const bool avx2 = hasAvx2();
    if (!avx2)
        return false;
    decipherAvx2(target, reinterpret_cast<const uchar *>(source), size);
    return true;
}
#else
bool decipherWide(char16_t *, const char *, qsizetype)
{
    return false;
}
#endif

QByteArray cipherBytes(QByteArrayView bytes)
{
    QByteArray out(bytes.size(), Qt::Uninitialized);
    char *target = out.data();
    for (const char byte : bytes)
        *target++ = char(cipherByte(uchar(byte)));
    return out;
}

void appendCiphered(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    cipherInto(out.data() + start, text.utf16(), text.size());
}

QString decipherLine(QByteArrayView line)
{
    QString text(line.size(), Qt::Uninitialized);
    decipherInto(reinterpret_cast<char16_t *>(text.data()), line.data(), line.size());
    return text;
}

} // namespace Cipher

QString CipherText(const QString &text)
{
    QByteArray ciphered;
    Cipher::appendCiphered(ciphered, text);
    return Codepage1252::decode(ciphered);
}
