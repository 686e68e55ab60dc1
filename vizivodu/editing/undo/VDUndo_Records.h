// The undo record family: what each record keeps to reverse one primitive change, how it
// reverses it (through the opposite primitive) and how it answers the group worker.
#pragma once

#include "vizivodu/base/VDStyle_Types.h"
#include "vizivodu/editing/undo/VDUndo.h"

#include <memory>
#include <utility>
#include <vector>

namespace gfx {
class TGraphic;
} // namespace gfx

namespace vizivodu {

class TCustomVDData;
class TCustomVDItemInfo;
class TFontInfos;
class TParaInfos;
class TVDCPInfo;
class TVDIntegerList;
class TVDMemoryStream;
class TVDPublishedProps;
class TVDStyleTemplateCollection;

// The editor control's properties set by number (declared with the viewer).
enum TVDIntProperty : uint8_t;
enum TVDStrProperty : uint8_t;
enum TVDFloatProperty : uint8_t;

// ---- Base classes ----

class TVDUndoItemNoInfo : public TVDUndoInfo {
public:
    int32_t ItemNo = 0;
    int32_t LastAffectedItemNo = -1;
    bool SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) override;
};

class TVDUndoRawStringInfo : public TVDUndoItemNoInfo {
public:
    TVDRawByteString s;
};

class TVDUndoSubStringInfo : public TVDUndoRawStringInfo {
public:
    int32_t Index = 0;
};

// Owns a deleted or replaced item until its Undo gives it back to the document.
class TVDUndoItemInfo : public TVDUndoRawStringInfo {
public:
    ~TVDUndoItemInfo() override;
    std::unique_ptr<TCustomVDItemInfo> Item;
};

// Owns item objects (with their text) until its Undo gives them back.
class TVDUndoItemListInfo : public TVDUndoInfo {
public:
    ~TVDUndoItemListInfo() override;
    std::vector<std::unique_ptr<TCustomVDItemInfo>> List;
};

class TVDUndoItemRangeInfo : public TVDUndoItemListInfo {
public:
    int32_t StartItemNo = 0;
    int32_t LastAffectedItemNo = -1;
    bool SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) override;
};

class TVDUndoListInfo : public TVDUndoInfo {
public:
    std::vector<int32_t> List;
};

template <class T> std::unique_ptr<TVDUndoModifyItemProps> NewUndoProps() {
    return std::make_unique<T>();
}

// The group worker asks only the outermost pair about the item's width.
class TVDUndoModifyItemProps : public TVDUndoItemNoInfo {
public:
    int32_t OldW = 0;
    bool AffectWidth = false;
    bool AffectSize = false;
    // The object whose property changed; nullptr: the item itself.
    TVDPublishedProps *SubObject = nullptr;
    bool RequiresFormat() override { return AffectSize; }
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;
    // The class of the record that reverses this one: its own.
    virtual TVDUndoPropsClass GetOppositeClass() const {
        return &NewUndoProps<TVDUndoModifyItemProps>;
    }
    // Passes fields of a derived record on to the opposite record undoing made.
    virtual void SetOppositeUndoInfoProps(TVDUndoModifyItemProps &) {}
};

class TVDUndoModifyItemTerminator : public TVDUndoModifyItemProps {
public:
    TVDUndoModifyItemTerminator() {
        AffectWidth = AffectSize = true;
        Action = vduModifyItem;
    }
    bool Opening = false;
    void Undo(TVDEditVDData &vdData) override;
    TVDUndoModifyItemTerminator *AsTerminator() override { return this; }
};

// A published property set by name; Value is the old value.
class TVDUndoModifyItemIntProperty : public TVDUndoModifyItemProps {
public:
    rtl::UnicodeString PropertyName;
    int32_t Value = 0;
    TVDUndoPropsClass GetOppositeClass() const override {
        return &NewUndoProps<TVDUndoModifyItemIntProperty>;
    }
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoModifyItemStrProperty : public TVDUndoModifyItemProps {
public:
    rtl::UnicodeString PropertyName;
    rtl::UnicodeString Value;
    TVDUndoPropsClass GetOppositeClass() const override {
        return &NewUndoProps<TVDUndoModifyItemStrProperty>;
    }
    void Undo(TVDEditVDData &vdData) override;
};

// Names of published ordinal properties with their old values, in the order they changed.
using TVDIntPropertyList = std::vector<std::pair<rtl::UnicodeString, int32_t>>;

class TVDUndoModifyItemIntProperties : public TVDUndoModifyItemProps {
public:
    TVDIntPropertyList PropList;
    TVDUndoPropsClass GetOppositeClass() const override {
        return &NewUndoProps<TVDUndoModifyItemIntProperties>;
    }
    void Undo(TVDEditVDData &vdData) override;
};

// Holds a nested undo list (a table cell's changes); one nested group per Undo.
class TVDCompositeUndo : public TVDUndoInfo {
public:
    TVDCompositeUndo();
    ~TVDCompositeUndo() override;
    int32_t ItemNo = 0;
    bool IsRedo = false;
    std::unique_ptr<TVDUndoList> UndoList;
    bool RequiresFormat() override { return false; }
    bool SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) override;
    void Undo(TVDEditVDData &vdData) override;
};

// ---- One item and its text ----

// Whether the deletion needs a full reformat is asked before it: the item's section was as wide as
// the document or wider. Next to hidden text it moves a hidden run's start, and the sections
// after it whose paragraph the run gives are measured before and after.
class TVDUndoInsertItemInfo : public TVDUndoItemNoInfo {
public:
    void Undo(TVDEditVDData &vdData) override;
    int32_t ItemsAdded() override { return -1; }
    TVDUndoEffect Effect() const override { return {TVDUndoEffect::ItemRemoved, ItemNo}; }
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;

private:
    int32_t FRunsWidth = -1; // not measured
};

// A full reformat when the items were as wide as the document or wider, or when the sections
// around them change their width: a paragraph start or a hidden run among them gives the lines
// after them their paragraph.
class TVDUndoInsertItemsInfo : public TVDUndoItemNoInfo {
public:
    bool FR = false;
    int32_t Count = 0;
    void Undo(TVDEditVDData &vdData) override;
    int32_t ItemsAdded() override { return -Count; }
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;

private:
    int32_t FRunsWidth = -1; // not measured
};

class TVDUndoDeleteItemInfo : public TVDUndoItemInfo {
public:
    bool FR = false;
    // Without an item, a deletion that never happened: the handler told of the item's move
    // let the cell go, and the item with it, before the item left.
    void Undo(TVDEditVDData &vdData) override;
    int32_t ItemsAdded() override { return Item ? 1 : 0; }
    TVDUndoEffect Effect() const override { return {TVDUndoEffect::ItemAdded, ItemNo}; }
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;

private:
    int32_t FRunsWidth = -1; // not measured
};

class TVDUndoDeleteItemsInfo : public TVDUndoItemRangeInfo {
public:
    int32_t EndItemNo = 0;
    bool FR = false;
    void Undo(TVDEditVDData &vdData) override;
    int32_t ItemsAdded() override { return static_cast<int32_t>(List.size()); }
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;

private:
    int32_t FInserted = 0;
    int32_t FRunsWidth = -1; // not measured
};

// The width of an item's section before a record is undone, taken when the undo run asks: it
// asks before and after each record only while a full reformat is undecided. Below >= 0: the
// section was known to be narrower than Below (the document's width then), and not measured.
struct TVDUndoOldWidth {
    int32_t Width = 0;
    int32_t Below = -1;
};

// Records that keep the item's section width before undoing and compare it after.
class TVDUndoWidthInfo {
public:
    static TVDUndoOldWidth MinWidthOf(int32_t itemNo, TVDEditVDData &vdData);
    static bool WidthChangeNeedsFullReformat(int32_t itemNo, const TVDUndoOldWidth &old,
                                             TVDEditVDData &vdData);
    // The section of itemNo is at least limit wide.
    static bool SectionReaches(int32_t itemNo, int32_t limit, TVDEditVDData &vdData);
    // The width of itemNo's section and of those after it whose paragraph it may give.
    static int32_t SectionsWidthFrom(int32_t itemNo, TVDEditVDData &vdData);
    // Items first .. last removed, or added at first, move the start of a hidden run: one of
    // them is hidden (itemHidden, of items not in the document) or an item beside them is.
    static bool MovesAHiddenRun(int32_t first, int32_t last, bool itemHidden,
                                TVDEditVDData &vdData);
    // The width of the sections from the item before first to last's and of those after them
    // whose paragraph they may give.
    static int32_t SectionsWidthAt(int32_t first, int32_t last, TVDEditVDData &vdData);
    static int32_t SectionsWidthAt(int32_t itemNo, TVDEditVDData &vdData) {
        return SectionsWidthAt(itemNo, itemNo, vdData);
    }
};

template <class TRecord> class TVDUndoWidthRecord : public TRecord, public TVDUndoWidthInfo {
public:
    TVDUndoOldWidth OldWidth;
    bool RequiresFullReformat1(TVDEditVDData &vdData) override {
        OldWidth = MinWidthOf(this->ItemNo, vdData);
        return false;
    }
    bool RequiresFullReformat2(TVDEditVDData &vdData) override {
        return WidthChangeNeedsFullReformat(this->ItemNo, OldWidth, vdData);
    }
};

// Records whose undoing changes their item's text and nothing else.
template <class TRecord> class TVDUndoTextRecord : public TVDUndoWidthRecord<TRecord> {
public:
    TVDUndoEffect Effect() const override { return {TVDUndoEffect::TextChanged, this->ItemNo}; }
};

class TVDUndoInsertSubstringInfo : public TVDUndoTextRecord<TVDUndoItemNoInfo> {
public:
    int32_t Index = 0;
    int32_t Length = 0;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoDeleteSubstringInfo : public TVDUndoTextRecord<TVDUndoSubStringInfo> {
public:
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoChangeTextInfo : public TVDUndoTextRecord<TVDUndoRawStringInfo> {
public:
    void Undo(TVDEditVDData &vdData) override;
};

// Typed characters from Index; each Undo removes the last one into the redo list.
class TVDUndoTypingInfo : public TVDUndoInsertSubstringInfo {
public:
    bool Unicode = false;
    void Undo(TVDEditVDData &vdData) override;
};

// Un-typed characters, the first typed last; each Undo puts one back.
class TVDRedoTypingInfo : public TVDUndoTextRecord<TVDUndoSubStringInfo> {
public:
    bool Unicode = false;
    void Undo(TVDEditVDData &vdData) override;
};

// A hidden run before a section gives the section its paragraph, and lines after a line break
// take their first line's: hiding or showing the item changes the runs, so the sections after its
// own whose paragraph it may give are measured with it.
class TVDUndoStyleNoInfo : public TVDUndoWidthRecord<TVDUndoItemNoInfo> {
public:
    int32_t WasStyleNo = 0;
    void Undo(TVDEditVDData &vdData) override;
    bool RequiresFullReformat1(TVDEditVDData &vdData) override {
        OldWidth = {.Width = SectionsWidthFrom(ItemNo, vdData), .Below = -1};
        return false;
    }
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;
};

class TVDUndoAssociatedTextStyleNoInfo : public TVDUndoStyleNoInfo {
public:
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoExtraIntProperty : public TVDUndoWidthRecord<TVDUndoItemNoInfo> {
public:
    int32_t OldValue = 0;
    int32_t Prop = 0;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoExtraStrProperty : public TVDUndoWidthRecord<TVDUndoItemNoInfo> {
public:
    rtl::UnicodeString OldValue;
    int32_t Prop = 0;
    // What the property asks of the layout (a sequence's name or format, a note's own mark
    // change numbers and their widths; a picture's file name nothing).
    TVDReformatType Reformat = vdrfNone;
    void Undo(TVDEditVDData &vdData) override;
    bool RequiresFormat() override { return Reformat == vdrfNormal || Reformat == vdrfFull; }
    bool RequiresFullReformat1(TVDEditVDData &vdData) override {
        return TVDUndoWidthRecord::RequiresFullReformat1(vdData) || Reformat == vdrfFull;
    }
};

class TVDUndoChangeVAlignInfo : public TVDUndoItemNoInfo {
public:
    TVDVAlign VAlign = vdvaBaseline;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoTagInfo : public TVDUndoItemNoInfo {
public:
    TVDTag WasTag;
    bool TagsArePChars = false;
    void Undo(TVDEditVDData &vdData) override;
    bool RequiresFormat() override { return false; }
};

// ---- Items replaced and controls resized ----

// The item object that another took the place of, with its text.
class TVDUndoModifyItemInfo : public TVDUndoItemInfo {
public:
    void Undo(TVDEditVDData &vdData) override;
    // The document's width may change by the two objects' own minimum widths.
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
};

// The item object replaced by one of another class (a picture made a hot picture); the text
// stayed.
class TVDUndoReplaceItemInfo : public TVDUndoItemInfo {
public:
    // Without an item, a replacement that never happened: the handler told of the old object's
    // move or the new one's insertion let the cell go, and the old object with it, before the
    // old one left.
    void Undo(TVDEditVDData &vdData) override;
    bool RequiresFormat() override { return false; }
};

// The control's size before a resize.
class TVDUndoResizeInfo : public TVDUndoWidthRecord<TVDUndoItemNoInfo> {
public:
    int32_t Width = 0;
    int32_t Height = 0;
    void Undo(TVDEditVDData &vdData) override;
};

// ---- Paragraphs, lines and checkpoints ----

// The sections' minimum width is taken before and after as the undo run asks, as the width
// records do.
class TVDUndoParaListInfo : public TVDUndoListInfo {
public:
    int32_t StartItemNo = 0;
    void Undo(TVDEditVDData &vdData) override;
    bool RequiresFullReformat1(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;
    bool SetItemsRange(int32_t &startItem, int32_t &endItem, TVDEditVDData &) override;

private:
    int32_t FOldWidth = 0;
};

class TVDUndoNewLineInfo : public TVDUndoItemNoInfo {
public:
    bool FR = false;
    bool WasSameAsPrev = false;
    int32_t WasParaNo = 0;
    void Undo(TVDEditVDData &vdData) override;
    bool RequiresFullReformat2(TVDEditVDData &) override { return FR; }
};

class TVDUndoBRInfo : public TVDUndoItemNoInfo {
public:
    bool WasBR = false;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoPageBreakInfo : public TVDUndoItemNoInfo {
public:
    bool WasPageBreak = false;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoClearTextFlowInfo : public TVDUndoItemNoInfo {
public:
    bool WasClearLeft = false;
    bool WasClearRight = false;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoAddCPInfo : public TVDUndoItemNoInfo {
public:
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoDeleteCPInfo : public TVDUndoItemNoInfo {
public:
    std::unique_ptr<TVDCPInfo> Checkpoint;
    bool TagsArePChars = false;
    ~TVDUndoDeleteCPInfo() override;
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoReformateRange : public TVDUndoItemNoInfo {
public:
    bool SuperReformat = false;
    void Undo(TVDEditVDData &vdData) override;
    bool RequiresSuperFormat() override { return SuperReformat; }
};

// ---- The whole document, its styles and its sub-documents ----

// Every item of SubDoc was restyled; Indices holds each item's old style number in order.
class TVDUndoChangeAllInfos : public TVDUndoInfo {
public:
    TVDUndoChangeAllInfos();
    ~TVDUndoChangeAllInfos() override;
    TCustomVDData *SubDoc = nullptr;
    std::unique_ptr<TVDIntegerList> Indices;
    bool ChangesStyles() override { return true; }
    bool RequiresFullReformat2(TVDEditVDData &) override { return true; }
};

class TVDUndoChangeAllParasInfo : public TVDUndoChangeAllInfos {
public:
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoChangeAllTextStyleInfo : public TVDUndoChangeAllInfos {
public:
    void Undo(TVDEditVDData &vdData) override;
};

// The text and paragraph styles of SubDoc's style sheet as they were.
class TVDUndoTextParaStyles : public TVDUndoInfo {
public:
    ~TVDUndoTextParaStyles() override;
    TCustomVDData *SubDoc = nullptr;
    std::unique_ptr<TFontInfos> OldTextStyles;
    std::unique_ptr<TParaInfos> OldParaStyles;
    bool ChangesStyles() override { return true; }
    bool RequiresFullReformat2(TVDEditVDData &vdData) override;
    bool RequiresRepagination(TVDEditVDData &vdData) override;
    void Undo(TVDEditVDData &vdData) override;
};

// The style templates the style sheet had.
class TVDUndoStyleTemplate : public TVDUndoInfo {
public:
    ~TVDUndoStyleTemplate() override;
    std::unique_ptr<TVDStyleTemplateCollection> OldStyleTemplates;
    bool RequiresFormat() override { return false; }
    void Undo(TVDEditVDData &vdData) override;
};

// The content SubDoc had, as the native format.
class TVDUndoChangeSubDoc : public TVDUndoInfo {
public:
    TVDUndoChangeSubDoc();
    ~TVDUndoChangeSubDoc() override;
    TCustomVDData *SubDoc = nullptr;
    std::unique_ptr<TVDMemoryStream> Stream;
    bool RequiresFormat() override { return false; }
    bool RequiresRepagination(TVDEditVDData &) override { return true; }
    void Undo(TVDEditVDData &vdData) override;
};

// The content a note's document had, as the native format; undoing replaces it back.
class TVDUndoChangeItemDocInfo : public TVDUndoItemNoInfo {
public:
    TVDUndoChangeItemDocInfo();
    ~TVDUndoChangeItemDocInfo() override;
    std::unique_ptr<TVDMemoryStream> Stream;
    bool RequiresFormat() override { return false; }
    bool RequiresRepagination(TVDEditVDData &) override { return true; }
    void Undo(TVDEditVDData &vdData) override;
};

// ---- The editor control's properties and background ----

// The old value of a property of the editor control; the margins, the text widths and the
// reading order format the whole document again.
class TVDUndoEditorIntProp : public TVDUndoInfo {
public:
    TVDIntProperty Prop{};
    int32_t OldValue = 0;
    bool RequiresFormat() override { return AffectsLayout(Prop); }
    bool RequiresFullReformat2(TVDEditVDData &) override { return AffectsLayout(Prop); }
    void Undo(TVDEditVDData &vdData) override;
    // The margins, text widths and direction: a change of these lays the document out anew.
    static bool AffectsLayout(TVDIntProperty prop);
};

class TVDUndoEditorStrProp : public TVDUndoInfo {
public:
    TVDStrProperty Prop{};
    rtl::UnicodeString OldValue;
    bool RequiresFormat() override { return false; }
    void Undo(TVDEditVDData &vdData) override;
};

class TVDUndoEditorFloatProp : public TVDUndoInfo {
public:
    TVDFloatProperty Prop{};
    TVDLength OldValue = 0;
    bool RequiresFormat() override { return false; }
    void Undo(TVDEditVDData &vdData) override;
};

// A copy of the background picture the editor had (nullptr: none).
class TVDUndoBackgroundImage : public TVDUndoInfo {
public:
    ~TVDUndoBackgroundImage() override;
    std::unique_ptr<gfx::TGraphic> OldGraphic;
    bool RequiresFormat() override { return false; }
    void Undo(TVDEditVDData &vdData) override;
};

} // namespace vizivodu
