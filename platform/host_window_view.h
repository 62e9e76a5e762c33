// What the window shows: the monitor's 640 x 400 picture in one streaming
// texture of 4-byte pixels, copied once to the window at 4:3, and presented
// only when the picture (or the window) has changed.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

enum class WindowScale {
    sharp,    // whole-pixel multiples in the texture, then smoothed to the 4:3 view
    smooth,   // the picture smoothed straight to the 4:3 view
    integer,  // the largest whole multiple of 640 x 400 that fits, black around it
};
WindowScale window_scale_by_name(const std::string& name);  // "sharp", "smooth", "integer"

class WindowView {
  public:
    WindowView(SDL_Renderer* renderer, WindowScale scale);
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Shows `rgb` (640 x 400 RGB) unless it is the picture shown last and the
    // window has kept its size. Returns whether it drew.
    bool show(const std::uint8_t* rgb);
    // Draws the last picture again (the window was uncovered or resized).
    void redraw();
    // The picture shown last (black before the first).
    const std::uint8_t* picture() const { return picture_.data(); }

  private:
    bool layout();  // true when the texture or the view changed
    void fill_texture();
    void draw();

    SDL_Renderer* renderer_;
    WindowScale scale_;
    SDL_Texture* texture_ = nullptr;
    int kx_ = 0, ky_ = 0;  // texture pixels per picture pixel
    int out_w_ = 0, out_h_ = 0;
    SDL_Rect view_{0, 0, 0, 0};
    std::vector<std::uint8_t> picture_;
    bool texture_current_ = false;
};
