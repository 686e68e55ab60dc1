// The round-trip check's description of a document (see RoundTripDescribe.h).
#include "tests/vizivodu/formats/RoundTripDescribe.h"

#include "tests/vizivodu/formats/RoundTripCheck.h"
#include "vizivodu/document/VDFieldItems.h"
#include "vizivodu/document/VDItem_BreakTab.h"
#include "vizivodu/document/VDItem_Rect.h"
#include "vizivodu/document/VDLabelItem.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/document/VDNotes.h"
#include "vizivodu/document/VDSeqItem.h"
#include "vizivodu/styles/VDStyle.h"
#include "vizivodu/styles/VDStyle_Lists.h"
#include "vizivodu/styles/VDStyle_Para.h"
#include "vizivodu/styles/VDStyle_Templates.h"
#include "vizivodu/styles/VDStyle_Text.h"
#include "vizivodu/tables/VDTable.h"
#include "vizivodu/tables/VDTable_Cells.h"

#include "platform/rtl/ScopeExit.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <tuple>

namespace vizivodu::test {

namespace {

// Whether the description being made leaves out what RTF cannot carry.
thread_local bool DescribingForRTF = false;
// Whether what is being described lies in a hidden item (a note, a box, a table) where that is
// a limit: written hidden, it comes back hidden itself.
thread_local bool DescribingInsideHidden = false;
// Whether a header or footer is being described.
thread_local bool DescribingHeader = false;

bool Keeps(std::string_view fact) {
    if (!DescribingForRTF) {
        return true;
    }
    const std::span<const TRoundTripLimit> limits = RoundTripLimits();
    return std::none_of(limits.begin(), limits.end(),
                        [fact](const TRoundTripLimit &l) { return fact == l.Fact; });
}

template <class T> std::string Num(T v) {
    return std::to_string(int64_t(v));
}

// A checkpoint's name as the format keeps it: where that is a limit, every character but a
// letter or a digit is "_".
std::string CheckpointName(const std::u16string &name) {
    if (Keeps("checkpoint-name-characters")) {
        return rtl::Utf16ToUtf8(name);
    }
    std::u16string kept;
    for (int32_t i = 0, length = int32_t(name.size()); i < length;) {
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(name.data(), i, length, c);
        kept += u_isalnum(c) ? name.substr(size_t(start), size_t(i - start))
                             : std::u16string(size_t(i - start), u'_');
    }
    return rtl::Utf16ToUtf8(kept);
}

// A link's target; one to a checkpoint names it as the format keeps it.
std::string LinkTarget(const std::u16string &target) {
    return target.starts_with(u"#") ? "#" + CheckpointName(target.substr(1))
                                    : rtl::Utf16ToUtf8(target);
}

// A checkpoint's name, with its event flag and tag as far as the format keeps them.
std::string CheckpointMark(const TCustomVDItemInfo &item) {
    if (!item.Checkpoint || item.Checkpoint->Name.empty()) {
        return {};
    }
    std::string s = "@" + CheckpointName(item.Checkpoint->Name);
    if (Keeps("checkpoint-event") && item.Checkpoint->RaiseEvent) {
        s += "!";
    }
    if (Keeps("checkpoint-tag") && !item.Checkpoint->Tag.empty()) {
        s += "[" + rtl::Utf16ToUtf8(item.Checkpoint->Tag) + "]";
    }
    return s + " ";
}

// The thickness of a paragraph border as our reader makes it of what our writer writes (the
// width of each line, the gaps the reader's own: RTF gives none), less 1.
int64_t BorderRoomAsRead(const TVDBorder &b) {
    const int64_t w = b.Width;
    switch (b.Style) {
    case vdbSingle:
        return w - 1;
    case vdbDouble:
        return 2 * w + (2 * w - 1) - 1;
    case vdbTriple:
        return 3 * w + 2 * (2 * w - 1) - 1;
    case vdbThickInside:
    case vdbThickOutside:
        return 3 * w + 2 * w + (w + 1) / 2 - 1;
    default:
        return 0;
    }
}

// Whether a paragraph has a border as the format keeps it: one without a side to draw or
// without a colour is written without one, where that is a limit.
bool HasBorder(const TVDBorder &b) {
    return b.Style != vdbNone &&
           !(b.VisibleBorders.IsAllEqual(false) && !Keeps("border-without-sides")) &&
           !(b.Color == gfx::clNone && !Keeps("border-without-colour"));
}

// An indent or space of a bordered paragraph as it comes back: at least the offset of a side
// with a border and the border's room.
TVDStyleLength Room(const TVDBorder &b, TVDStyleLength value, TVDStyleLength offset) {
    if (!HasBorder(b) || Keeps("border-room")) {
        return value;
    }
    return TVDStyleLength(std::max<int64_t>(value, int64_t(offset) + BorderRoomAsRead(b)));
}

// A direction; left to right and none are one where that is a limit.
std::string Direction(TVDBiDiMode mode) {
    return Num(mode == vdbdLeftToRight && !Keeps("left-to-right") ? vdbdUnspecified : mode);
}

// The marker of a level that shows a picture or an image, where that is a limit.
bool PictureMarker(const TVDListLevel *level) {
    if (!level || Keeps("picture-marker")) {
        return false;
    }
    const TVDListType type = level->GetListType();
    return type == vdlstPicture || type == vdlstImageList || type == vdlstImageListCounter;
}

std::string FontStyleText(gfx::TFontStyles fs) {
    std::string s;
    for (auto [style, letter] :
         {std::pair{gfx::fsBold, 'b'}, std::pair{gfx::fsItalic, 'i'},
          std::pair{gfx::fsUnderline, 'u'}, std::pair{gfx::fsStrikeOut, 's'}}) {
        if (fs.Contains(style)) {
            s += letter;
        }
    }
    return s;
}

// Appends " fact=value" unless the fact is a limit.
void Put(std::string &out, const char *fact, const std::string &value) {
    if (Keeps(fact)) {
        out.append(" ").append(fact).append("=").append(value);
    }
}

class TDescriber {
public:
    TDescriber(std::vector<std::string> &out, TCustomVDData &doc, std::string indent)
        : FOut(out), FDoc(doc), FStyle(*doc.GetVDStyle()), FIndent(std::move(indent)) {}

    void Document();
    void Templates();

private:
    std::string Twips(TVDStyleLength v) const { return Num(FStyle.GetAsTwips(v)); }
    std::string TemplateName(TVDStyleTemplateId id) const;
    void TabsOfBase(const TVDStyleTemplate *base, TParaInfo &para) const;
    void HabitsOfRoot(const TVDStyleTemplate &t, TFontInfo &text) const;
    std::string TextStyle(int32_t styleNo) const;
    std::string TextLook(const TFontInfo &t) const;
    std::string ParaStyle(int32_t paraNo, const TVDListLevel *list) const;
    std::string ParaLook(const TParaInfo &p, bool rtl, const TVDListLevel *list) const;
    std::string ParaIndents(const TParaInfo &p, bool rtl, const TVDListLevel *list) const;
    bool IsWrittenBreak(int32_t first, int32_t last) const;
    std::string Border(const TParaInfo &p) const;
    std::string Marker(TVDMarkerItemInfo &marker) const;
    void Paragraph(int32_t first, int32_t last);
    void Item(int32_t itemNo, std::string &line, std::string &lastKey);
    void Text(int32_t styleNo, const std::u16string &text, const TVDTag &tag, std::string &line,
              std::string &lastKey) const;
    std::string Other(TCustomVDItemInfo &item);
    std::string FieldLook(TCustomVDItemInfo &item) const;
    std::string ShownPicture(TCustomVDItemInfo &item, const std::string &link) const;
    std::string Picture(TCustomVDItemInfo &item, const std::string &link) const;
    bool Hidden(TCustomVDItemInfo &item) const;
    bool HidesContent(TCustomVDItemInfo &item) const;
    std::string Note(TCustomVDNoteItemInfo &note);
    std::string BoxLeftOver(TCustomVDNoteItemInfo &note);
    std::string MarkerPicture(TVDMarkerItemInfo &marker) const;
    bool CountsPictureMarkers(int32_t listNo) const;
    std::string TableParaStyle(int32_t paraNo) const;
    void Table(TVDTableItemInfo &table);
    std::string Cell(TVDTableItemInfo &table, TVDTableCellData &cell) const;

    std::vector<std::string> &FOut;
    TCustomVDData &FDoc;
    TVDStyle &FStyle;
    std::string FIndent;
    TVDBiDiMode FParaDirection = vdbdUnspecified;
};

// The name of a style's template; none for a style of no template, and of one missing.
std::string TDescriber::TemplateName(TVDStyleTemplateId id) const {
    const TVDStyleTemplate *t = FStyle.GetStyleTemplates().FindItemById(id);
    return t ? rtl::Utf16ToUtf8(t->GetName()) : std::string();
}

// Where that is a limit, a list paragraph's tab stops left of the text after its number are left
// out.
void DropListTabs(TParaInfo &para, const TVDListLevel *list) {
    if (!list || Keeps("list-tabs")) {
        return;
    }
    TVDTabInfos &tabs = para.GetTabs();
    const TVDStyleLength first = list->GetLeftIndent() + list->GetFirstIndent();
    for (int32_t i = tabs.GetCount(); i-- > 0;) {
        if (tabs.GetItem(i).GetPosition() < first) {
            tabs.Delete(i);
        }
    }
}

// Where that is a limit, para without tab stops of its own (as written: a list paragraph's are
// left out first) takes those of the first template of base's chain that gives any.
void TDescriber::TabsOfBase(const TVDStyleTemplate *base, TParaInfo &para) const {
    if (para.GetTabs().GetCount() > 0 || Keeps("tabs-of-base")) {
        return;
    }
    for (int32_t left = FStyle.GetStyleTemplates().GetCount(); base && left > 0;
         base = base->GetParent(), --left) {
        TParaInfo shown(nullptr);
        TVDStyleTemplate::ApplyToParaStyle(base, shown);
        if (shown.GetTabs().GetCount() > 0) {
            para.SetTabs(shown.GetTabs());
            return;
        }
    }
}

// Whether two templates show the same value of a text property.
bool SameTextProperty(const TVDStyleTemplate &a, const TVDStyleTemplate &b,
                      TVDFontInfoProperty property) {
    TFontInfo shownA(nullptr), shownB(nullptr);
    TVDStyleTemplate::ApplyToTextStyle(&a, shownA, nullptr);
    TVDStyleTemplate::ApplyToTextStyle(&b, shownB, nullptr);
    return shownA.CalculateModifiedProperties(shownB, {property}).Bits() == 0;
}

// Where that is a limit, the font (with its charset) and the size that text of the template
// takes from a root paragraph template are the defaults when they are what RTF writers give such
// a template by habit (Times New Roman, 12 points).
void TDescriber::HabitsOfRoot(const TVDStyleTemplate &t, TFontInfo &text) const {
    if (Keeps("habits-of-root")) {
        return;
    }
    // The root that gives the property, where RTF shows it so: up the chain from a template
    // that does not set it, or that sets it as its base shows it (its entry states the same,
    // which a paragraph template's is read as taking from its base).
    const auto giver = [&t, this](TVDFontInfoProperty property) {
        const TVDStyleTemplate *g = &t;
        for (int32_t left = FStyle.GetStyleTemplates().GetCount(); g && g->GetParent() && left > 0;
             --left) {
            if (g->ValidTextProperties.Contains(property) &&
                (g->GetKind() == vdstkText || !SameTextProperty(*g, *g->GetParent(), property))) {
                break;
            }
            g = g->GetParent();
        }
        return g && g->ValidTextProperties.Contains(property) && !g->GetParent() &&
                       g->GetKind() != vdstkText
                   ? g
                   : nullptr;
    };
    const TFontInfo defaults(nullptr);
    for (const TVDFontInfoProperty p : {vdfiFontName, vdfiCharset}) {
        if (const TVDStyleTemplate *g = giver(p);
            g && g->GetTextStyle().GetFontName() == u"Times New Roman") {
            text.AssignSelectedProperties(defaults, {p});
        }
    }
    if (const TVDStyleTemplate *g = giver(vdfiSize); g && g->GetTextStyle().GetSizeDouble() == 24) {
        text.AssignSelectedProperties(defaults, {vdfiSize});
    }
}

std::string TDescriber::TextStyle(int32_t styleNo) const {
    const TFontInfo &t = FStyle.GetTextStyles().GetItem(styleNo);
    std::string s = TextLook(t);
    if (FStyle.GetStyleTemplates().GetCount() > 0) {
        s.insert(s.size() - 1, " template=" + TemplateName(t.GetStyleTemplateId()));
    }
    return s;
}

std::string TDescriber::TextLook(const TFontInfo &t) const {
    std::string s;
    Put(s, "font", rtl::Utf16ToUtf8(t.GetFontName()));
    Put(s, "size", Num(t.GetSizeDouble()));
    Put(s, "charset", Num(t.GetCharset()));
    Put(s, "style", FontStyleText(t.GetStyle()));
    TVDFontStyles ex = t.GetStyleEx();
    if (!Keeps("overline")) {
        ex.Exclude(vdfsOverline);
    }
    Put(s, "style-ex", Num(ex.Bits()));
    Put(s, "colour", Num(t.GetColor()));
    Put(s, "back", Num(t.GetBackColor()));
    if (t.GetStyle().Contains(gfx::fsUnderline)) {
        Put(s, "underline", Num(t.GetUnderlineType()));
        Put(s, "underline-colour", Num(t.GetUnderlineColor()));
    }
    // RTF gives the shift in half points.
    Put(s, "vshift",
        Keeps("vshift-percent")
            ? Num(t.GetVShift())
            : Num(std::nearbyint(double(t.GetVShift()) * t.GetSizeDouble() / 100)));
    Put(s, "scale", Num(t.GetCharScale()));
    Put(s, "spacing", Twips(t.GetCharSpacing()));
    Put(s, "script", Num(t.GetSubSuperScriptType()));
    Put(s, "protection", Num(t.GetProtection().Bits()));
    Put(s, "hidden", Num(t.GetOptions().Contains(vdteoHidden) || DescribingInsideHidden));
    // A run going its paragraph's way has no direction of its own.
    const TVDBiDiMode direction =
        t.GetBiDiMode() == FParaDirection && !Keeps("direction-of-paragraph") ? vdbdUnspecified
                                                                              : t.GetBiDiMode();
    Put(s, "text-direction", Direction(direction));
    Put(s, "jump", Num(t.GetJump()));
    if (t.GetJump()) {
        Put(s, "hover", Num(t.GetHoverColor()));
        Put(s, "hover-back", Num(t.GetHoverBackColor()));
        Put(s, "hover-underline", Num(t.GetHoverUnderlineColor()));
        Put(s, "hover-effects", Num(int64_t(t.GetHoverEffects().Bits())));
    }
    Put(s, "style-name", rtl::Utf16ToUtf8(t.GetStyleName()));
    return "{" + s + "}";
}

std::string TDescriber::Border(const TParaInfo &p) const {
    const TVDBorder &b = p.GetBorder();
    if (!HasBorder(b)) {
        return {};
    }
    std::string s;
    Put(s, "border", Num(b.Style));
    Put(s, "border-width", Twips(b.Width));
    if (b.Style != vdbSingle) {
        Put(s, "border-internal", Twips(b.InternalWidth)); // a limit: RTF gives no gaps
    }
    Put(s, "border-colour", Num(b.Color));
    const TVDBooleanRect &v = b.VisibleBorders;
    Put(s, "border-sides", Num(v.Left) + Num(v.Top) + Num(v.Right) + Num(v.Bottom));
    // RTF gives the offset of a side that has a border.
    const TVDRect &o = b.GetBorderOffsets();
    const auto offset = [this](bool side, TVDStyleLength v) { return Twips(side ? v : 0); };
    Put(s, "border-offsets",
        offset(v.Left, o.Left) + "," + offset(v.Top, o.Top) + "," + offset(v.Right, o.Right) + "," +
            offset(v.Bottom, o.Bottom));
    return s;
}

// list: the level of the paragraph's marker, whose indents RTF gives the paragraph.
std::string TDescriber::ParaStyle(int32_t paraNo, const TVDListLevel *list) const {
    const TVDStyleTemplateCollection &templates = FStyle.GetStyleTemplates();
    TParaInfo p(nullptr);
    p.Assign(FStyle.GetParaStyles().GetItem(paraNo));
    const TVDStyleTemplate *templ = templates.FindItemById(p.GetStyleTemplateId());
    if (const TVDStyleTemplate *normal = templates.GetNormalStyleTemplate();
        normal && !templ && !Keeps("paragraph-without-template")) {
        templ = normal;
    }
    DropListTabs(p, list);
    if (p.GetTabs().GetCount() == 0) {
        TabsOfBase(templ, p);
        // A picture level's paragraph is written as a plain one: the reader sees no list to
        // take the base's stops away.
        if (!PictureMarker(list)) {
            DropListTabs(p, list);
        }
    }
    std::string s = ParaLook(p, FDoc.GetParaBiDiMode(paraNo) == vdbdRightToLeft, list);
    if (templates.GetCount() > 0) {
        s.insert(s.size() - 1, " template=" + (templ ? rtl::Utf16ToUtf8(templ->GetName()) : ""));
    }
    return s;
}

std::string TDescriber::ParaLook(const TParaInfo &p, bool rtl, const TVDListLevel *list) const {
    std::string s;
    Put(s, "align", Num(p.GetAlignment()));
    s += ParaIndents(p, rtl, list);
    if (p.GetLineSpacingType() == vdlsSpaceBetween && !Keeps("line-spacing-between")) {
        Put(s, "line-spacing-type", Num(vdlsPercent));
        Put(s, "line-spacing", "100");
    } else {
        Put(s, "line-spacing-type", Num(p.GetLineSpacingType()));
        Put(s, "line-spacing",
            p.GetLineSpacingType() == vdlsPercent ? Num(p.GetLineSpacing())
                                                  : Twips(p.GetLineSpacing()));
    }
    s += Border(p);
    Put(s, "background", Num(p.GetBackground().Color));
    const TVDParaOptions kept{vdpaoKeepLinesTogether, vdpaoKeepWithNext, vdpaoWidowOrphanControl};
    Put(s, "options", Num((p.GetOptions() * kept).Bits()));
    Put(s, "other-options", Num((p.GetOptions() - kept).Bits()));
    Put(s, "direction", Direction(p.GetBiDiMode()));
    Put(s, "outline", Num(p.GetOutlineLevel()));
    std::string tabs;
    for (int32_t i = 0; i < p.GetTabs().GetCount(); ++i) {
        const TVDTabInfo &tab = p.GetTabs().GetItem(i);
        tabs += Twips(tab.GetPosition()) + ":" + Num(tab.GetAlign()) + ":" +
                rtl::Utf16ToUtf8(tab.GetLeader()) + ";";
    }
    Put(s, "tabs", tabs);
    Put(s, "para-style-name", rtl::Utf16ToUtf8(p.GetStyleName()));
    return "[" + s + "]";
}

// The indents and spaces: a list paragraph's lines start where its level says.
std::string TDescriber::ParaIndents(const TParaInfo &p, bool rtl, const TVDListLevel *list) const {
    const bool picture = PictureMarker(list);
    std::optional<TVDStyleLength> left = p.GetLeftIndent(), right = p.GetRightIndent();
    std::optional<TVDStyleLength> first = p.GetFirstIndent();
    if (picture) { // written as a plain paragraph with the level's indents
        (rtl ? right : left) = list->GetLeftIndent();
        first = list->GetMarkerIndent() - list->GetLeftIndent();
    } else if (list && !Keeps("list-paragraph-indents")) {
        (rtl ? right : left).reset();
        first.reset();
    }
    const TVDBorder &b = p.GetBorder();
    const TVDBooleanRect &v = b.VisibleBorders;
    const TVDRect &o = b.GetBorderOffsets();
    std::string s;
    for (auto [fact, value, side] :
         {std::tuple{"left", &left, v.Left ? o.Left : 0}, std::tuple{"first", &first, -1},
          std::tuple{"right", &right, v.Right ? o.Right : 0}}) {
        if (*value) {
            Put(s, fact, Twips(side < 0 ? **value : Room(b, **value, side)));
        }
    }
    Put(s, "before", Twips(Room(b, p.GetSpaceBefore(), v.Top ? o.Top : 0)));
    Put(s, "after", Twips(Room(b, p.GetSpaceAfter(), v.Bottom ? o.Bottom : 0)));
    return s;
}

std::string TDescriber::Marker(TVDMarkerItemInfo &marker) const {
    const TVDListLevel *level = marker.GetLevelInfo(&FStyle);
    if (PictureMarker(level)) {
        return {};
    }
    std::string s = " list";
    if (!level) {
        return Keeps("marker-without-list") ? s + " none" : std::string();
    }
    const TVDListType type = level->GetListType();
    const bool bullet = type == vdlstBullet || type == vdlstUnicodeBullet;
    Put(s, "list-type", bullet && !Keeps("bullet-kind") ? "bullet" : Num(type));
    Put(s, "list-level", Num(marker.Level));
    if (level->HasNumbering() && !CountsPictureMarkers(marker.ListNo)) {
        Put(s, "number", rtl::Utf16ToUtf8(marker.DisplayString));
    }
    Put(s, "list-left", Twips(level->GetLeftIndent()));
    Put(s, "list-marker", Twips(level->GetMarkerIndent()));
    Put(s, "list-first", Twips(level->GetFirstIndent()));
    return s;
}

void TDescriber::Document() {
    int32_t first = 0;
    while (first < FDoc.ItemCount()) {
        int32_t last = first;
        while (last + 1 < FDoc.ItemCount() && !FDoc.GetItem(last + 1)->ParaStart(false)) {
            ++last;
        }
        Paragraph(first, last);
        first = last + 1;
    }
}

// Each template with its kind, its base and what its chain gives the styles of its kind, in the
// order of their names (a base missing is none).
void TDescriber::Templates() {
    const TVDStyleTemplateCollection &templates = FStyle.GetStyleTemplates();
    std::vector<std::string> lines;
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        const TVDStyleTemplate &t = templates.GetItem(i);
        std::string s = "template " + rtl::Utf16ToUtf8(t.GetName()) + " kind=" + Num(t.GetKind()) +
                        " base=" + TemplateName(t.GetParentId());
        if (t.GetKind() != vdstkPara) {
            TFontInfo text(nullptr);
            TVDStyleTemplate::ApplyToTextStyle(&t, text, nullptr);
            HabitsOfRoot(t, text);
            s += " " + TextLook(text);
        }
        if (t.GetKind() != vdstkText) {
            TParaInfo para(nullptr);
            TVDStyleTemplate::ApplyToParaStyle(&t, para);
            TabsOfBase(t.GetParent(), para);
            s += " " + ParaLook(para, para.GetBiDiMode() == vdbdRightToLeft, nullptr);
        }
        lines.push_back(s);
    }
    std::sort(lines.begin(), lines.end());
    FOut.insert(FOut.end(), lines.begin(), lines.end());
}

void TDescriber::Paragraph(int32_t first, int32_t last) {
    TCustomVDItemInfo &head = *FDoc.GetItem(first);
    std::string line = FIndent;
    // The document's first paragraph takes no page break from RTF (RoundTripLimits).
    if (head.GetPageBreakBefore() && (first > 0 || !FIndent.empty() || Keeps("first-page-break"))) {
        line += "<page break> ";
    }
    if (auto *table = dynamic_cast<TVDTableItemInfo *>(&head)) {
        line += CheckpointMark(head);
        FOut.push_back(line + "table " + TableParaStyle(head.ParaNo) +
                       (Hidden(head) ? "<hidden>" : ""));
        Table(*table);
        return;
    }
    if (head.StyleNo == StyleNoBreak || IsWrittenBreak(first, last)) {
        FOut.push_back(line + "<break>");
        return;
    }
    FParaDirection = FDoc.GetParaBiDiMode(head.ParaNo);
    auto *marker = dynamic_cast<TVDMarkerItemInfo *>(&head);
    const TVDListLevel *level = marker ? marker->GetLevelInfo(&FStyle) : nullptr;
    line += ParaStyle(head.ParaNo, level);
    if (marker) {
        line += Marker(*marker);
    }
    line += " ";
    std::string lastKey;
    for (int32_t i = first; i <= last; ++i) {
        if (i > first && FDoc.GetItem(i)->GetBR()) {
            line += "/";
            lastKey.clear();
        }
        Item(i, line, lastKey);
    }
    FOut.push_back(line);
}

// RTF writes a break as an empty paragraph with a bottom border, and reads it back so.
bool TDescriber::IsWrittenBreak(int32_t first, int32_t last) const {
    TCustomVDItemInfo &item = *FDoc.GetItem(first);
    if (Keeps("break") || first != last || !item.IsText() || !FDoc.GetItemText(first).empty()) {
        return false;
    }
    const TVDBorder &b = FStyle.GetParaStyles().GetItem(item.ParaNo).GetBorder();
    return HasBorder(b) && b.VisibleBorders.IsEqual2(false, false, false, true);
}

void TDescriber::Text(int32_t styleNo, const std::u16string &text, const TVDTag &tag,
                      std::string &line, std::string &lastKey) const {
    if (text.empty()) {
        return;
    }
    std::string key = TextStyle(styleNo);
    if (FStyle.GetTextStyles().GetItem(styleNo).GetJump()) {
        key += "<link " + LinkTarget(tag) + ">";
    }
    if (key != lastKey) {
        line += key;
        lastKey = key;
    }
    line += rtl::Utf16ToUtf8(text);
}

void TDescriber::Item(int32_t itemNo, std::string &line, std::string &lastKey) {
    TCustomVDItemInfo &item = *FDoc.GetItem(itemNo);
    if ((item.StyleNo == StyleNoFootnote || item.StyleNo == StyleNoEndnote) && DescribingHeader &&
        !Keeps("header-note")) {
        return;
    }
    if (item.Checkpoint && !item.Checkpoint->Name.empty()) {
        line += CheckpointMark(item);
        lastKey.clear();
    }
    if (item.IsText()) {
        Text(FDoc.GetActualStyle(item), FDoc.GetItemText(itemNo), item.Tag, line, lastKey);
        return;
    }
    if (item.StyleNo == StyleNoLabel && !Keeps("label")) {
        auto &label = static_cast<TVDLabelItemInfo &>(item);
        const rtl::TValueScope<bool> hidden(DescribingInsideHidden, HidesContent(item));
        Text(label.GetActualTextStyleNo(&FDoc), label.GetText(), item.Tag, line, lastKey);
        return;
    }
    std::string other = Other(item);
    if (!other.empty()) {
        line += other + (Hidden(item) ? "<hidden>" : "");
        lastKey.clear();
    }
}

// An item that is no text is hidden of its own, or, where that is a limit, by its text style.
bool TDescriber::Hidden(TCustomVDItemInfo &item) const {
    const int32_t styleNo = item.GetAssociatedTextStyleNo();
    return item.IsHiddenNonText() || DescribingInsideHidden ||
           (!Keeps("hidden-by-style") && styleNo >= 0 &&
            styleNo < FStyle.GetTextStyles().GetCount() &&
            FStyle.GetTextStyles().GetItem(styleNo).GetOptions().Contains(vdteoHidden));
}

// Whether the content of an item comes back hidden with it: the item is hidden, or comes back
// hidden (RoundTripLimits).
bool TDescriber::HidesContent(TCustomVDItemInfo &item) const {
    return DescribingInsideHidden || (Hidden(item) && !Keeps("hidden-item-content"));
}

std::string TDescriber::Other(TCustomVDItemInfo &item) {
    switch (item.StyleNo) {
    case StyleNoListMarker:
        return MarkerPicture(static_cast<TVDMarkerItemInfo &>(item));
    case StyleNoTab:
        return "\\t";
    case StyleNoPicture:
        return Picture(item, "");
    case StyleNoHotPicture:
        return Picture(item, LinkTarget(item.Tag));
    case StyleNoBullet:
        return Keeps("bullet") ? "<bullet>" : ShownPicture(item, "") + ">";
    case StyleNoHotspot:
        return Keeps("bullet") ? "<hotspot link=" + LinkTarget(item.Tag) + ">"
                               : ShownPicture(item, LinkTarget(item.Tag)) + ">";
    case StyleNoSequence: {
        auto &seq = static_cast<TVDSeqItemInfo &>(item);
        return "<seq " + rtl::Utf16ToUtf8(seq.SeqName) + " " + rtl::Utf16ToUtf8(seq.GetText()) +
               FieldLook(item) + ">";
    }
    case StyleNoPageNumber:
    case StyleNoPageCount:
        return "<field " + Num(item.StyleNo) + " " +
               Num(static_cast<TCustomVDPageNumberItemInfo &>(item).NumberType) + FieldLook(item) +
               ">";
    case StyleNoFootnote:
    case StyleNoEndnote:
        return Note(static_cast<TCustomVDNoteItemInfo &>(item));
    case StyleNoSidenote:
    case StyleNoTextBox:
        return Keeps("box") ? Note(static_cast<TCustomVDNoteItemInfo &>(item))
                            : BoxLeftOver(static_cast<TCustomVDNoteItemInfo &>(item));
    case StyleNoNoteReference:
        return "<reference>";
    case StyleNoLabel:
        return "<label " + rtl::Utf16ToUtf8(static_cast<TVDLabelItemInfo &>(item).GetText()) + ">";
    default:
        return "<item " + Num(item.StyleNo) + ">";
    }
}

// A field's text style, and its link where the style is a hyperlink's; one without a target
// is plain text where that is a limit.
std::string TDescriber::FieldLook(TCustomVDItemInfo &item) const {
    const rtl::TValueScope<bool> hidden(DescribingInsideHidden, HidesContent(item));
    const int32_t styleNo = item.GetAssociatedTextStyleNo();
    if (styleNo < 0 || styleNo >= FStyle.GetTextStyles().GetCount()) {
        return {};
    }
    std::string s = " " + TextStyle(styleNo);
    if (!FStyle.GetTextStyles().GetItem(styleNo).GetJump()) {
        return s;
    }
    if (item.Tag.empty() && !Keeps("link-without-target")) {
        const size_t jump = s.rfind(" jump=1");
        return jump == std::string::npos ? s : s.replace(jump, 7, " jump=0");
    }
    return s + " link=" + LinkTarget(item.Tag);
}

// What an item that shows a picture is written as: a picture of the size it is shown at.
std::string TDescriber::ShownPicture(TCustomVDItemInfo &item, const std::string &link) const {
    std::string s = "<picture";
    if (!link.empty()) {
        s += " link=" + link;
    }
    return s + " size=" + Num(item.GetImageWidth(&FStyle)) + "x" +
           Num(item.GetImageHeight(&FStyle));
}

// A picture with its size as shown, its vertical alignment and border, as far as the format
// keeps them.
std::string TDescriber::Picture(TCustomVDItemInfo &item, const std::string &link) const {
    std::string s = ShownPicture(item, link);
    auto &picture = static_cast<TVDGraphicItemInfo &>(item);
    if (Keeps("picture-valign")) {
        s += " valign=" + Num(picture.VAlign);
    }
    if (Keeps("picture-border") && picture.BorderWidth > 0) {
        s += " border=" + Twips(picture.BorderWidth) + " " + Num(picture.BorderColor);
    }
    return s + ">";
}

// What a box leaves in RTF without its shape: a sidenote its number, a bookmark around a SEQ
// field; a text box nothing.
std::string TDescriber::BoxLeftOver(TCustomVDNoteItemInfo &note) {
    if (note.StyleNo != StyleNoSidenote) {
        return {};
    }
    const rtl::TValueScope<bool> hidden(DescribingInsideHidden, HidesContent(note));
    return "@_sidenote" + Num(note.GetIndexInList(FDoc.GetSeqList(false))) + " <seq " +
           rtl::Utf16ToUtf8(note.SeqName) + " " + rtl::Utf16ToUtf8(note.GetText()) +
           FieldLook(note) + ">";
}

// Whether the numbers of a list count markers that RTF writes as pictures (which then count
// no more).
bool TDescriber::CountsPictureMarkers(int32_t listNo) const {
    if (Keeps("picture-marker-numbers")) {
        return false;
    }
    TVDMarkerList *markers = FDoc.GetMarkers(false);
    for (int32_t i = 0; markers && i < markers->Count(); ++i) {
        TVDMarkerItemInfo &m = *markers->Get(i);
        if (m.ListNo == listNo && PictureMarker(m.GetLevelInfo(&FStyle))) {
            return true;
        }
    }
    return false;
}

// The picture a marker of a picture level is written as; an image-list counter beyond its
// images shows none.
std::string TDescriber::MarkerPicture(TVDMarkerItemInfo &marker) const {
    const TVDListLevel *level = marker.GetLevelInfo(&FStyle);
    if (!PictureMarker(level)) {
        return {};
    }
    if (level->GetListType() == vdlstImageListCounter) {
        const int32_t index = level->GetImageIndex() + marker.Counter - 1;
        if (!level->GetImageList() || index < 0 || index >= level->GetImageList()->GetCount()) {
            return {};
        }
    }
    return ShownPicture(marker, "") + ">";
}

std::string TDescriber::Note(TCustomVDNoteItemInfo &note) {
    std::vector<std::string> lines;
    {
        const rtl::TValueScope<bool> hidden(DescribingInsideHidden, HidesContent(note));
        TDescriber(lines, note.GetDocument(), "").Document();
    }
    std::string s = "<note " + Num(note.StyleNo) + " " + rtl::Utf16ToUtf8(note.GetNoteText());
    for (const std::string &l : lines) {
        s += " | " + l;
    }
    return s + ">";
}

// Whether any cell shows a border: RTF gives the cells' border width with their borders.
bool AnyCellBorder(TVDTableItemInfo &table) {
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            TVDTableCellData *cell = table.GetCells(r, c);
            if (cell && !cell->GetVisibleBorders().IsAllEqual(false)) {
                return true;
            }
        }
    }
    return false;
}

// The colours a cell's borders are drawn in, top and left, then right and bottom: its own, else
// the table's for its cells; none for raised and lowered borders.
std::string CellBorderColours(TVDTableItemInfo &table, TVDTableCellData &cell) {
    const auto own = [](gfx::TColor c, gfx::TColor table) { return c != gfx::clNone ? c : table; };
    const gfx::TColor dark = own(cell.GetBorderColor(), table.GetColor(vdtcCellBorderColor));
    const gfx::TColor light =
        own(cell.GetBorderLightColor(), table.GetColor(vdtcCellBorderLightColor));
    switch (table.GetCellBorderStyle()) {
    case vdtbColor:
        return Num(dark) + "," + Num(dark);
    case vdtbRaisedColor:
        return Num(light) + "," + Num(dark);
    case vdtbLoweredColor:
        return Num(dark) + "," + Num(light);
    default: // raised and lowered borders have no colour: they come back of the automatic one
        return Keeps("table-cell-border-style")
                   ? "3d"
                   : Num(gfx::clWindowText) + "," + Num(gfx::clWindowText);
    }
}

// A cell's borders count where they are drawn: the table gives its cells borders of a width,
// and only borders of a colour style have a colour.
std::string TDescriber::Cell(TVDTableItemInfo &table, TVDTableCellData &cell) const {
    std::string s;
    Put(s, "cell-span", Num(cell.GetColSpan()) + "x" + Num(cell.GetRowSpan()));
    const TVDHTMLLength w = cell.GetBestWidth();
    if (w <= 0 || FIndent.empty() || Keeps("nested-table-fit")) {
        Put(s, "cell-width", w > 0 ? Twips(w) : Num(w));
    }
    Put(s, "cell-colour", Num(cell.GetOwnColor()));
    const TVDBooleanRect &v = cell.GetVisibleBorders();
    if (table.GetCellBorderWidth() > 0 && AnyCellBorder(table)) {
        Put(s, "cell-sides", Num(v.Left) + Num(v.Top) + Num(v.Right) + Num(v.Bottom));
        if (!v.IsAllEqual(false)) {
            Put(s, "cell-border-colours", CellBorderColours(table, cell));
        }
    }
    Put(s, "cell-valign", Num(cell.GetVAlign()));
    return s;
}

// A table's paragraph style; where that is a limit only what the rows say of it: their left
// indent and whether they stand right, centred or left.
std::string TDescriber::TableParaStyle(int32_t paraNo) const {
    if (Keeps("table-paragraph-style")) {
        return ParaStyle(paraNo, nullptr);
    }
    const TParaInfo &p = FStyle.GetParaStyles().GetItem(paraNo);
    const TVDAlignment a = p.GetAlignment();
    return "[align=" + Num(a == vdaRight || a == vdaCenter ? a : vdaLeft) +
           " left=" + Twips(p.GetLeftIndent()) + "]";
}

void TDescriber::Table(TVDTableItemInfo &table) {
    std::string s = FIndent + "table";
    Put(s, "rows", Num(table.GetRowCount()));
    Put(s, "cols", Num(table.GetColCount()));
    const TVDHTMLLength w = table.GetBestWidth();
    Put(s, "width", w > 0 ? Twips(w) : Num(w));
    Put(s, "table-colour", Num(table.GetColor(vdtcColor)));
    const TParaInfos &paras = FStyle.GetParaStyles();
    if (table.ParaNo >= 0 && table.ParaNo < paras.GetCount()) {
        Put(s, "table-para-background", Num(paras.GetItem(table.ParaNo).GetBackground().Color));
    }
    Put(s, "table-border", Twips(table.GetBorderWidth()));
    Put(s, "table-cell-border", Twips(AnyCellBorder(table) ? table.GetCellBorderWidth() : 0));
    Put(s, "table-border-style", Num(table.GetBorderStyle()));
    Put(s, "table-cell-border-style", Num(table.GetCellBorderStyle()));
    FOut.push_back(s);
    for (int32_t r = 0; r < table.GetRowCount(); ++r) {
        for (int32_t c = 0; c < table.GetColCount(); ++c) {
            if (TVDTableCellData *cell = table.GetCells(r, c)) {
                FOut.push_back(FIndent + "cell " + Num(r) + "," + Num(c) + Cell(table, *cell));
                const rtl::TValueScope<bool> hidden(DescribingInsideHidden, HidesContent(table));
                TDescriber(FOut, *cell, FIndent + "  ").Document();
            }
        }
    }
}

} // namespace

std::vector<std::string> DescribeForRoundTrip(TCustomVDData &doc, bool rtf, bool header) {
    const rtl::TValueScope<bool> limits(DescribingForRTF, rtf);
    const rtl::TValueScope<bool> inHeader(DescribingHeader, header);
    std::vector<std::string> out{"footnotes per page " +
                                 Num(doc.GetVDStyle()->GetFootnotePageReset())};
    TDescriber(out, doc, "").Document();
    return out;
}

std::vector<std::string> DescribeTemplatesForRoundTrip(TCustomVDData &doc, bool rtf) {
    const rtl::TValueScope<bool> limits(DescribingForRTF, rtf);
    std::vector<std::string> out;
    TDescriber(out, doc, "").Templates();
    return out;
}

} // namespace vizivodu::test
