// The editor world of the operation programs: style sheet, starting document, checks.
#include "fuzz/EditorOpsWorld.h"

#include "fuzz/FuzzDocument.h"

#include "vizivodu/VDStartup.h"
#include "vizivodu/base/VDClasses.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/tables/VDTable_Cells.h"
#include "vizivodu/viewer/VDWordEnumThread.h"
#include "vizivodu/viewer/ViziVodu.h"

#include "tests/vizivodu/printing/PrintTestSupport.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Clipbrd.h"
#include "platform/gfx/DrawingDecodes.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogHandler.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/Thread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace wbfuzz {

using namespace vizivodu;

namespace {

bool FailuresThrow = false;

} // namespace

void ThrowFailures(bool on) {
    FailuresThrow = on;
}

void Fail(const std::string &message) {
    if (FailuresThrow) {
        FailuresThrow = false;
        throw TCheckFailed{message};
    }
    std::fprintf(stderr, "editor_ops: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

void Settle() {
    // A bounded loop: a message that posts itself again would otherwise never let go.
    for (int i = 0; i < 1000 && ui::ProcessPostedMessagesForTesting() > 0; ++i) {
    }
}

namespace {

// Plain memory streams: the library's grow in steps of 256 KB, each a mapping under the
// sanitizer, and the checks save the document many times a program.
std::string BytesOf(rtl::TMemoryStream &stream) {
    const auto *p = reinterpret_cast<const char *>(stream.GetMemory());
    return p ? std::string(p, static_cast<size_t>(stream.GetSize())) : std::string();
}

// The word list that programs start with.
bool IsKnownWord(const rtl::UnicodeString &word) {
    static const std::set<rtl::UnicodeString> known = {u"one", u"two", u"link", u"a", u"и"};
    return known.count(word) > 0;
}

} // namespace

void FillCells(TVDTableItemInfo &table, const char *prefix) {
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            if (TVDTableCellData *cell = table.GetCells(r, c)) {
                cell->Clear();
                cell->AddNL(rtl::Utf8ToUtf16(prefix + std::to_string(r) + std::to_string(c)), 0, 0);
            }
        }
    }
}

TEditorWorld::TEditorWorld()
    : FForm(nullptr), FEditor(new TViziVoduEdit(&FForm)), FScratch(new TViziVodu(&FForm)),
      FFull(new TViziVoduEdit(&FForm)) {
    FEditor->SetStyle(&FIdle);
    FEditor->SetBounds(0, 0, 360, 420);
    FEditor->SetParent(&FForm);
    FScratch->SetStyle(&FIdle);
    FScratch->SetBounds(0, 0, 200, 100);
    FScratch->SetParent(&FForm);
    FFull->SetStyle(&FIdle);
    FFull->SetBounds(0, 0, 360, 420);
    FFull->SetParent(&FForm);
    for (int32_t p = 0; p < int32_t(std::size(FFirstProperties)); ++p) {
        FFirstProperties[size_t(p)] = FEditor->GetIntProperty(TVDIntProperty(p));
    }
    for (TCustomViziVodu *viewer :
         std::initializer_list<TCustomViziVodu *>{FEditor, FScratch, FFull}) {
        viewer->OnVDFImageListNeeded = [](ui::TComponent *, int32_t, gfx::TCustomImageList *&il) {
            il = &BulletImages();
        };
    }
}

gfx::TCustomImageList &BulletImages() {
    static gfx::TImageList *images = [] {
        auto *list = new gfx::TImageList(nullptr);
        list->SetWidth(8);
        list->SetHeight(8);
        const gfx::TBitmap picture(8, 8);
        list->Add(picture, nullptr);
        list->Add(picture, nullptr);
        return list;
    }();
    return *images;
}

// Text styles: 0 plain, 1 a link, 2 sticking to the bottom, 3 sticking to its neighbours, 4
// protected, 5 hidden (all Unicode). Paragraph styles: 0, 1 indented. Lists: 0 numbered on two
// levels, 1 bulleted.
void TEditorWorld::AddStyles() {
    TFontInfos &text = FStyle->GetTextStyles();
    while (text.GetCount() < 6) {
        text.Add();
    }
    for (int32_t i = 0; i < text.GetCount(); ++i) {
        text.GetItem(i).SetUnicode(true);
    }
    text.GetItem(1).SetJump(true);
    text.GetItem(2).SetProtection({vdprStickToBottom});
    text.GetItem(3).SetProtection({vdprSticking});
    text.GetItem(4).SetProtection({vdprModifyProtect, vdprDeleteProtect, vdprConcateProtect});
    text.GetItem(5).SetOptions({vdteoHidden});
    if (FStyle->GetParaStyles().GetCount() < 2) {
        FStyle->GetParaStyles().Add().SetLeftIndent(20);
    }
    TVDListInfo &numbered = FStyle->GetListStyles().Add();
    for (int level = 0; level < 2; ++level) {
        TVDListLevel &l = numbered.GetLevels().Add();
        l.SetListType(vdlstDecimal);
        l.SetFormatString(level == 0 ? u"%0:s." : u"%0:s.%1:s.");
    }
    FStyle->GetListStyles().Add().GetLevels().Add().SetListType(vdlstBullet);
}

// A table of 3 x 3 whose top-left cells are merged (2 x 2), with a nested table of 2 x 2 in its
// bottom-right cell.
void TEditorWorld::AddTables() {
    TVDEditVDData &doc = FEditor->GetEditVDData();
    auto table = TVDTableItemInfo::CreateEx(3, 3, &doc);
    FillCells(*table, "c");
    table->MergeCells(0, 0, 2, 2, true);
    TVDTableCellData &outer = *table->GetCells(2, 2);
    auto inner = TVDTableItemInfo::CreateEx(2, 2, &outer);
    FillCells(*inner, "n");
    outer.AddItem(u"", std::move(inner));
    outer.AddNL(u"после", 0, 0);
    doc.AddItem(u"", std::move(table));
}

// Paragraphs, a list of two items, the tables, a note, a picture, a link, a checkpoint,
// protected and hidden text, sticking paragraphs at the end, and a document property.
void TEditorWorld::AddStartingDocument() {
    TViziVoduEdit &e = *FEditor;
    e.AddNL(u"one two", 0, 0);
    const int32_t firstListItem = e.GetEditVDData().ItemCount();
    e.AddNL(u"one", 0, 0);
    e.AddNL(u"two", 0, 0);
    e.SetListMarkerInfo(firstListItem + 1, 0, 0, 1, 0, false);
    e.SetListMarkerInfo(firstListItem, 0, 0, 1, 0, false);
    AddTables();
    e.AddNL(u"a note", 0, 0);
    auto note = std::make_unique<TVDFootnoteItemInfo>(&e.GetEditVDData());
    note->GetDocument().AddNL(u"сноска", 0, 0);
    note->ParaNo = -1;
    e.AddItem(u"", std::move(note));
    e.AddPictureEx("pic", std::make_unique<gfx::TBitmap>(16, 12), 0, vdvaBaseline);
    e.AddNL(u"link", 1, -1);
    e.AddNL(u"locked", 4, 0);
    e.AddNL(u"hidden", 5, -1);
    e.SetCheckpointInfo(0, u"tag", u"start", false);
    e.AddNL(u"st", 3, 0);
    e.AddNL(u"", 2, 0);
    // Saved and read with the document (the editor's native options say so).
    e.GetDocProperties().Add(u"title=ЭКГ");
}

void TEditorWorld::Start(bool liveSpelling) {
    gfx::TClipboard &clip = gfx::Clipboard();
    clip.Open();
    clip.Clear();
    clip.Close();
    FStyle = std::make_unique<TVDStyle>(nullptr);
    AddStyles();
    FEditor->SetStyle(FStyle.get());
    FScratch->SetStyle(FStyle.get());
    FFull->SetStyle(FStyle.get());
    // A new editor holds an empty paragraph: every input starts from the same document.
    FEditor->Clear();
    FEditor->OnStyleConversion = [](TCustomViziVoduEdit *sender, int32_t styleNo, int32_t userData,
                                    bool, int32_t &newStyleNo) {
        const int32_t count = sender->GetStyle()->GetTextStyles().GetCount();
        newStyleNo = (styleNo + userData) % count;
    };
    FEditor->OnParaStyleConversion = [](TCustomViziVoduEdit *sender, int32_t styleNo,
                                        int32_t userData, bool, int32_t &newStyleNo) {
        const int32_t count = sender->GetStyle()->GetParaStyles().GetCount();
        newStyleNo = (styleNo + userData) % count;
    };
    AddStartingDocument();
    FEditor->Format();
    FEditor->ClearUndo();
    Time += 100000;
    PristineStyles = true;
    PrintJobs = 0;
    LiveSpelling = liveSpelling;
    if (liveSpelling) {
        FEditor->OnSpellingCheck = SpellingCheck();
        // EDITOR_OPS_DAY_PAUSE=1: the thread pauses a day after an edit, so that a hold that
        // waits out the pause instead of the thread's answer hangs the program rather than
        // costing it 50 ms a change, unseen (the thread then checks the document only until
        // the first edit).
        if (DayPause) {
            WordEnumThreadClass = [] {
                return std::make_unique<TVDWordEnumThread>(std::chrono::hours(24));
            };
        }
        FEditor->StartLiveSpelling();
    }
}

TVDSpellingCheckEvent TEditorWorld::SpellingCheck() {
    return
        [this](ui::TComponent *sender, const rtl::UnicodeString &word, int32_t, bool &misspelled) {
            // The hold comes first: the list's lock, taken before it, would order what the
            // thread read before a change made during the hold that adds a word.
            Gate.Pass(*static_cast<TCustomViziVodu *>(sender));
            const std::lock_guard<std::mutex> guard(FWordsLock);
            misspelled = !IsKnownWord(word) && FAddedWords.count(word) == 0;
        };
}

void TEditorWorld::AddKnownWord(const rtl::UnicodeString &word) {
    const std::lock_guard<std::mutex> guard(FWordsLock);
    FAddedWords.insert(word);
}

void TSpellingGate::Arm(int passed) {
    FReached.store(false, std::memory_order_relaxed);
    FPassed.store(passed, std::memory_order_relaxed);
    FOpenedBefore.store(FOpened.load(std::memory_order_relaxed), std::memory_order_relaxed);
    FArmed.store(true, std::memory_order_relaxed);
}

void TSpellingGate::Open() {
    FArmed.store(false, std::memory_order_relaxed);
    FOpened.fetch_add(1, std::memory_order_relaxed);
}

void TSpellingGate::Pass(TCustomViziVodu &viewer) {
    if (!FArmed.load(std::memory_order_relaxed) || ui::TThread::IsMainThread() ||
        FPassed.fetch_sub(1, std::memory_order_relaxed) > 0 ||
        FReached.exchange(true, std::memory_order_relaxed)) {
        return;
    }
    // Openings are counted, so that a hold ends once its gate opens even when the gate is armed
    // again at once.
    const uint32_t before = FOpenedBefore.load(std::memory_order_relaxed);
    const TVDWordEnumThread *thread = viewer.GetWordEnumThread();
    while (thread && FOpened.load(std::memory_order_relaxed) == before &&
           thread->GetStatus() != TVDWordEnumThread::wsStopRequested) {
        std::this_thread::yield();
    }
}

// The document's own painting, as the window's paint runs it, into a bitmap: grabbing the window
// would run the message loop and Qt's painting threads, which the thread sanitizer cannot follow.
// One bitmap serves every paint: a new one each time cost the sanitizer build a mapping.
void TEditorWorld::PaintAndScroll() {
    TViziVoduEdit &e = *FEditor;
    const auto paint = [&e, &bitmap = FScreen] {
        const int32_t w = std::max(1, e.GetClientWidth()), h = std::max(1, e.GetClientHeight());
        bitmap.SetSize(w, h);
        TViziVoduVDData &doc = e.GetVDData();
        doc.PaintTo(bitmap.GetCanvas(), rtl::Rect(0, 0, w, h), false, false, false, false, true, 0,
                    0, 0, doc.DrawItems.Count() - 1, nullptr, nullptr, false);
    };
    ui::TThread::CheckSynchronize();
    const int32_t pos = e.GetVScrollPos();
    paint();
    e.SetVScrollPos(e.GetVScrollMax());
    paint();
    e.SetVScrollPos(pos);
    paint();
}

void TEditorWorld::Finish() {
    TViziVoduEdit &e = *FEditor;
    e.OnKeyDown = nullptr;
    e.OnKeyUp = nullptr;
    e.OnKeyPress = nullptr;
    e.OnMouseUp = nullptr;
    e.OnChange = nullptr;
    e.OnCaretMove = nullptr;
    e.OnSelect = nullptr;
    e.OnChanging = nullptr;
    e.OnDeleting = nullptr;
    e.OnPaste = nullptr;
    e.OnCopy = nullptr;
    e.OnCurTextStyleChanged = nullptr;
    e.OnCurParaStyleChanged = nullptr;
    e.OnItemAction = nullptr;
    e.OnItemResize = nullptr;
    e.OnJump = nullptr;
    e.OnMouseDown = nullptr;
    e.OnMouseMove = nullptr;
    e.OnClick = nullptr;
    e.OnDblClick = nullptr;
    e.OnVDMouseDown = nullptr;
    e.OnVDMouseUp = nullptr;
    e.OnVDMouseMove = nullptr;
    e.OnVDDblClick = nullptr;
    e.OnCheckpointVisible = nullptr;
    e.OnPicturesLeftOut = nullptr;
    e.CPEventKind = cpeNone;
    e.UnRegisterClearHandler(&FForm);
    gfx::SetDrawingDecodesForTesting(0);
    Preview.reset();
    Print.reset();
    Gate.Open();
    e.ClearLiveSpellingResults();
    e.OnSpellingCheck = nullptr;
    ApostropheInWords = true;
    FAddedWords.clear();
    e.SetReadOnly(false);
    e.UseStyleTemplates = false;
    // What the programs set on the editor itself, which its Clear keeps.
    e.SetEnabled(true);
    e.SetModified(false);
    e.SetBackgroundBitmap(nullptr);
    for (TCustomViziVodu *viewer :
         std::initializer_list<TCustomViziVodu *>{FEditor, FScratch, FFull}) {
        viewer->SetDocParameters(nullptr);
    }
    for (int32_t p = 0; p < int32_t(std::size(FFirstProperties)); ++p) {
        e.SetIntProperty(TVDIntProperty(p), FFirstProperties[size_t(p)]);
    }
    e.Clear();
    e.ClearUndo();
    e.SetUndoLimit(-1);
    Settle();
    FScratch->Clear();
    e.SetStyle(&FIdle);
    FScratch->SetStyle(&FIdle);
    FFull->Clear();
    FFull->SetStyle(&FIdle);
    FLaidOutKey.clear();
    FStyle.reset();
}

const std::string &TEditorWorld::StartingBytes() {
    if (FStartingBytes.empty()) {
        FStartingBytes = NativeBytes();
    }
    return FStartingBytes;
}

std::string TEditorWorld::BytesAfterSteps(const std::string &program) {
    auto kept = FBytesAfterSteps.find(program);
    if (kept != FBytesAfterSteps.end()) {
        return kept->second;
    }
    if (FBytesAfterSteps.size() >= 64) {
        FBytesAfterSteps.clear();
    }
    return FBytesAfterSteps[program] = NativeBytes();
}

uint64_t NewestSerial(TEditorWorld &world) {
    uint64_t newest = 0;
    for (TCustomViziVoduEdit *e : world.Chain()) {
        newest = std::max(newest, e->GetEditVDData().UndoList->LastSerial());
    }
    return newest;
}

std::vector<TCustomViziVoduEdit *> TEditorWorld::Chain() {
    std::vector<TCustomViziVoduEdit *> chain{FEditor};
    while (auto *next = dynamic_cast<TCustomViziVoduEdit *>(chain.back()->InplaceEditor())) {
        chain.push_back(next);
    }
    return chain;
}

TCustomViziVoduEdit &TEditorWorld::Innermost() {
    return *Chain().back();
}

void CollectTables(TCustomVDData &doc, bool deep, std::vector<TVDTableItemInfo *> &tables) {
    const size_t first = tables.size();
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        // A table left without rows or columns has no cell to name.
        auto *t = dynamic_cast<TVDTableItemInfo *>(doc.GetItem(i));
        if (t && t->GetRowCount() > 0 && t->GetColCount() > 0) {
            tables.push_back(t);
        }
    }
    const size_t last = tables.size();
    for (size_t k = first; deep && k < last; ++k) {
        TVDTableItemInfo &t = *tables[k];
        for (int32_t r = 0; r < t.GetRowCount(); ++r) {
            for (int32_t c = 0; c < t.GetColCount(); ++c) {
                if (TVDTableCellData *cell = t.GetCells(r, c)) {
                    CollectTables(*cell, true, tables);
                }
            }
        }
    }
}

std::vector<TVDTableItemInfo *> TEditorWorld::Tables(bool deep) {
    std::vector<TVDTableItemInfo *> tables;
    for (TCustomViziVoduEdit *e : Chain()) {
        CollectTables(e->GetVDData(), deep, tables);
    }
    // An open cell's table is in its editor's document and in the cell around it.
    std::vector<TVDTableItemInfo *> once;
    for (TVDTableItemInfo *t : tables) {
        if (std::find(once.begin(), once.end(), t) == once.end()) {
            once.push_back(t);
        }
    }
    return once;
}

TCustomViziVoduEdit &TEditorWorld::EditorAt(rtl::TPoint p) {
    const std::vector<TCustomViziVoduEdit *> chain = Chain();
    TCustomViziVoduEdit *target = chain.front();
    for (TCustomViziVoduEdit *e : chain) {
        const rtl::TPoint o = Origin(*e);
        if (p.X >= o.X && p.Y >= o.Y && p.X < o.X + e->GetWidth() && p.Y < o.Y + e->GetHeight()) {
            target = e;
        }
    }
    return *target;
}

bool TEditorWorld::Holds(TCustomViziVoduEdit &editor) {
    const std::vector<TCustomViziVoduEdit *> chain = Chain();
    return std::find(chain.begin(), chain.end(), &editor) != chain.end();
}

TCustomViziVoduEdit *TEditorWorld::EditorOf(TVDTableItemInfo &table) {
    for (TCustomViziVoduEdit *e : Chain()) {
        if (e->GetVDData().GetItemNo(&table) >= 0) {
            return e;
        }
    }
    return nullptr;
}

rtl::TPoint TEditorWorld::Origin(TCustomViziVoduEdit &editor) {
    rtl::TPoint p{0, 0};
    for (ui::TControl *c = &editor; c && c != FEditor; c = c->GetParent()) {
        p.X += c->GetLeft();
        p.Y += c->GetTop();
    }
    return p;
}

std::string TEditorWorld::NativeBytes() {
    rtl::TMemoryStream stream;
    if (!FEditor->SaveVDFToStream(stream, false)) {
        Fail("the native save of the document failed");
    }
    return BytesOf(stream);
}

std::string TEditorWorld::CheckNativeRoundTrip(const std::string &what) {
    std::string first = NativeBytes();
    // Most operations leave the document as it was (caret moves, selections, printing): bytes
    // already read back need not be read again.
    if (first == FLastReadBack || (PristineStyles && FPristineReadBack.count(first))) {
        return first;
    }
    rtl::TMemoryStream in;
    in.WriteBuffer(first.data(), static_cast<int32_t>(first.size()));
    in.SetPosition(0);
    FScratch->Clear();
    // The viewer keeps its document parameters over a clearing: those the bytes hold only.
    FScratch->SetDocParameters(nullptr);
    if (!FScratch->LoadVDFFromStream(in)) {
        Fail(what + ": the document's native bytes do not read back");
    }
    rtl::TMemoryStream out;
    if (!FScratch->SaveVDFToStream(out, false)) {
        Fail(what + ": the native bytes read back do not save");
    }
    if (BytesOf(out) != first) {
        Fail(what + ": the native bytes read back save differently (" +
             std::to_string(first.size()) + " bytes, then " + std::to_string(out.GetSize()) + ")");
    }
    FScratch->Clear();
    FLastReadBack = first;
    if (PristineStyles) {
        if (FPristineReadBack.size() >= 4096) {
            FPristineReadBack.clear();
        }
        FPristineReadBack.insert(first);
    }
    return first;
}

namespace {

// An exception that leaves an event handler reaches the application, which would show it in a
// message box: a finding. Message boxes the library shows are answered as a user would.
void AnswerForTheUser() {
    ui::Application->OnException = [](ui::TComponent *, const std::exception &e) {
        // Raised inside the library's message handling: nothing may unwind through it.
        ThrowFailures(false);
        Fail(std::string("an exception reached the application: ") + e.what());
    };
    ui::TDialogHandler answers;
    answers.MessageBox = [](const rtl::UnicodeString &, const rtl::UnicodeString &, uint32_t) {
        return int32_t(ui::IDOK);
    };
    answers.ShowModal = [](ui::TForm &) { return int32_t(ui::mrCancel); };
    answers.PopupMenu = [](ui::TPopupMenu &, gfx::TPoint) -> ui::TMenuItem * { return nullptr; };
    ui::SetDialogHandler(std::move(answers));
}

// A drag that the editor starts (text or a picture pressed inside the selection and moved)
// drops where the mouse last went, on the editor there, as the user's release ends the drag.
void DropWhereTheMouseWent(TEditorWorld &world) {
    ui::SetDragLoopForTesting([&world](ui::TControl &, ui::TDataObject &data, uint32_t ok) {
        TCustomViziVoduEdit &target = world.EditorAt(world.MousePoint);
        const rtl::TPoint o = world.Origin(target);
        const gfx::TPoint at{world.MousePoint.X - o.X, world.MousePoint.Y - o.Y};
        return ui::DragOverControlForTesting(target, data, at, {}, ok, true);
    });
}

} // namespace

TEditorWorld &TheEditorWorld() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    vizivodu::InitializeLibrary();
    LimitDecodedSizes();
    static const bool answering = (AnswerForTheUser(), true);
    (void)answering;
    // Printing goes to the PDF printer, whatever queues the machine has.
    static const bool printing = (vizivodu::test::ChoosePdfPrinter(), true);
    (void)printing;
    static auto *const world = new TEditorWorld;
    static const bool dropping = (DropWhereTheMouseWent(*world), true);
    (void)dropping;
    return *world;
}

} // namespace wbfuzz
