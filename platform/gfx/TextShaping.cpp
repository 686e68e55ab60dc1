// ShapeText: the advance cache for plain text, ICU's bidirectional algorithm and HarfBuzz for
// the rest, with fallback faces per character. Texts that needed HarfBuzz are kept for a while:
// an editor shapes one item's text again and again (its lines, its longest word, its caret
// positions, and all of it again after an undo).
#include "platform/gfx/TextShaping.h"

#include "platform/gfx/FontEngine.h"

#include <hb.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace gfx {

// Turns UTF-16 text into runs of glyphs and one advance per unit. ShapeText has three routes:
// left-to-right text that is Simple throughout comes straight from the face's character table,
// text of up to LongestKeptText units goes through a per-thread slot, and longer text is shaped
// directly into the result. ShapeComplex picks a face per unit, splits the text by direction and
// cuts each directional run into segments of one face, which AppendCached or AppendShaped append.
// Both add into Advances by index, so Advances and Levels must be sized, and Advances zeroed,
// before ShapeComplex runs.
double TShapedText::Width() const {
    double w = 0;
    for (double a : Advances) {
        w += a;
    }
    return w;
}

namespace {

// Needs i below text.size(). A valid pair gives one code point: D83D DE00 is 0x10000 + (0x3D <<
// 10) + 0x200 = 0x1F600, with units 2. An unpaired surrogate is returned as it stands with units
// 1, so a caller stepping by units still moves on.
char32_t CodePointAt(std::u16string_view text, size_t i, size_t *units) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
        *units = 2;
        return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    *units = 1;
    return c;
}

// Characters that belong to the face of the character before them.
bool JoinsPrevious(char32_t c) {
    // Format characters include the zero width joiner U+200D; giving it another face would cut the
    // segment there, and the shaper would no longer see both as one sequence.
    switch (u_charType(UChar32(c))) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_FORMAT_CHAR:
        return true;
    default:
        return c >= 0xFE00 && c <= 0xFE0F; // variation selectors
    }
}

// Tests UTF-16 units, not code points; a single unit that is not Simple sends the whole piece to
// HarfBuzz.
bool PlainLeftToRight(const TFontFace &face, std::u16string_view text) {
    for (char16_t c : text) {
        if (!face.CharInfo(c).Simple) {
            return false;
        }
    }
    return true;
}

// One glyph per unit, each its own cluster with no offsets. Advances go from design units to ems:
// 1024 in a face of 2048 units per em becomes 0.5.
void AppendCached(const TFontFace &face, std::u16string_view text, uint32_t start, uint32_t end,
                  bool reversed, TShapedText &out, std::vector<TShapedGlyph> &glyphs) {
    const double perUnit = 1.0 / face.GetMetrics().UnitsPerEm;
    const size_t first = glyphs.size();
    for (uint32_t i = start; i < end; ++i) {
        const TCharInfo info = face.CharInfo(text[i]);
        const double advance = info.Advance * perUnit;
        glyphs.push_back({&face, info.Glyph, i, advance, 0, 0});
        out.Advances[i] += advance;
    }
    // Turns round only the glyphs added by this call; those of earlier segments stay where they
    // are.
    if (reversed) {
        std::reverse(glyphs.begin() + ptrdiff_t(first), glyphs.end());
    }
}

void AppendShaped(const TFontFace &face, std::u16string_view text, uint32_t start, uint32_t end,
                  bool rtl, const TShapeOptions &options, TShapedText &out,
                  std::vector<TShapedGlyph> &glyphs) {
    // One buffer per thread, reset for each segment: a new one would allocate its arrays anew.
    thread_local const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> buffer(
        hb_buffer_create(), hb_buffer_destroy);
    hb_buffer_t *b = buffer.get();
    hb_buffer_reset(b);
    // Marks share the cluster of their base at this level, and cluster values run in one direction
    // through the output.
    hb_buffer_set_cluster_level(b, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
    // The whole text is passed with the segment as a range, so letters at the segment's edges can
    // join according to their neighbours, and clusters come back as indexes into the whole text.
    hb_buffer_add_utf16(b, reinterpret_cast<const uint16_t *>(text.data()), int(text.size()), start,
                        int(end - start));
    hb_buffer_set_direction(b, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    // Fills in only what is still unset, here script and language; the direction set above stays.
    hb_buffer_guess_segment_properties(b);
    // HarfBuzz applies these features by default, so each is listed with an explicit 0 to turn it
    // off. The range 0 to ~0u covers the whole buffer.
    const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), options.Kerning ? 1u : 0u, 0, ~0u},
        {HB_TAG('l', 'i', 'g', 'a'), options.Ligatures ? 1u : 0u, 0, ~0u},
        {HB_TAG('c', 'l', 'i', 'g'), options.Ligatures ? 1u : 0u, 0, ~0u},
        {HB_TAG('c', 'a', 'l', 't'), options.Ligatures ? 1u : 0u, 0, ~0u},
    };
    hb_shape(static_cast<hb_font_t *>(face.HbFont()), b, features,
             sizeof(features) / sizeof(features[0]));
    unsigned count = 0;
    const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(b, &count);
    // Dividing by UnitsPerEm relies on HbFont being scaled to the face's design units.
    const double perUnit = 1.0 / face.GetMetrics().UnitsPerEm;
    for (unsigned i = 0; i < count; ++i) {
        // Glyphs of one cluster add up on its first unit: a base at 4 with a mark at 5 puts both
        // advances into Advances[4] and leaves Advances[5] at 0. The bound keeps the index inside
        // the segment.
        const uint32_t cluster = std::min<uint32_t>(info[i].cluster, end - 1);
        const double advance = pos[i].x_advance * perUnit;
        glyphs.push_back({&face, info[i].codepoint, cluster, advance, pos[i].x_offset * perUnit,
                          pos[i].y_offset * perUnit});
        out.Advances[cluster] += advance;
    }
}

// The face each character is drawn with: the face itself, or a fallback for what it lacks.
std::vector<const TFontFace *> FacesOf(const TFontFace &face, std::u16string_view text) {
    std::vector<const TFontFace *> faces(text.size(), &face);
    const TFontFace *previous = &face;
    for (size_t i = 0; i < text.size();) {
        size_t units = 1;
        const char32_t c = CodePointAt(text, i, &units);
        const TFontFace *chosen = &face;
        // A mark at the very start has nothing to join and is looked up like any other character.
        // Control characters below 0x20 keep the main face even when it has no glyph for them.
        if (i > 0 && JoinsPrevious(c)) {
            chosen = previous;
        } else if (face.GlyphOf(c) == 0 && c >= 0x20) {
            const TFontFace *other = FallbackFace(face, c);
            chosen = other ? other : &face;
        }
        // Both halves of a surrogate pair get the same face, so no segment boundary can split the
        // pair.
        for (size_t k = 0; k < units; ++k) {
            faces[i + k] = chosen;
        }
        previous = chosen;
        i += units;
    }
    return faces;
}

void ShapeDirectionalRun(std::u16string_view text, const std::vector<const TFontFace *> &faces,
                         uint32_t start, uint32_t end, bool rtl, const TShapeOptions &options,
                         TShapedText &out) {
    TShapedRun run;
    run.Start = start;
    run.End = end;
    run.RightToLeft = rtl;
    run.Glyphs.reserve(end - start);
    // Segments of one face, in logical order; a right-to-left run shows them in reverse, and so
    // is walked from its end.
    for (uint32_t done = 0; done < end - start;) {
        // In a right-to-left run [0, 10) with one face on 0 to 5 and another on 6 to 9, the first
        // pass takes [6, 10) and the second [0, 6), which puts the glyphs in left-to-right display
        // order.
        uint32_t s = rtl ? end - done - 1 : start + done;
        uint32_t e = s + 1;
        if (rtl) {
            while (s > start && faces[s - 1] == faces[s]) {
                --s;
            }
        } else {
            while (e < end && faces[e] == faces[s]) {
                ++e;
            }
        }
        done += e - s;
        const TFontFace &segmentFace = *faces[s];
        // Right-to-left segments go to HarfBuzz even when Simple, since it also mirrors characters
        // such as brackets and returns the glyphs in display order.
        if (!rtl && PlainLeftToRight(segmentFace, text.substr(s, e - s))) {
            AppendCached(segmentFace, text, s, e, false, out, run.Glyphs);
        } else {
            AppendShaped(segmentFace, text, s, e, rtl, options, out, run.Glyphs);
        }
    }
    out.Runs.push_back(std::move(run));
}

// Levels from ICU's bidirectional algorithm; false when every unit is left to right.
bool BidiLevels(std::u16string_view text, TReadingOrder order, std::vector<uint8_t> &levels,
                std::vector<std::pair<uint32_t, uint32_t>> &visualRuns) {
    bool anyRtl = order == TReadingOrder::RightToLeft;
    for (char16_t c : text) {
        const UCharDirection d = u_charDirection(c);
        anyRtl = anyRtl || d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC ||
                 d == U_RIGHT_TO_LEFT_EMBEDDING || d == U_RIGHT_TO_LEFT_OVERRIDE ||
                 d == U_RIGHT_TO_LEFT_ISOLATE;
    }
    if (!anyRtl) {
        return false;
    }
    UErrorCode error = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(
        ubidi_openSized(int32_t(text.size()), 0, &error), ubidi_close);
    ubidi_setPara(bidi.get(), reinterpret_cast<const UChar *>(text.data()), int32_t(text.size()),
                  order == TReadingOrder::RightToLeft ? 1 : 0, nullptr, &error);
    // ICU calls do nothing once error holds a failure, so this one check covers both the open and
    // ubidi_setPara.
    if (U_FAILURE(error)) {
        return false;
    }
    const int32_t runs = ubidi_countRuns(bidi.get(), &error);
    for (int32_t i = 0; i < runs && U_SUCCESS(error); ++i) {
        int32_t start = 0, length = 0;
        const UBiDiDirection dir = ubidi_getVisualRun(bidi.get(), i, &start, &length);
        // Runs arrive in display order, but each start and length is a logical range of the text.
        visualRuns.emplace_back(uint32_t(start), uint32_t(start + length));
        for (int32_t k = start; k < start + length; ++k) {
            levels[size_t(k)] = ubidi_getLevelAt(bidi.get(), k);
        }
        (void)dir;
    }
    return U_SUCCESS(error);
}

// The texts shaped last on this thread, one slot per hash of face, options and text. Faces
// live as long as the process, so a face's address names it. Long texts are not kept, which
// bounds the memory to a few megabytes.
struct TShapedSlot {
    // Null marks a slot that holds no usable result.
    const TFontFace *Face = nullptr;
    TShapeOptions Options;
    // An owned copy, as the caller's view may be gone by the next lookup.
    std::u16string Text;
    TShapedText Shaped;
};
constexpr size_t ShapedSlots = 64;
constexpr size_t LongestKeptText = 1024;

// The hash only picks a slot; different texts can share one, so the caller must compare face,
// options and text before using it.
TShapedSlot &ShapedSlotFor(const TFontFace &face, std::u16string_view text,
                           const TShapeOptions &options) {
    thread_local std::array<TShapedSlot, ShapedSlots> cache;
    size_t h = std::hash<std::u16string_view>()(text);
    h ^= std::hash<const void *>()(&face) + 0x9E3779B97F4A7C15u + (h << 6) + (h >> 2);
    // The options end up in the low three bits, which the modulo by 64 keeps: right to left with
    // kerning and no ligatures gives h * 8 + 6. The same text with other options therefore lands
    // in another slot.
    h = h * 4 + size_t(options.Order) * 2 + (options.Kerning ? 1 : 0);
    h = h * 2 + (options.Ligatures ? 1 : 0);
    return cache[h % ShapedSlots];
}

// A new field in TShapeOptions that affects shaping must be compared here too, or a slot shaped
// with another value would be taken as a match.
bool SameOptions(const TShapeOptions &a, const TShapeOptions &b) {
    return a.Order == b.Order && a.Kerning == b.Kerning && a.Ligatures == b.Ligatures;
}

void ShapeComplex(const TFontFace &face, std::u16string_view text, const TShapeOptions &options,
                  TShapedText &out) {
    const std::vector<const TFontFace *> faces = FacesOf(face, text);
    std::vector<std::pair<uint32_t, uint32_t>> visualRuns;
    if (!BidiLevels(text, options.Order, out.Levels, visualRuns)) {
        // BidiLevels also returns false when ICU fails, perhaps after writing some levels; the
        // text is then shaped as one left-to-right run, and its levels have to agree.
        std::fill(out.Levels.begin(), out.Levels.end(), 0);
        ShapeDirectionalRun(text, faces, 0, uint32_t(text.size()), false, options, out);
        return;
    }
    out.Runs.reserve(visualRuns.size());
    for (const auto &[start, end] : visualRuns) {
        // Level is constant within a visual run, so its first unit decides; odd levels are right
        // to left.
        const bool rtl = (out.Levels[start] & 1) != 0;
        out.Reordered = out.Reordered || rtl;
        ShapeDirectionalRun(text, faces, start, end, rtl, options, out);
    }
}

} // namespace

void ShapeText(const TFontFace &face, std::u16string_view text, const TShapeOptions &options,
               TShapedText &out) {
    // The helpers append runs and accumulate advances, so anything left from an earlier use of out
    // would mix into the result.
    out.Runs.clear();
    out.Advances.assign(text.size(), 0.0);
    out.Levels.assign(text.size(), 0);
    out.Reordered = false;
    if (text.empty()) {
        return;
    }
    if (options.Order == TReadingOrder::LeftToRight && PlainLeftToRight(face, text)) {
        TShapedRun run;
        run.End = uint32_t(text.size());
        run.Glyphs.reserve(text.size());
        AppendCached(face, text, 0, run.End, false, out, run.Glyphs);
        out.Runs.push_back(std::move(run));
        return;
    }
    if (text.size() > LongestKeptText) {
        ShapeComplex(face, text, options, out);
        return;
    }
    TShapedSlot &slot = ShapedSlotFor(face, text, options);
    if (slot.Face != &face || !SameOptions(slot.Options, options) || slot.Text != text) {
        slot.Face = nullptr; // empty until filled, should shaping throw
        slot.Shaped.Runs.clear();
        slot.Shaped.Advances.assign(text.size(), 0.0);
        slot.Shaped.Levels.assign(text.size(), 0);
        slot.Shaped.Reordered = false;
        ShapeComplex(face, text, options, slot.Shaped);
        slot.Text.assign(text);
        slot.Options = options;
        // Set last, so the slot matches only once its text, options and shaped result are all in
        // place.
        slot.Face = &face;
    }
    // A copy, because a later text may overwrite the slot.
    out = slot.Shaped;
}

} // namespace gfx
