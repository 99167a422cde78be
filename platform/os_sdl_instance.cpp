// The real OS layer: one running copy per user and display.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/os_sdl.h"

static OsWindowRecord RunningCopy;  // stands for the main window of another running copy
static int InstanceSocket = -1;     // bound by the running copy; looked at by the message pump
static int InstanceLock = -1;       // the running copy's lock on its socket file, held for its life

// The rendezvous is a Unix socket bound by the running copy; a later copy connects to it, and each
// connection asks the owner to come forward. Only this user may reach it: in $XDG_RUNTIME_DIR, which
// is the user's own, it is a socket file named with the display, next to a lock file that the owner
// holds while it runs (the lock goes with the process, so a killed copy stops no later one). Without
// that folder it is an abstract name with the user's id, which anyone could take: there a peer counts
// only when the kernel says it is this user.
struct InstancePlace {
    sockaddr_un address;
    socklen_t length;
    int inFolder;          // 1: a socket file in the runtime folder; 0: an abstract name
    char lockPath[128];    // the lock file beside the socket file
};

static const char* DisplayName() {
    const char* display = SDL_getenv("DISPLAY");
    if (!display) display = SDL_getenv("WAYLAND_DISPLAY");
    return display ? display : "";
}

// The runtime folder when it is there: an absolute path to a directory.
static const char* RuntimeFolder() {
    const char* folder = SDL_getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (!folder || folder[0] != '/' || stat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) return nullptr;
    return folder;
}

static InstancePlace FindPlace(const char* className) {
    InstancePlace place;
    std::memset(&place, 0, sizeof place);
    place.address.sun_family = AF_UNIX;
    char* path = place.address.sun_path;
    const size_t room = sizeof place.address.sun_path;
    if (const char* folder = RuntimeFolder()) {
        // A display name may hold slashes (a Wayland socket's path): they become underscores.
        char display[64];
        SDL_strlcpy(display, DisplayName(), sizeof display);
        for (char* c = display; *c; c++) {
            if (*c == '/') *c = '_';
        }
        const int written = std::snprintf(path, room, "%s/%s-%s.socket", folder, className, display);
        const int lockWritten = std::snprintf(place.lockPath, sizeof place.lockPath, "%s.lock", path);
        if (written > 0 && static_cast<size_t>(written) < room && lockWritten > 0 &&
            static_cast<size_t>(lockWritten) < sizeof place.lockPath) {
            place.inFolder = 1;
            place.length = static_cast<socklen_t>(sizeof place.address);
            return place;
        }
        std::memset(path, 0, room);
    }
    // path[0] stays 0: the name lives in the abstract namespace, not in the file system.
    int written = std::snprintf(path + 1, room - 1, "%s-%u-%s", className, static_cast<unsigned>(getuid()),
                                DisplayName());
    if (written < 0) written = 0;
    if (written > static_cast<int>(room) - 2) written = static_cast<int>(room) - 2;
    place.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(written));
    return place;
}

// 1 when the process at the other end of a connected socket runs as this user.
static int PeerIsThisUser(int fd) {
    ucred peer;
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Binds and listens at the place; 1 when this copy owns it from now on.
static int Own(const InstancePlace& place) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&place.address), place.length) == 0 && listen(fd, 8) == 0) {
        InstanceSocket = fd;
        return 1;
    }
    const int error = errno;  // EADDRINUSE when the name is taken
    close(fd);
    errno = error;
    return 0;
}

// 1 when a copy of this user answers at the place.
static int ThisUserAnswers(const InstancePlace& place) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    const int answers = connect(fd, reinterpret_cast<const sockaddr*>(&place.address), place.length) == 0 &&
                        PeerIsThisUser(fd);
    close(fd);
    return answers;
}

static char InstanceClass[64];  // the class whose rendezvous this copy owns or asked about

// The socket file's owner is whoever holds the lock; a socket file left by a killed copy is removed.
static OsWindow FindInFolder(const InstancePlace& place) {
    int lock = open(place.lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) return nullptr;
    if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int held = errno == EWOULDBLOCK;
        close(lock);
        return held ? &RunningCopy : nullptr;
    }
    InstanceLock = lock;
    unlink(place.address.sun_path);
    Own(place);
    return nullptr;
}

// The class names the rendezvous; the title is not needed to tell the program's copies apart.
OsWindow OsFindWindow(const char* className, const char*) {
    if (InstanceSocket >= 0 || InstanceLock >= 0) return nullptr;
    SDL_strlcpy(InstanceClass, className, sizeof InstanceClass);
    const InstancePlace place = FindPlace(className);
    if (place.inFolder) return FindInFolder(place);
    if (Own(place)) return nullptr;
    // The name is taken: by a copy of this user, or by someone else, who cannot stop this copy.
    return errno == EADDRINUSE && ThisUserAnswers(place) ? &RunningCopy : nullptr;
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
    const InstancePlace place = FindPlace(InstanceClass);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    connect(fd, reinterpret_cast<const sockaddr*>(&place.address), place.length);  // the connection is the request
    close(fd);
}

static const Uint32 InstancePollPeriod = 250;  // milliseconds between two looks at the rendezvous
static Uint32 InstancePolledAt;                // tick of the last look

// Each connection of this user waiting on the rendezvous is one request to come forward. It is looked
// at four times a second, not in every pass: a request waits at most a quarter second, and a pass
// makes no system call for it.
void AnswerOtherCopies() {
    if (InstanceSocket < 0) return;
    const Uint32 now = SDL_GetTicks();
    if (now - InstancePolledAt < InstancePollPeriod) return;
    InstancePolledAt = now;
    for (;;) {
        int fd = accept4(InstanceSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        const int fromThisUser = PeerIsThisUser(fd);
        close(fd);
        if (fromThisUser && FocusWindow && FocusWindow->sdl) RaiseWindow(FocusWindow);
    }
}
