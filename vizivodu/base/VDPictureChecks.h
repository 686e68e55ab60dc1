// Cheap checks of a picture file's bytes as it is loaded, for damage its header does not show:
// a PNG's chunk checksums and its end, a JPEG's end, the objects an enhanced metafile makes
// against those its header counts. One pass over the bytes, nothing decoded: the picture is
// decoded only when drawn, so without them a changed byte showed only then, as the broken mark,
// and nobody was told. A damaged picture is kept with its bytes (a save writes them back).
#pragma once

#include "platform/rtl/System.h"

#include <cstddef>
#include <cstdint>

namespace vizivodu {

// Why the picture file of size bytes at data is damaged, in the user's words; empty when no
// check fails, or the data is of a format not checked.
rtl::UnicodeString FindPictureDamage(const uint8_t *data, size_t size);

// The readers note each damaged picture they keep, and a load asks whether it read one, as
// the writers' failures are noted (VDWriteFailure.h): per thread, since the last clear.
void NoteDamagedPicture();
bool DamagedPictureNoted();
void ClearDamagedPictures();

} // namespace vizivodu
