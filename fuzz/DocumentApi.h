// A program of calls on a viewer's document, read from fuzz input (document_api_fuzz): the
// calls of the document, of the viewer and of the readers and writers, and the reader of their
// arguments.
//
// The input is a list of calls: one byte chooses the call (its value modulo the number of calls,
// in the order of the tables: the document's, the viewer's, the formats'), the bytes after it
// its arguments; a program that ends inside a call reads zeros. Item numbers, styles, lists and
// checkpoints are taken modulo what exists plus a few beyond it (-1, the count, the type's
// limits), so that every call also meets the numbers a careless caller passes. New calls are
// added at the end of their table; fuzz/document_api_seeds.py reads the tables to write seeds.
// A call reads its arguments in the order it names them.
//
// After each call the document is formatted as an application would (the tail alone after a
// call that only appended), then it must be whole (CheckViewerConsistency), its native bytes
// must read back to the same bytes, and the viewer's layout must equal a full formatting of
// those bytes. An rtl::Exception that leaves a call is its clear refusal; any other exception, a
// crash or a failed check is a finding.
#pragma once

#include "fuzz/EditorOpsWorld.h"

#include "vizivodu/document/CVDData.h"
#include "vizivodu/document/VDItem.h"

#include "platform/gfx/Graphics.h"
#include "platform/gfx/ImgList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wbfuzz::documentapi {

// What a call may change: nothing the layout shows (a question), the end of the document only
// (formatting the tail suffices), anything (a full formatting), or besides the style sheet or the
// viewer's settings that the layout reads (margins, options): the checks then keep no full
// layout or read-back made before it.
enum class TReach : uint8_t { Read, Tail, Any, Styles };

class TArgs;

struct TApiCall {
    const char *Name;
    TReach Reach;
    void (*Run)(TArgs &);
};

// The arguments of the calls, taken from the program's bytes.
class TArgs {
public:
    TArgs(TEditorWorld &world, TProgramReader &reader) : W(world), FReader(reader) {}

    TEditorWorld &W;
    vizivodu::TViziVoduEdit &Viewer() { return W.Main(); }

    // DOCUMENT_API_OPEN=1: the arguments that still meet open faults of the library are given
    // too (fuzz/findings/document_api/ holds their programs; docs/vizivodu_generators.md lists
    // the faults); otherwise they are left out, so that fuzzing goes past them.
    static bool Open();

    uint8_t Byte() { return FReader.Byte(); }
    bool Bool() { return (Byte() & 1) != 0; }
    // Small numbers, and now and then the limits of the type.
    int32_t Int();
    // An item of doc: mostly one that exists, else -1, the count or a limit of the type.
    int32_t Item(vizivodu::TCustomVDData &doc);
    // Styles of the sheet; -1 for a paragraph, and for text -1 and MaxInt (the paragraph's
    // default).
    int32_t TextStyle();
    int32_t ParaStyle();
    int32_t ListNo();
    vizivodu::TVDVAlign VAlign() { return vizivodu::TVDVAlign(Byte() % 7); }
    // Item text: empty, words, several lines, tabs, long, lone surrogates, characters beyond
    // the basic plane, and zero characters with Open().
    std::u16string Text();
    // The same with zero characters always (those of a tag or a name are written as "?").
    std::u16string RawText();
    // Item text as 8-bit text (UTF-8 bytes, cut anywhere).
    std::string Ansi();
    // An item's name: raw text as 8-bit text, line breaks and zero characters included.
    std::string Name();
    // Text in the storage form of the sheet's styles (all Unicode: UTF-16LE bytes), which the
    // raw calls trust their caller to give.
    std::string Stored();
    // A tag: a few fixed ones, or raw text.
    vizivodu::TVDTag Tag();
    // The viewer's root document or the document of a table's cell, at any depth.
    vizivodu::TCustomVDData &Doc();
    // One of doc's checkpoints, or none.
    vizivodu::TCheckpointData Checkpoint(vizivodu::TCustomVDData &doc);
    std::unique_ptr<gfx::TGraphic> Picture();
    // The image list of bullets and hotspots (kept by the process, as the application keeps it).
    gfx::TCustomImageList *Images();
    // An image of that list.
    int32_t ImageIndex() { return Byte() % 2; }
    // A file of the program's own folder: one of each format's ending, a missing one, the folder.
    rtl::UnicodeString File();
    // A run of the program's bytes, as a file's content.
    std::string Bytes();
    // Items first to first + count - 1 of doc made whole paragraphs (when they lie in it), unless
    // Open(): DeleteItems leaves the paragraphs' structure to its caller.
    static void WholeParagraphs(vizivodu::TCustomVDData &doc, int32_t &first, int32_t &count);
    // A second document with a little of everything, for the calls that take one.
    vizivodu::TViziVodu &Source();

private:
    // s as UTF-8 bytes, cut where the next byte says (0: whole).
    std::string CutUtf8(const std::u16string &s);

    TProgramReader &FReader;
    std::unique_ptr<vizivodu::TViziVodu> FSource;
};

// The viewer the calls work on.
inline vizivodu::TViziVoduEdit &V(TArgs &a) {
    return a.Viewer();
}

// A list marker appended at the end stands hidden until its item's content follows, which its
// caller adds next (the native reader, which completes a list item cut at its marker, puts an
// empty text after one it reads last): after a call that appended one to doc, which held
// countBefore items, the program adds that empty text, as an application adds the content.
inline void CompleteListItem(vizivodu::TCustomVDData &doc, int32_t countBefore) {
    const int32_t count = doc.ItemCount();
    if (count == countBefore + 1 &&
        doc.GetItem(count - 1)->StyleNo == vizivodu::StyleNoListMarker) {
        doc.AddNL(u"", 0, -1);
    }
}

// An answer of a question, kept from the optimizer's reach.
template <typename T> void Use(const T &value) {
    static volatile size_t sink = 0;
    sink = sink + sizeof(value);
}

// Asks owner (a document or the viewer, which answer alike) item i's information of one kind:
// 0 picture, 1 control, 2 bullet, 3 hotspot, 4 break, 5 text, beyond it the control of no item.
template <typename TOwner> void AskItemInfo(TOwner &owner, int32_t i, uint8_t kind) {
    std::string name;
    vizivodu::TVDTag tag;
    vizivodu::TVDVAlign vAlign{};
    int32_t index = 0, hot = 0;
    gfx::TCustomImageList *images = nullptr;
    switch (kind) {
    case 0: {
        gfx::TGraphic *gr = nullptr;
        owner.GetPictureInfo(i, name, gr, vAlign, tag);
        break;
    }
    case 1: {
        ui::TControl *ctrl = nullptr;
        owner.GetControlInfo(i, name, ctrl, vAlign, tag);
        Use(owner.FindControlItemNo(ctrl));
        break;
    }
    case 2:
        owner.GetBulletInfo(i, name, index, images, tag);
        break;
    case 3:
        owner.GetHotspotInfo(i, name, index, hot, images, tag);
        break;
    case 4: {
        vizivodu::TVDStyleLength width = 0;
        vizivodu::TVDBreakStyle style{};
        gfx::TColor color = 0;
        owner.GetBreakInfo(i, width, style, color, tag);
        break;
    }
    case 5: {
        vizivodu::TVDUnicodeString text;
        owner.GetTextInfo(i, text, tag);
        break;
    }
    default:
        Use(owner.FindControlItemNo(nullptr));
        break;
    }
}

// The tables of calls, in the order their numbers are counted.
const std::vector<TApiCall> &DocumentCalls();
const std::vector<TApiCall> &ViewerCalls();
const std::vector<TApiCall> &FormatCalls();

} // namespace wbfuzz::documentapi
