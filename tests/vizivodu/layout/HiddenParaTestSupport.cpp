// Documents of hidden runs in four paragraph styles: the style sheet, the items as text, the
// layout as text.
#include "tests/vizivodu/layout/HiddenParaTestSupport.h"

#include "tests/vizivodu/LayoutTestSupport.h"
#include "tests/vizivodu/tables/TableTestSupport.h"
#include "vizivodu/document/VDMarker.h"
#include "vizivodu/tables/VDTable.h"

namespace vizivodu::test {

// Builds documents from a compact text notation and writes them, and their layout, back as text,
// so tests can compare them as strings. The style sheet is prepared first: the index it returns
// for the hidden text style is what the writer and the parser of the notation both take to tell
// hidden text from plain. Both use the same separators and braces, so a dumped document can be
// built again.
int32_t AddFourParaStyles(TVDStyle &style) {
    TFontInfo &hidden = style.GetTextStyles().Add();
    hidden.Assign(style.GetTextStyles().GetItem(0));
    hidden.SetOptions({vdteoHidden});
    struct TParaCase {
        int32_t Indent, Before, After;
    };
    // No two styles share a value in a column, so an indent or space taken from the wrong
    // paragraph changes the numbers.
    const TParaCase paras[] = {{0, 2, 4}, {20, 3, 11}, {40, 13, 0}, {10, 0, 7}};
    for (int32_t i = 0; i < 4; ++i) {
        // Style 0 is changed in place and the others are appended, so they get numbers 1 to 3 only
        // if the sheet held one paragraph style before.
        TParaInfo &para = i == 0 ? style.GetParaStyles().GetItem(0) : style.GetParaStyles().Add();
        para.SetLeftIndent(paras[i].Indent);
        para.SetSpaceBefore(paras[i].Before);
        para.SetSpaceAfter(paras[i].After);
    }
    style.GetListStyles().Add().GetLevels().Add().SetListType(vdlstDecimal);
    return hidden.GetIndex();
}

std::string DumpParaItems(TVDEditVDData &doc, int32_t hidden) {
    std::string out;
    for (int32_t i = 0; i < doc.ItemCount(); ++i) {
        const TCustomVDItemInfo &item = *doc.GetItem(i);
        // A first item that goes on in a line shows as such: no item starts its paragraph.
        if (i > 0 || item.GetSameAsPrev()) {
            out += item.GetSameAsPrev() ? "|" : (item.GetBR() ? "↵" : "¶");
        }
        // Testing i == 0 first keeps GetItem(i - 1) from being asked for item -1.
        if (i == 0 || !item.GetSameAsPrev() || item.ParaNo != doc.GetItem(i - 1)->ParaNo) {
            out += "(" + std::to_string(item.ParaNo) + ")";
        }
        const bool hiddenItem = item.IsHiddenNonText();
        if (item.StyleNo == StyleNoListMarker) {
            out += hiddenItem ? "{#}" : "#";
        } else if (item.StyleNo == StyleNoBreak) {
            out += hiddenItem ? "{[br]}" : "[br]";
        } else if (dynamic_cast<const TVDTableItemInfo *>(&item)) {
            out += hiddenItem ? "{[table]}" : "[table]";
        } else {
            const std::string text = rtl::Utf16ToUtf8(doc.GetItemTextW(i));
            out += item.StyleNo == hidden ? "{" + text + "}" : text;
        }
    }
    return out;
}

void AddParaItems(TVDEditVDData &doc, int32_t hidden, const std::string &written) {
    const std::string separators[] = {"|", "¶", "↵"};
    size_t at = 0;
    size_t before = 1; // the separator before the item: the first starts a paragraph
    while (at <= written.size()) {
        size_t end = written.size(), next = 0;
        for (const std::string &sep : separators) {
            const size_t found = written.find(sep, at);
            // A missing separator gives npos, which is never below end, so the nearest one wins,
            // or the end of the text.
            if (found < end) {
                end = found;
                next = size_t(&sep - separators);
            }
        }
        std::string text = written.substr(at, end - at);
        int32_t paraNo = -1;
        // Only a one-digit style number is read: "(1)abc" gives paraNo 1 and "abc".
        if (text.size() > 2 && text[0] == '(') {
            paraNo = text[1] - '0';
            text = text.substr(3);
        }
        const bool isHidden = text.size() >= 2 && text.front() == '{' && text.back() == '}';
        if (isHidden) {
            text = text.substr(1, text.size() - 2);
        }
        const bool nonText = text == "#" || text == "[br]" || text == "[table]";
        if (text == "#") {
            doc.AddItem(u"", std::make_unique<TVDMarkerItemInfo>(&doc, 0, 0, 1, false));
        } else if (text == "[br]") {
            doc.AddBreak();
        } else if (text == "[table]") {
            auto table = TVDTableItemInfo::CreateEx(1, 2, &doc);
            FillWithPositions(*table);
            doc.AddItem(u"", std::move(table));
        } else {
            doc.AddNL(rtl::Utf8ToUtf16(text), isHidden ? hidden : 0, before == 0 ? -1 : paraNo);
        }
        TCustomVDItemInfo &item = *doc.GetItem(doc.ItemCount() - 1);
        if (nonText && isHidden) {
            // Text is hidden by its style, the other kinds by this flag; nonText keeps the cast to
            // the items created above.
            static_cast<TVDNonTextItemInfo &>(item).Hidden = true;
        }
        item.SetSameAsPrev(before == 0);
        if (paraNo >= 0) {
            item.ParaNo = paraNo;
        }
        if (before == 2) {
            item.SetBR(true);
        }
        // The separator that ends this item says how the next one starts.
        before = next;
        // Separators differ in length in UTF-8. Going one past the end stops the loop, while a
        // trailing separator still adds an empty last item.
        at = end == written.size() ? end + 1 : end + separators[next].size();
    }
}

std::string LayoutAndHeight(TVDEditVDData &doc) {
    return DumpDrawItems(doc) + " | height " + std::to_string(doc.DocumentHeight) + " | width " +
           std::to_string(doc.DocumentWidth);
}

} // namespace vizivodu::test
