// The floor under every renderer's main thread: the sprite workload in plain
// OpenGL 3.3 core, each frame's vertices written straight into one of three
// mapped buffers (reused once the driver is done with them, so no storage is
// allocated afresh) and drawn with one call, with the heap keeping its free top
// as the engine's D3D9 layer has it do over llvmpipe (else the driver's per-draw
// memory faults in again every frame). What its main thread costs is what the
// driver itself asks of a main thread for these sprites.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>

#include "Bench/SpriteWorkload.h"

namespace bench {

namespace {

// Frame n uses slot n % 3 for both its vertex buffer and its fence, so frame 3 is the first to
// write a buffer again, the one frame 0 drew from.
constexpr int kRing = 3;

// The attribute offsets in the frame loop are written as plain numbers for this layout: position
// at 0, colour at 8, texture coordinates at 12. A field that is moved or resized needs those
// numbers changed too.
struct Vertex {
    float x, y;
    std::uint32_t rgba;  // bytes r, g, b, a in memory
    float u, v;
};

// Positions arrive in pixels with y growing downwards. Halves of the 1024x768 screen are built
// into the shader, so pixel (0, 0) becomes (-1, 1) and (512, 384) becomes (0, 0); a change to
// kWidth or kHeight must be made here as well.
const char kVertexShader[] =
    "#version 330 core\n"
    "layout(location = 0) in vec2 pos;\n"
    "layout(location = 1) in vec4 color;\n"
    "layout(location = 2) in vec2 uv;\n"
    "out vec4 vColor;\n"
    "out vec2 vUv;\n"
    "void main() {\n"
    "    gl_Position = vec4(pos.x / 512.0 - 1.0, 1.0 - pos.y / 384.0, 0.0, 1.0);\n"
    "    vColor = color;\n"
    "    vUv = uv;\n"
    "}\n";
// The texels are white, so the product keeps the sprite's tint and scales its alpha by the
// circle's.
const char kPixelShader[] =
    "#version 330 core\n"
    "uniform sampler2D tex;\n"
    "in vec4 vColor;\n"
    "in vec2 vUv;\n"
    "out vec4 outColor;\n"
    "void main() { outColor = vColor * texture(tex, vUv); }\n";

GLuint Compile(GLenum stage, const char* text) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::printf("floor shader: %s\n", log);
    }
    return shader;
}

// Red goes into the lowest byte, which a little-endian machine stores first. Fractions are cut
// off, not rounded: 0.5 gives 127.5 and is stored as 127.
std::uint32_t PackRgba(const Sprite& s) {
    auto byte = [](float v) { return static_cast<std::uint32_t>(v * 255.0f) & 0xFFu; };
    return byte(s.r) | byte(s.g) << 8 | byte(s.b) << 16 | byte(s.a) << 24;
}

}  // namespace

RunResult RunGlFloor(const RunOptions& options) {
    // The threshold is 64 MiB: glibc hands the free top of the heap back to the system only beyond
    // that. It applies to the whole process and stays set after this run.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // SDL keeps these attributes globally and reads them when the window and context are made, so
    // another run's values are cleared first and all are set before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bench floor", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    // A missing window also leaves the context null, so the one check below covers both failures;
    // the empty result returned there has ok false.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::printf("no GL 3.3 core context: %s\n", SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        return {};
    }
    SDL_GL_MakeCurrent(window, context);
    // With vsync on, the present phase would measure the wait for the display.
    SDL_GL_SetSwapInterval(0);
    // The zero asked for above is only a minimum, so the depth the context really got is read back
    // for the result.
    int depthBits = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);

    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader),
                 ps = Compile(GL_FRAGMENT_SHADER, kPixelShader);
    glAttachShader(program, vs);
    glAttachShader(program, ps);
    glLinkProgram(program);
    glUseProgram(program);
    // glUniform1i acts on the program in use, so it has to follow glUseProgram. The 0 is the
    // texture unit, the one active by default when the texture is bound below.
    glUniform1i(glGetUniformLocation(program, "tex"), 0);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const std::vector<std::uint32_t> texels = CirclePixels();
    // A texel 0xAARRGGBB lies in little-endian memory as blue, green, red, alpha, hence GL_BGRA.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexture, kTexture, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this line
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    const auto count = static_cast<std::size_t>(options.sprites);
    GLuint vao = 0, indexBuffer = 0, vertexBuffers[kRing] = {};
    GLsync fences[kRing] = {};
    glGenVertexArrays(1, &vao);
    // The core profile draws only with a vertex array bound, and that object also records the
    // index buffer binding, so it comes before the index buffer.
    glBindVertexArray(vao);
    std::vector<std::uint32_t> indices(count * 6);
    for (std::size_t q = 0; q < count; ++q) {
        const auto b = static_cast<std::uint32_t>(q * 4);
        // Two triangles share the diagonal from corner 0 to corner 2; sprite 1 gets 4, 5, 6 and 4,
        // 6, 7. The frame loop must write the corners in order around the square.
        const std::uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    const auto bytes = static_cast<GLsizeiptr>(count * 4 * sizeof(Vertex));
    glGenBuffers(kRing, vertexBuffers);
    for (GLuint buffer : vertexBuffers) {
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    }
    for (GLuint attribute : {0u, 1u, 2u}) {
        glEnableVertexAttribArray(attribute);
    }

    std::vector<Sprite> sprites = MakeSprites(options.sprites);
    FrameLog log({"write", "draw", "present"});
    for (int frame = 0; frame < options.warmUp + options.frames; ++frame) {
        log.StartFrame();
        const double start = log.FrameStartMs();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        const int slot = frame % kRing;
        // The slot's fence is still null in its first frame. Later it is the one set three frames
        // before, and the wait counts towards the write phase. The flush bit makes sure the fence
        // has been submitted, as otherwise it might never signal.
        if (fences[slot]) {
            glClientWaitSync(fences[slot], GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
            glDeleteSync(fences[slot]);
            fences[slot] = nullptr;
        }
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[slot]);
        // Unsynchronised mapping skips the driver's own wait for the buffer, so the fence wait
        // above has to come first. The mapping is for writing only and must not be read through.
        auto* v = static_cast<Vertex*>(
            glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT));
        for (Sprite& s : sprites) {
            float x = 0, y = 0;
            Move(s, &x, &y);
            const std::uint32_t rgba = PackRgba(s);
            *v++ = {x, y, rgba, 0, 0};
            *v++ = {x + kSize, y, rgba, 1, 0};
            *v++ = {x + kSize, y + kSize, rgba, 1, 1};
            *v++ = {x, y + kSize, rgba, 0, 1};
        }
        // The buffer has to be unmapped before the draw may read from it.
        glUnmapBuffer(GL_ARRAY_BUFFER);
        const double written = NowMs();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Each pointer call records the buffer bound at that moment, so all three are repeated
        // whenever the slot changes. For the colour, GL_TRUE maps bytes 0 to 255 onto 0 to 1.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(12));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT, nullptr);
        // Placed after the draw, the fence signals only once the draw has finished reading this
        // slot's vertices.
        fences[slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        const double drawn = NowMs();
        SDL_GL_SwapWindow(window);
        const double end = NowMs();
        // The durations follow the order of the names given to the log. Warm-up frames do the same
        // work, sprite movement included.
        log.EndFrame({written - start, drawn - written, end - drawn}, frame >= options.warmUp);
    }
    for (GLsync fence : fences) {
        if (fence) {
            glDeleteSync(fence);
        }
    }
    // GL objects are deleted while their context is still current, so the context and then the
    // window go last.
    glDeleteBuffers(kRing, vertexBuffers);
    glDeleteBuffers(1, &indexBuffer);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(ps);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return Summarise(log, 1.0,
                     depthBits > 0 ? std::to_string(depthBits) + "-bit window depth buffer" : "none");
}

}  // namespace bench
