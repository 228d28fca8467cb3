// The vault reader on any bytes. Besides not crashing, a load followed by a save gives back every
// record byte for byte, and loading the saved bytes gives the same master password line and the
// same entries; the store of deciphered bytes reads the same entries as the strings.

#include "vault/entrystore.h"
#include "vault/vaultfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "round trip broken: %s\n", what);
    std::abort();
}

bool isBlank(QByteArrayView line)
{
    return line.isEmpty() || line == " ";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const VaultContents loaded = VaultFile::parse(bytes);
    if (EntryStore::fromFile(bytes).entries() != loaded.entries)
        fail("the store's entries");
    const QByteArray saved = VaultFile::serialize(loaded.firstLine, loaded.entries);

    QList<QByteArrayView> records;
    const QList<QByteArrayView> lines = VaultFile::splitLines(bytes);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!isBlank(lines[i]))
            records.append(lines[i]);
    }
    const QList<QByteArrayView> savedLines = VaultFile::splitLines(saved);
    if (savedLines.size() != records.size() + 2)
        fail("the number of lines");
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (savedLines[i + 1] != records[i])
            fail("a record's bytes");
    }
    const VaultContents again = VaultFile::parse(saved);
    if (again.firstLine != loaded.firstLine)
        fail("the first line");
    if (again.entries != loaded.entries)
        fail("the entries");
    return 0;
}
