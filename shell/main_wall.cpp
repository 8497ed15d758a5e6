// The back wall behind the blocks: nothing, the sheet's tile strips, or a picture from the
// wall folder chosen by the BackWall setting.
#include <cstdio>
#include <string>

#include "display/vexa.h"
#include "display/vexa_surface.h"
#include "platform/app/data_file.h"
#include "platform/app/file_list.h"
#include "platform/app/warning.h"
#include "shell/main.h"

namespace pelmora {

namespace {

constexpr int32_t kWallPictures = 16;
constexpr int32_t kRandomWallAttempts = 256;
constexpr video::Rect kWallRect{0, 0, 192, 224};

std::string WallName(int32_t n) {
  return "wall" + std::to_string(n) + ".bmp";
}

}  // namespace

void TForm1::SelectBackWall() {
  const int32_t wall = Settings.BackWall;
  if (wall >= 2 && wall <= 17) {
    LoadWallPicture(WallName(wall - 1));
  } else if (wall == 18) {
    LoadWallPicture(WallName(Flow.CurrentStage + 1));
  } else if (wall == 19) {
    for (int32_t attempt = 0; attempt < kRandomWallAttempts; ++attempt) {
      const std::string name = WallName(Random.Random(kWallPictures) + 1);
      if (platform::IsRegularFile(Startup.AppDir + "wall/" + name)) {
        LoadWallPicture(name);
        return;
      }
    }
  }
}

void TForm1::LoadWallPicture(const std::string& name) {
  if (!WallSurface_) return;
  // A folder, FIFO or device under the picture's name is said and never read.
  // (No name is no picture: the wall stays plain without a word.)
  const std::string notAFile =
      name.empty() ? "" : platform::NotAFileReason(Startup.AppDir + "wall/" + name);
  if (!notAFile.empty()) {
    platform::Warn("wall picture '" + Startup.AppDir + "wall/" + name + "': " + notAFile +
                   "; the wall stays plain");
  }
  CurrentWallPicture = name;
  // What the picture does not cover (a small or missing one) shows dark blue.
  WallSurface_->Fill(kWallRect, vexa1_->MakeColor(0, 0, 0, 128));
  const std::string path = Startup.AppDir + "wall/" + name;
  if (platform::IsRegularFile(path)) WallSurface_->LoadBMP(path);
}

}  // namespace pelmora
