// Bitmap files in and out of surfaces.
#include "display/vexa_debug.h"
#include "display/vexa_gen_surface.h"

namespace pelmora::display {

void TVexaGenSurface::LoadBMP(const std::string&) {}
void TVexaGenSurface::LoadBMP(const std::string&, const std::string&) {}
void TVexaGenSurface::LoadBMP(Stream&) {}
void TVexaGenSurface::SaveBMP(const std::string&) {}

}  // namespace pelmora::display
