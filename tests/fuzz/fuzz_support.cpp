// The scratch folder and the GL context of the fuzz targets.
#include "fuzz_support.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/os.h"
#include "tests/support/gl_context.h"

static std::string Scratch;

static void RemoveScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(Scratch, ignored);
}

const std::string& ScratchFolder() {
    if (Scratch.empty()) {
        // In memory where possible: every input is written to a file, and a disk makes that the
        // slowest part of a run.
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = "/dev/shm/quorvane-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvane-fuzz-XXXXXX";
            Require(mkdtemp(pattern.data()) != nullptr, "scratch folder");
        }
        Scratch = pattern;
        std::atexit(RemoveScratch);
    }
    return Scratch;
}

void WriteScratchFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr, "scratch file opened");
    Require(size == 0 || std::fwrite(data, 1, size, file) == size, "scratch file written");
    std::fclose(file);
}

// SDL unloads the GL driver at exit, and what the driver still held then would be reported as leaked
// from an unknown module. Every library loaded by now (the driver and what it pulled in) stays loaded
// to the end instead, so that its memory is still reachable when the leak check at exit runs.
static int PinLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

static void PinGLDriver() { dl_iterate_phdr(PinLibrary, nullptr); }

void OpenFuzzContext() {
    static int open = 0;
    if (open) return;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Require(OpenTestSurface(OS_STYLE_WINDOWED, 640, 480).rc != nullptr, "GL context");
    glViewport(0, 0, 640, 480);
    PinGLDriver();
    open = 1;
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}
