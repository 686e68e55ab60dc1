// The draw items of a formatted document as plain values, to compare two formattings.
#pragma once

#include "vizivodu/layout/formatting/CVDFData.h"
#include "vizivodu/layout/formatting/DLines.h"

#include "platform/rtl/Types.h"

#include <cstdint>
#include <vector>

namespace vizivodu::test {

struct TDrawItemShape {
    int32_t ItemNo, Offs, Length;
    bool FromNewLine;
    rtl::TRect Bounds;
};

inline std::vector<TDrawItemShape> DrawItemShapes(TCustomVDFormattedData &doc) {
    std::vector<TDrawItemShape> out;
    for (int32_t i = 0; i < doc.DrawItems.Count(); ++i) {
        const TVDDrawLineInfo &d = *doc.DrawItems[i];
        out.push_back({d.ItemNo, d.Offs, d.Length, d.FromNewLine,
                       rtl::Bounds(d.Left, d.Top, d.Width, d.Height)});
    }
    return out;
}

} // namespace vizivodu::test
