// The RTF parser's property keywords: where each acts, and their effect on the character,
// paragraph, border, section, document, row and cell properties, the font and colour tables
// and the style sheet entries.
#include "vizivodu/formats/rtf/read/VDRTFKeywords.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "vizivodu/styles/VDStyle_Text.h"

#include <algorithm>
#include <cstdlib>

namespace vizivodu {

namespace {

// Both ends belong to the range.
bool InRange(uint8_t idx, int lo, int hi) {
    return idx >= lo && idx <= hi;
}

// Indexes that act only in their own destinations.
bool IsOwnDestinationProperty(uint8_t idx) {
    // Indexes 83 and 84 are left out on purpose: they choose a paragraph or character style in
    // body text and also act in style sheet entries. Index 137 stays out as well, since it sets a
    // paragraph's list.
    return InRange(idx, 78, 82) || InRange(idx, 85, 136) || idx == 138;
}

// Numbers start at 1: 7 reads colors[6], which is yellow. Zero and numbers beyond 16 give clNone,
// no highlight.
TColor FixedHighlightColor(int32_t n) {
    static constexpr TColor colors[16] = {
        gfx::RGB(0, 0, 0),      gfx::RGB(0, 0, 255),     gfx::RGB(0, 255, 255),
        gfx::RGB(0, 255, 0),    gfx::RGB(255, 0, 255),   gfx::RGB(255, 0, 0),
        gfx::RGB(255, 255, 0),  gfx::RGB(255, 255, 255), gfx::RGB(0, 0, 128),
        gfx::RGB(0, 128, 128),  gfx::RGB(0, 128, 0),     gfx::RGB(128, 0, 128),
        gfx::RGB(128, 0, 0),    gfx::RGB(128, 128, 0),   gfx::RGB(128, 128, 128),
        gfx::RGB(192, 192, 192)};
    return n >= 1 && n <= 16 ? colors[n - 1] : gfx::clNone;
}

} // namespace

// The gate ApplyProperty asks once the list, numbering, picture and object destinations have taken
// their own keywords. Tables and texts with a narrow vocabulary list what they accept; elsewhere
// anything goes that is not tied to a destination of its own. A new index tied to one destination
// must be entered both in IsOwnDestinationProperty and in the case of that destination, or it acts
// in body text or nowhere.
bool TVDRTFReader::PropertyActsHere(uint8_t idx) const {
    switch (FRTFState.rds) {
    case rdsSkip:
    case rdsUpr:
        return false;
    case rdsColorTable:
        return InRange(idx, 78, 80);
    case rdsFontTable:
        // Ordinary properties pass as well as the font table's own two, because index 51 must get
        // through: it starts each new font entry.
        return !IsOwnDestinationProperty(idx) || InRange(idx, 81, 82);
    case rdsStyleSheetEntry:
        return !IsOwnDestinationProperty(idx) || InRange(idx, 85, 92);
    case rdsPict:
    case rdsShpPict:
        return InRange(idx, 93, 104);
    case rdsObject:
    case rdsObjData:
        return InRange(idx, 105, 107);
    case rdsListLevelText:
    case rdsPNTextAfter:
    case rdsPNTextBefore:
        return idx == 51 || idx == 67 || idx == 68; // the font and Unicode characters
    case rdsListTable:
    case rdsListName:
    case rdsListLevelNumbers:
    case rdsLOTable:
        return false;
    default:
        return !IsOwnDestinationProperty(idx);
    }
}

// Works in stages whose order matters: destinations with their own method first, then the
// PropertyActsHere gate, then style sheet entries, then the special keywords, and last the plain
// properties, shared out by index range. An index that does not act in the current destination is
// ignored without an error, so unfamiliar placement does not stop the reading.
TVDRTFErrorCode TVDRTFReader::ApplyProperty(uint8_t idx, int32_t value) {
    switch (FRTFState.rds) {
    case rdsList:
    case rdsListLevel:
    case rdsLO:
    case rdsLOLevel:
        ApplyListProperty(idx, value);
        return rtf_ec_OK;
    case rdsPN:
    case rdsPNSecLvl:
        ApplyPNProperty(idx, value);
        return rtf_ec_OK;
    case rdsPict:
        if (idx == 67 || idx == 68) {
            break; // a \u inside picture data is refused with the data
        }
        ApplyPictureProperty(idx, value);
        return rtf_ec_OK;
    case rdsObject:
    case rdsObjData:
        ApplyObjectProperty(idx, value);
        return rtf_ec_OK;
    case rdsNorm:
        if (idx == 122) { // \pnseclvl
            // In body text this index opens a destination instead of setting a property, so it
            // must leave before the gate, which would refuse it as one of 85 to 136.
            return ChangeDestination(33, value);
        }
        break;
    default:
        break;
    }
    if (!PropertyActsHere(idx)) {
        return rtf_ec_OK;
    }
    // Notes that the entry states this keyword, whatever its value. A style that switches bold off
    // thus differs from one that does not mention bold, although both may leave the same value
    // behind.
    if (FRTFState.rds == rdsStyleSheetEntry && FStyleSheet.Count() > 0) {
        FStyleSheet.Last().FStated.set(idx);
    }
    // Comes before ApplySpecialProperty because index 84 would there look up a character style,
    // while inside an entry it belongs to the style being defined.
    if (FRTFState.rds == rdsStyleSheetEntry && ApplyStyleEntryProperty(idx, value)) {
        return rtf_ec_OK;
    }
    bool handled = false;
    // The condition tests handled, not ec: a special keyword ends the work here whether it
    // succeeded or failed, and its error reaches the caller.
    if (TVDRTFErrorCode ec = ApplySpecialProperty(idx, value, handled); handled) {
        return ec;
    }
    // The ranges must not overlap, since the first match wins. Whatever no branch claims falls to
    // ApplyParaProperty, which ignores indexes it does not know; a new row, cell or document index
    // therefore has no effect until its range is added here.
    if (idx <= 18) {
        ApplyCharProperty(idx, value);
    } else if (InRange(idx, 56, 61)) {
        ApplyBorderProperty(idx, value);
    } else if (InRange(idx, 25, 45) || idx == 50 || idx == 66 || idx == 142 ||
               InRange(idx, 202, 208) || idx == 212) {
        ApplyDocProperty(idx, value);
    } else if (InRange(idx, 78, 80)) {
        ApplyColorTableProperty(idx, value);
    } else if (InRange(idx, 81, 82)) {
        ApplyFontTableProperty(idx, value);
    } else if (InRange(idx, 147, 172) || InRange(idx, 183, 184) || idx == 190 || idx == 193) {
        ApplyRowProperty(idx, value);
    } else if (InRange(idx, 173, 182) || idx == 185 || idx == 188 || idx == 189 || idx == 191 ||
               idx == 192 || InRange(idx, 194, 201)) {
        ApplyCellProperty(idx, value);
    } else {
        ApplyParaProperty(idx, value);
    }
    return rtf_ec_OK;
}

TVDRTFErrorCode TVDRTFReader::ApplySpecialProperty(uint8_t idx, int32_t value, bool &handled) {
    // Only the default case takes this back, so a keyword recognised but useless in the current
    // destination still counts as handled and does not reach the range tests in ApplyProperty.
    handled = true;
    TVDRTFCharProperties &cp = FRTFState.FCharProps;
    const bool body = FRTFState.rds == rdsNorm;
    switch (idx) {
    case 49: // \plain
        // -1 means not looked up yet. Index 53 stores only the font's number, since the font table
        // may still be unread at that point; the first \plain turns it into a table index and
        // keeps that for later ones.
        if (FRTFState.DefFontIndex == -1) {
            FRTFState.DefFontIndex =
                FFontTable.GetFontIndex(FRTFState.DefFontNumber, FRTFState.DefFontNumber);
        }
        cp.Reset(FRTFState.FDefLanguage, FRTFState.DefFontIndex);
        return rtf_ec_OK;
    case 51: // \f
        if (FRTFState.rds == rdsFontTable) {
            // Must run before Add: the collected name belongs to the last entry, and after Add
            // that would be the new font.
            CompleteFontName();
            FFontTable.Add(value);
        } else if (body || FRTFState.rds == rdsStyleSheetEntry || FRTFState.rds == rdsBmkStart ||
                   FRTFState.rds == rdsFldInst || FRTFState.rds == rdsListLevelText) {
            // The default font's number goes along as the second choice for the lookup.
            cp.FFontIndex = FFontTable.GetFontIndex(value, FRTFState.DefFontNumber);
        }
        return rtf_ec_OK;
    case 52: // \af, which list levels read as their own
        if (body || FRTFState.rds == rdsStyleSheetEntry) {
            cp.FAssocFontIndex = FFontTable.GetFontIndex(value, FRTFState.DefFontNumber);
        }
        return rtf_ec_OK;
    case 209:
        cp.FAssocSizeDouble = RTFFontSizeDouble(value);
        return rtf_ec_OK;
    case 210:
        cp.FAssocBold = int8_t(value != 0);
        return rtf_ec_OK;
    case 211:
        cp.FAssocItalic = int8_t(value != 0);
        return rtf_ec_OK;
    case 53:
        if (body) {
            FRTFState.DefFontNumber = value;
        }
        return rtf_ec_OK;
    case 67:
        return UnicodeChar(value);
    case 68:
        cp.FSkipAnsiCount = value;
        return rtf_ec_OK;
    case 69: // \page
        if (body && OnRequiredPageBreak) {
            // The text before the break is flushed first so that the break falls behind it. If the
            // flush fails, the break is not reported.
            if (TVDRTFErrorCode ec = FlushPending(true, true); ec != rtf_ec_OK) {
                return ec;
            }
            OnRequiredPageBreak(*this);
        }
        return rtf_ec_OK;
    case 70:
        SetHidden(value != 0);
        return rtf_ec_OK;
    case 84: // \cs
        cp.FStyleSheetIndex = FStyleSheet.GetCharEntry(value);
        return rtf_ec_OK;
    case 140:
        // Reported only inside a note and only with a handler; elsewhere the keyword does nothing.
        if (FRTFState.FInNote && OnNote) {
            OnNote(*this, rtf_ne_EndNote, FPosition);
        }
        return rtf_ec_OK;
    case 141:
        return NoteCharacter();
    case 143:
        // Row and cell ends count only in body text; in other destinations they are accepted and
        // ignored.
        return body ? RowEnd() : rtf_ec_OK;
    case 144:
        return body ? CellEnd() : rtf_ec_OK;
    default:
        handled = false;
        return rtf_ec_OK;
    }
}

void TVDRTFReader::ApplyCharProperty(uint8_t idx, int32_t value) {
    TVDRTFCharProperties &cp = FRTFState.FCharProps;
    switch (idx) {
    case 0:
        cp.FStyle.Set(gfx::fsBold, value != 0);
        break;
    case 1:
        cp.FStyle.Set(gfx::fsItalic, value != 0);
        break;
    case 2:
        cp.FStyle.Set(gfx::fsStrikeOut, value != 0);
        break;
    case 3:
        cp.FStyle.Set(gfx::fsUnderline, value != 0);
        // The plain keyword also resets the kind of line, so an earlier dotted or thick underline
        // does not come back with it. Index 4 in contrast keeps the old kind when its value is
        // zero or unknown.
        cp.FUnderlineType = rtf_vdut_Normal;
        break;
    case 4:
        cp.FStyle.Set(gfx::fsUnderline, value != 0);
        if (value > 0 && value <= rtf_vdut_ThickDashDotDotted) {
            cp.FUnderlineType = TVDRTFUnderlineType(value);
        }
        break;
    case 5:
        // The automatic entry is the automatic underline colour, the text's own.
        if (FColorTable.IsValid(value)) {
            cp.FUnderlineColor = FColorTable.Get(value);
            if (cp.FUnderlineColor == gfx::clWindowText) {
                cp.FUnderlineColor = gfx::clNone;
            }
        }
        break;
    case 6:
        cp.FBiDiMode = TVDRTFBiDiMode(value);
        break;
    case 7:
        cp.FCharScaleX = std::clamp(value, MinCharScale, MaxCharScale);
        break;
    case 8:
        cp.FCharSpacingTw = RTFBoundedTw(value, RTFMaxCharSpacingTw);
        break;
    case 9:
        cp.FSScriptType = TVDRTFSScriptType(value);
        break;
    case 10:
        cp.FVShiftPt = value;
        break;
    case 11:
        // Lowering is stored as a negative shift: 6 becomes -6. INT32_MIN has no positive
        // counterpart, so it is replaced instead of overflowing.
        cp.FVShiftPt = value == INT32_MIN ? INT32_MAX : -value;
        break;
    case 12:
        cp.FAllCaps = value != 0;
        break;
    case 13:
        cp.FSizeDouble = RTFFontSizeDouble(value);
        break;
    case 14:
        if (FColorTable.IsValid(value)) {
            cp.FColor = FColorTable.Get(value);
        }
        break;
    case 15:
        // A highlight has precedence: once FHighlight is no longer -1, a background keyword
        // changes nothing. In the other order the highlight simply overwrites the background.
        if (FColorTable.IsValid(value) && cp.FHighlight == -1) {
            cp.FBackColor = FColorTable.Get(value);
            // The automatic colour table entry stands for no background here, not for the window
            // text colour.
            if (cp.FBackColor == gfx::clWindowText) {
                cp.FBackColor = gfx::clNone;
            }
        }
        break;
    case 16:
        ApplyHighlight(value);
        break;
    case 17:
        cp.FLanguage = uint32_t(value);
        break;
    case 18:
        FRTFState.FDefLanguage = uint32_t(value);
        break;
    default:
        break;
    }
}

void TVDRTFReader::ApplyHighlight(int32_t value) {
    TVDRTFCharProperties &cp = FRTFState.FCharProps;
    // Stored in each conversion mode, even one that sets no colour below, and from then on it
    // blocks the background keyword, index 15.
    cp.FHighlight = value;
    if (ConvertHighlight == rtf_hl_FixedColors) {
        cp.FBackColor = FixedHighlightColor(value);
    } else if (ConvertHighlight == rtf_hl_ColorTable) {
        if (FColorTable.IsValid(value)) {
            cp.FBackColor = FColorTable.Get(value);
        }
        if (cp.FBackColor == gfx::clWindowText) {
            cp.FBackColor = gfx::clNone;
        }
    }
}

void TVDRTFReader::SetHidden(bool hidden) {
    TVDRTFCharProperties &cp = FRTFState.FCharProps;
    // Text already collected was written under the old setting, so it must be flushed before the
    // flag changes. A style sheet entry has no such text and only takes the value.
    if (hidden != cp.FHidden && FRTFState.rds != rdsStyleSheetEntry) {
        FForceEvenEmptyNewLine = hidden;
        // With no text waiting, the flag is set ahead of the flush, so that whatever the flush
        // still reports already counts as hidden.
        if (hidden && FText.empty() && FTextW.empty()) {
            cp.FHidden = true;
        }
        // Straight after a table event the flush is left out and only the flag changes.
        if (!FAfterTableEvent) {
            FlushPending(false, false);
        }
        FForceEvenEmptyNewLine = false;
    }
    cp.FHidden = hidden;
}

void TVDRTFReader::ApplyParaProperty(uint8_t idx, int32_t value) {
    TVDRTFParaProperties &pp = FRTFState.ParaProps();
    switch (idx) {
    case 19:
        pp.FLineSpacing = value;
        // Each line spacing keyword returns to an absolute distance, so index 20 has to follow
        // index 19 to make it a multiple.
        pp.FLineSpacingMulti = false;
        break;
    case 20:
        pp.FLineSpacingMulti = value != 0;
        break;
    case 21:
        pp.FPageBreakBefore = true;
        break;
    case 22:
        // Indents are bounded because the file may hold any 32-bit number, and later sums of
        // indents and widths should stay in range.
        pp.FLeftIndentTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 23:
        pp.FRightIndentTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 24:
        pp.FFirstIndentTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 46:
        pp.FAlignment = TVDRTFAlignment(value);
        break;
    case 47:
        pp.FBiDiMode = TVDRTFBiDiMode(value);
        break;
    case 48:
        pp.Reset();
        break;
    case 54:
        pp.FSpaceBeforeTw = value;
        break;
    case 55:
        pp.FSpaceAfterTw = value;
        break;
    case 62:
        if (FColorTable.IsValid(value)) {
            pp.FColor = FColorTable.Get(value);
            if (pp.FColor == gfx::clWindowText) {
                pp.FColor = gfx::clNone;
            }
        }
        break;
    case 63:
        if (FColorTable.IsValid(value)) {
            pp.ForeColor = FColorTable.Get(value);
        }
        break;
    case 64:
        pp.Shading = std::clamp(value, 0, 10000);
        break;
    // Levels are stored one higher than written so that 0 can mean no heading: 0 becomes 1 and 8
    // becomes 9. INT32_MAX is kept as it is, since adding one would overflow.
    case 65:
        // Level 9 is body text: it takes a style's heading level away.
        pp.FOutlineLevel = value == 9 ? 0 : value == INT32_MAX ? value : value + 1;
        break;
    // "0" takes the keeping a paragraph's style gives away.
    case 71:
        pp.FKeepLinesTogether = value != 0;
        break;
    case 72:
        pp.FKeepWithNext = value != 0;
        break;
    case 73:
        pp.FWidowOrphanControl = TVDRTFParaWidowOrphanControl(value);
        break;
    case 74:
        pp.DropStyleTabs();
        // Alignment and leader come before the position of their tab, so they gather in an open
        // entry. The position completes it, and a fresh entry is added for the next tab.
        // "\tqr\tx720" thus sets FAlign first, then 720, then opens another. Beyond the limit
        // positions are dropped.
        if (pp.FTabs.size() <= TVDRTFParaProperties::MaxTabs) {
            pp.OpenTab().FPositionTW = RTFBoundedTw(value, RTFMaxTabTw);
            pp.FTabs.emplace_back();
        }
        break;
    case 75:
        pp.OpenTab().FAlign = TVDRTFTabAlign(value);
        break;
    case 76:
        pp.OpenTab().FLeader = TVDRTFTabLeader(value);
        break;
    case 77:
        pp.OpenTab(true).FIsListTab = true;
        break;
    case 83:
        pp.FStyleSheetIndex = FStyleSheet.GetParaEntry(value);
        // The paragraph takes its style's formatting; the keywords after it change that (other
        // programs write only what differs from the style).
        if (pp.FStyleSheetIndex >= 0) {
            if (const TVDRTFStyleFormatting *f =
                    FStyleSheet[pp.FStyleSheetIndex].FFormatting.get()) {
                ApplyStyleFormatting(*f, pp, FRTFState.FCharProps);
            }
        }
        break;
    case 137:
        pp.FListOverrideIndex = FListOverrideTable.FindByNumber(value);
        break;
    case 139:
        // Lists have nine levels, 0 to 8; the clamp keeps a damaged number from reaching past
        // them.
        pp.FListLevel = std::clamp(value, 0, 8);
        break;
    case 145:
        pp.FInTable = true;
        // A paragraph in a table is at least at level 1, but a deeper level stated earlier is
        // kept.
        if (pp.FNestingLevel == 0) {
            pp.FNestingLevel = 1;
        }
        break;
    case 146:
        // A level above 0 also puts the paragraph into a table. Level 0 does not take FInTable
        // away, so the two keywords may come in either order.
        pp.FNestingLevel = std::clamp(value, 0, MaxTableNesting);
        if (value > 0) {
            pp.FInTable = true;
        }
        break;
    case 186:
        pp.NoTableEv = true;
        break;
    default:
        break;
    }
}

// Finds the side that the last border-choosing keyword named, for the paragraph, the row or the
// row's last cell. Character and other borders give null, and the caller then drops the
// formatting. Use the pointer at once: index 182 adds a cell to the list it may point into.
TVDRTFBorderSide *TVDRTFReader::CurrentBorderSide() {
    switch (FRTFState.FCurrentBorderType) {
    case rtf_bt_Para: {
        TVDRTFParaProperties &pp = FRTFState.ParaProps();
        return &pp.Border().Sides[pp.FCurBorderSide];
    }
    case rtf_bt_Row: {
        TVDRTFRowProperties &row = FRTFState.RowProps();
        return &row.FBorder.Sides[row.FCurBorderSide];
    }
    case rtf_bt_Cell: {
        TVDRTFCellProperties &cell = FRTFState.RowProps().LastCell();
        return &cell.FBorder.Sides[cell.FCurBorderSide];
    }
    default:
        return nullptr;
    }
}

// Border keywords come in two steps: some choose a target (56 and 58 here, 183 to 185 among the
// row and cell properties), and the rest describe it. FCurrentBorderType carries the choice from
// one to the next, so the describing keywords act on whatever was chosen last.
void TVDRTFReader::ApplyBorderProperty(uint8_t idx, int32_t value) {
    if (idx == 56) {
        FRTFState.FCurrentBorderType = rtf_bt_Char;
        return;
    }
    if (idx == 58) {
        FRTFState.FCurrentBorderType = rtf_bt_Para;
        TVDRTFParaProperties &pp = FRTFState.ParaProps();
        // The first border the paragraph states itself drops the whole border taken from its
        // style, not just one side. The flag is then cleared so that the paragraph's next sides
        // add to its own border.
        if (pp.FBorderOfStyle) {
            pp.FBorder.reset();
            pp.FBorderOfStyle = false;
        }
        // Value 4 means all four sides at once. FCurBorderSide is an array index, so a box stores
        // the left side there instead of 4, and FBorderBox tells the describing keywords to visit
        // each side.
        pp.FBorderBox = value == 4;
        pp.FCurBorderSide = pp.FBorderBox ? rtf_side_Left : TVDRTFSide(value);
        return;
    }
    TVDRTFParaProperties *boxed = nullptr;
    if (FRTFState.FCurrentBorderType == rtf_bt_Para && FRTFState.Para().FBorderBox) {
        boxed = &FRTFState.ParaProps();
    }
    if (idx == 61) {
        TVDRTFParaProperties &pp = FRTFState.ParaProps();
        for (TVDRTFBorderSide &s : pp.Border().Sides) {
            // For a box each side takes the distance; otherwise only the current one, found by
            // comparing addresses.
            if (boxed || &s == &pp.Border().Sides[pp.FCurBorderSide]) {
                s.FSpaceTw = value;
            }
        }
        return;
    }
    if (boxed) {
        for (TVDRTFBorderSide &s : boxed->Border().Sides) {
            ApplyBorderSideProperty(s, idx, value);
        }
        return;
    }
    if (TVDRTFBorderSide *side = CurrentBorderSide()) {
        ApplyBorderSideProperty(*side, idx, value);
    }
}

void TVDRTFReader::ApplyBorderSideProperty(TVDRTFBorderSide &side, uint8_t idx, int32_t value) {
    if (idx == 57) {
        // "\brdrnone" takes the side's border away, one the paragraph's style gave among them.
        if (value == rtf_brdr_None) {
            side = TVDRTFBorderSide();
        } else if (side.FBorderType == rtf_brdr_None) {
            side.FBorderType = TVDRTFBorderType(value);
            // A line without a width would not show, so it gets 10 twips. A width stated earlier
            // is kept, and one that follows replaces the 10.
            if (value != rtf_brdr_None && side.FWidthTw == 0) {
                side.FWidthTw = 10;
            }
        }
    } else if (idx == 59) {
        side.FWidthTw = value;
    } else if (idx == 60 && FColorTable.IsValid(value)) {
        // An index the colour table does not hold leaves the side's colour unchanged.
        side.FColor = FColorTable.Get(value);
    }
}

void TVDRTFReader::NoteSectionEnd() {
    // Section ends inside headers, footers, notes or other destinations do not divide the main
    // text.
    if (FRTFState.rds != rdsNorm || FRTFState.FHFType != rtf_hf_MainText || FRTFState.FInNote) {
        return;
    }
    // Copied only at the first section's end, before the next section's keywords overwrite the
    // properties; later ends leave the copy alone.
    if (!FFirstSection) {
        FFirstSection = FRTFState.FSectProps;
    }
    FSectionEnded = true;
}

// "\par\sect", as LibreOffice ends every section, is one paragraph end: read as two, each
// section gained an empty paragraph, and a heading that ended one an empty heading. The
// paragraph a section ends is reported first: the next section's start falls on what follows.
TVDRTFErrorCode TVDRTFReader::ParagraphEnd(bool endsSection) {
    const bool mainText =
        FRTFState.rds == rdsNorm && FRTFState.FHFType == rtf_hf_MainText && !FRTFState.FInNote;
    TVDRTFErrorCode ec = rtf_ec_OK;
    // The paragraph end is left out only when \sect directly follows one with no text waiting. In
    // "a\par\sect" the first keyword reports the paragraph and the second only notes the section
    // end; in "a\sect" the text is still pending, so ParseChar(10) runs.
    if (!endsSection || !mainText || !FParagraphJustEnded || FPosition != rtf_ts_NewPara ||
        !FText.empty() || !FTextW.empty()) {
        ec = ParseChar(10);
    }
    if (endsSection) {
        NoteSectionEnd();
    }
    // Remembers a successful end in the main text for the next call; one in a header or note, or
    // one that failed, must not make a following \sect skip its paragraph.
    FParagraphJustEnded = mainText && ec == rtf_ec_OK;
    return ec;
}

// The break type is the following section's: it comes after "\sect\sectd", before the section's
// text.
bool TVDRTFReader::TakeSectionPageBreak() {
    if (!FSectionEnded) {
        return false;
    }
    // Asking uses the flag up, whatever the answer, so each section end gives at most one page
    // break. Asked before the new section's keywords are read, it would judge by the old section's
    // break type.
    FSectionEnded = false;
    const TVDRTFSectionBreakType type = FRTFState.FSectProps.FSectionBreakType;
    return type == rtf_sbk_Page || type == rtf_sbk_Odd || type == rtf_sbk_Even;
}

// Two targets: sp holds what may differ from section to section and lives in the parser state, dp
// holds what applies to the whole document. Paper size and margins exist in both, as 32 to 37 for
// the document and 202 to 207 for the section.
void TVDRTFReader::ApplyDocProperty(uint8_t idx, int32_t value) {
    TVDRTFSectionProperties &sp = FRTFState.FSectProps;
    TVDRTFDocProperties &dp = FDocProps;
    switch (idx) {
    case 25:
        sp.FColumnCount = value;
        break;
    case 26:
        sp.FPageNumberXTw = value;
        break;
    case 27:
        sp.FPageNumberYTw = value;
        break;
    case 28:
        sp.FHeaderYTw = value;
        break;
    case 29:
        sp.FFooterYTw = value;
        break;
    case 30:
        FWidowOrphanControl = true;
        break;
    case 31:
        sp.FHasTitlePage = true;
        break;
    case 32:
        dp.FPaperWidthTw = value;
        break;
    case 33:
        dp.FPaperHeightTw = value;
        break;
    case 34:
        dp.FLeftMarginTw = value;
        break;
    case 35:
        dp.FRightMarginTw = value;
        break;
    case 36:
        dp.FTopMarginTw = value;
        break;
    case 37:
        dp.FBottomMarginTw = value;
        break;
    case 38:
        dp.FPageNumberStart = value;
        break;
    case 39:
        sp.FSectionBreakType = TVDRTFSectionBreakType(value);
        break;
    case 40:
        sp.FPageNumberFormat = TVDRTFPageNumberFormat(value);
        break;
    case 41:
        dp.FFacingPages = value != 0;
        break;
    case 42:
        dp.FMirrorMargins = value != 0;
        break;
    case 43:
        dp.FLandscape = value != 0;
        break;
    case 44:
        dp.FViewScale = value;
        break;
    case 45:
        // Unknown kinds become rtf_zk_None before the cast can produce a value outside the
        // enumeration.
        dp.FZoomKind = value >= 0 && value <= rtf_zk_BestFit ? TVDRTFZoomKind(value) : rtf_zk_None;
        break;
    case 50:
        sp.Reset();
        break;
    case 66:
        FCodePage = uint32_t(value);
        break;
    case 142:
        dp.FFootnotePageRestart = value != 0;
        break;
    case 212:
        dp.FHTMLAutoSpacing = true;
        break;
    case 208:
        sp.FLandscape = true;
        break;
    default:
        if (InRange(idx, 202, 207)) {
            // The order must match the indexes 202 to 207: 204 reads page[2] and so sets the left
            // margin.
            int32_t *const page[] = {&sp.FPageWidthTw,   &sp.FPageHeightTw, &sp.FLeftMarginTw,
                                     &sp.FRightMarginTw, &sp.FTopMarginTw,  &sp.FBottomMarginTw};
            *page[idx - 202] = value;
        }
        break;
    }
}

void TVDRTFReader::ApplyColorTableProperty(uint8_t idx, int32_t value) {
    if (FColorTable.Count() == 0) {
        return;
    }
    TColor &c = FColorTable.Last();
    // An entry starts as the automatic colour. Its first channel turns it to black, so that the
    // others can be added bit by bit; an entry that states no channel stays automatic.
    if (c == gfx::clWindowText) {
        c = 0;
    }
    // Clamped: an unmasked channel would spill into the next one or forge a system colour.
    const TColor channel = TColor(std::clamp(value, 0, 255));
    // Red, green and blue take the shifts 0, 8 and 16: red 255 and green 128 give 255 | 128 << 8 =
    // 0x80FF.
    c |= channel << ((idx - 78) * 8);
}

void TVDRTFReader::ApplyFontTableProperty(uint8_t idx, int32_t value) {
    if (FFontTable.Count() == 0) {
        return;
    }
    if (idx == 81) {
        FFontTable.Last().Family = TVDRTFFontFamily(value);
    } else if (value >= 0) {
        // Negative numbers are ignored and the entry keeps its character set. Those above 255 do
        // not fit the type and are stored as 77.
        FFontTable.Last().Charset = gfx::TFontCharset(value <= 255 ? value : 77);
    }
}

void TVDRTFReader::CompleteFontName() {
    if (FFontTable.Count() > 0) {
        // The name is appended, since it may arrive in several pieces, and decoded with the code
        // page that holds at this moment; it must therefore be completed before another font
        // becomes current.
        FFontTable.Last().Name += AnsiToUnicode(FTmpString, GetCurrentCodePage());
    }
    // Cleared even without a font entry, so that stray text does not end up in the first font's
    // name.
    FTmpString.clear();
}

bool TVDRTFReader::ApplyStyleEntryProperty(uint8_t idx, int32_t value) {
    // Returning false hands the keyword back to ApplyProperty, which then treats it as ordinary
    // formatting of the style.
    if (FStyleSheet.Count() == 0 || !InRange(idx, 83, 92)) {
        return false;
    }
    TVDRTFStyleSheetEntry &entry = FStyleSheet.Last();
    switch (idx) {
    case 83:
        // Inside an entry 83 to 86 tell what is being defined, so their number goes to
        // ChangeDestination instead of a lookup in the style sheet.
        ChangeDestination(8, value);
        break;
    case 84:
        ChangeDestination(9, value);
        break;
    case 85:
        ChangeDestination(11, value);
        break;
    case 86:
        ChangeDestination(10, value);
        break;
    case 87:
        entry.FBasedOnNumber = value;
        break;
    case 88:
        entry.FLinkNumber = value;
        break;
    case 89:
        entry.FNextNumber = value;
        break;
    case 90:
        entry.FAdditive = true;
        break;
    case 91:
        entry.FHidden = true;
        break;
    case 92:
        entry.FQuickAccess = true;
        break;
    default:
        break;
    }
    return true;
}

void TVDRTFReader::ApplyRowProperty(uint8_t idx, int32_t value) {
    TVDRTFRowProperties &row = FRTFState.RowProps();
    switch (idx) {
    case 147:
        row.FLastRow = true;
        break;
    case 148:
        row.Reset();
        break;
    case 149:
        row.FAlignment = uint8_t(value);
        row.FAlignmentDefined = true;
        break;
    case 150:
        row.FGapHTw = value;
        break;
    case 151:
        row.FLeftTw = value;
        break;
    case 152:
        // The sign is dropped, so -300 and 300 give the same height. INT32_MIN is caught first
        // because its absolute value does not fit.
        row.FHeightTw = value == INT32_MIN ? INT32_MAX : std::abs(value);
        break;
    case 153:
        row.FHeading = true;
        break;
    case 172:
        row.FKeepTogether = true;
        break;
    case 170:
        // A negative width marks a percentage. Width and unit may come in either order: 2500
        // followed by unit 2 is negated below, and after unit 2 the 2500 is stored as -2500 here.
        row.FPreferredWidthTw = row.FPercentWidth ? -value : value;
        break;
    case 171:
        if (value == 2) {
            // Without this test a repeated unit keyword would turn the sign back and make a
            // percentage look like twips.
            if (!row.FPercentWidth) {
                row.FPreferredWidthTw = -row.FPreferredWidthTw;
            }
            row.FPercentWidth = true;
        } else if (value != 3) {
            row.FPreferredWidthTw = 0;
        }
        break;
    case 183:
        // The border keywords that follow reach this side through CurrentBorderSide until another
        // border is chosen.
        FRTFState.FCurrentBorderType = rtf_bt_Row;
        row.FCurBorderSide = TVDRTFSide(value);
        break;
    case 184:
        // CurrentBorderSide has no side for this type, so the type, width and colour that follow
        // are dropped instead of changing the border chosen before.
        FRTFState.FCurrentBorderType = rtf_bt_Other;
        break;
    case 190:
        // Multiplied in 64 bits and capped, so a large number cannot overflow: 100 gives 1500.
        // Zero and negative values are stored unscaled, as a negative width is a percentage.
        row.FPreferredWidthTw =
            value < 1 ? value : int32_t(std::min<int64_t>(int64_t(value) * 15, INT32_MAX));
        row.ViziVoduSpecial = true;
        break;
    case 193:
        row.FPreferredWidthTw = value;
        row.ViziVoduSpecial = true;
        break;
    default: {
        // Each group of four keywords names the sides left, right, top, bottom.
        static constexpr TVDRTFSide side[] = {rtf_side_Left, rtf_side_Right, rtf_side_Top,
                                              rtf_side_Bottom};
        if (InRange(idx, 154, 157)) {
            row.FPaddingTw[side[idx - 154]] = value;
        } else if (InRange(idx, 158, 161)) {
            // Only unit 3 makes the amount count; any other unit switches it off, whatever number
            // was stored.
            row.FUsePadding[side[idx - 158]] = value == 3;
        } else if (InRange(idx, 162, 165)) {
            row.FSpacingTw[side[idx - 162]] = value;
        } else if (InRange(idx, 166, 169)) {
            row.FUseSpacing[side[idx - 166]] = value == 3;
        }
        break;
    }
    }
}

void TVDRTFReader::ApplyCellProperty(uint8_t idx, int32_t value) {
    TVDRTFRowProperties &row = FRTFState.RowProps();
    if (idx == 182) {
        // The last entry is the cell still being described. This keyword closes it with its right
        // edge and opens the next, so a cell's properties must come before its edge. Past MaxCells
        // no cell is opened, and further keywords keep changing the last one.
        if (row.FCellProps.size() >= TVDRTFRowProperties::MaxCells) {
            return;
        }
        row.LastCell().FRightBoundaryTw = value;
        row.FCellProps.emplace_back();
        // Marks the entry just added as only assumed: the row may end here without another cell.
        row.AssumedLastCell = true;
        row.NewCellProps = true;
        return;
    }
    TVDRTFCellProperties &cell = row.LastCell();
    switch (idx) {
    case 173:
        // A cell that starts a merge stays its start, even if a continuation keyword follows for
        // the same cell.
        if (cell.FVMerge != rtf_cm_First) {
            cell.FVMerge = TVDRTFCellMerge(value);
        }
        break;
    case 174:
        if (cell.FHMerge != rtf_cm_First) {
            cell.FHMerge = TVDRTFCellMerge(value);
        }
        break;
    case 175:
        cell.FTextFlow = TVDRTFCellTextFlow(value);
        break;
    case 176:
        // Percentages are negative here as in the row's width, again for either order of width and
        // unit.
        cell.FPreferredWidthTw = cell.FPercentWidth ? -value : value;
        break;
    case 177:
        if (value == 2) {
            if (!cell.FPercentWidth) {
                cell.FPreferredWidthTw = -cell.FPreferredWidthTw;
            }
            cell.FPercentWidth = true;
        } else if (value != 3) {
            cell.FPreferredWidthTw = 0;
        }
        break;
    case 178:
        if (FColorTable.IsValid(value)) {
            cell.FColor = FColorTable.Get(value);
            if (cell.FColor == gfx::clWindowText) {
                cell.FColor = gfx::clNone;
            }
        }
        break;
    case 179:
        if (FColorTable.IsValid(value)) {
            cell.ForeColor = FColorTable.Get(value);
        }
        break;
    case 180:
        cell.Shading = std::clamp(value, 0, 10000);
        break;
    case 181:
        cell.FVAlign = TVDRTFVAlign(value);
        break;
    case 185:
        FRTFState.FCurrentBorderType = rtf_bt_Cell;
        // Needs the open cell: the side is remembered in the cell itself, so a new cell begins
        // with its own choice.
        cell.FCurBorderSide = TVDRTFSide(value);
        break;
    case 188:
        cell.FPreferredWidthTw =
            value < 1 ? value : int32_t(std::min<int64_t>(int64_t(value) * 15, INT32_MAX));
        row.ViziVoduSpecial = true;
        break;
    case 189:
        // Scaled in 64 bits and held at both limits. The sign survives, unlike in the row height:
        // -20 gives -300.
        cell.FHeightTw = int32_t(std::clamp<int64_t>(int64_t(value) * 15, INT32_MIN, INT32_MAX));
        row.ViziVoduSpecial = true;
        break;
    case 191:
        cell.FPreferredWidthTw = value;
        row.ViziVoduSpecial = true;
        break;
    case 192:
        cell.FHeightTw = value;
        row.ViziVoduSpecial = true;
        break;
    default: {
        // \clpadl, \clpadt, \clpadr, \clpadb, then their units: Word's order, in which the first
        // names the top and the second the left side.
        static constexpr TVDRTFSide side[] = {rtf_side_Top, rtf_side_Left, rtf_side_Right,
                                              rtf_side_Bottom};
        if (InRange(idx, 194, 197)) {
            // Index 195 reads side[1], the left side; the order differs from the row's table, so
            // the two must not be merged.
            cell.FPaddingTw[side[idx - 194]] = value;
        } else if (InRange(idx, 198, 201)) {
            cell.FUsePadding[side[idx - 198]] = value == 3;
        }
        break;
    }
    }
}

} // namespace vizivodu
