#include "platform/fontwarmup.h"

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <locale.h>
#include <system_error>

namespace {

void readFontConfiguration()
{
    // The application object sets the program's locale (setlocale) while this thread runs, and
    // setlocale may not run beside anything that reads the locale, as the configuration parser
    // does with its numbers and letters. This thread reads with a locale of its own, the C one,
    // which is what the configuration is written in.
    const locale_t own = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    if (own)
        ::uselocale(own);
    FcInit();
    if (own) {
        ::uselocale(LC_GLOBAL_LOCALE);
        ::freelocale(own);
    }
}

} // namespace

FontWarmUp::FontWarmUp()
{
    // Where the system refuses a thread, short of memory or of threads, the configuration is read
    // here and now: the start is slower, not broken.
    try {
        m_thread = std::thread(readFontConfiguration);
    } catch (const std::system_error &) {
        readFontConfiguration();
    }
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
