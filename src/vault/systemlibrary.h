#pragma once

#include <QString>

#include <mutex>

// A library of the system that only some of the program's work needs (a password's strength, an
// import from another keeper), opened the first time one of its functions is looked for rather
// than by the loader at every start: each library opened at start costs every start some of a
// millisecond, the companion's as well as the window's. Made once, as a static, and never closed.
class SystemLibrary
{
public:
    // The library's file name as the loader finds it, with its version: "libzxcvbn.so.0".
    explicit SystemLibrary(const char *fileName);
    SystemLibrary(const SystemLibrary &) = delete;
    SystemLibrary &operator=(const SystemLibrary &) = delete;

    // The function of that name, typed as its header declares it; null when the library or the
    // function cannot be had, and problem() then says why.
    template <typename Function>
    Function *function(const char *name)
    {
        return reinterpret_cast<Function *>(symbol(name));
    }
    QString problem() const;

private:
    void *symbol(const char *name);

    const char *m_fileName;
    std::once_flag m_opening;
    void *m_handle = nullptr;
    QString m_problem;
    mutable std::mutex m_problemLock;
};

// SYSTEM_FUNCTION(library, ZxcvbnMatch): the function of that name, of the type its header gives.
#define SYSTEM_FUNCTION(library, name) ((library).function<decltype(name)>(#name))
