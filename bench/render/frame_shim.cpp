// A preloaded shim (LD_PRELOAD) that stamps every presented frame: each SDL_GL_SwapWindow call is
// passed on and its end time (CLOCK_MONOTONIC, nanoseconds) kept; at exit the stamps go one a line
// to the file named by QUORVANE_FRAME_REPORT. While the program runs, the count of frames so far is
// kept in the first eight bytes of the file named by QUORVANE_FRAME_COUNT, when set, for a watcher to
// read. The program itself changes nothing for this, so the game and the bare frame are counted the
// same way.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const int MaxFrames = 1 << 21;         // about ten minutes at 3000 frames a second
long long Stamps[MaxFrames];           // end of each present
int FrameCount;                        // presents so far
using SwapFunction = void (*)(void*);
SwapFunction RealSwap;                 // SDL's own
volatile long long* SharedCount;       // the count in QUORVANE_FRAME_COUNT's file; null when none

__attribute__((constructor)) void StartShim() {
    RealSwap = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    const char* path = std::getenv("QUORVANE_FRAME_COUNT");
    const int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
    if (fd < 0) return;
    void* map = ftruncate(fd, sizeof(long long)) == 0
                    ? mmap(nullptr, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                    : MAP_FAILED;
    close(fd);
    if (map != MAP_FAILED) SharedCount = static_cast<volatile long long*>(map);
}

__attribute__((destructor)) void WriteReport() {
    const char* path = std::getenv("QUORVANE_FRAME_REPORT");
    FILE* out = path ? std::fopen(path, "w") : nullptr;
    if (!out) return;
    for (int i = 0; i < FrameCount; i++) std::fprintf(out, "%lld\n", Stamps[i]);
    std::fclose(out);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    if (RealSwap) RealSwap(window);
    if (FrameCount < MaxFrames) {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        Stamps[FrameCount++] = now.tv_sec * 1000000000LL + now.tv_nsec;
    }
    if (SharedCount) *SharedCount = FrameCount;
}
