// Documents of hidden runs in four paragraph styles, for the tests that compare the layout an
// edit leaves with a full formatting: the style sheet's additions, the items written as text
// ("(1)abc|{xyz}¶(2)def↵(2)gh": a paragraph style in parentheses, hidden text in braces, "|"
// before an item that goes on in the line, "¶" before a paragraph start, "↵" before a line
// break; "#" a marker of the numbered list, "[br]" a break, "[table]" a table of one row and two
// cells, each hidden by its own flag in braces) and the layout as text.
#pragma once

#include "vizivodu/editing/data/VDEVDData.h"
#include "vizivodu/styles/VDStyle.h"

#include <cstdint>
#include <string>

namespace vizivodu::test {

// Adds text style Hidden (returned), which hides its text, gives paragraph styles 0 to 3 an
// indent and a space before and after of their own, and adds list style 0, numbered.
int32_t AddFourParaStyles(TVDStyle &style);

// The items with their paragraph styles (each line's first item's, and an item's that differs
// from the item before it), hidden text (of text style hidden) in braces.
std::string DumpParaItems(TVDEditVDData &doc, int32_t hidden);

// Adds the items of a document written as DumpParaItems writes it.
void AddParaItems(TVDEditVDData &doc, int32_t hidden, const std::string &written);

// The draw items, the document's height and its width.
std::string LayoutAndHeight(TVDEditVDData &doc);

} // namespace vizivodu::test
