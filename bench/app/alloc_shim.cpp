// A preloaded counting shim for the real program (LD_PRELOAD): every allocation (malloc and its kin,
// every operator new) is counted, as the program's own when the call comes from code in the program's
// image and as the libraries' otherwise (SDL, Mesa and its threads, the C++ library's internals), and
// the counts are cut at every presented frame (SDL_GL_SwapWindow). At exit one line per frame,
// "frame,milliseconds since start,program's,libraries'", goes to the file named by
// QUORVANE_ALLOC_REPORT (or to standard error).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "libc_alloc.h"

namespace {

const int MaxFrames = 1 << 20;

struct FrameCounts {
    unsigned ms;
    unsigned program;
    unsigned libraries;
};

FrameCounts* Frames;                  // one entry per presented frame, taken from the C library
int FrameCount;
unsigned long ProgramCount, LibraryCount;  // counts since the last frame (all threads)
uintptr_t ImageStart, ImageEnd;       // the program's own code
thread_local int InsideNew;           // 1 inside our operator new: its malloc is already counted
timespec Started;
using SwapFunction = void (*)(void*);
SwapFunction RealSwap;

void CountCaller(void* caller) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(caller);
    if (address >= ImageStart && address < ImageEnd) {
        __atomic_add_fetch(&ProgramCount, 1, __ATOMIC_RELAXED);
    } else {
        __atomic_add_fetch(&LibraryCount, 1, __ATOMIC_RELAXED);
    }
}

unsigned MillisecondsSinceStart() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<unsigned>((now.tv_sec - Started.tv_sec) * 1000 + (now.tv_nsec - Started.tv_nsec) / 1000000);
}

// The lowest and highest address of the executable's mappings, read with plain system calls.
void FindImage() {
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0) return;
    exe[length] = '\0';
    const int fd = open("/proc/self/maps", O_RDONLY);
    if (fd < 0) return;
    static char maps[1 << 20];
    size_t used = 0;
    ssize_t got;
    while (used < sizeof maps - 1 && (got = read(fd, maps + used, sizeof maps - 1 - used)) > 0) used += static_cast<size_t>(got);
    close(fd);
    maps[used] = '\0';
    for (char* line = maps; *line;) {
        char* end = std::strchr(line, '\n');
        if (end) *end = '\0';
        const char* path = std::strchr(line, '/');
        if (path && std::strcmp(path, exe) == 0) {
            const uintptr_t start = std::strtoull(line, nullptr, 16);
            const uintptr_t stop = std::strtoull(std::strchr(line, '-') + 1, nullptr, 16);
            if (!ImageStart || start < ImageStart) ImageStart = start;
            if (stop > ImageEnd) ImageEnd = stop;
        }
        if (!end) break;
        line = end + 1;
    }
}

__attribute__((constructor)) void StartShim() {
    clock_gettime(CLOCK_MONOTONIC, &Started);
    FindImage();
    Frames = static_cast<FrameCounts*>(__libc_calloc(MaxFrames, sizeof(FrameCounts)));
    RealSwap = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
}

__attribute__((destructor)) void WriteReport() {
    const char* path = std::getenv("QUORVANE_ALLOC_REPORT");
    FILE* out = path ? std::fopen(path, "w") : stderr;
    if (!out) return;
    for (int i = 0; i < FrameCount; i++) {
        std::fprintf(out, "%d,%u,%u,%u\n", i + 1, Frames[i].ms, Frames[i].program, Frames[i].libraries);
    }
    if (out != stderr) std::fclose(out);
}

void* CountedNew(size_t size, void* caller) {
    CountCaller(caller);
    InsideNew = 1;
    void* block = __libc_malloc(size ? size : 1);
    InsideNew = 0;
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

extern "C" {

void SDL_GL_SwapWindow(void* window) {
    if (RealSwap) RealSwap(window);
    if (Frames && FrameCount < MaxFrames) {
        Frames[FrameCount].ms = MillisecondsSinceStart();
        Frames[FrameCount].program = static_cast<unsigned>(__atomic_exchange_n(&ProgramCount, 0, __ATOMIC_RELAXED));
        Frames[FrameCount].libraries = static_cast<unsigned>(__atomic_exchange_n(&LibraryCount, 0, __ATOMIC_RELAXED));
        FrameCount++;
    }
}

void* malloc(size_t size) {
    if (!InsideNew) CountCaller(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    CountCaller(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
    CountCaller(__builtin_return_address(0));
    return __libc_realloc(block, size);
}

void free(void* block) { __libc_free(block); }

void* memalign(size_t alignment, size_t size) {
    CountCaller(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    CountCaller(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) {
    CountCaller(__builtin_return_address(0));
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *result = block;
    return 0;
}

}  // extern "C"

void* operator new(size_t size) { return CountedNew(size, __builtin_return_address(0)); }
void* operator new[](size_t size) { return CountedNew(size, __builtin_return_address(0)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    CountCaller(__builtin_return_address(0));
    InsideNew = 1;
    void* block = __libc_malloc(size ? size : 1);
    InsideNew = 0;
    return block;
}
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, size_t) noexcept { __libc_free(block); }
