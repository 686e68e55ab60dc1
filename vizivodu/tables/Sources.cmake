# Tables: cells, rows, merging, resizing, painting, printing and editing.
list(APPEND VIZIVODU_SOURCES
    tables/VDDataList.cpp
    tables/VDLayoutPass.cpp
    tables/VDTable.cpp
    tables/VDTableInplaceEdit.cpp
    tables/VDTableInplaceEdit_Background.cpp
    tables/VDTableTemporalEditor.cpp
    tables/VDTable_Background.cpp
    tables/VDTable_CellStyles.cpp
    tables/VDTable_Cells.cpp
    tables/VDTable_Columns.cpp
    tables/VDTable_Edit.cpp
    tables/VDTable_Inplace.cpp
    tables/VDTable_Layout.cpp
    tables/VDTable_Merge.cpp
    tables/VDTable_Mouse.cpp
    tables/VDTable_Navigation.cpp
    tables/VDTable_Paint.cpp
    tables/VDTable_Print.cpp
    tables/VDTable_PrintQuery.cpp
    tables/VDTable_PrintSplit.cpp
    tables/VDTable_Props.cpp
    tables/VDTable_Resize.cpp
    tables/VDTable_Restructure.cpp
    tables/VDTable_Styles.cpp
    tables/VDTable_Undo.cpp
    tables/VDTable_UndoGrid.cpp)
