// The style sheet: construction, collections, main sheet, graphic interface, default styles,
// hover queries, tab stops, the invalid picture, the screen cursors the sheet sets and the
// notice of a destroyed image list.
#include "vizivodu/styles/VDStyle.h"

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/Cursors.h"
#include "vizivodu/base/VDFuncs_Cursors.h"
#include "vizivodu/base/VDUniscribe.h"
#include "vizivodu/base/VDUniscribeGrIn.h"
#include "vizivodu/base/VDWinGrIn.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vizivodu {

namespace {

// The screen cursors the documents use: the pointing hand over hypertext (101) is the system's
// own, the program's resource only where the system has none; the arrow that selects lines
// (106) and the I-beam laid on its side (107) come from the program's cursor resources. A
// missing resource leaves its number as it was.
void SetStyleCursors() {
    static const TVDResourceCursors jump{{101, u"VD_JUMP_CURSOR"}};
    static const TVDResourceCursors others{{106, u"VD_FLIPARROW_CURSOR"},
                                           {107, u"VD_LAYINGIBEAM_CURSOR"}};
    // The program's own hand is loaded only when the system cursor could not be set, while the
    // other two cursors are loaded in either case.
    if (!ui::Screen->SetSystemCursor(101, ui::crHandPoint)) {
        jump.Set();
    }
    others.Set();
}

} // namespace

TVDStyle::TVDStyle(ui::TComponent *owner) : ui::TComponent(owner) {
    SetStyleCursors();
    CreateGraphicInterface();
    // The collections must exist before the two Reset calls below fill them. While this
    // constructor runs, virtual calls reach TVDStyle's own versions, so item factories overridden
    // in a derived class are not used here.
    FTextStyles = std::make_unique<TFontInfos>(GetTextStyleClass(), this);
    FParaStyles = std::make_unique<TParaInfos>(GetParaStyleClass(), this);
    FListStyles = std::make_unique<TVDListInfos>(GetListStyleClass(), this);
    FStyleTemplates = std::make_unique<TVDStyleTemplateCollection>(this);
    ResetParaStyles();
    ResetTextStyles();
}

TVDStyle::~TVDStyle() {
    // The users' pointers are cleared directly rather than through ReleaseMainVDStyle, which would
    // erase entries from the very list this loop is walking.
    for (TVDStyle *user : FMainUsers) {
        user->FMainVDStyle = nullptr;
    }
    // Takes this sheet out of its main sheet's user list, which would otherwise keep a pointer to
    // a destroyed sheet.
    ReleaseMainVDStyle();
    FTextStyles.reset();
    FParaStyles.reset();
    FListStyles.reset();
    FInvalidPicture.reset();
    FStyleTemplates.reset();
    FGraphicInterface.reset();
}

// ---- Collections --------------------------------------------------------------------------

TVDCollection::TItemFactory TVDStyle::GetTextStyleClass() const {
    // The factory captures nothing, so it stays usable after the sheet is gone. The collection
    // that the new item belongs to is handed in at each call.
    return [](TVDCollection *c) { return std::make_unique<TFontInfo>(c); };
}

TVDCollection::TItemFactory TVDStyle::GetParaStyleClass() const {
    return [](TVDCollection *c) { return std::make_unique<TParaInfo>(c); };
}

TVDCollection::TItemFactory TVDStyle::GetListStyleClass() const {
    return [](TVDCollection *c) { return std::make_unique<TVDListInfo>(c); };
}

void TVDStyle::SetTextStyles(const TFontInfos &value) {
    // Passing the sheet's own collection does nothing. Otherwise the contents are assigned and the
    // collection object itself stays, so references from GetTextStyles remain valid.
    if (&value != FTextStyles.get()) {
        FTextStyles->Assign(value);
    }
}

void TVDStyle::SetParaStyles(const TParaInfos &value) {
    if (&value != FParaStyles.get()) {
        FParaStyles->Assign(value);
    }
}

void TVDStyle::SetListStyles(const TVDListInfos &value) {
    if (&value != FListStyles.get()) {
        FListStyles->Assign(value);
    }
}

TVDStyleTemplateCollection &TVDStyle::GetStyleTemplates() const {
    const TVDStyle *sheet = this;
    // With sheet A using B and B using C, A answers with C's templates. The walk ends because
    // SetMainVDStyle refuses circles.
    while (sheet->FMainVDStyle) {
        sheet = sheet->FMainVDStyle;
    }
    return *sheet->FStyleTemplates;
}

void TVDStyle::SetStyleTemplates(const TVDStyleTemplateCollection &value) {
    // The comparison is with the templates in effect, so handing back the main sheet's collection
    // does nothing, where any other collection raises the error below.
    if (&value == &GetStyleTemplates()) {
        return;
    }
    if (FMainVDStyle) {
        throw EViziVoduError(
            "Cannot assign StyleTemplate property because MainVDStyle is assigned");
    }
    FStyleTemplates->Assign(value);
}

// ---- Main sheet and loading ---------------------------------------------------------------

void TVDStyle::SetMainVDStyle(TVDStyle *value) {
    if (value == this) {
        value = nullptr;
    }
    if (value == FMainVDStyle) {
        return;
    }
    // The chain of main sheets is kept free of circles, so this walk ends.
    for (const TVDStyle *sheet = value; sheet; sheet = sheet->FMainVDStyle) {
        // If B already has A as its main sheet, giving B to A walks from B to A, meets this sheet
        // and throws. Nothing has been changed by then.
        if (sheet == this) {
            throw EViziVoduError("Circular references in MainVDStyle are not allowed");
        }
    }
    // The old link is undone first, so a sheet stands in the user list of one main sheet at most.
    // FMainVDStyle and the main sheet's FMainUsers must change together, since the destructor
    // relies on that list to clear pointers.
    ReleaseMainVDStyle();
    FMainVDStyle = value;
    if (value) {
        value->FMainUsers.push_back(this);
    }
}

void TVDStyle::ReleaseMainVDStyle() {
    if (FMainVDStyle) {
        auto &users = FMainVDStyle->FMainUsers;
        users.erase(std::remove(users.begin(), users.end(), this), users.end());
        FMainVDStyle = nullptr;
    }
}

void TVDStyle::Notification(rtl::TComponent *component, rtl::TOperation operation) {
    ui::TComponent::Notification(component, operation);
    // The list styles are null before the constructor makes them and after the destructor frees
    // them, so a notice that comes then goes no further than the base class.
    if (operation == rtl::opRemove && FListStyles) {
        FListStyles->RemoveImageListReferences(component);
    }
}

void TVDStyle::Loaded() {
    TComponent::Loaded();
    // The flag is cleared before the references are updated, so IsLoading already answers false
    // while the templates are being linked.
    FLoading = false;
    GetStyleTemplates().UpdateReferences();
}

// ---- Graphic interface --------------------------------------------------------------------

void TVDStyle::CreateGraphicInterface() {
    // An existing interface is kept, which is why SetTextEngine has to drop the old one before
    // calling this.
    if (FGraphicInterface) {
        return;
    }
    // When the complex-script engine is not available the other one is made, but FTextEngine is
    // left alone and GetTextEngine still reports the requested engine.
    if (FTextEngine == vdteUniscribe && IsUniscribeAvailable()) {
        FGraphicInterface = std::make_unique<TVDUniscribeGraphicInterface>();
    } else {
        FGraphicInterface = std::make_unique<TVDWinGraphicInterface>();
    }
}

void TVDStyle::SetTextEngine(TVDTextEngine value) {
    if (value == FTextEngine) {
        return;
    }
    FTextEngine = value;
    // References obtained earlier from GetGraphicInterface are invalid from here on and must be
    // fetched again.
    FGraphicInterface.reset();
    CreateGraphicInterface();
}

// ---- Styles -------------------------------------------------------------------------------

int32_t TVDStyle::AddTextStyle() {
    FTextStyles->Add();
    // The new style is the last one, so on a sheet with the six default styles this returns 6.
    return FTextStyles->GetCount() - 1;
}

void TVDStyle::DeleteTextStyle(int32_t index) {
    // Style numbers held by documents are not adjusted here; a caller that deletes a style in use
    // has to renumber them.
    FTextStyles->Delete(index);
}

void TVDStyle::ResetTextStyles() {
    FTextStyles->Clear();
    struct TDefault {
        const char16_t *Name;
        gfx::TFontStyles Style;
        TColor Color;
        bool Jump;
    };
    // The order of this table gives the style numbers: "Normal text" becomes 0, "Heading" 1 and
    // "Jump 1" 4.
    static const TDefault Defaults[] = {
        {u"Normal text", {}, gfx::clWindowText, false},
        {u"Heading", {gfx::fsBold}, 0xFF0000, false},
        {u"Subheading", {gfx::fsBold}, 0x800000, false},
        {u"Keywords", {gfx::fsItalic}, 0x000080, false},
        {u"Jump 1", {gfx::fsUnderline}, 0x008000, true},
        {u"Jump 2", {gfx::fsUnderline}, 0x008000, true},
    };
    for (const TDefault &d : Defaults) {
        TFontInfo &style = FTextStyles->Add();
        style.SetStyleName(d.Name);
        style.SetStyle(d.Style);
        style.SetColor(d.Color);
        if (d.Jump) {
            style.SetJump(true);
            // The sheet's jump cursor is copied into the style at this moment; a later
            // SetJumpCursor on the sheet does not reach styles already made.
            style.SetJumpCursor(FJumpCursor);
        }
    }
}

void TVDStyle::ResetParaStyles() {
    FParaStyles->Clear();
    // Style 0 is left with the defaults of a new item; the one added next is number 1.
    FParaStyles->Add();
    TParaInfo &centered = FParaStyles->Add();
    centered.SetStyleName(u"Centered");
    centered.SetAlignment(vdaCenter);
}

void TVDStyle::UpdateModifiedProperties() {
    const TVDStyleTemplateCollection &templates = GetStyleTemplates();
    for (Integer i = 0; i < FParaStyles->GetCount(); ++i) {
        TParaInfo &style = FParaStyles->GetItem(i);
        TVDStyleTemplate::UpdateModifiedParaStyleProperties(
            templates.FindItemById(style.GetStyleTemplateId()), style);
    }
    for (Integer i = 0; i < FTextStyles->GetCount(); ++i) {
        TFontInfo &style = FTextStyles->GetItem(i);
        // A text style is compared with two templates, its own and that of the paragraph style it
        // names, where a paragraph style needs only one.
        TVDStyleTemplate::UpdateModifiedTextStyleProperties(
            templates.FindItemById(style.GetStyleTemplateId()), style,
            templates.FindItemById(style.GetParaStyleTemplateId()));
    }
}

int32_t TVDStyle::FindTextStyle(const TFontInfo &textStyle) {
    // The search starts at style 0 and compares the full set of properties. Since a miss appends a
    // style, even a lookup can make the collection grow.
    return FTextStyles->FindSuchStyleEx(0, textStyle, AllTextStyleProperties);
}

int32_t TVDStyle::FindParaStyle(const TParaInfo &paraStyle) {
    return FParaStyles->FindSuchStyleEx(0, paraStyle, AllParaStyleProperties);
}

TColor TVDStyle::GetHoverColor(int32_t styleNo) const {
    const TColor color = FTextStyles->GetItem(styleNo).GetHoverColor();
    // The result can still be clNone, when neither the style nor the sheet sets a hover colour, so
    // callers have to test for it.
    return color != gfx::clNone ? color : FHoverColor;
}

bool TVDStyle::StyleHoverSensitive(int32_t styleNo) {
    const TFontInfo &style = FTextStyles->GetItem(styleNo);
    // Because GetHoverColor falls back to the sheet, a hover colour set on the sheet makes each
    // style sensitive. The hover background counts only when it differs from the normal
    // background.
    bool sensitive = GetHoverColor(styleNo) != gfx::clNone ||
                     style.GetHoverBackColor() != style.GetBackColor() ||
                     style.GetHoverUnderlineColor() != gfx::clNone ||
                     !style.GetHoverEffects().Empty();
    // The handler receives the computed answer and may turn it either way.
    if (OnStyleHoverSensitive) {
        OnStyleHoverSensitive(*this, styleNo, sensitive);
    }
    return sensitive;
}

// ---- Tab stops ----------------------------------------------------------------------------

TVDNextTab TVDStyle::GetNextTab(int32_t paraNo, int32_t x, PVDScreenAndDevice sad,
                                TVDBiDiMode defBiDiMode, int32_t leftIndent,
                                int32_t rightIndent) const {
    const TParaInfo &para = FParaStyles->GetItem(paraNo);
    // A direction given by the caller wins over the paragraph's own.
    const TVDBiDiMode bidi = defBiDiMode != vdbdUnspecified ? defBiDiMode : para.GetBiDiMode();
    const bool rightToLeft = bidi == vdbdRightToLeft;
    const int32_t margin = sad ? sad->LeftMargin : 0;
    // Stops are compared without the left margin, which is added back to each position returned.
    x -= margin;
    int32_t indentStop = leftIndent;
    if (rightToLeft) {
        indentStop = rightIndent;
        // Right-to-left text is measured from the other side, and finish undoes the shift. With
        // indents 10 left and 30 right, no margin and no tabs, x = 50 becomes 70; a default width
        // of 48 gives 96, returned as 10 + 96 - 30 = 76.
        x += rightIndent - leftIndent;
    }
    auto finish = [&](TVDNextTab tab) {
        if (rightToLeft) {
            tab.Position = leftIndent + tab.Position - rightIndent;
        }
        return tab;
    };
    const TVDNextTab atIndent{indentStop + margin, {}, vdtaLeft};
    const TVDTabInfos &tabs = para.GetTabs();
    int32_t lastStop = 0;
    // The first stop beyond x is taken, so this relies on the tabs being in ascending order of
    // position.
    for (Integer i = 0; i < tabs.GetCount(); ++i) {
        const TVDTabInfo &tab = tabs.GetItem(i);
        lastStop = GetAsDevicePixelsX(tab.GetPosition(), sad);
        // The indent acts as one more stop among the tabs. With an indent of 40 and tabs at 20 and
        // 100, x = 5 goes to 20, x = 25 to 40 and x = 50 to 100. A tab exactly at the indent wins,
        // and brings its leader and alignment.
        if (x < indentStop && indentStop < lastStop) {
            return finish(atIndent);
        }
        if (x < lastStop) {
            return finish({lastStop + margin, tab.GetLeader(), tab.GetAlign()});
        }
    }
    // No tab lies beyond x here, but the indent still may. The count is tested separately because
    // lastStop stays 0 without tabs, and a negative indent would fail the comparison with it.
    if (x < indentStop && (tabs.GetCount() == 0 || lastStop < indentStop)) {
        return finish(atIndent);
    }
    // At least 1, since a default tab width of 0 would otherwise divide by zero below.
    const int32_t w = std::max(1, GetAsDevicePixelsX(FDefTabWidth, sad));
    // Rounds up to the next multiple of w, strictly beyond x: with w = 48, x = 50 gives 96, and x
    // = 48, already on a stop, also gives 96.
    return finish({w * ((x + w) / w) + margin, {}, vdtaLeft});
}

// ---- Invalid picture ----------------------------------------------------------------------

namespace {

// The picture shown for one that cannot be: the program's bitmap resource "VD_BAD_PICTURE" (a
// white square with a red frame and a red cross). A program built without it (the fuzz targets,
// the tools) gets a plainer stand-in drawn here, the frame without the cross, so that no reader
// of a damaged file fails for want of it.
void LoadInvalidPicture(gfx::TBitmap &bitmap) {
    if (gfx::FindResource(gfx::HInstance, u"VD_BAD_PICTURE", gfx::TResName(uint16_t(2)))) {
        gfx::LoadBitmapResource(bitmap, gfx::HInstance, u"VD_BAD_PICTURE");
        return;
    }
    constexpr int32_t Size = 16;
    // The size is set first, because the rows written below exist only after it.
    bitmap.SetSize(Size, Size);
    for (int32_t y = 0; y < Size; ++y) {
        uint32_t *row = bitmap.ScanLine(y);
        for (int32_t x = 0; x < Size; ++x) {
            const bool frame = x == 0 || y == 0 || x == Size - 1 || y == Size - 1;
            row[x] = frame ? 0xFFFF0000u : 0xFFFFFFFFu;
        }
    }
}

} // namespace

gfx::TPicture &TVDStyle::GetInvalidPicture() {
    if (!FInvalidPicture) {
        // The bitmap is loaded before the member is created, so if loading throws, the member
        // stays null and the next call tries again.
        gfx::TBitmap bitmap;
        LoadInvalidPicture(bitmap);
        FInvalidPicture = std::make_unique<gfx::TPicture>();
        FInvalidPicture->SetGraphic(&bitmap);
    }
    return *FInvalidPicture;
}

void TVDStyle::SetInvalidPicture(const gfx::TPicture *value) {
    if (!value) {
        // Frees the picture, so references returned earlier by GetInvalidPicture must not be used
        // after this.
        FInvalidPicture.reset();
        return;
    }
    // The value may be the very picture GetInvalidPicture returned, and then there is nothing to
    // copy. An existing picture object is reused, so references to it stay valid and show the new
    // content.
    if (value != FInvalidPicture.get()) {
        if (!FInvalidPicture) {
            FInvalidPicture = std::make_unique<gfx::TPicture>();
        }
        FInvalidPicture->Assign(*value);
    }
}

} // namespace vizivodu
