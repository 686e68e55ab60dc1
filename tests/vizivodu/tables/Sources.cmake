# Tests of tables: the table item, its cells, in-place editing, printing.
list(APPEND VIZIVODU_TEST_SOURCES
    tables/VDTableInplaceEdit_Background_test.cpp
    tables/VDTableInplaceEdit_Color_test.cpp
    tables/VDTableInplaceEdit_Drag_test.cpp
    tables/VDTableInplaceEdit_Handles_test.cpp
    tables/VDTableInplaceEdit_Lists_test.cpp
    tables/VDTableInplaceEdit_Panning_test.cpp
    tables/VDTableInplaceEdit_Place_test.cpp
    tables/VDTableInplaceEdit_test.cpp
    tables/VDTable_Background_test.cpp
    tables/VDTable_CellStyles_test.cpp
    tables/VDTable_EditedCell_test.cpp
    tables/VDTable_Golden_test.cpp
    tables/VDTable_Init_test.cpp
    tables/VDTable_LargeGrid_test.cpp
    tables/VDTable_Layout_test.cpp
    tables/VDTable_Merge_test.cpp
    tables/VDTable_Nested_test.cpp
    tables/VDTable_Paint_test.cpp
    tables/VDTable_PartialSelection_test.cpp
    tables/VDTable_PrintNested_test.cpp
    tables/VDTable_PrintNotes_test.cpp
    tables/VDTable_Print_test.cpp
    tables/VDTable_Restructure_test.cpp
    tables/VDTable_UndoLists_test.cpp
    tables/VDTable_Undo_test.cpp
    tables/VDTable_test.cpp)
