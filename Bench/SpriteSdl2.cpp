// SDL2's own batched OpenGL renderer drawing the sprite workload: the named
// reference the engine's windowed figures are compared with.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "Bench/SpriteWorkload.h"

namespace bench {

namespace {

// The depth bits of the renderer's window, as its (compatibility) context reports them.
std::string WindowDepth() {
    GLint bits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &bits);
    return bits > 0 ? std::to_string(bits) + "-bit window depth buffer" : "none";
}

}  // namespace

RunResult RunSdl2(const RunOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");  // linear, as the engine samples
    SDL_GL_ResetAttributes();
    // As the engine's window: no depth buffer, which llvmpipe would pay for.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bench sdl2", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        std::printf("no SDL renderer: %s\n", SDL_GetError());
        if (window) {
            SDL_DestroyWindow(window);
        }
        return {};
    }
    SDL_GL_SetSwapInterval(0);
    const std::string depth = WindowDepth();
    const std::vector<std::uint32_t> texels = CirclePixels();
    SDL_Texture* circle =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexture, kTexture);
    SDL_UpdateTexture(circle, nullptr, texels.data(), kTexture * 4);
    SDL_SetTextureBlendMode(circle, SDL_BLENDMODE_BLEND);
    std::vector<Sprite> sprites = MakeSprites(options.sprites);

    FrameLog log({"queue", "present"});
    for (int frame = 0; frame < options.warmUp + options.frames; ++frame) {
        log.StartFrame();
        const double start = log.FrameStartMs();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (Sprite& s : sprites) {
            float x = 0, y = 0;
            Move(s, &x, &y);
            SDL_SetTextureColorMod(circle, static_cast<Uint8>(s.r * 255), static_cast<Uint8>(s.g * 255),
                                   static_cast<Uint8>(s.b * 255));
            SDL_SetTextureAlphaMod(circle, static_cast<Uint8>(s.a * 255));
            const SDL_FRect dst = {x, y, kSize, kSize};
            SDL_RenderCopyF(r, circle, nullptr, &dst);
        }
        const double queued = NowMs();
        SDL_RenderPresent(r);
        const double end = NowMs();
        log.EndFrame({queued - start, end - queued}, frame >= options.warmUp);
    }
    SDL_DestroyTexture(circle);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    // SDL's renderer cannot say how many draws it made of its batch.
    return Summarise(log, 0.0, depth);
}

}  // namespace bench
