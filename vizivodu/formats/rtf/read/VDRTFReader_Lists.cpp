// The RTF parser's list table, list override table and old-style paragraph numbering: their
// destinations, the keywords inside them and the characters of names and level texts.
#include "vizivodu/formats/rtf/read/VDRTFKeywords.h"
#include "vizivodu/formats/rtf/read/VDRTFReader.h"

#include "platform/rtl/Rounding.h"

namespace vizivodu {

namespace {

// Halves a count of half-points, so 24 gives 12. An odd count such as 23 gives 11.5, and
// rtl::Round decides which way the tie goes.
int32_t HalfRounded(int32_t halfPoints) {
    return int32_t(rtl::Round(double(halfPoints) / 2));
}

// Any code not listed, 0 and 255 among them, falls back to decimal. For 255 the caller also sets
// FNoNumber, which tells "no number" apart from real decimal numbering.
TVDRTFParaListType LevelNumberFormat(int32_t nfc) {
    switch (nfc) {
    case 1:
        return rtf_pn_UpperRoman;
    case 2:
        return rtf_pn_LowerRoman;
    case 3:
        return rtf_pn_UpperLetter;
    case 4:
        return rtf_pn_LowerLetter;
    case 23:
        return rtf_pn_Bullet;
    default:
        return rtf_pn_Decimal;
    }
}

} // namespace

// New levels are appended as their groups open, so the last level of the last list is the one
// being filled. The result is null before the first list, or while that list has no level yet, and
// callers must test for it.
TVDRTFListLevel97 *TVDRTFReader::LastListLevel() {
    TVDRTFList97 *list = FListTable.Last();
    return list && list->Count() > 0 ? list->Get(list->Count() - 1) : nullptr;
}

// FCurPNSecLvl counts from 1, so level 3 is element 2 of the vector. A level outside 1..11 gives
// null. The eleven definitions are created together at the first need, which keeps the index valid
// for every accepted level.
TVDRTFMarkerProperties *TVDRTFReader::CurrentSectionMarkerDef() {
    if (FCurPNSecLvl < 1 || FCurPNSecLvl > 11) {
        return nullptr;
    }
    auto &defs = FRTFState.FSectProps.FDefMarkerPropsList;
    if (!defs) {
        defs = std::make_shared<std::vector<TVDRTFMarkerProperties>>(11);
    }
    return &(*defs)[size_t(FCurPNSecLvl - 1)];
}

// Opens a list destination by setting rds, which the keyword and character methods below then
// switch on. Tables, lists and levels must nest in that order.
TVDRTFErrorCode TVDRTFReader::ChangeListDestination(uint8_t idx, int32_t value) {
    TVDRTFReaderState &st = FRTFState;
    const TRTFrds rds = st.rds;
    // A destination in the wrong place, or beyond a limit, becomes rdsSkip but still returns
    // rtf_ec_OK, so a malformed list does not stop the parsing.
    auto enterIf = [&st](bool condition, TRTFrds target) {
        st.rds = condition ? target : rdsSkip;
        return rtf_ec_OK;
    };
    switch (idx) {
    case 30:
    case 31:
        // The marker must exist already, because ListChar appends these texts to it.
        return enterIf(rds == rdsPN && FMarkerProps, idx == 30 ? rdsPNTextAfter : rdsPNTextBefore);
    case 32:
        // Replaces any marker still pending with a fresh one, so nothing set by an earlier group
        // carries over. It then waits for TakePendingMarker.
        FMarkerProps.emplace();
        st.rds = rdsPN;
        return rtf_ec_OK;
    case 33:
        // The level is stored unchecked. When it is out of range, CurrentSectionMarkerDef gives
        // null and ApplyPNProperty drops the keywords that follow.
        FCurPNSecLvl = value;
        st.rds = rdsPNSecLvl;
        return rtf_ec_OK;
    case 34:
        FListTable.Clear();
        st.rds = rdsListTable;
        return rtf_ec_OK;
    case 35: {
        // The list is added before the destination changes, so that Last() is already the new list
        // when its first keyword arrives.
        const bool ok = rds == rdsListTable && FListTable.Count() < MaxRTFLists;
        if (ok) {
            FListTable.AddNew();
        }
        return enterIf(ok, rdsList);
    }
    case 36:
        // Unlike the other nested destinations, a name outside a list leaves rds as it was.
        if (rds == rdsList) {
            st.rds = rdsListName;
        }
        return rtf_ec_OK;
    case 37: {
        TVDRTFList97 *list = FListTable.Last();
        const bool ok = rds == rdsList && list && list->Count() < TVDRTFList97::MaxLevels;
        if (ok) {
            list->AddNew();
        }
        return enterIf(ok, rdsListLevel);
    }
    case 38:
    case 39:
        return enterIf(rds == rdsListLevel && LastListLevel(),
                       idx == 38 ? rdsListLevelText : rdsListLevelNumbers);
    case 40:
        FListOverrideTable.Clear();
        st.rds = rdsLOTable;
        return rtf_ec_OK;
    case 41: {
        const bool ok = rds == rdsLOTable && FListOverrideTable.Count() < MaxRTFLists;
        if (ok) {
            FListOverrideTable.AddNew();
        }
        return enterIf(ok, rdsLO);
    }
    default: { // 42, \lfolevel
        TVDRTFListOverride97 *lo = FListOverrideTable.Last();
        const bool ok = rds == rdsLO && lo && lo->Count() < TVDRTFList97::MaxLevels;
        if (ok) {
            lo->AddNew();
        }
        return enterIf(ok, rdsLOLevel);
    }
    }
}

// The same keyword index acts on a different object in each destination: 127 sets the start of a
// list level in rdsListLevel, but the start held by an override level in rdsLOLevel.
void TVDRTFReader::ApplyListProperty(uint8_t idx, int32_t value) {
    switch (FRTFState.rds) {
    case rdsList:
        if (TVDRTFList97 *list = FListTable.Last()) {
            if (idx == 123) {
                list->FId = value;
            } else if (idx == 125) {
                list->FSimple = value != 0;
            }
        }
        return;
    case rdsListLevel:
        if (TVDRTFListLevel97 *level = LastListLevel()) {
            ApplyListLevelProperty(*level, idx, value);
        }
        return;
    case rdsLO:
        if (TVDRTFListOverride97 *lo = FListOverrideTable.Last()) {
            if (idx == 123) {
                // The id is turned into an index at once, so the list must already have been read
                // with its id when the override names it.
                lo->FListIndex = FListTable.FindById(value);
            } else if (idx == 136) {
                lo->FOverrideCount = value;
            } else if (idx == 137) {
                lo->FNumber = value;
            }
        }
        return;
    default: { // rdsLOLevel
        TVDRTFListOverride97 *lo = FListOverrideTable.Last();
        TVDRTFListOverrideLevel97 *level = lo ? lo->GetLastLevel() : nullptr;
        if (level && idx == 127) {
            level->FStart = value;
        } else if (level && idx == 138) {
            level->FUseStart = value != 0;
        }
        return;
    }
    }
}

void TVDRTFReader::ApplyListLevelProperty(TVDRTFListLevel97 &level, uint8_t idx, int32_t value) {
    switch (idx) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4: {
        // Indexes 3 and 4 both stand for underline, so either of them with value 0 clears what the
        // other set.
        static constexpr gfx::TFontStyle styles[] = {gfx::fsBold, gfx::fsItalic, gfx::fsStrikeOut,
                                                     gfx::fsUnderline, gfx::fsUnderline};
        level.FFontStyle.Set(styles[idx], value != 0);
        break;
    }
    case 13:
        level.FFontSize = HalfRounded(RTFFontSizeDouble(value));
        level.FFontSizeDefined = true;
        break;
    case 14:
        // A number that is not in the colour table leaves the level's colour unchanged.
        if (FColorTable.IsValid(value)) {
            level.FColor = FColorTable.Get(value);
        }
        break;
    case 22:
        level.FLeftIndentTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 24:
        level.FFirstIndentTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 51:
        level.FFontIndex = FFontTable.GetFontIndex(value, FRTFState.DefFontNumber);
        break;
    case 52:
        // Fills the font only while none is set, whereas 51 always overwrites. A font from 51
        // therefore wins whichever of the two comes first.
        if (level.FFontIndex == -1) {
            level.FFontIndex = FFontTable.GetFontIndex(value, FRTFState.DefFontNumber);
        }
        break;
    case 74:
        level.FTabPosTw = RTFBoundedTw(value, RTFMaxTabTw);
        break;
    case 127:
        level.FStart = value;
        break;
    case 128:
        level.FListType = LevelNumberFormat(value);
        // Assigned on every call, so a later format code other than 255 clears the flag again.
        level.FNoNumber = value == 255;
        break;
    case 129: {
        static constexpr TVDRTFAlignment jc[] = {rtf_al_Left, rtf_al_Center, rtf_al_Right};
        if (value >= 0 && value <= 2) {
            level.FAlignment = jc[value];
        }
        break;
    }
    case 130:
        level.FOldStyle = value != 0;
        break;
    case 131:
        level.FIndentTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 132:
        level.FSpaceTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 133:
        // The range is checked before the cast, so FFollow keeps its former value for an unknown
        // number.
        if (value >= rtf_lf_Tab && value <= rtf_lf_None) {
            level.FFollow = TVDRTFLevelFollow97(value);
        }
        break;
    case 134:
        level.FLegal = value != 0;
        break;
    case 135:
        level.FNoRestart = value != 0;
        break;
    default:
        break;
    }
}

// Inside rdsPN the keywords go to the pending marker, otherwise to the section's definition for
// the current level. The index check also keeps out keywords that ApplyMarkerProperty would take
// for 121 in its default branch.
void TVDRTFReader::ApplyPNProperty(uint8_t idx, int32_t value) {
    if (idx < 108 || idx > 121) {
        return;
    }
    TVDRTFMarkerProperties *marker = FRTFState.rds == rdsPN
                                         ? (FMarkerProps ? &*FMarkerProps : nullptr)
                                         : CurrentSectionMarkerDef();
    if (marker) {
        ApplyMarkerProperty(*marker, idx, value);
    }
}

void TVDRTFReader::ApplyMarkerProperty(TVDRTFMarkerProperties &marker, uint8_t idx, int32_t value) {
    switch (idx) {
    case 108: {
        // Levels outside 1..11 name no definition and no list level; they are ignored.
        if (value < 1 || value > 11) {
            break;
        }
        const auto &defs = FRTFState.FSectProps.FDefMarkerPropsList;
        if (defs) {
            // A copy is taken because marker may itself be an element of this same list.
            const TVDRTFMarkerProperties def = (*defs)[size_t(value - 1)];
            marker.Assign(def, TVDRTFAssignMode::FromDefaults);
        }
        // Set after the assignment, so the level just read stands whatever the definition held.
        marker.FLevel = value;
        break;
    }
    case 109:
        marker.FHanging = true;
        break;
    case 110:
        marker.FListType = TVDRTFParaListType(value);
        break;
    case 111:
    case 112:
    case 113:
    case 114: {
        // Index 113 gives element 2, underline. The order differs from the table in
        // ApplyListLevelProperty, where strikeout comes before underline.
        static constexpr gfx::TFontStyle styles[] = {gfx::fsBold, gfx::fsItalic, gfx::fsUnderline,
                                                     gfx::fsStrikeOut};
        marker.FFontStyle.Set(styles[idx - 111], value != 0);
        break;
    }
    case 115:
        if (FColorTable.IsValid(value)) {
            marker.FColor = FColorTable.Get(value);
            // Marked only when the colour was found, so the set names properties this marker was
            // really given.
            marker.FFixedProperties.Include(rtfmp_Color);
        }
        break;
    case 116:
        marker.FFontIndex = FFontTable.GetFontIndex(value, FRTFState.DefFontNumber);
        marker.FFixedProperties.Include(rtfmp_FontIndex);
        break;
    case 117:
        marker.FFontSize = HalfRounded(RTFFontSizeDouble(value));
        marker.FFixedProperties.Include(rtfmp_Size);
        break;
    case 118:
        marker.FIndentTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 119:
        marker.FSpaceTw = RTFBoundedTw(value, RTFMaxIndentTw);
        break;
    case 120:
        marker.FAlignment = TVDRTFAlignment(value);
        break;
    default: // 121
        marker.FStart = value;
        break;
    }
}

// True means the byte belonged to a list destination, even if there was no object to store it in.
// False leaves it to the caller.
bool TVDRTFReader::ListChar(uint8_t ch) {
    switch (FRTFState.rds) {
    case rdsListName:
        if (TVDRTFList97 *list = FListTable.Last()) {
            list->FName.push_back(char(ch));
        }
        return true;
    case rdsListLevelText:
        if (TVDRTFListLevel97 *level = LastListLevel()) {
            // Level text is decoded to Unicode here, while names, level numbers and marker texts
            // keep their raw bytes.
            level->FText += ByteToUnicode(ch);
        }
        return true;
    case rdsListLevelNumbers:
        if (TVDRTFListLevel97 *level = LastListLevel()) {
            level->FNumbers.push_back(char(ch));
        }
        return true;
    case rdsPNTextAfter:
    case rdsPNTextBefore:
        if (FMarkerProps) {
            (FRTFState.rds == rdsPNTextAfter ? FMarkerProps->FTextAfter : FMarkerProps->FTextBefore)
                .push_back(char(ch));
        }
        return true;
    default:
        return false;
    }
}

// Only level text takes wide characters; in the other list destinations the result is false and
// nothing is stored.
bool TVDRTFReader::ListWideChar(char16_t wc) {
    if (FRTFState.rds != rdsListLevelText) {
        return false;
    }
    if (TVDRTFListLevel97 *level = LastListLevel()) {
        level->FText.push_back(wc);
    }
    return true;
}

// Takes the destination being closed. CutTexts waits until then because ListChar and ListWideChar
// build the level text piece by piece.
void TVDRTFReader::EndListDestination(TRTFrds rds) {
    if (rds == rdsListLevelText) {
        if (TVDRTFListLevel97 *level = LastListLevel()) {
            level->CutTexts();
        }
    }
}

// Moves the pending marker into the paragraph properties. The reset makes it apply once: another
// call does nothing until a new marker group has been read.
void TVDRTFReader::TakePendingMarker() {
    if (FMarkerProps) {
        FRTFState.ParaProps().MarkerProps().Assign(*FMarkerProps, TVDRTFAssignMode::All);
        FMarkerProps.reset();
    }
}

} // namespace vizivodu
