// The help document's reader on any bytes: it never fails, and it keeps to time and memory in
// proportion to its input (the run's time and memory limits catch it when it does not).

#include "presentation/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument document;
    RtfReader::read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                    &document);
    return 0;
}
