// The RTF parser's numbering records: marker properties, list levels, lists and list overrides.
#include "vizivodu/formats/rtf/build/VDRTFLists.h"

namespace vizivodu {

namespace {

// Copies, completes and looks up the numbering records that the RTF parser fills. Marker
// properties are copied whole or merged property by property, with FFixedProperties naming those a
// merge or an update from character properties must leave alone. Lists grow on demand when a
// deeper level is asked for, and the two tables are searched linearly for an id or number.
void SetStyle(gfx::TFontStyles &styles, gfx::TFontStyle s, bool on) {
    if (on) {
        styles.Include(s);
    } else {
        styles.Exclude(s);
    }
}

} // namespace

void TVDRTFCustomMarkerProperties::Assign(const TVDRTFCustomMarkerProperties &source,
                                          TVDRTFAssignMode mode) {
    FListType = source.FListType;
    FAlignment = source.FAlignment;
    FIndentTw = source.FIndentTw;
    FSpaceTw = source.FSpaceTw;
    FStart = source.FStart;
    FFixedProperties = source.FFixedProperties;
    if (mode == TVDRTFAssignMode::All) {
        FFontIndex = source.FFontIndex;
        FFontStyle = source.FFontStyle;
        FColor = source.FColor;
        FFontSize = source.FFontSize;
        return;
    }
    // FFixedProperties was overwritten above, so the set tested here is the source's, not the one
    // this object had before the call.
    const TVDRTFMarkerProps fixed = FFixedProperties;
    if (!fixed.Contains(rtfmp_Color)) {
        FColor = source.FColor;
    }
    if (!fixed.Contains(rtfmp_FontIndex)) {
        FFontIndex = source.FFontIndex;
    }
    if (!fixed.Contains(rtfmp_Size)) {
        FFontSize = source.FFontSize;
    }
    static constexpr std::pair<TVDRTFMarkerProp, gfx::TFontStyle> styles[] = {
        {rtfmp_Bold, gfx::fsBold},
        {rtfmp_Italic, gfx::fsItalic},
        {rtfmp_Underline, gfx::fsUnderline},
        {rtfmp_StrikeOut, gfx::fsStrikeOut}};
    // Styles are merged one at a time because each has its own fixed flag; assigning FFontStyle
    // whole would overwrite the fixed ones too.
    for (const auto &[prop, style] : styles) {
        if (!fixed.Contains(prop)) {
            SetStyle(FFontStyle, style, source.FFontStyle.Contains(style));
        }
    }
}

// Takes over the text's colour, font, size and styles where they are not fixed. Underline is not
// in the table, so the marker keeps its own.
void TVDRTFCustomMarkerProperties::UpdateFrom(const TVDRTFCharProperties &charProps) {
    if (!FFixedProperties.Contains(rtfmp_Color)) {
        FColor = charProps.FColor;
    }
    if (!FFixedProperties.Contains(rtfmp_FontIndex)) {
        FFontIndex = charProps.FFontIndex;
    }
    if (!FFixedProperties.Contains(rtfmp_Size)) {
        // FSizeDouble counts in halves of FFontSize's unit: 24 gives 12.
        FFontSize = charProps.FSizeDouble / 2;
    }
    static constexpr std::pair<TVDRTFMarkerProp, gfx::TFontStyle> styles[] = {
        {rtfmp_Bold, gfx::fsBold},
        {rtfmp_Italic, gfx::fsItalic},
        {rtfmp_StrikeOut, gfx::fsStrikeOut}};
    for (const auto &[prop, style] : styles) {
        if (!FFixedProperties.Contains(prop)) {
            SetStyle(FFontStyle, style, charProps.FStyle.Contains(style));
        }
    }
}

void TVDRTFMarkerProperties::Assign(const TVDRTFMarkerProperties &source, TVDRTFAssignMode mode) {
    TVDRTFCustomMarkerProperties::Assign(source, mode);
    FTextAfter = source.FTextAfter;
    FTextBefore = source.FTextBefore;
    FHanging = source.FHanging;
    // A merge keeps the level this object already has.
    if (mode == TVDRTFAssignMode::All) {
        FLevel = source.FLevel;
    }
}

void TVDRTFListLevel97::Assign(const TVDRTFListLevel97 &source) {
    TVDRTFCustomMarkerProperties::Assign(source, TVDRTFAssignMode::All);
    FOldStyle = source.FOldStyle;
    FLegal = source.FLegal;
    FNoRestart = source.FNoRestart;
    FNoNumber = source.FNoNumber;
    FText = source.FText;
    FNumbers = source.FNumbers;
    FTextW = source.FTextW;
    FFollow = source.FFollow;
    FIndentsUpdated = source.FIndentsUpdated;
}

// With a first character of 2, a text of five characters is cut to three: the length itself and
// two more. The minimum keeps resize from lengthening a text shorter than it states.
void TVDRTFListLevel97::CutTexts() {
    if (!FText.empty()) {
        FText.resize(std::min(FText.size(), size_t(FText[0]) + 1));
    }
    if (!FNumbers.empty()) {
        // Without the cast to uint8_t, a length byte above 127 could turn negative and become a
        // huge size_t.
        FNumbers.resize(std::min(FNumbers.size(), size_t(uint8_t(FNumbers[0])) + 1));
    }
}

TVDRTFListLevel97 &TVDRTFList97::AddNew() {
    return *FLevels.emplace_back(std::make_unique<TVDRTFListLevel97>());
}

TVDRTFListLevel97 *TVDRTFList97::Get(int32_t index) {
    if (index < 0 || FLevels.empty()) {
        return nullptr;
    }
    if (index < Count()) {
        return FLevels[size_t(index)].get();
    }
    if (index >= MaxLevels) {
        return nullptr;
    }
    // The reference survives the push_back calls below because the vector holds pointers, so the
    // level itself does not move.
    const TVDRTFListLevel97 &last = *FLevels.back();
    const int32_t lastIndex = Count() - 1;
    while (Count() <= index) {
        auto level = std::make_unique<TVDRTFListLevel97>();
        level->Assign(last);
        // Assign leaves out the indents and the tab position, so they are set here.
        level->FFirstIndentTw = last.FFirstIndentTw;
        level->FTabPosTw = last.FTabPosTw;
        // Count() is the index of the level being made. If the last level is 1 with a left indent
        // of 720, asking for level 3 gives level 2 an indent of 1440 and level 3 one of 2160.
        level->FLeftIndentTw = last.FLeftIndentTw + 720 * (Count() - lastIndex);
        // Assign copied this flag from the last level, but the copy has a new left indent.
        level->FIndentsUpdated = false;
        FLevels.push_back(std::move(level));
    }
    return FLevels[size_t(index)].get();
}

TVDRTFList97 &TVDRTFListTable97::AddNew() {
    return *FItems.emplace_back(std::make_unique<TVDRTFList97>());
}

int32_t TVDRTFListTable97::FindById(int32_t id) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i]->FId == id) {
            return int32_t(i);
        }
    }
    return -1;
}

// Gives an index rather than a pointer: overrides are stored by value, so AddNew may move them,
// while an index holds until Clear.
int32_t TVDRTFListOverrideTable97::FindByNumber(int32_t number) const {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].FNumber == number) {
            return int32_t(i);
        }
    }
    return -1;
}

} // namespace vizivodu
