// A surface of the display in the display's pixel format: colour fill, unscaled and scaled
// copies clipped on the destination, a source colour key, direct pixel access, colour
// conversion, loss and restore, and bitmap files. The primary surface and the back buffer
// are plain TVexaGenSurface objects owned by the display component; the game's own
// off-screen surfaces are TVexaSurface (display/vexa_surface.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "display/vexa_clipping.h"
#include "platform/video/video_service.h"

namespace pelmora {
class Stream;
}

namespace pelmora::display {

class TVexa;

class TVexaGenSurface {
 public:
  // One channel of the pixel format: its mask, the low bits an 8-bit component loses, and
  // the position of the mask's lowest bit (a zero mask: loss 8, shift 32).
  struct Channel {
    uint32_t mask = 0;
    uint32_t loss = 8;
    uint32_t shift = 32;
  };

  // Wraps a surface the display made (the primary surface and the back buffer): reads its
  // description and derives the channel fields of its pixel format.
  TVexaGenSurface(TVexa& owner, std::shared_ptr<video::Surface> surface, int32_t width,
                  int32_t height);
  static std::unique_ptr<TVexaGenSurface> CreateFromSurface(TVexa& owner,
                                                            std::shared_ptr<video::Surface> surface,
                                                            int32_t width, int32_t height);
  virtual ~TVexaGenSurface();
  TVexaGenSurface(const TVexaGenSurface&) = delete;
  TVexaGenSurface& operator=(const TVexaGenSurface&) = delete;

  // Source colour key for keyed copies out of this surface (a pixel value).
  video::Result SetColorKey(uint32_t color);
  // Colour fill of rect, clipped, with a raw pixel value.
  video::Result Fill(const video::Rect& rect, uint32_t color);
  // Unscaled copy of srcRect of source to (x, y), clipped on this surface. Flags:
  // kBltFastWait, plus kBltFastSrcColorKey for a keyed copy. 0 when nothing is visible.
  video::Result BltFast(TVexaGenSurface* source, int32_t x, int32_t y, const video::Rect& srcRect,
                        uint32_t flags);
  // BltFast's clipping on this surface: srcRect normalised and cut to what lands inside the
  // clipping rectangle, (x, y) moved with it. False when nothing is visible. Copies made
  // without BltFast (display/vexa_copy_batch.h) clip with it too.
  bool ClipFast(int32_t& x, int32_t& y, video::Rect& srcRect) const {
    srcRect = clipping::Normalised(srcRect);
    const video::Rect clip = Clip();
    return clipping::ClipFastAxis(x, srcRect.left, srcRect.right, clip.left, clip.right) &&
           clipping::ClipFastAxis(y, srcRect.top, srcRect.bottom, clip.top, clip.bottom);
  }
  // Scaled copy of srcRect of source into destRect, clipped on this surface (source null:
  // colour fill with fx.fillColor). Flags: kBltWait, plus kBltKeySrc for a keyed copy. On
  // the primary surface the copy is passed on unclipped: the clipper keeps it in the window.
  video::Result Blt(TVexaGenSurface* source, const video::Rect& destRect,
                    const video::Rect& srcRect, uint32_t flags, const video::BltFx& fx);
  // The same copies from this surface onto the component's back buffer.
  video::Result BltToBackBuffer(const video::Rect& destRect, const video::Rect& srcRect,
                                uint32_t flags, const video::BltFx& fx);
  video::Result BltFastToBackBuffer(int32_t x, int32_t y, const video::Rect& srcRect,
                                    uint32_t flags);

  // Locks the whole surface; desc receives the pixel address and pitch, valid until Unlock.
  // A refused lock is fatal (log line, program ends).
  void Lock(video::SurfaceDesc& desc);
  video::Result Unlock();
  // Raw pixel value at (x, y); outside the surface a log line and 0.
  uint32_t GetPixel(int32_t x, int32_t y);

  // Pixel value of an 8-bit-per-component colour in this surface's format (low bits dropped).
  uint32_t MakeColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) const;
  // Colour of a pixel value: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
  uint32_t PixelToRGB(uint32_t pixel) const;

  bool IsLost();
  // Gives lost memory back (the pixels are undefined until redrawn or reloaded).
  video::Result Restore();
  // Refreshes SurfaceDesc() from the service (fatal when refused) and copies it out.
  video::Result ReadSurfaceDesc(video::SurfaceDesc& desc);
  // Derives the twelve channel fields from SurfaceDesc().
  void ReadPixelFormat();

  // Who answers for a bitmap. The game's own pictures come packed in its archive, and it
  // cannot run without them: a bit count the loader does not read ends the program. A file
  // in one of the game's folders is the player's to replace (a back wall): the same file
  // writes one log line and leaves the surface as it was.
  enum class BitmapOrigin { kPackaged, kPlayersFile };

  // Bitmap files (1-, 4-, 8-, 16-, 24- and 32-bit BMP, bottom-up or top-down, RLE8 and
  // RLE4, any header from 40 bytes on, 16- and 32-bit ones with their bit fields). A
  // missing, damaged or undecodable file writes one log line and leaves the surface as it
  // was (or as far as a cut file got); sourceName names the stream's file in that line. A
  // file is a player's, an archive entry packaged.
  virtual void LoadBMP(const std::string& fileName);
  virtual void LoadBMP(const std::string& archiveName, const std::string& entryName);
  void LoadBMP(Stream& stream, const std::string& sourceName = {},
               BitmapOrigin origin = BitmapOrigin::kPackaged);
  // Writes the surface as a 24-bit (or, on an 8-bit desktop, 8-bit) BMP file.
  void SaveBMP(const std::string& fileName);

  // The wrapped service surface (null between a release and the rebuild after a mode change).
  video::Surface* Surface() const { return surface_.get(); }
  const std::shared_ptr<video::Surface>& SurfacePtr() const { return surface_; }
  // The display component; null once it is gone while this surface lives on.
  TVexa* Owner() const { return owner_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const video::SurfaceDesc& SurfaceDesc() const { return surfaceDesc_; }
  const video::SurfaceDesc& LockedDesc() const { return lockedDesc_; }
  bool Locked() const { return locked_; }
  uint32_t ColorKey() const { return colorKey_; }
  // The key the service holds for keyed copies out of this surface: the last one it took
  // (ColorKey() is the last one asked for). False while it holds none; keyed copies then
  // copy every pixel.
  bool ServiceColorKey(uint32_t& key) const {
    key = serviceKey_;
    return serviceKeyed_;
  }
  const video::Rect& ClipRect() const { return clipRect_; }
  bool UseClipRect() const { return useClipRect_; }
  // Clip destinations to rect instead of the whole surface.
  void SetClipRect(const video::Rect& rect) {
    clipRect_ = rect;
    useClipRect_ = true;
  }
  void ClearClipRect() { useClipRect_ = false; }

  uint32_t AMask() const { return a_.mask; }
  uint32_t ALoss() const { return a_.loss; }
  uint32_t AShift() const { return a_.shift; }
  uint32_t RMask() const { return r_.mask; }
  uint32_t RLoss() const { return r_.loss; }
  uint32_t RShift() const { return r_.shift; }
  uint32_t GMask() const { return g_.mask; }
  uint32_t GLoss() const { return g_.loss; }
  uint32_t GShift() const { return g_.shift; }
  uint32_t BMask() const { return b_.mask; }
  uint32_t BLoss() const { return b_.loss; }
  uint32_t BShift() const { return b_.shift; }

 protected:
  // For TVexaSurface, which creates its own service surface.
  explicit TVexaGenSurface(TVexa& owner);

  // The destination clipping rectangle, normalised.
  video::Rect Clip() const {
    return clipping::Normalised(useClipRect_ ? clipRect_ : video::Rect{0, 0, width_, height_});
  }
  // Asks the service to key copies out of this surface with color; remembers it when taken.
  video::Result PassColorKey(uint32_t color);
  // The 8-bit-palette surface check of the bitmap code.
  bool PaletteIndexed() const;

  TVexa* owner_;
  std::shared_ptr<video::Surface> surface_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  video::SurfaceDesc surfaceDesc_;
  uint32_t colorKey_ = 0;
  uint32_t serviceKey_ = 0;
  bool serviceKeyed_ = false;
  video::Rect clipRect_;
  bool useClipRect_ = false;
  video::SurfaceDesc lockedDesc_;
  bool locked_ = false;
  Channel a_, r_, g_, b_;
};

}  // namespace pelmora::display
