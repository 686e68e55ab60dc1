// Native insertions whose bytes fail part-way, at every entry point, with undo off, on and in
// group mode, pictures in the stream or kept outside, cut after each line or bad at the end:
// the document, its style sheet and the undo lists stay as they were, and the insertion says it
// failed.
#include "tests/vizivodu/editing/control/EditorFixture.h"
#include "vizivodu/VDConsistency.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/editing/undo/VDUndo.h"
#include "vizivodu/tables/VDTable.h"

#include "platform/gfx/Bitmap.h"

#include "tests/support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vizivodu;

namespace {

// A source of bytes to insert: a list item, bold text in a style of its own, a picture and a
// table with a list item in a cell, so that the stream carries styles, lists and sub-documents.
std::string InsertedBytes(bool picturesOutside) {
    test::TEditorFixture source({u"refused"});
    TFontInfo &bold = source.Style.GetTextStyles().Add();
    bold.Assign(source.Style.GetTextStyles().GetItem(0));
    bold.SetStyle(gfx::TFontStyles{gfx::fsBold});
    source.Style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    TVDEditVDData &doc = source.Doc();
    doc.AddNL(u"bold", source.Style.GetTextStyles().GetCount() - 1, 0);
    doc.SetListMarkerInfo(1, 0, 0, 1, 0, false);
    auto picture = std::make_unique<gfx::TBitmap>(4, 3);
    picture->GetCanvas().GetBrush().SetColor(gfx::clRed);
    picture->GetCanvas().FillRect(rtl::Rect(0, 0, 4, 3));
    doc.AddPictureEx("p", std::move(picture), -1, vdvaBaseline);
    auto table = std::make_unique<TVDTableItemInfo>(1, 2, &doc);
    table->GetCells(0, 0)->Clear();
    table->GetCells(0, 0)->AddNL(u"cell", 0, 0);
    table->ParaNo = 0;
    doc.AddItem(u"", std::move(table));
    doc.AddNL(u"after", 0, 0);
    source.Editor->VDFOptions =
        TVDFOptions{vdfoSaveTextStyles, vdfoSaveParaStyles} +
        (picturesOutside ? TVDFOptions{} : TVDFOptions{vdfoSavePicturesBody});
    source.Editor->Format();
    TVDMemoryStream stream;
    EXPECT_TRUE(source.Editor->SaveVDFToStream(stream, false));
    return wbtest::StreamBytes(stream);
}

// The bytes cut after each of their lines but the last, and whole with a line that is no record
// after them (every item read before the fault).
std::vector<std::string> FailingCopies(const std::string &bytes) {
    std::vector<std::string> out{bytes + "x y\r\n"};
    for (size_t end = bytes.find("\r\n"); end != std::string::npos;
         end = bytes.find("\r\n", end + 2)) {
        if (end + 2 < bytes.size()) {
            out.push_back(bytes.substr(0, end + 2));
        }
    }
    return out;
}

// A file of the process's own holding bytes, removed when it goes.
class TInsertedFile {
public:
    explicit TInsertedFile(const std::string &bytes)
        : FName(testing::TempDir() + "failed_insertion." + std::to_string(getpid()) + ".vdf") {
        if (std::FILE *f = std::fopen(FName.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    ~TInsertedFile() { std::remove(FName.c_str()); }
    TInsertedFile(const TInsertedFile &) = delete;
    TInsertedFile &operator=(const TInsertedFile &) = delete;
    rtl::UnicodeString Name() const { return rtl::Utf8ToUtf16(FName); }

private:
    std::string FName;
};

struct TInsertionEntry {
    const char *Name;
    std::function<bool(TViziVoduEdit &, const std::string &)> Insert;
};

bool FromStream(const std::string &bytes, const std::function<bool(rtl::TStream &)> &insert) {
    TVDMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int32_t(bytes.size()));
    stream.SetPosition(0);
    return insert(stream);
}

const TInsertionEntry InsertionEntries[] = {
    {"at an item",
     [](TViziVoduEdit &e, const std::string &b) {
         return FromStream(b, [&](rtl::TStream &s) { return e.InsertVDFFromStream(s, 1); });
     }},
    {"appended",
     [](TViziVoduEdit &e, const std::string &b) {
         return FromStream(b, [&](rtl::TStream &s) { return e.AppendVDFFromStream(s, -1); });
     }},
    {"appended as a paragraph",
     [](TViziVoduEdit &e, const std::string &b) {
         return FromStream(b, [&](rtl::TStream &s) { return e.AppendVDFFromStream(s, 0); });
     }},
    {"at the caret",
     [](TViziVoduEdit &e, const std::string &b) {
         return FromStream(b, [&](rtl::TStream &s) { return e.InsertVDFFromStreamEd(s); });
     }},
    {"at the caret from a file",
     [](TViziVoduEdit &e, const std::string &b) {
         const TInsertedFile file(b);
         return e.InsertVDFFromFileEd(file.Name());
     }},
    {"over a selection",
     [](TViziVoduEdit &e, const std::string &b) {
         e.GetEditVDData().SetSelectionBounds(0, 2, 1, 3);
         return FromStream(b, [&](rtl::TStream &s) { return e.InsertVDFFromStreamEd(s); });
     }},
};

enum class TUndoMode { Off, On, Group };

struct TUndoCase {
    const char *Name;
    TUndoMode Mode;
};

const TUndoCase FailedInsertionUndoModes[] = {
    {"undo off", TUndoMode::Off},
    {"undo on", TUndoMode::On},
    {"group mode", TUndoMode::Group},
};

// The undo lists as counts of groups, the newest group's records and its serial.
std::string UndoState(TViziVoduEdit &e) {
    const TVDEditVDData &doc = e.GetEditVDData();
    const TVDUndoInfos *last = doc.UndoList->Last();
    return "undo " + std::to_string(doc.UndoList->Count()) + " last " +
           std::to_string(last ? last->Count() : 0) + " serial " +
           std::to_string(doc.UndoList->LastSerial()) + " redo " +
           std::to_string(doc.RedoList->Count());
}

// The whole state a failed insertion must leave: the native bytes with styles, the undo lists
// and the document's consistency.
std::string InsertionState(test::TEditorFixture &f) {
    f.Editor->VDFOptions = TVDFOptions{vdfoSaveTextStyles, vdfoSaveParaStyles, vdfoSavePicturesBody,
                                       vdfoSaveDocProperties};
    TVDMemoryStream stream;
    EXPECT_TRUE(f.Editor->SaveVDFToStream(stream, false));
    return wbtest::StreamBytes(stream) + "|" + UndoState(*f.Editor) + "|" +
           CheckViewerConsistency(*f.Editor);
}

} // namespace

TEST(FailedNativeInsertions, LeaveTheDocumentAndItsUndoListsAsTheyWere) {
    for (const bool picturesOutside : {false, true}) {
        const std::string inserted = InsertedBytes(picturesOutside);
        for (const TInsertionEntry &entry : InsertionEntries) {
            for (const TUndoCase &undo : FailedInsertionUndoModes) {
                SCOPED_TRACE(std::string(entry.Name) + ", " + undo.Name +
                             (picturesOutside ? ", pictures outside" : ", pictures inside"));
                int failures = 0;
                for (const std::string &bytes : FailingCopies(inserted)) {
                    test::TEditorFixture f({u"kept one", u"kept two"});
                    f.Editor->SetUndoLimit(undo.Mode == TUndoMode::Off ? 0 : -1);
                    f.Editor->VDFTextStylesReadMode = vdf_sInsertMap;
                    f.Editor->VDFParaStylesReadMode = vdf_sInsertMap;
                    f.SetCaret(1, 2);
                    f.Editor->InsertText(u"typed");
                    if (undo.Mode == TUndoMode::Group) {
                        f.Editor->SetUndoGroupMode(true);
                        f.Editor->InsertText(u"grouped");
                    }
                    f.SetCaret(1, 2);
                    const std::string before = InsertionState(f);
                    const bool ok = entry.Insert(*f.Editor, bytes);
                    f.Editor->Format();
                    const std::string after = InsertionState(f);
                    if (undo.Mode == TUndoMode::Group) {
                        f.Editor->SetUndoGroupMode(false);
                    }
                    if (ok) {
                        continue;
                    }
                    ++failures;
                    if (after != before) {
                        EXPECT_EQ(after, before) << "refused after " << bytes.size() << " bytes";
                        break;
                    }
                }
                EXPECT_GT(failures, 6);
            }
        }
    }
}
