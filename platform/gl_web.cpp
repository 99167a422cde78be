// The immediate-mode OpenGL 1.1 and GLU that the renderer, the text and the picture loaders call,
// translated onto WebGL 1. Only what the program calls is here:
// - the projection and model-view matrix stacks with glLoadIdentity and glOrtho; vertices are
//   transformed here, so matrix changes do not break a batch;
// - glBegin/glEnd with GL_QUADS and GL_TRIANGLE_STRIP, the current colour and texture coordinate;
//   the triangles are batched in one fixed buffer and drawn when a state that they depend on changes;
// - textures modulated by the vertex colour (the only environment mode used), GL_ALPHA pictures
//   keeping the vertex colour, an incomplete texture drawing as if texturing were off (as in GL 1.1);
// - blending, the depth test, the scissor box, the viewport, clearing;
// - the enable state, polygon mode, matrix mode, blend factors and viewport that the text's save and
//   restore query; lighting and polygon modes are only kept (the program draws neither lit nor
//   unfilled polygons);
// - gluBuild2DMipmaps: the chain of box-filtered halvings, made here.
#include "platform/gl_web.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <webgl/webgl1.h>

#include <cstdlib>
#include <cstring>

enum {
    MATRIX_STACK_DEPTH = 32,    // matrices each stack holds, the current one included
    BATCH_VERTICES = 6 * 2048,  // triangle vertices drawn at once (2048 quads)
    TEXTURE_NAMES = 1024,       // texture names whose state is kept; the program makes about forty
    VERTEX_FLOATS = 10,         // clip position (4), texture coordinate (2), colour (4)
};

// One 4 x 4 matrix, column by column as GL keeps it.
struct Matrix {
    float m[16];
};

// A matrix stack: the current matrix is the top one.
struct MatrixStack {
    Matrix entries[MATRIX_STACK_DEPTH];  // bottom first
    int top;                              // index of the current matrix
};

// What is kept of one texture name.
struct TextureState {
    int loaded;        // 1 once level 0 holds a picture
    int mipmapped;     // 1 when every level below 0 holds one too
    int mipmapFilter;  // 1 while the minification filter reads mipmaps
    int alphaOnly;     // 1 for a GL_ALPHA picture: the colour is the vertex colour
    int powerOfTwo;    // 1 when both sides are powers of two (WebGL 1 repeats only those)
};

// The vertex being built by glColor and glTexCoord.
struct CurrentVertex {
    float color[4];     // red, green, blue, alpha
    float texCoord[2];  // s, t
};

static MatrixStack Stacks[2];        // GL_MODELVIEW (0) and GL_PROJECTION (1)
static int MatrixModeIndex;          // the stack glMatrixMode selected
static GLenum MatrixModeName;        // the mode as named, for the query
static CurrentVertex Current;        // colour and texture coordinate of the next vertex
static GLenum PrimitiveMode;         // glBegin's mode; 0 outside glBegin/glEnd
static float Primitive[4][VERTEX_FLOATS];  // vertices of the quad or strip so far
static int PrimitiveCount;           // vertices given since glBegin
static float Batch[BATCH_VERTICES * VERTEX_FLOATS];  // triangles waiting to be drawn
static int BatchCount;               // vertices in Batch
static TextureState Textures[TEXTURE_NAMES];  // by texture name; name 0 never holds a picture
static GLuint BoundTexture;          // the texture bound to GL_TEXTURE_2D
static int Texturing;                // GL_TEXTURE_2D is enabled
static int Blending;                 // GL_BLEND is enabled
static int DepthTesting;             // GL_DEPTH_TEST is enabled
static int Scissoring;               // GL_SCISSOR_TEST is enabled
static int Lighting;                 // GL_LIGHTING is enabled (kept, never applied)
static GLenum BlendSource;           // the blend factors set last
static GLenum BlendDestination;
static GLint PolygonModes[2];        // front and back polygon modes (kept, never applied)
static GLint Viewport[4];            // x, y, width, height
static GLint ScissorBox[4];          // x, y, width, height
static GLuint Program;               // the one shader program
static GLuint VertexBuffer;          // the buffer the batch is drawn from
static GLint TexturingUniform;       // 1.0 when the batch samples its texture
static GLint AlphaOnlyUniform;       // 1.0 when that texture is a GL_ALPHA picture

static const char VertexShader[] =
    "attribute vec4 position;\n"
    "attribute vec2 texCoord;\n"
    "attribute vec4 color;\n"
    "varying vec2 fragmentTexCoord;\n"
    "varying vec4 fragmentColor;\n"
    "void main() {\n"
    "  gl_Position = position;\n"
    "  fragmentTexCoord = texCoord;\n"
    "  fragmentColor = color;\n"
    "}\n";

static const char FragmentShader[] =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D picture;\n"
    "uniform float texturing;\n"
    "uniform float alphaOnly;\n"
    "varying vec2 fragmentTexCoord;\n"
    "varying vec4 fragmentColor;\n"
    "void main() {\n"
    "  vec4 texel = texture2D(picture, fragmentTexCoord);\n"
    "  texel.rgb = mix(texel.rgb, vec3(1.0), alphaOnly);\n"
    "  gl_FragColor = fragmentColor * mix(vec4(1.0), texel, texturing);\n"
    "}\n";

// ---------------------------------------------------------------------------------------------
// Matrices.

static void SetIdentity(Matrix* matrix) {
    std::memset(matrix->m, 0, sizeof matrix->m);
    matrix->m[0] = matrix->m[5] = matrix->m[10] = matrix->m[15] = 1;
}

static Matrix* CurrentMatrix() { return &Stacks[MatrixModeIndex].entries[Stacks[MatrixModeIndex].top]; }

// result = a x b
static Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix result;
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            float sum = 0;
            for (int k = 0; k < 4; k++) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

// out = matrix x (x, y, z, w)
static void Transform(const Matrix& matrix, const float in[4], float out[4]) {
    for (int row = 0; row < 4; row++) {
        out[row] = matrix.m[row] * in[0] + matrix.m[4 + row] * in[1] + matrix.m[8 + row] * in[2] +
                   matrix.m[12 + row] * in[3];
    }
}

void glMatrixMode(GLenum mode) {
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION) return;
    MatrixModeName = mode;
    MatrixModeIndex = mode == GL_PROJECTION ? 1 : 0;
}

void glLoadIdentity() { SetIdentity(CurrentMatrix()); }

void glPushMatrix() {
    MatrixStack& stack = Stacks[MatrixModeIndex];
    if (stack.top + 1 >= MATRIX_STACK_DEPTH) return;  // stack overflow: nothing changes
    stack.entries[stack.top + 1] = stack.entries[stack.top];
    stack.top++;
}

void glPopMatrix() {
    MatrixStack& stack = Stacks[MatrixModeIndex];
    if (stack.top > 0) stack.top--;
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    if (left == right || bottom == top || zNear == zFar) return;
    Matrix ortho;
    SetIdentity(&ortho);
    ortho.m[0] = static_cast<float>(2 / (right - left));
    ortho.m[5] = static_cast<float>(2 / (top - bottom));
    ortho.m[10] = static_cast<float>(-2 / (zFar - zNear));
    ortho.m[12] = static_cast<float>(-(right + left) / (right - left));
    ortho.m[13] = static_cast<float>(-(top + bottom) / (top - bottom));
    ortho.m[14] = static_cast<float>(-(zFar + zNear) / (zFar - zNear));
    *CurrentMatrix() = Multiply(*CurrentMatrix(), ortho);
}

// ---------------------------------------------------------------------------------------------
// The batch.

void WebGlFlush() {
    if (BatchCount == 0) return;
    const TextureState& texture = Textures[BoundTexture < TEXTURE_NAMES ? BoundTexture : 0];
    const int complete = texture.loaded && (!texture.mipmapFilter || texture.mipmapped);
    emscripten_glUniform1f(TexturingUniform, Texturing && complete ? 1.0f : 0.0f);
    emscripten_glUniform1f(AlphaOnlyUniform, texture.alphaOnly ? 1.0f : 0.0f);
    emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(BatchCount * VERTEX_FLOATS * sizeof(float)),
                               Batch);
    emscripten_glDrawArrays(GL_TRIANGLES, 0, BatchCount);
    BatchCount = 0;
}

static void AddVertex(const float vertex[VERTEX_FLOATS]) {
    std::memcpy(&Batch[BatchCount * VERTEX_FLOATS], vertex, sizeof(float) * VERTEX_FLOATS);
    BatchCount++;
}

static void AddTriangle(int a, int b, int c) {
    if (BatchCount + 3 > BATCH_VERTICES) WebGlFlush();
    AddVertex(Primitive[a]);
    AddVertex(Primitive[b]);
    AddVertex(Primitive[c]);
}

void glBegin(GLenum mode) {
    PrimitiveMode = mode;
    PrimitiveCount = 0;
}

void glEnd() { PrimitiveMode = 0; }

// A quad becomes two triangles; a strip one triangle for each vertex after its second.
static void AddPrimitiveVertex(float x, float y, float z) {
    if (PrimitiveMode != GL_QUADS && PrimitiveMode != GL_TRIANGLE_STRIP) return;
    const int slot = PrimitiveMode == GL_QUADS ? PrimitiveCount % 4 : (PrimitiveCount < 2 ? PrimitiveCount : 2);
    const float object[4] = {x, y, z, 1};
    float eye[4];
    Transform(Stacks[0].entries[Stacks[0].top], object, eye);
    float* vertex = Primitive[slot];
    Transform(Stacks[1].entries[Stacks[1].top], eye, vertex);
    vertex[4] = Current.texCoord[0];
    vertex[5] = Current.texCoord[1];
    std::memcpy(&vertex[6], Current.color, sizeof Current.color);
    PrimitiveCount++;
    if (PrimitiveMode == GL_QUADS && slot == 3) {
        AddTriangle(0, 1, 2);
        AddTriangle(0, 2, 3);
    } else if (PrimitiveMode == GL_TRIANGLE_STRIP && slot == 2) {
        AddTriangle(0, 1, 2);
        std::memcpy(Primitive[0], Primitive[1], sizeof Primitive[0]);
        std::memcpy(Primitive[1], Primitive[2], sizeof Primitive[1]);
    }
}

void glVertex2i(GLint x, GLint y) { AddPrimitiveVertex(static_cast<float>(x), static_cast<float>(y), 0); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { AddPrimitiveVertex(x, y, z); }

void glTexCoord2f(GLfloat s, GLfloat t) {
    Current.texCoord[0] = s;
    Current.texCoord[1] = t;
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    Current.color[0] = red;
    Current.color[1] = green;
    Current.color[2] = blue;
    Current.color[3] = alpha;
}

void glColor4fv(const GLfloat* color) { glColor4f(color[0], color[1], color[2], color[3]); }

// ---------------------------------------------------------------------------------------------
// State: every change that the batch depends on draws the batch first.

static int* CapabilityFlag(GLenum capability) {
    switch (capability) {
    case GL_TEXTURE_2D: return &Texturing;
    case GL_BLEND: return &Blending;
    case GL_DEPTH_TEST: return &DepthTesting;
    case GL_SCISSOR_TEST: return &Scissoring;
    case GL_LIGHTING: return &Lighting;
    default: return nullptr;
    }
}

static void SetCapability(GLenum capability, int on) {
    int* flag = CapabilityFlag(capability);
    if (!flag || *flag == on) return;
    WebGlFlush();
    *flag = on;
    if (capability == GL_TEXTURE_2D || capability == GL_LIGHTING) return;  // the shader's and nobody's
    if (on) emscripten_glEnable(capability);
    else emscripten_glDisable(capability);
}

void glEnable(GLenum capability) { SetCapability(capability, 1); }

void glDisable(GLenum capability) { SetCapability(capability, 0); }

GLboolean glIsEnabled(GLenum capability) {
    const int* flag = CapabilityFlag(capability);
    return flag && *flag ? GL_TRUE : GL_FALSE;
}

void glGetIntegerv(GLenum name, GLint* values) {
    switch (name) {
    case GL_VIEWPORT: std::memcpy(values, Viewport, sizeof Viewport); break;
    case GL_POLYGON_MODE: std::memcpy(values, PolygonModes, sizeof PolygonModes); break;
    case GL_MATRIX_MODE: values[0] = static_cast<GLint>(MatrixModeName); break;
    case GL_BLEND_SRC: values[0] = static_cast<GLint>(BlendSource); break;
    case GL_BLEND_DST: values[0] = static_cast<GLint>(BlendDestination); break;
    default: emscripten_glGetIntegerv(name, values); break;
    }
}

void glPolygonMode(GLenum face, GLenum mode) {
    if (face == GL_FRONT || face == GL_FRONT_AND_BACK) PolygonModes[0] = static_cast<GLint>(mode);
    if (face == GL_BACK || face == GL_FRONT_AND_BACK) PolygonModes[1] = static_cast<GLint>(mode);
}

void glBlendFunc(GLenum source, GLenum destination) {
    if (source == BlendSource && destination == BlendDestination) return;
    WebGlFlush();
    BlendSource = source;
    BlendDestination = destination;
    emscripten_glBlendFunc(source, destination);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    WebGlFlush();
    Viewport[0] = x;
    Viewport[1] = y;
    Viewport[2] = width;
    Viewport[3] = height;
    emscripten_glViewport(x, y, width, height);
}

void glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (x == ScissorBox[0] && y == ScissorBox[1] && width == ScissorBox[2] && height == ScissorBox[3]) return;
    WebGlFlush();
    ScissorBox[0] = x;
    ScissorBox[1] = y;
    ScissorBox[2] = width;
    ScissorBox[3] = height;
    emscripten_glScissor(x, y, width, height);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    emscripten_glClearColor(red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
    WebGlFlush();
    emscripten_glClear(mask);
}

// ---------------------------------------------------------------------------------------------
// Textures.

static TextureState* BoundState() { return BoundTexture < TEXTURE_NAMES ? &Textures[BoundTexture] : &Textures[0]; }

void glGenTextures(GLsizei count, GLuint* names) {
    emscripten_glGenTextures(count, names);
    for (GLsizei i = 0; i < count; i++) {
        if (names[i] < TEXTURE_NAMES) Textures[names[i]] = TextureState{0, 0, 0, 0, 1};
    }
}

void glDeleteTextures(GLsizei count, const GLuint* names) {
    WebGlFlush();
    for (GLsizei i = 0; i < count; i++) {
        if (names[i] == BoundTexture) BoundTexture = 0;
        if (names[i] < TEXTURE_NAMES) Textures[names[i]] = TextureState{0, 0, 0, 0, 1};
    }
    emscripten_glDeleteTextures(count, names);
}

void glBindTexture(GLenum target, GLuint name) {
    if (target != GL_TEXTURE_2D || name == BoundTexture) return;
    WebGlFlush();
    BoundTexture = name;
    emscripten_glBindTexture(GL_TEXTURE_2D, name);
}

// WebGL 1 repeats only pictures with power-of-two sides: others are clamped to their edges.
static GLint WrapFor(const TextureState* texture, GLint wrap) {
    return texture->powerOfTwo ? wrap : GL_CLAMP_TO_EDGE;
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    if (target != GL_TEXTURE_2D) return;
    WebGlFlush();
    TextureState* texture = BoundState();
    if (name == GL_TEXTURE_MIN_FILTER) texture->mipmapFilter = value != GL_NEAREST && value != GL_LINEAR;
    if (name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) value = WrapFor(texture, value);
    emscripten_glTexParameteri(target, name, value);
}

void glTexEnvf(GLenum, GLenum, GLfloat) {
    // Modulation is the only texture environment used, and the one the shader applies.
}

void glPixelStorei(GLenum name, GLint value) {
    // WebGL 1 has no row length or skips; the program sets them only to their defaults, 0.
    if (name == GL_UNPACK_ALIGNMENT) emscripten_glPixelStorei(name, value);
}

static int IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// The picture's own format is the texture's: the program always stores pictures as given.
void glTexImage2D(GLenum target, GLint level, GLint, GLsizei width, GLsizei height, GLint border, GLenum format,
                  GLenum type, const void* pixels) {
    if (target != GL_TEXTURE_2D) return;
    WebGlFlush();
    TextureState* texture = BoundState();
    if (level == 0) {
        texture->loaded = width > 0 && height > 0;
        texture->alphaOnly = format == GL_ALPHA;
        const int powerOfTwo = IsPowerOfTwo(width) && IsPowerOfTwo(height);
        if (!powerOfTwo && texture->powerOfTwo) {
            emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        texture->powerOfTwo = powerOfTwo;
        texture->mipmapped = 0;
    }
    emscripten_glTexImage2D(target, level, static_cast<GLint>(format), width, height, border, format, type, pixels);
}

static int ComponentsOf(GLenum format) {
    switch (format) {
    case GL_ALPHA:
    case GL_LUMINANCE: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    default: return 0;
    }
}

// The largest power of two not above the size.
static int PowerOfTwoBelow(int size) {
    int p = 1;
    while (p * 2 <= size) p *= 2;
    return p;
}

// Each level is the one above halved by averaging 2 x 2 texels (a side of 1 stays 1); a picture whose
// sides are not powers of two is first resampled, nearest texel, to the powers of two below them.
GLint gluBuild2DMipmaps(GLenum target, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const void* data) {
    const int components = ComponentsOf(format);
    if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE || components == 0) return GLU_INVALID_ENUM;
    if (width <= 0 || height <= 0) return GLU_INVALID_VALUE;
    GLint alignment = 4;
    emscripten_glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    const size_t rowBytes = (static_cast<size_t>(width) * components + alignment - 1) / alignment * alignment;
    int w = PowerOfTwoBelow(width), h = PowerOfTwoBelow(height);
    unsigned char* level = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * h * components));
    if (!level) return GLU_OUT_OF_MEMORY;
    const unsigned char* source = static_cast<const unsigned char*>(data);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const unsigned char* from = source + static_cast<size_t>(y) * height / h * rowBytes +
                                        static_cast<size_t>(x) * width / w * components;
            std::memcpy(level + (static_cast<size_t>(y) * w + x) * components, from, static_cast<size_t>(components));
        }
    }
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(target, 0, components, w, h, 0, format, type, level);
    for (int n = 1; w > 1 || h > 1; n++) {
        const int nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        for (int y = 0; y < nh; y++) {
            for (int x = 0; x < nw; x++) {
                const int x0 = w > 1 ? 2 * x : x, x1 = w > 1 ? 2 * x + 1 : x;
                const int y0 = h > 1 ? 2 * y : y, y1 = h > 1 ? 2 * y + 1 : y;
                for (int c = 0; c < components; c++) {
                    const int sum = level[(y0 * w + x0) * components + c] + level[(y0 * w + x1) * components + c] +
                                    level[(y1 * w + x0) * components + c] + level[(y1 * w + x1) * components + c];
                    level[(y * nw + x) * components + c] = static_cast<unsigned char>((sum + 2) / 4);
                }
            }
        }
        w = nw;
        h = nh;
        glTexImage2D(target, n, components, w, h, 0, format, type, level);
    }
    emscripten_glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    BoundState()->mipmapped = 1;
    std::free(level);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Start-up on a new context.

static GLuint CompileShader(GLenum kind, const char* source) {
    const GLuint shader = emscripten_glCreateShader(kind);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

void WebGlStart(int width, int height) {
    Program = emscripten_glCreateProgram();
    emscripten_glAttachShader(Program, CompileShader(GL_VERTEX_SHADER, VertexShader));
    emscripten_glAttachShader(Program, CompileShader(GL_FRAGMENT_SHADER, FragmentShader));
    emscripten_glBindAttribLocation(Program, 0, "position");
    emscripten_glBindAttribLocation(Program, 1, "texCoord");
    emscripten_glBindAttribLocation(Program, 2, "color");
    emscripten_glLinkProgram(Program);
    emscripten_glUseProgram(Program);
    TexturingUniform = emscripten_glGetUniformLocation(Program, "texturing");
    AlphaOnlyUniform = emscripten_glGetUniformLocation(Program, "alphaOnly");
    emscripten_glUniform1i(emscripten_glGetUniformLocation(Program, "picture"), 0);

    emscripten_glGenBuffers(1, &VertexBuffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof Batch, nullptr, GL_STREAM_DRAW);
    const GLsizei stride = VERTEX_FLOATS * sizeof(float);
    emscripten_glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    emscripten_glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    emscripten_glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    for (GLuint attribute = 0; attribute < 3; attribute++) emscripten_glEnableVertexAttribArray(attribute);

    // The start state of GL 1.1.
    for (MatrixStack& stack : Stacks) {
        stack.top = 0;
        SetIdentity(&stack.entries[0]);
    }
    MatrixModeIndex = 0;
    MatrixModeName = GL_MODELVIEW;
    Current = CurrentVertex{{1, 1, 1, 1}, {0, 0}};
    PrimitiveMode = 0;
    BatchCount = 0;
    for (TextureState& texture : Textures) texture = TextureState{0, 0, 0, 0, 1};
    BoundTexture = 0;
    Texturing = Blending = DepthTesting = Scissoring = Lighting = 0;
    BlendSource = GL_ONE;
    BlendDestination = GL_ZERO;
    PolygonModes[0] = PolygonModes[1] = GL_FILL;
    Viewport[0] = Viewport[1] = ScissorBox[0] = ScissorBox[1] = 0;
    Viewport[2] = ScissorBox[2] = width;
    Viewport[3] = ScissorBox[3] = height;
    emscripten_glViewport(0, 0, width, height);
    emscripten_glScissor(0, 0, width, height);
}
