// The renderer route: SDL's renderer (GL on hardware) and a streaming texture of the picture,
// drawn at the layout's rectangle with the letterbox bars filled beside it. Only the rows
// that changed since the last frame are uploaded to the texture (picture_changes.h), and a
// frame that changed nothing is not drawn at all.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/app/sdl/frame_pacer.h"
#include "platform/app/sdl/picture_changes.h"
#include "platform/app/sdl/sdl_presenter.h"

namespace pelmora::platform {

class SdlRendererPresenter : public SdlPresenter {
 public:
  // An accelerated renderer with vsync; with allowSoftware, SDL's software renderer when
  // there is none. Null when nothing could be made.
  static std::unique_ptr<SdlRendererPresenter> Create(SDL_Window* window, bool allowSoftware);
  ~SdlRendererPresenter() override;
  SdlRendererPresenter(const SdlRendererPresenter&) = delete;
  SdlRendererPresenter& operator=(const SdlRendererPresenter&) = delete;

  // SDL's name for the renderer ("opengl", "opengles2", "software", ...).
  const char* Name() const { return name_; }

  void OutputSize(int32_t& width, int32_t& height) override;
  bool Present(const Picture& picture, int32_t frameWidth, int32_t frameHeight,
               bool vsync) override;
  void Redraw(const Picture* picture, int32_t frameWidth, int32_t frameHeight) override;
  void Invalidate() override { changes_.Invalidate(); }
  const PresentStats& Stats() const override { return stats_; }

 private:
  SdlRendererPresenter(SDL_Renderer* renderer, bool vsync, bool software, const char* name)
      : renderer_(renderer), vsync_(vsync), software_(software), name_(name) {}
  bool MakeTexture(const Picture& picture);
  bool UploadRect(const Picture& picture, const PixelRect& rect);
  // The whole picture into the texture.
  bool Upload(const Picture& picture);
  bool Draw(int32_t frameWidth, int32_t frameHeight);

  SDL_Renderer* renderer_;
  bool vsync_;
  bool software_;
  const char* name_;
  SDL_Texture* texture_ = nullptr;
  uint32_t textureFormat_ = SDL_PIXELFORMAT_RGB565;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
  PictureChanges changes_;
  FramePacer pacer_;
  PresentStats stats_;
};

}  // namespace pelmora::platform
