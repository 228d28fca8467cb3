// corvelle-browser-host: started by the browser for a message of Corvelle's extension. Plain
// C++ and libsodium: the browser starts it for every message, so it starts as a small program
// does.

#include "host/browserhost.h"
#include "host/hostchannel.h"
#include "host/nativemessages.h"

#include "vault/processguard.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The folder this program was started from.
std::string ownFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string whole(path, size_t(length));
    return whole.substr(0, whole.rfind('/'));
}

bool exists(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

bool isFolder(const std::string &path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Where the vault is, as the window program finds it: the one CORVELLE_VAULT names (a folder
// stands for its data.enc), beside the program when a data.enc is there (a portable copy),
// otherwise in the user's data folder.
std::string vaultPath(const std::string &programFolder)
{
    if (const char *chosen = std::getenv("CORVELLE_VAULT"); chosen && chosen[0] != '\0') {
        std::string path = chosen;
        if (path.front() != '/') {
            char here[PATH_MAX];
            if (::getcwd(here, sizeof here))
                path = std::string(here) + '/' + path;
        }
        return isFolder(path) ? path + "/data.enc" : path;
    }
    const std::string beside = programFolder + "/data.enc";
    if (exists(beside))
        return beside;
    const char *data = std::getenv("XDG_DATA_HOME");
    std::string folder;
    if (data && data[0] == '/')
        folder = data;
    else if (const char *home = std::getenv("HOME"))
        folder = std::string(home) + "/.local/share";
    return folder + "/Corvelle/data.enc";
}

// Starts the window program beside this one, as the desktop's menu would: on its own, not a
// child of the browser's, and not holding the browser's pipes.
bool startCorvelle(const std::string &program)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        const int nothing = ::open("/dev/null", O_RDWR);
        ::dup2(nothing, STDIN_FILENO);
        ::dup2(nothing, STDOUT_FILENO);
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return access(program.c_str(), X_OK) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    guardProcessMemory();
    endCleanlyOnFailure("corvelle-browser-host");
    if (sodium_init() < 0)
        return 3;
    const std::optional<std::string> browser
        = BrowserHost::browserOf(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));

    std::string message;
    bool tooLarge = false;
    if (!NativeMessages::read(STDIN_FILENO, BrowserHost::LongestRequest, &message, &tooLarge)) {
        if (tooLarge)
            NativeMessages::write(STDOUT_FILENO,
                                  BrowserHost::error("too-large", "The request is too large."));
        return 1;
    }
    std::string answer;
    if (!browser) {
        answer = BrowserHost::error("wrong-caller",
                                    "Only the extension of Corvelle may ask for logins.");
    } else {
        const std::string folder = ownFolder();
        const BrowserHost host(HostChannel::nameForVault(vaultPath(folder)), *browser,
                               [program = folder + "/corvelle"] { return startCorvelle(program); });
        answer = host.answer(message);
    }
    NativeMessages::wipe(message);
    const bool written = NativeMessages::write(STDOUT_FILENO, answer);
    NativeMessages::wipe(answer);
    return written ? 0 : 3;
}
