// Items moving between a cell and its editor, with no item action raised for them.
#pragma once

namespace vizivodu {

class TCustomVDData;

// Items moving between a cell and its editor (the cell opened or closed, its items lent to a
// writer and taken back) stay in the document: while they move, half in one place and half in
// the other, no item action of the documents' trees reaches the application, whose handler
// would edit or lay out documents that hold them nowhere.
class TVDQuietItemMoves {
public:
    TVDQuietItemMoves(TCustomVDData &from, TCustomVDData &to);
    ~TVDQuietItemMoves();
    TVDQuietItemMoves(const TVDQuietItemMoves &) = delete;
    TVDQuietItemMoves &operator=(const TVDQuietItemMoves &) = delete;

    // A move of the tree whose absolute root is root is under way.
    static bool Underway(const TCustomVDData &root);

private:
    TCustomVDData *FRoots[2];
};

} // namespace vizivodu
