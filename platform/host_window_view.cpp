/*
 * Turns the 640 x 400 RGB picture into what the window shows. show() and redraw() both call
 * layout() first, which measures the output, places the view rectangle and remakes the texture
 * only when its multiples change. fill_texture() then expands the saved picture into the texture,
 * and draw() presents it over black. texture_current_ goes false with a new texture and true once
 * it is filled, so redraw refills only when it must.
 */
#include "platform/host_window_view.h"

#include <algorithm>
#include <cstring>

#include "platform/clock.h"

// Any name other than smooth or integer gives sharp.
WindowScale window_scale_by_name(const std::string& name) {
    if (name == "smooth") return WindowScale::smooth;
    if (name == "integer") return WindowScale::integer;
    return WindowScale::sharp;
}

WindowView::WindowView(SDL_Renderer* renderer, WindowScale scale)
    : renderer_(renderer), scale_(scale), picture_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3, 0) {}

WindowView::~WindowView() {
    if (texture_) SDL_DestroyTexture(texture_);
}

bool WindowView::layout() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (texture_ && w == out_w_ && h == out_h_) return false;
    out_w_ = w;
    out_h_ = h;
    int kx = 1, ky = 1;
    if (scale_ == WindowScale::integer) {
        // The whole multiple that fits both ways, at least 1 even in a window smaller than the
        // picture; a 1920 x 1080 window gives min(3, 2) = 2, a 1280 x 800 view at (320, 140).
        const int m = std::max(1, std::min(w / SCREEN_WIDTH, h / SCREEN_HEIGHT));
        view_ = SDL_Rect{(w - SCREEN_WIDTH * m) / 2, (h - SCREEN_HEIGHT * m) / 2, SCREEN_WIDTH * m, SCREEN_HEIGHT * m};
    } else {
        // The largest 4:3 rectangle in the window.
        int vw = w, vh = w * 3 / 4;
        // Too tall for the width, so the view fits the height instead; 1920 x 1080 gives a 1440 x
        // 1080 view at (240, 0).
        if (vh > h) {
            vh = h;
            vw = h * 4 / 3;
        }
        view_ = SDL_Rect{(w - vw) / 2, (h - vh) / 2, vw, vh};
        if (scale_ == WindowScale::sharp) {
            // Every picture pixel a whole block of texels at least as large as
            // it appears, so smoothing blends only at the blocks' edges.
            kx = std::max(1, (vw + SCREEN_WIDTH - 1) / SCREEN_WIDTH);
            // Rounded up: a 1440 x 1080 view gives kx = 3 and ky = 3, a 1920 x 1200 texture.
            ky = std::max(1, (vh + SCREEN_HEIGHT - 1) / SCREEN_HEIGHT);
        }
    }
    // A failed creation leaves texture_ null, so the next layout tries again.
    if (!texture_ || kx != kx_ || ky != ky_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH * kx,
                                     SCREEN_HEIGHT * ky);
        if (texture_)
            SDL_SetTextureScaleMode(texture_,
                                    scale_ == WindowScale::integer ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        kx_ = kx;
        ky_ = ky;
        texture_current_ = false;
    }
    return true;
}

void WindowView::fill_texture() {
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture_ || SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    auto* base = static_cast<std::uint8_t*>(pixels);
    const std::size_t row_bytes = static_cast<std::size_t>(SCREEN_WIDTH) * kx_ * 4;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint8_t* src = picture_.data() + static_cast<std::size_t>(y) * SCREEN_WIDTH * 3;
        std::uint8_t* first = base + static_cast<std::size_t>(y) * ky_ * pitch;
        auto* dst = reinterpret_cast<std::uint32_t*>(first);
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            // RGB888 holds four bytes a pixel with red in bits 16-23; each packed pixel is written
            // kx_ times across.
            const std::uint32_t c =
                std::uint32_t{src[3 * x]} << 16 | std::uint32_t{src[3 * x + 1]} << 8 | src[3 * x + 2];
            for (int i = 0; i < kx_; ++i) *dst++ = c;
        }
        // The finished first row is copied to the other ky_ - 1 rows; only row_bytes are copied,
        // since pitch may be wider.
        for (int r = 1; r < ky_; ++r) std::memcpy(first + static_cast<std::size_t>(r) * pitch, first, row_bytes);
    }
    SDL_UnlockTexture(texture_);
    texture_current_ = true;
}

void WindowView::draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &view_);
    SDL_RenderPresent(renderer_);
}

bool WindowView::show(const std::uint8_t* rgb) {
    const bool resized = layout();
    // An unchanged frame in an unchanged window costs no upload and no present.
    const bool same = std::memcmp(rgb, picture_.data(), picture_.size()) == 0;
    if (same && texture_current_ && !resized) return false;
    if (!same) std::memcpy(picture_.data(), rgb, picture_.size());
    fill_texture();
    draw();
    return true;
}

void WindowView::redraw() {
    layout();
    // The texture still holds the last picture unless layout made a new one.
    if (!texture_current_) fill_texture();
    draw();
}
