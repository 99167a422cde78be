// The bare frame: the least a program on the same libraries does for a 640 x 480 frame of this kind,
// the yardstick of frame_rate.py. A window with the game's surface (8 bits each of red, green and
// blue, 16 depth bits, double-buffered, legacy context, vsync asked for), one 128 x 128 sprite
// texture, and in every frame: clear, 200 blended textured quads, swap. It talks to SDL directly,
// not through our platform layer, since that layer's present is part of what is measured. Runs until
// closed or sent SIGTERM or SIGINT.
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <vector>

namespace {

const int Width = 640, Height = 480;

// A sprite with a transparent border, like the game's colour-keyed pictures.
void MakeSpriteTexture() {
    const int size = 128;
    std::vector<unsigned char> texels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            const bool border = x < 8 || y < 8 || x >= size - 8 || y >= size - 8;
            unsigned char* t = &texels[(static_cast<size_t>(y) * size + x) * 4];
            t[0] = border ? 0 : 90;
            t[1] = border ? 0 : static_cast<unsigned char>(x * 2);
            t[2] = border ? 0 : static_cast<unsigned char>(y * 2);
            t[3] = border ? 0 : 255;
        }
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void DrawFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < 200; i++) {
        const float x = 20.0f + static_cast<float>(i % 20) * 30.0f;
        const float y = 20.0f + static_cast<float>(i / 20) * 44.0f;
        glBegin(GL_TRIANGLE_STRIP);
        glTexCoord2f(0, 0);
        glVertex3f(x - 16.8f, y - 12.6f, 0.2f);
        glTexCoord2f(1, 0);
        glVertex3f(x + 16.8f, y - 12.6f, 0.2f);
        glTexCoord2f(0, 1);
        glVertex3f(x - 16.8f, y + 12.6f, 0.2f);
        glTexCoord2f(1, 1);
        glVertex3f(x + 16.8f, y + 12.6f, 0.2f);
        glEnd();
    }
}

}  // namespace

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window* window = SDL_CreateWindow("Bare frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width,
                                          Height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    glViewport(0, 0, Width, Height);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, Width, Height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    MakeSpriteTexture();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                SDL_GL_DeleteContext(context);
                SDL_DestroyWindow(window);
                SDL_Quit();
                return 0;
            }
        }
        DrawFrame();
        SDL_GL_SwapWindow(window);
    }
}
