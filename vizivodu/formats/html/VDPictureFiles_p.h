// The save batch that the picture files written beside an exported document join.
#pragma once

#include "platform/gfx/Graphic.h"
#include "platform/rtl/SafeSave.h"

#include <cstdint>
#include <optional>
#include <set>

namespace vizivodu {

// The most pixels a picture is flattened to for a format that does not show it (a 4,096-pixel
// square): a metafile may declare a frame of 32,767 pixels square, 4 GB of pixels.
constexpr int64_t MaxFlattenedPixels = int64_t(4096) * 4096;
// The size a picture is flattened at: its own, or scaled down to MaxFlattenedPixels keeping its
// proportions.
rtl::TSize FlattenedPictureSize(const gfx::TGraphic &gr);

// While it lives, the pictures that this thread writes beside a document are looked up and saved
// through batch (their folder read once, the files made durable at the batch's Commit); the
// scope it replaced comes back at its end.
class TVDPictureBatchScope {
public:
    explicit TVDPictureBatchScope(rtl::TSaveBatch &batch);
    ~TVDPictureBatchScope();
    TVDPictureBatchScope(const TVDPictureBatchScope &) = delete;
    TVDPictureBatchScope &operator=(const TVDPictureBatchScope &) = delete;

    // The batch of the innermost scope on this thread, or nullptr.
    static rtl::TSaveBatch *Current();

private:
    rtl::TSaveBatch *FOuter;
};

// The pictures an HTML file shows from beside it (its img sources that name a file in its folder
// or below, as full names: the folder of fileName before each): the pictures a save that
// replaces the file may write over. Empty when the file is missing, is no regular file or is
// larger than an HTML file of ours gets to be.
std::set<rtl::UnicodeString> PicturesShownBy(const rtl::UnicodeString &fileName);

// While it lives, the picture files of names (full names) count as free for this thread's
// picture saves: a numbered name among them is taken before a greater free number, and the file
// is written over (safely: the old file stays whole until the new one is complete). The scope
// it replaced comes back at its end.
class TVDReplacedPicturesScope {
public:
    explicit TVDReplacedPicturesScope(const std::set<rtl::UnicodeString> &names);
    ~TVDReplacedPicturesScope();
    TVDReplacedPicturesScope(const TVDReplacedPicturesScope &) = delete;
    TVDReplacedPicturesScope &operator=(const TVDReplacedPicturesScope &) = delete;

private:
    const std::set<rtl::UnicodeString> *FOuter;
};

// While it lives, the pictures written beside a document join the current batch, or one of its
// own when there is none (an export into a stream): their folder read once, the pictures made
// durable together at Commit, or silently at its end.
class TVDOwnPictureBatch {
public:
    TVDOwnPictureBatch() {
        if (TVDPictureBatchScope::Current() == nullptr) {
            FBatch.emplace();
            FScope.emplace(*FBatch);
        }
    }
    // EFileSaveError as TSaveBatch::Commit raises it; nothing when the batch is another's.
    void Commit() {
        if (FBatch) {
            FBatch->Commit();
        }
    }

private:
    std::optional<rtl::TSaveBatch> FBatch;
    std::optional<TVDPictureBatchScope> FScope;
};

} // namespace vizivodu
