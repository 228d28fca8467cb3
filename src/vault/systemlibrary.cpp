/*
 * Opens a system library on the first symbol lookup, resolves functions from it by name, and keeps
 * the latest failure reason under a lock so that problem() can read it from any thread.
 */
#include "vault/systemlibrary.h"

#include <dlfcn.h>

SystemLibrary::SystemLibrary(const char *fileName)
    : m_fileName(fileName)
{ }

void *SystemLibrary::symbol(const char *name)
{
    // Opened once even when threads ask at the same time; a failed open is never tried again.
    std::call_once(m_opening, [this] {
        m_handle = ::dlopen(m_fileName, RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) {
            const char *reason = ::dlerror();
            std::lock_guard lock(m_problemLock);
            m_problem = QString::fromLocal8Bit(reason ? reason : m_fileName);
        }
    });
    if (!m_handle)
        return nullptr;
    void *found = ::dlsym(m_handle, name);
    if (!found) {
        std::lock_guard lock(m_problemLock);
        // Overwrites any earlier reason.
        m_problem = QStringLiteral("%1 has no %2")
                        .arg(QString::fromLatin1(m_fileName), QString::fromLatin1(name));
    }
    return found;
}

QString SystemLibrary::problem() const
{
    std::lock_guard lock(m_problemLock);
    return m_problem;
}
