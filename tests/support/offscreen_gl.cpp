// Linked into test programs on the virtual OS layer whose code under test loads textures or draws:
// before the first test a real OpenGL context of their own is made current on SDL's offscreen driver,
// so no GL call runs without one. The virtual layer's own surface and context stay pretend ones; each
// of their presents finishes the frame drawn, or the driver would keep every frame of a long run queued.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include "platform/os_virtual.h"

namespace {

void FinishFrame() { glFlush(); }

// SDL unloads the GL driver when it quits, and what the driver still held would then be reported as
// leaked from an unknown module. Every library loaded by then stays loaded to the end instead, so the
// leak check at exit sees the driver's own allocations by name (and tests/support/lsan.supp).
int PinLibrary(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

class OffscreenGL : public ::testing::Environment {
public:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        window = SDL_CreateWindow("Quorvane test", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0) << SDL_GetError();
        glViewport(0, 0, 640, 480);
        dl_iterate_phdr(PinLibrary, nullptr);
        VirtualOnSwap(FinishFrame);
    }
    void TearDown() override {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
    }

private:
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

[[maybe_unused]] ::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new OffscreenGL);

}  // namespace
