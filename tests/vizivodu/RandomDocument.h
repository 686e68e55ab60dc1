// Random documents for property tests: paragraphs of Russian and Latin text in random text and
// paragraph styles, line breaks, tabs, breaks, pictures, list markers, footnotes and endnotes,
// tables nested in tables with merged cells, and on request labels, sequences, checkpoints,
// tags, sidenotes and text boxes, bullets and hotspots, metafile, PNG and JPEG pictures and
// coloured table borders. The same seed gives the same document, and kinds left off take nothing
// from the seed's sequence.
#pragma once

#include "tests/vizivodu/DocumentTestSupport.h"
#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDDocParams.h"
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/ImgList.h"

#include <cstdint>
#include <memory>

namespace vizivodu::test {

// What a random document may hold besides text, tabs and line breaks.
struct TRandomDocumentKinds {
    bool Breaks = true;
    bool Pictures = true;
    bool Lists = true;
    bool Notes = true;
    bool Tables = true;
    // Labels, sequences, checkpoints and tags on text.
    bool Fields = false;
    // Sidenotes and text boxes.
    bool Boxes = false;
    // Bullets and hotspots showing images of this list (none without a list); the document that
    // reads them back answers the list's tag with it.
    gfx::TCustomImageList *Images = nullptr;
    // Pictures as metafiles and PNG and JPEG images besides bitmaps.
    bool PictureFormats = false;
    // Tables with coloured borders and cell borders.
    bool ColouredBorders = false;
};

// Adds the styles the documents use: text styles 1..6, paragraph styles 1..4 (alignments,
// indents, spaces) and one numbered list style of three levels.
void AddRandomDocumentStyles(TVDStyle &style);

// Appends to doc (whose sheet has AddRandomDocumentStyles) some paragraphs made from seed.
// nesting: how deep tables may still nest inside this document.
void FillRandomDocument(TCustomVDData &doc, uint32_t seed, const TRandomDocumentKinds &kinds,
                        int32_t nesting = 2);

// A random page (size, orientation, margins, header and footer distances, zoom, the facing,
// mirrored and title page switches, author, title and comments) in params' units.
void SetRandomPageSettings(TVDDocParameters &params, uint32_t seed);

// Three images of size x size pixels: red, green, blue.
std::unique_ptr<gfx::TImageList> MakeColourImages(int32_t size = 8);
// The three images of 8 x 8 pixels under the tag 17, for bullets and hotspots.
std::unique_ptr<gfx::TImageList> MakeRandomDocumentImages();

// A root document with page settings, which answers the image list of its bullets by its tag.
class TPagedDocument : public TTestDocument {
public:
    TPagedDocument(TVDStyle *style, gfx::TCustomImageList &images)
        : TTestDocument(style), FImages(images) {}
    TVDDocParameters *GetDocParameters(bool) override { return &Params; }
    gfx::TCustomImageList *VDFImageListNeeded(int32_t tag) override {
        return tag == FImages.GetTag() ? &FImages : nullptr;
    }
    TVDDocParameters Params;

private:
    gfx::TCustomImageList &FImages;
};

} // namespace vizivodu::test
