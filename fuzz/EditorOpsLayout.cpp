// The editor's layout against a full formatting of the same document (TEditorWorld::CheckLayout):
// an edit formats only the paragraphs it changed, and what it leaves must be what formatting
// everything gives.
#include "fuzz/EditorOpsWorld.h"

#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/DLines.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/Classes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace wbfuzz {

using namespace vizivodu;

namespace {

std::string Numbers(std::initializer_list<int32_t> numbers) {
    std::string s;
    for (int32_t n : numbers) {
        s += ' ' + std::to_string(n);
    }
    return s;
}

// One line per draw item (its item, text, place, size and line starts), per number shown (a
// label's text, a list marker's), per cell (its place and size) and per document (its height),
// each behind its path; tables' cells in row order,
// but for the cell an editor has open, whose items that editor holds (its path goes to open).
void Describe(TCustomVDFormattedData &doc, const std::string &path, std::vector<std::string> &out,
              std::vector<std::string> &open) {
    out.push_back(path + "height" + Numbers({doc.DocumentHeight}));
    for (int32_t d = 0; d < doc.DrawItems.Count(); ++d) {
        const TVDDrawLineInfo &line = *doc.DrawItems[d];
        out.push_back(path + "draw item " + std::to_string(d) + ":" +
                      Numbers({line.ItemNo, line.Offs, line.Length, line.Left, line.Top, line.Width,
                               line.Height, line.FromNewLine, line.FromNewPara}));
    }
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        TCustomVDItemInfo *item = doc.GetItem(i);
        // A number kept out of document order may take the width of the right one.
        if (auto *label = dynamic_cast<TVDLabelItemInfo *>(item)) {
            out.push_back(path + "item " + std::to_string(i) + " text " +
                          rtl::Utf16ToUtf8(label->GetText()));
        } else if (auto *marker = dynamic_cast<TVDMarkerItemInfo *>(item)) {
            out.push_back(path + "item " + std::to_string(i) + " marker " +
                          rtl::Utf16ToUtf8(marker->DisplayString));
        }
        auto *table = dynamic_cast<TVDTableItemInfo *>(item);
        if (!table) {
            continue;
        }
        int32_t openRow = -1, openCol = -1;
        if (!table->GetEditedCell(openRow, openCol)) {
            openRow = openCol = -1;
        }
        for (int32_t r = 0; r < table->GetRowCount(); ++r) {
            for (int32_t c = 0; c < table->GetColCount(); ++c) {
                TVDTableCellData *cell = table->GetCells(r, c);
                if (!cell) {
                    continue;
                }
                const std::string at = path + "item " + std::to_string(i) + " > cell (" +
                                       std::to_string(r) + ", " + std::to_string(c) + ") ";
                out.push_back(at + "box" +
                              Numbers({cell->GetLeft(), cell->GetTop(), cell->GetBoxWidth(),
                                       cell->GetBoxHeight()}));
                if (r != openRow || c != openCol) {
                    Describe(*cell, at + "> ", out, open);
                } else {
                    open.push_back(at + "> ");
                }
            }
        }
    }
}

} // namespace

void TEditorWorld::FormatWhole(const std::string &what, const std::string &bytes,
                               std::vector<std::string> &layout) {
    TViziVoduEdit &full = *FFull;
    full.SetBounds(0, 0, FEditor->GetWidth(), FEditor->GetHeight());
    full.SetOptions(FEditor->GetOptions());
    full.UseStyleTemplates = FEditor->UseStyleTemplates;
    full.LeftMargin = FEditor->LeftMargin;
    full.RightMargin = FEditor->RightMargin;
    full.TopMargin = FEditor->TopMargin;
    full.BottomMargin = FEditor->BottomMargin;
    full.Clear();
    rtl::TMemoryStream in;
    in.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    in.SetPosition(0);
    if (!full.LoadVDFFromStream(in)) {
        Fail(what + ": the document's native bytes do not read back");
    }
    full.Format();
    layout.clear();
    std::vector<std::string> none;
    Describe(full.GetVDData(), "", layout, none);
}

const std::vector<std::string> &TEditorWorld::FullLayout(const std::string &what,
                                                         const std::string &bytes) {
    // What a full formatting takes from the editor besides the bytes: a layout kept for the
    // same bytes under other margins is not the one they give.
    std::string key = bytes;
    TViziVoduEdit &e = *FEditor;
    for (const int64_t v : {int64_t(e.GetWidth()), int64_t(e.GetHeight()), int64_t(e.LeftMargin),
                            int64_t(e.RightMargin), int64_t(e.TopMargin), int64_t(e.BottomMargin),
                            int64_t(e.UseStyleTemplates), int64_t(e.GetOptions().Bits())}) {
        key.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    if (PristineStyles) {
        auto kept = FPristineLayouts.find(key);
        if (kept != FPristineLayouts.end()) {
            return kept->second;
        }
        if (FPristineLayouts.size() >= 1024) {
            FPristineLayouts.clear();
        }
        std::vector<std::string> &layout = FPristineLayouts[key];
        FormatWhole(what, bytes, layout);
        return layout;
    }
    if (key != FLaidOutKey) {
        FormatWhole(what, bytes, FFullLayout);
        FLaidOutKey = key;
    }
    return FFullLayout;
}

void TEditorWorld::CheckLayout(const std::string &what, const std::string &bytes) {
    const std::vector<std::string> &fullLayout = FullLayout(what, bytes);
    std::vector<std::string> partial, open;
    Describe(FEditor->GetVDData(), "", partial, open);
    // The open cells' own layouts are their editors'.
    std::vector<std::string> full;
    for (const std::string &line : fullLayout) {
        if (std::none_of(open.begin(), open.end(),
                         [&line](const std::string &o) { return line.starts_with(o); })) {
            full.push_back(line);
        }
    }
    const auto differ = std::mismatch(partial.begin(), partial.end(), full.begin(), full.end());
    if (differ.first != partial.end() || differ.second != full.end()) {
        const std::string editor = differ.first != partial.end() ? *differ.first : "nothing";
        const std::string whole = differ.second != full.end() ? *differ.second : "nothing";
        Fail(what + ": the editor's layout differs from a full formatting: the editor has " +
             editor + ", formatting everything gives " + whole);
    }
}

} // namespace wbfuzz
