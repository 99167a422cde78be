// The real OS layer: one running copy per user and display.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/os_sdl.h"

static OsWindowRecord RunningCopy;  // stands for the main window of another running copy
static int InstanceSocket = -1;     // bound by the running copy; polled by the message pump

// An abstract-namespace Unix socket named after the user and the display, bound by the running copy.
// A later copy connects to it; each connection asks the owner to come forward.

static sockaddr_un InstanceAddress(const char* className, socklen_t* length) {
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const char* display = SDL_getenv("DISPLAY");
    if (!display) display = SDL_getenv("WAYLAND_DISPLAY");
    // sun_path[0] stays 0: the name lives in the abstract namespace, not in the file system.
    int written = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "%s-%u-%s", className,
                                static_cast<unsigned>(getuid()), display ? display : "");
    if (written < 0) written = 0;
    if (written > static_cast<int>(sizeof address.sun_path) - 2) written = static_cast<int>(sizeof address.sun_path) - 2;
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(written));
    return address;
}

static char InstanceClass[64];  // the class whose rendezvous this copy owns or asked about

// The class names the rendezvous; the title is not needed to tell the program's copies apart.
OsWindow OsFindWindow(const char* className, const char*) {
    if (InstanceSocket >= 0) return nullptr;
    socklen_t length = 0;
    sockaddr_un address = InstanceAddress(className, &length);
    SDL_strlcpy(InstanceClass, className, sizeof InstanceClass);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
        InstanceSocket = fd;  // this copy is the first: it owns the name from now on
        return nullptr;
    }
    const int taken = errno == EADDRINUSE;
    close(fd);
    return taken ? &RunningCopy : nullptr;
}

static void RaiseWindow(OsWindowRecord* window) {
    SDL_ShowWindow(window->sdl);
    SDL_RestoreWindow(window->sdl);
    SDL_RaiseWindow(window->sdl);
    SDL_SetWindowInputFocus(window->sdl);
}

void OsSetForegroundWindow(OsWindow window) {
    if (!window) return;
    if (window != &RunningCopy) {
        if (window->sdl) SDL_RaiseWindow(window->sdl);
        return;
    }
    socklen_t length = 0;
    sockaddr_un address = InstanceAddress(InstanceClass, &length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    connect(fd, reinterpret_cast<sockaddr*>(&address), length);  // the connection is the request
    close(fd);
}

// Each connection waiting on the rendezvous is one request to come forward.
void AnswerOtherCopies() {
    if (InstanceSocket < 0) return;
    for (;;) {
        int fd = accept4(InstanceSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        close(fd);
        if (FocusWindow && FocusWindow->sdl) RaiseWindow(FocusWindow);
    }
}
