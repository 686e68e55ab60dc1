// Internal to the platform layer: the system's numbered formats in data that travels under the
// desktop's MIME types, shared by the clipboard and drag and drop. Qt classes are only
// declared here; callers include Qt themselves.
#pragma once

#include "platform/rtl/System.h"

#include <cstdint>
#include <vector>

class QImage;
class QMimeData;
class QString;

namespace gfx::qt {

// The MIME type a format travels under; empty for a number nobody registered.
QString MimeTypeOfFormat(uint32_t format);
// The second name a MIME type is also offered and read under (application/rtf for text/rtf,
// image/x-emf for image/emf, image/x-wmf for image/wmf); empty when it has none.
QString MimeOtherName(const QString &mime);
// The type a second name stands for; any other type itself.
QString MimeOwnName(const QString &mime);

// Whether the data holds the format. Text (CF_TEXT, CF_UNICODETEXT) is any text; pictures
// (CF_BITMAP, CF_DIB) any image; a metafile format only its own kind (as drag and drop gives
// it: converting is the clipboard's); the "UniformResourceLocator" format a URI list naming
// something other than a local file; CF_HDROP a URI list naming at least one local file.
bool MimeHasFormat(const QMimeData &data, uint32_t format);
// The data's picture: Qt's image, else a PNG or BMP block decoded; null when none.
QImage MimeImage(const QMimeData &data);
// The formats the data holds, in the order text, pictures, metafiles, files, then the registered
// ones whose MIME types it carries.
std::vector<uint32_t> MimeFormats(const QMimeData &data);
// The block of a format in the system's form (as TClipboard::GetBuffer describes); a URL is
// the first URI that names no local file, 8-bit, with a zero after it. Empty when absent.
std::vector<uint8_t> MimeGetBuffer(const QMimeData &data, uint32_t format);
// Puts a block given in the system's form; throws EConvertError for an unregistered number.
void MimeSetBuffer(QMimeData &data, uint32_t format, const void *bytes, size_t size);
// The local files of the data's URI list, in its order (other URIs left out).
std::vector<rtl::UnicodeString> MimeFileNames(const QMimeData &data);
// Puts the absolute file names as a URI list (names that are not absolute are left out).
void MimeSetFileNames(QMimeData &data, const std::vector<rtl::UnicodeString> &fileNames);

} // namespace gfx::qt
