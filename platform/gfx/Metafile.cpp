// TMetafile and TMetafileCanvas: recording a canvas's operations with the state they need,
// and playing them back on any canvas.
#include "platform/gfx/Metafile.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/EncodedPicture_p.h"
#include "platform/gfx/ImageCodecs_p.h"
#include "platform/gfx/Metafile_Read_p.h"
#include "platform/gfx/Metafile_p.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SafeSave.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace gfx {

// A loaded file: its bytes and header, and its records once they were first needed.
struct TMetafileSource {
    // Kept whole after loading, so that a save of the same kind and size can write the file back
    // byte for byte (SourceBytes).
    std::vector<uint8_t> Bytes;
    detail::TMetaFrame Frame;
    bool Placeable = false; // a Windows metafile with the placeable header

    // Guards Played, Records and Error. Copies of a TMetafile share one source, so two pictures
    // may ask for its records at the same time.
    std::mutex Lock;
    // Set before the attempt, not after it: a file that was refused is not played again, and
    // Records then stays null with the reason in Error.
    bool Played = false;
    std::shared_ptr<const TMetafileRecords> Records;
    rtl::UnicodeString Error;
};

TMetaAttributes AttributesOf(const TCanvasState &s);

// The recorder: before each operation it records what changed since the last one.
struct TMetafileCanvas::Recorder final : TCanvasRecorder {
    // Keeps the reference device as it was given, without the changes RecordingCaps makes for the
    // recording canvas; the canvas's destructor takes resolution and default size from it.
    explicit Recorder(const TDeviceCaps &reference) {
        Records = std::make_shared<TMetafileRecords>();
        Records->Reference = reference;
    }
    void Record(const TCanvas &canvas, const TCanvasOp &op) override;
    // What is recorded starts from the canvas's state when it is made (a new canvas's).
    void Start(const TCanvas &canvas) { Attributes = AttributesOf(StateOf(canvas)); }

    std::shared_ptr<TMetafileRecords> Records;
    TMetaMapping Mapping;       // as last recorded (a new canvas's at first)
    TMetaAttributes Attributes; // as last recorded
    TPoint PenPos;
    bool HasClip = false;
    TRegion Clip;
};

namespace {

bool SamePen(const TPen &a, const TPen &b) {
    return a.GetColor() == b.GetColor() && a.GetWidth() == b.GetWidth() &&
           a.GetStyle() == b.GetStyle() && a.GetMode() == b.GetMode() &&
           a.GetEndCap() == b.GetEndCap() && a.GetJoinStyle() == b.GetJoinStyle();
}

// Compares patterns by their pixels, since the recorder holds a copy whose address never equals
// that of the brush's bitmap. Null means no pattern: two nulls are equal, a null and a bitmap are
// not. Rows are compared at 4 bytes a pixel, so 32 bytes for a pattern 8 wide.
bool SamePattern(const TBitmap *a, const TBitmap *b) {
    if (!a || !b) {
        return a == b;
    }
    if (a->GetWidth() != b->GetWidth() || a->GetHeight() != b->GetHeight()) {
        return false;
    }
    for (int32_t y = 0; y < a->GetHeight(); ++y) {
        if (std::memcmp(a->ScanLine(y), b->ScanLine(y), size_t(a->GetWidth()) * 4) != 0) {
            return false;
        }
    }
    return true;
}

bool SameAttributes(const TMetaAttributes &a, const TCanvasState &s) {
    // An empty bitmap is treated as no pattern, just as AttributesOf stores it. Without this, a
    // brush with an empty bitmap would look changed before each operation and add a needless
    // record every time.
    const TBitmap *pattern = s.Brush.GetBitmap();
    return SamePen(a.Pen, s.Pen) && a.Brush.GetColor() == s.Brush.GetColor() &&
           a.Brush.GetStyle() == s.Brush.GetStyle() &&
           SamePattern(a.Pattern.get(), pattern && !pattern->Empty() ? pattern : nullptr) &&
           a.Font == s.LogFont && a.TextColor == s.TextColor && a.BkColor == s.BkColor &&
           a.BkMode == s.BkMode && a.TextAlign == s.TextAlign && a.CharExtra == s.CharExtra &&
           a.PolyFillMode == s.PolyFillMode && a.BrushOrg == s.BrushOrg;
}

} // namespace

TMetaAttributes AttributesOf(const TCanvasState &s) {
    TMetaAttributes a;
    a.Pen = s.Pen;
    a.Brush = s.Brush;
    // The brush is stored without its bitmap and the pattern as a separate copy, so that the
    // drawing code may change or free its own bitmap while the record lives on. PlayAttributes
    // joins the two again.
    a.Brush.SetBitmap(nullptr);
    if (const TBitmap *pattern = s.Brush.GetBitmap(); pattern && !pattern->Empty()) {
        a.Pattern = std::make_shared<TBitmap>(*pattern);
    }
    a.Font = s.LogFont;
    a.TextColor = s.TextColor;
    a.BkColor = s.BkColor;
    a.BkMode = s.BkMode;
    a.TextAlign = s.TextAlign;
    a.CharExtra = s.CharExtra;
    a.PolyFillMode = s.PolyFillMode;
    a.BrushOrg = s.BrushOrg;
    return a;
}

namespace {

// The mapping to record. A canvas that is itself playing a metafile records its whole map as
// a world transform, so that nested recordings keep their places.
TMetaMapping MappingOf(const TCanvasState &s, const TAffine &toDevice) {
    TMetaMapping m;
    // GetLogicalToDevice already contains the window, viewport and outer frame, so those fields
    // keep their defaults here; recording them as well would apply them twice.
    if (!s.Playback.IsIdentity()) {
        m.GraphicsMode = GM_ADVANCED;
        m.World = {float(toDevice.M11), float(toDevice.M12), float(toDevice.M21),
                   float(toDevice.M22), float(toDevice.Dx),  float(toDevice.Dy)};
        return m;
    }
    m.Text = s.MapMode == MM_TEXT;
    // Extents have no effect in MM_TEXT and are left at their defaults, so that leftover values do
    // not make two equal mappings differ. Any other map mode is kept as its extents alone, which
    // PlayMapping sets under MM_ANISOTROPIC.
    if (!m.Text) {
        m.WindowExt = s.WindowExt;
        m.ViewportExt = s.ViewportExt;
    }
    m.WindowOrg = s.WindowOrg;
    m.ViewportOrg = s.ViewportOrg;
    m.GraphicsMode = s.GraphicsMode;
    m.World = s.World;
    return m;
}

} // namespace

// Writes the state records first and the operation last, because playback runs through the list in
// order and each operation is drawn with the state set before it. A state is written only when it
// differs from the last one recorded, which keeps long runs of similar operations short.
void TMetafileCanvas::Recorder::Record(const TCanvas &canvas, const TCanvasOp &op) {
    const TCanvasState s = StateOf(canvas);
    const TMetaMapping mapping = MappingOf(s, canvas.GetLogicalToDevice());
    if (!(mapping == Mapping)) {
        Mapping = mapping;
        Records->Records.push_back(TSetMapping{mapping});
    }
    // The first operation writes the attributes even if they are still those taken by Start, so a
    // recording that draws anything begins with a full set.
    if (Records->Operations == 0 || !SameAttributes(Attributes, s)) {
        Attributes = AttributesOf(s);
        Records->Records.push_back(TSetAttributes{Attributes});
    }
    if (op.Kind == TCanvasOpKind::ExtTextOut && (s.TextAlign & TA_UPDATECP) &&
        !(s.PenPos == PenPos)) {
        PenPos = s.PenPos;
        Records->Records.push_back(TSetPenPos{PenPos});
    }
    // The clip in the recording device's pixels, as the mapping above reaches them: a canvas
    // that is itself playing a metafile keeps it past its frame too.
    if (s.HasClip != HasClip || (s.HasClip && !(s.Clip == Clip))) {
        HasClip = s.HasClip;
        Clip = s.HasClip ? s.Clip : TRegion();
        Records->Records.push_back(TSetClip{HasClip, Clip});
    }
    TDrawOp draw{op, {}};
    // The caller's pixels are only borrowed for the call, so they are copied. Rows are packed
    // without padding: with Width 3 and a stride of 16 bytes, 12 bytes are taken from each row,
    // and the rows start at elements 0, 3 and 6 of the copy.
    if (op.Pixels.IsValid()) {
        const TPixels32 &p = op.Pixels;
        draw.Pixels.resize(size_t(p.Width) * size_t(p.Height));
        for (int32_t y = 0; y < p.Height; ++y) {
            std::memcpy(&draw.Pixels[size_t(y) * size_t(p.Width)],
                        reinterpret_cast<const uint8_t *>(p.Bits) + ptrdiff_t(y) * p.StrideBytes,
                        size_t(p.Width) * 4);
        }
        // The pointer is cleared because the caller's memory may be gone by playback, and the
        // stride becomes that of the packed copy. PlayOp gets at the pixels through PixelsOf.
        draw.Op.Pixels = {nullptr, p.Width, p.Height, p.Width * 4};
    }
    Records->Records.push_back(std::move(draw));
    // Counts drawing operations only, not the state records before them; GetOperationCount reports
    // this number.
    ++Records->Operations;
}

namespace {

TDeviceCaps ScreenReference() {
    TDeviceCaps caps;
    caps.Technology = DT_RASDISPLAY;
    caps.LogPixelsX = caps.LogPixelsY = ScreenPixelsPerInch;
    // The screen the picture is measured against: 1920 x 1080 pixels.
    caps.HorzRes = caps.PhysicalWidth = 1920;
    caps.VertRes = caps.PhysicalHeight = 1080;
    return caps;
}

// The recording device: the reference's resolution, the metafile's size when it has one.
TDeviceCaps RecordingCaps(const TMetafile &metafile, TDeviceCaps reference) {
    reference.Technology = DT_METAFILE;
    reference.Vector = true;
    // A metafile with a size set beforehand becomes a device of that size: 400 x 300 gives HorzRes
    // 400 and VertRes 300 while LogPixelsX stays the reference's. If either side is 0, the
    // reference's own size stands.
    if (metafile.GetWidth() > 0 && metafile.GetHeight() > 0) {
        reference.HorzRes = reference.PhysicalWidth = metafile.GetWidth();
        reference.VertRes = reference.PhysicalHeight = metafile.GetHeight();
        reference.PhysicalOffsetX = reference.PhysicalOffsetY = 0;
    }
    return reference;
}

} // namespace

TMetafileCanvas::TMetafileCanvas(TMetafile &metafile)
    : TMetafileCanvas(metafile, ScreenReference()) {}

TMetafileCanvas::TMetafileCanvas(TMetafile &metafile, const TCanvas &referenceCanvas)
    : TMetafileCanvas(metafile, referenceCanvas.GetDeviceCapsInfo()) {}

TMetafileCanvas::TMetafileCanvas(TMetafile &metafile, const TDeviceCaps &reference)
    : TCanvas(NewInformationDevice(RecordingCaps(metafile, reference))), FMetafile(metafile),
      FRecorder(std::make_unique<Recorder>(reference)) {
    // The starting state is read before recording is switched on, so later changes are measured
    // against a new canvas's state.
    FRecorder->Start(*this);
    SetRecorder(FRecorder.get());
}

TMetafileCanvas::~TMetafileCanvas() {
    // Recording stops first, since FRecorder is destroyed before the TCanvas base and must not be
    // reached from there.
    SetRecorder(nullptr);
    const TDeviceCaps &caps = FRecorder->Records->Reference;
    // The metafile receives its result only in this destructor, so the canvas has to be gone
    // before the picture is drawn or saved, and the metafile must outlive the canvas. A resolution
    // of 0 is replaced because GetMMWidth and GetMMHeight divide by it.
    FMetafile.FPixelsPerInch = caps.LogPixelsX > 0 ? caps.LogPixelsX : ScreenPixelsPerInch;
    // A picture without a size takes the reference device's, which is 1920 x 1080 when no
    // reference was given.
    if (FMetafile.FWidth <= 0 || FMetafile.FHeight <= 0) {
        FMetafile.FWidth = caps.HorzRes;
        FMetafile.FHeight = caps.VertRes;
    }
    FMetafile.FRecords = FRecorder->Records;
    // A file loaded earlier is dropped, as the new recording takes its place.
    FMetafile.FSource.reset();
    FMetafile.Changed();
}

TMetafile::TMetafile() = default;
TMetafile::TMetafile(const TMetafile &other) : TGraphic(other) {
    *this = other;
}

TMetafile &TMetafile::operator=(const TMetafile &other) {
    if (this != &other) {
        FWidth = other.FWidth;
        FHeight = other.FHeight;
        FMMWidth = other.FMMWidth;
        FMMHeight = other.FMMHeight;
        FPixelsPerInch = other.FPixelsPerInch;
        FEnhanced = other.FEnhanced;
        FRecords = other.FRecords; // records never change once made: shared
        // The source is shared too, so playing the file once serves all copies made from it.
        FSource = other.FSource;
        Changed();
    }
    return *this;
}

TMetafile::~TMetafile() = default;

// The records are not touched. Play spreads FWidth recorded pixels over the destination, so a
// larger width makes the same drawing appear smaller inside it.
void TMetafile::SetWidth(int32_t width) {
    FWidth = std::max(0, width);
    Changed();
}

void TMetafile::SetHeight(int32_t height) {
    FHeight = std::max(0, height);
    Changed();
}

int32_t TMetafile::GetMMWidth() const {
    // A negative FMMWidth means that none was set, and the size then follows the pixels: 96 pixels
    // at 96 per inch give 96 * 2540 / 96 = 2540 hundredths, or 25.4 mm. A set value of 0 is
    // returned as it is.
    return FMMWidth >= 0 ? FMMWidth : int32_t(std::lround(FWidth * 2540.0 / FPixelsPerInch));
}

int32_t TMetafile::GetMMHeight() const {
    return FMMHeight >= 0 ? FMMHeight : int32_t(std::lround(FHeight * 2540.0 / FPixelsPerInch));
}

void TMetafile::SetMMWidth(int32_t hundredthsOfMm) {
    // A negative argument is stored as 0, so it cannot be taken for the unset mark -1. Changed is
    // not called, as the drawing does not depend on this size.
    FMMWidth = std::max(0, hundredthsOfMm);
}

void TMetafile::SetMMHeight(int32_t hundredthsOfMm) {
    FMMHeight = std::max(0, hundredthsOfMm);
}

bool TMetafile::Empty() const {
    // A width or height of 0 makes the picture empty even when it has records; Play relies on this
    // before it divides by them.
    return (!FRecords && !FSource) || FWidth <= 0 || FHeight <= 0;
}

// Plays a loaded file if that has not been done yet. A file the player refused counts as 0
// operations.
size_t TMetafile::GetOperationCount() const {
    const TMetafileRecords *records = Records();
    return records ? records->Operations : 0;
}

void TMetafile::Clear() {
    FRecords.reset();
    FSource.reset();
    FWidth = FHeight = 0;
    // Back to -1, so that the millimetre sizes are again worked out from the pixels.
    FMMWidth = FMMHeight = -1;
    Changed();
}

// Scales the picture to fill dest, each direction on its own. With FWidth 200 and dest from 10 to
// 110 the factor is 0.5, so recorded x = 40 lands at 40 * 0.5 + 10 = 30.
void TMetafile::Play(TCanvas &canvas, const TRect &dest) const {
    if (Empty() || dest.Width() == 0 || dest.Height() == 0) {
        return;
    }
    // The recording's device pixels onto dest (logical units of the canvas).
    const TAffine frame{double(dest.Width()) / FWidth,
                        0,
                        0,
                        double(dest.Height()) / FHeight,
                        double(dest.Left),
                        double(dest.Top)};
    const TMetafileRecords *records = Records();
    if (!records) {
        DrawBrokenMark(canvas, dest); // a file its player refused
        return;
    }
    // Must come before BeginPlayback, which overwrites the canvas's pen, brush, font, mapping and
    // clip; the guard gives the caller's state back at the end of the scope.
    const TCanvasStateGuard saved(canvas);
    canvas.BeginPlayback(frame);
    PlayRecords(canvas, *records);
}

namespace {

// The loaded file's own bytes, when they are what a save of this kind writes: the same kind of
// file, with the size it was loaded with.
const std::vector<uint8_t> *SourceBytes(const TMetafileSource *source, bool enhanced,
                                        const TMetafile &metafile) {
    // Null also when the picture has records of its own: the callers then pass no source, as the
    // file no longer describes the picture.
    if (!source) {
        return nullptr;
    }
    const detail::TMetaFrame &frame = source->Frame;
    // A Windows metafile loaded without the placeable header does not count as the same kind, so
    // it is written anew from its records.
    const bool sameKind = enhanced ? frame.Enhanced : (!frame.Enhanced && source->Placeable);
    // A size changed since loading, in pixels or in millimetres, rules the old bytes out, because
    // their header still holds the old one.
    const bool sameSize =
        metafile.GetWidth() == frame.Width && metafile.GetHeight() == frame.Height &&
        metafile.GetMMWidth() == frame.MMWidth && metafile.GetMMHeight() == frame.MMHeight;
    return sameKind && sameSize ? &source->Bytes : nullptr;
}

} // namespace

// Gives the picture's own records, or those of the loaded file, played at the first call; null if
// there are neither or the file was refused. The lock is held for the whole playing, so a second
// caller waits and finds the finished result. The pointer is owned by the picture or its source
// and must not outlive them.
const TMetafileRecords *TMetafile::Records() const {
    if (FRecords || !FSource) {
        return FRecords.get();
    }
    TMetafileSource &source = *FSource;
    const std::lock_guard<std::mutex> guard(source.Lock);
    if (!source.Played) {
        source.Played = true;
        try {
            // The file's records drawn on a canvas that records them: its device is the file's
            // reference device, and the frame puts the file's device pixels into the picture's.
            const detail::TMetaBytes file(source.Bytes.data(), source.Bytes.size());
            const detail::TMetaFrame &frame = source.Frame;
            // The recording device is the picture: clips turned by a world transform are cut
            // to its rows, not to those of the file's device (a million, say a hostile file).
            TMetafile loaded;
            // The size has to be set before the canvas is made, as its constructor copies it into
            // the recording device.
            loaded.FWidth = frame.Width;
            loaded.FHeight = frame.Height;
            {
                TMetafileCanvas canvas(loaded, frame.Device);
                canvas.BeginPlayback(frame.FileToPicture);
                // A negative handle count is taken as 0; cast to size_t directly, it would become
                // a huge number. The player is declared after the canvas and so destroyed before
                // it.
                detail::TMetaPlayer player(canvas, size_t(std::max(frame.Handles, 0)));
                if (frame.Enhanced) {
                    detail::PlayEmf(file, player);
                } else {
                    detail::PlayWmf(file, frame, player);
                }
                canvas.GetBrush().SetBitmap(nullptr); // the player's patterns go with it
                // The file's device served for playing only. The finished records are measured
                // against the screen, and the canvas's destructor reads its resolution from here.
                canvas.FRecorder->Records->Reference = ScreenReference();
            }
            // Filled only now that the block above has ended, since the canvas hands its records
            // over when destroyed.
            source.Records = loaded.FRecords;
        } catch (const rtl::Exception &e) {
            // What was recorded before the failure goes away with loaded, so source.Records stays
            // null and Play draws the broken mark.
            source.Error = e.Message();
        }
    }
    return source.Records.get();
}

// Does not start the playing itself: the text is empty until something has asked for the records,
// and stays empty for a picture recorded here.
rtl::UnicodeString TMetafile::GetPlayError() const {
    if (FRecords || !FSource) {
        return {};
    }
    const std::lock_guard<std::mutex> guard(FSource->Lock);
    return FSource->Error;
}

// Returns the loaded file unchanged where it still fits, otherwise writes a new one from the
// records. Without records, as for a refused file, an empty list is written with the picture's
// size.
std::vector<uint8_t> TMetafile::EmfBytes() const {
    if (const std::vector<uint8_t> *bytes =
            SourceBytes(FRecords ? nullptr : FSource.get(), true, *this)) {
        return *bytes;
    }
    static const TMetafileRecords empty;
    const TMetafileRecords *records = Records();
    return WriteEmf(records ? *records : empty, FWidth, FHeight, GetMMWidth(), GetMMHeight());
}

std::vector<uint8_t> TMetafile::WmfBytes() const {
    if (const std::vector<uint8_t> *bytes =
            SourceBytes(FRecords ? nullptr : FSource.get(), false, *this)) {
        return *bytes;
    }
    static const TMetafileRecords empty;
    const TMetafileRecords *records = Records();
    // Unlike EmfBytes, this passes the resolution instead of the millimetre sizes.
    return WriteWmf(records ? *records : empty, FWidth, FHeight, FPixelsPerInch);
}

// The header is read now; the records when the picture is first drawn or converted.
void TMetafile::LoadFromMemory(const uint8_t *data, size_t size) {
    auto source = std::make_shared<TMetafileSource>();
    // A null pointer gives an empty buffer whatever size says.
    source->Bytes.assign(data, data + (data ? size : 0));
    const detail::TMetaBytes file(source->Bytes.data(), source->Bytes.size());
    // The length check comes first: U32(40) takes bytes 40 to 43, so at least 44 are needed.
    // Whatever fails this test is read as a Windows metafile.
    const bool enhanced = file.Has(0, 44) && file.U32(0) == 1 && file.U32(40) == 0x464D4520u;
    source->Frame = enhanced ? detail::ReadEmfHeader(file) : detail::ReadWmfHeader(file);
    source->Placeable = !enhanced && file.U32(0) == 0x9AC6CDD7u;
    // Built apart and assigned at the end, so a header that is refused leaves this picture as it
    // was. The assignment also drops earlier records and reports the change once.
    TMetafile loaded;
    loaded.FWidth = source->Frame.Width;
    loaded.FHeight = source->Frame.Height;
    loaded.FMMWidth = source->Frame.MMWidth;
    loaded.FMMHeight = source->Frame.MMHeight;
    loaded.FPixelsPerInch = ScreenPixelsPerInch;
    loaded.FEnhanced = source->Frame.Enhanced;
    loaded.FSource = std::move(source);
    *this = loaded;
}

void TMetafile::LoadFromStream(rtl::TStream &stream) {
    const std::vector<uint8_t> bytes = codecs::ReadRest(stream);
    LoadFromMemory(bytes.data(), bytes.size());
}

void TMetafile::LoadFromFile(const rtl::UnicodeString &fileName) {
    codecs::LoadPictureFile(fileName, [this](const std::vector<uint8_t> &bytes) {
        LoadFromMemory(bytes.data(), bytes.size());
    });
}

void TMetafile::SaveToStream(rtl::TStream &stream) const {
    const std::vector<uint8_t> bytes = FEnhanced ? EmfBytes() : WmfBytes();
    // The count is passed on as int32_t, so larger files are refused before anything is written.
    if (bytes.size() > size_t(INT32_MAX)) {
        throw rtl::EWriteError(std::string_view("Stream write error"));
    }
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

void TMetafile::SaveToFile(const rtl::UnicodeString &fileName) const {
    const std::filesystem::path path{std::u16string(fileName)};
    std::u16string extension = path.extension().u16string();
    // Lower-cases ASCII letters only, as tolower is not defined for values beyond a byte.
    for (char16_t &c : extension) {
        c = c < 0x80 ? char16_t(std::tolower(int(c))) : c;
    }
    // The extension .wmf in any case, such as A.WMF, selects the Windows format. Any other
    // extension follows FEnhanced, so the name a.emf alone does not turn a Windows metafile into
    // an enhanced one.
    const std::vector<uint8_t> bytes = extension == u".wmf" || !FEnhanced ? WmfBytes() : EmfBytes();
    rtl::SaveBytesSafely(fileName, bytes.data(), bytes.size());
}

// Playback. The canvas starts from a new canvas's state under the frame (its private side);
// the records then go through the canvas's own operations.

void TCanvas::BeginPlayback(const TAffine &frame) {
    // The recording's device onto the target's device, through the target's own mapping;
    // clipped to what the target shows.
    const TAffine playback = TAffine::Then(frame, FToDevice);
    ApplyClip();
    // Copied before the canvas's clip is cleared below, while it still describes what the target
    // shows.
    const TRegion shown = FEffective;
    FFont = TFont();
    FPen = TPen();
    FBrush = TBrush();
    FFont.GetLogFont(FLogFont);
    FFontRealized = false;
    FTextColor = FFont.GetColor();
    ObjectsChanged();
    FPenPos = {};
    FTextAlign = 0;
    FCharExtra = 0;
    FPolyFillMode = ALTERNATE;
    FBrushOrg = {};
    FMapMode = MM_TEXT;
    FWindowOrg = FViewportOrg = {};
    FWindowExt = FViewportExt = {1, 1};
    FGraphicsMode = GM_COMPATIBLE;
    FWorld = {};
    FPlayback = playback;
    FHasClip = false;
    FClip = {};
    // The target's visible part is kept apart from FClip, so a record that sets or removes the
    // clip cannot draw beyond it.
    FHasMetaClip = true;
    FMetaClip = shown;
    // Comes after the mapping fields and FPlayback have been set, since it works from them.
    UpdateMapping();
    ClipChanged();
}

namespace {

void PlayMapping(TCanvas &c, const TMetaMapping &map) {
    c.SetMapMode(map.Text ? MM_TEXT : MM_ANISOTROPIC);
    c.SetWindowExtEx(map.WindowExt.cx, map.WindowExt.cy);
    c.SetViewportExtEx(map.ViewportExt.cx, map.ViewportExt.cy);
    c.SetWindowOrgEx(map.WindowOrg.X, map.WindowOrg.Y);
    c.SetViewportOrgEx(map.ViewportOrg.X, map.ViewportOrg.Y);
    // A world transform needs GM_ADVANCED, as in GDI, so that mode is set first whatever the
    // recording used.
    c.SetGraphicsMode(GM_ADVANCED);
    c.SetWorldTransform(map.World);
    // The transform is reset while the mode is still advanced, since GDI refuses to go back to
    // GM_COMPATIBLE with any other than the identity. This also removes one left by an earlier
    // mapping record.
    if (map.GraphicsMode == GM_COMPATIBLE) {
        c.ModifyWorldTransform({}, MWT_IDENTITY);
        c.SetGraphicsMode(GM_COMPATIBLE);
    }
}

void PlayAttributes(TCanvas &c, const TMetaAttributes &at) {
    // Objects first: the brush sets the background, which follows.
    c.GetPen() = at.Pen;
    c.GetBrush() = at.Brush;
    // The pattern still belongs to the record, so the records must stay alive while the brush uses
    // it; null leaves the brush without one.
    c.GetBrush().SetBitmap(at.Pattern.get());
    c.SelectLogFont(at.Font);
    c.SetTextColor(at.TextColor);
    c.SetBkColor(at.BkColor);
    c.SetBkMode(at.BkMode);
    c.SetTextAlign(at.TextAlign);
    c.SetTextCharacterExtra(at.CharExtra);
    c.SetPolyFillMode(at.PolyFillMode);
    c.SetBrushOrg(at.BrushOrg);
}

void PlayOp(TCanvas &c, const TDrawOp &d) {
    const TCanvasOp &op = d.Op;
    const TRect &r = op.Rect;
    const auto &p = op.Points;
    switch (op.Kind) {
    case TCanvasOpKind::LineTo:
        // The operation carries both ends of the line, so it does not depend on where the pen was
        // left.
        c.MoveTo(p[0].X, p[0].Y);
        c.LineTo(p[1].X, p[1].Y);
        break;
    case TCanvasOpKind::Polyline:
        c.Polyline(p);
        break;
    case TCanvasOpKind::PolyPolygon: {
        std::vector<std::vector<TPoint>> polygons;
        size_t at = 0;
        // Points holds all polygons one after another and Counts the length of each: with counts 3
        // and 4, the first takes points 0 to 2 and the second 3 to 6.
        for (const uint32_t count : op.Counts) {
            polygons.emplace_back(p.begin() + ptrdiff_t(at), p.begin() + ptrdiff_t(at + count));
            at += count;
        }
        c.PolyPolygon(polygons);
        break;
    }
    case TCanvasOpKind::Rectangle:
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case TCanvasOpKind::RoundRect:
        c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, op.Corner.cx, op.Corner.cy);
        break;
    case TCanvasOpKind::Ellipse:
        c.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        break;
    case TCanvasOpKind::Arc:
        // The two points are the ones that bound the arc, in the order recorded; Pie and Chord use
        // them the same way.
        c.Arc(r.Left, r.Top, r.Right, r.Bottom, p[0].X, p[0].Y, p[1].X, p[1].Y);
        break;
    case TCanvasOpKind::Pie:
        c.Pie(r.Left, r.Top, r.Right, r.Bottom, p[0].X, p[0].Y, p[1].X, p[1].Y);
        break;
    case TCanvasOpKind::Chord:
        c.Chord(r.Left, r.Top, r.Right, r.Bottom, p[0].X, p[0].Y, p[1].X, p[1].Y);
        break;
    case TCanvasOpKind::FillRect:
        c.FillRect(r);
        break;
    case TCanvasOpKind::FrameRect:
        c.FrameRect(r);
        break;
    case TCanvasOpKind::FillRectAlpha:
        c.FillRectAlpha(r, op.Color, op.Alpha);
        break;
    case TCanvasOpKind::FocusRect:
        c.DrawFocusRect(r);
        break;
    case TCanvasOpKind::SetPixel:
        c.SetPixel(p[0].X, p[0].Y, op.Color);
        break;
    case TCanvasOpKind::ExtTextOut:
        // Without a recorded rectangle null is passed, which is not the same as an empty one: r
        // has no meaning then.
        c.ExtTextOut(p[0].X, p[0].Y, op.Options, op.HasRect ? &r : nullptr, op.Text, op.Dx);
        break;
    case TCanvasOpKind::StretchPixels:
        c.StretchPixels(r, PixelsOf(d), op.Source, op.Smooth);
        break;
    case TCanvasOpKind::AlphaBlend:
        c.AlphaBlend(r, PixelsOf(d), op.Source, op.Blend, op.Smooth);
        break;
    }
}

} // namespace

// Replays the list strictly in order, as a state record holds until the next of its kind. The
// canvas should come from BeginPlayback: a recording that never left the default mapping or clip
// has no record to set them.
void PlayRecords(TCanvas &canvas, const TMetafileRecords &records) {
    for (const TMetaRecord &record : records.Records) {
        if (const auto *m = std::get_if<TSetMapping>(&record)) {
            PlayMapping(canvas, m->Mapping);
        } else if (const auto *a = std::get_if<TSetAttributes>(&record)) {
            PlayAttributes(canvas, a->Attributes);
        } else if (const auto *p = std::get_if<TSetPenPos>(&record)) {
            canvas.SetPenPos(p->PenPos);
        } else if (const auto *c = std::get_if<TSetClip>(&record)) {
            // Null removes the clip, where an empty region would hide everything that follows.
            canvas.SelectClipRgn(c->HasClip ? &c->Clip : nullptr);
        } else if (const auto *d = std::get_if<TDrawOp>(&record)) {
            PlayOp(canvas, *d);
        }
    }
}

} // namespace gfx
