// Whole-document invariants that every public operation must leave standing, checked at once.
#pragma once

#include <string>

namespace vizivodu {

class TCustomVDData;
class TCustomViziVodu;

// An empty string when the document tree under doc is whole; otherwise the first broken rule,
// with the path to it ("item 3 > cell (1, 0) > item 0: ..."). The rules: every formatted
// document's draw items name its items in order and each item names its first draw item;
// every list marker and note stands in the list of its document (and those lists hold nothing
// else); checkpoints form one chain over live items of their document, each item naming its
// own; a note's document knows its note; every table covers each grid position with exactly
// one cell that knows its row, and an open cell editor edits a cell of its table.
// Sub-documents (cells, wherever their items are, and notes' texts) are checked with their
// owners. Reads only; a document in the middle of a change may break a rule.
std::string CheckDocumentConsistency(TCustomVDData &doc);

// CheckDocumentConsistency of the viewer's document, then the chain of open cell editors: an
// editor is open exactly where a table is the chosen item and names its cell, and each cell
// editor's document is whole as well.
std::string CheckViewerConsistency(TCustomViziVodu &viewer);

} // namespace vizivodu
