// The try-out programs' words, in Russian, for a file that could not be read or saved: each
// message names the file (its full path in «») and says why, from what the library found.
#pragma once

#include "tools/tryout/TryoutDocument.h"
#include "vizivodu/formats/VDFileFormats.h"

#include "platform/rtl/System.h"

#include <cstdint>

namespace tryout {

// "Не удалось прочитать файл «PATH». REASON." The reason says what was wrong and where: a
// folder, a device, a missing file, a file cut while it was read, content that is not RTF or no
// document at all, or the RTF or native reader's error and the byte (and line) it stopped at.
rtl::UnicodeString ReadFailureMessage(const rtl::UnicodeString &fileName,
                                      const vizivodu::TVDFileResult &result);

// Where the text read goes: into other files (a converter), or back into the file read (an
// editor's save), which then holds "?" where it held zero bytes.
enum class TTextSave : uint8_t { tsElsewhere, tsBack };

// What a text load changed to keep every character (zero bytes made "?", and with tsBack what a
// save writes for them; a UTF-16 file cut inside its last character), and the caller's further
// sentences (more), naming the file: "read as text" unless its name ends in ".txt"; empty when
// there is nothing to say.
rtl::UnicodeString TextChangesMessage(const rtl::UnicodeString &fileName,
                                      const vizivodu::TVDFileResult &result,
                                      const rtl::UnicodeString &more = {},
                                      TTextSave save = TTextSave::tsElsewhere);

// That pictures of the file could not be read and show as the invalid picture, naming the
// file; empty when every picture was read.
rtl::UnicodeString PictureProblemsMessage(const rtl::UnicodeString &fileName,
                                          const vizivodu::TVDFileResult &result);

// That pictures of the file were left out of the window, which decodes only so many large
// pictures at a time, and show a grey cross until the window is drawn again, naming the file.
rtl::UnicodeString PicturesLeftOutMessage(const rtl::UnicodeString &fileName);

// What a save into the file left out or wrote otherwise (the headers and footers, hidden text
// written as ordinary text) and why, naming the file; empty when it kept all.
rtl::UnicodeString SaveLossesMessage(const rtl::UnicodeString &fileName, const TSaveLosses &losses);

// "Не удалось сохранить файл «PATH». REASON." from the system's error number of the write
// (a folder in the way, no access, a full disk, ...); 0 when the writer failed without one.
rtl::UnicodeString SaveFailureMessage(const rtl::UnicodeString &fileName, int systemError);
// The same for a failed save: the system's error, else the writer's own reason when it gave one.
rtl::UnicodeString SaveFailureMessage(const rtl::UnicodeString &fileName,
                                      const vizivodu::TVDFileResult &result);

} // namespace tryout
