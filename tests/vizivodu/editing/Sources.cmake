# Tests of the editable document: the undo lists, the caret and its movement, editing
# operations and their undo groups, random editing sequences undone and redone, and the editor
# control driven through its messages.
list(APPEND VIZIVODU_TEST_SOURCES
    editing/control/VDAccessibleText_test.cpp
    editing/control/VDAccessibleText_Reader_test.cpp
    editing/control/ViziVoduEdit_Checkpoints_test.cpp
    editing/control/ViziVoduEdit_Clipboard_test.cpp
    editing/control/ViziVoduEdit_CodePages_test.cpp
    editing/control/ViziVoduEdit_CaretShow_test.cpp
    editing/control/ViziVoduEdit_CustomCaret_test.cpp
    editing/control/ViziVoduEdit_Deleting_test.cpp
    editing/control/ViziVoduEdit_Drop_test.cpp
    editing/control/ViziVoduEdit_Events_test.cpp
    editing/control/ViziVoduEdit_HiddenParaStart_test.cpp
    editing/control/ViziVoduEdit_Inserts_test.cpp
    editing/control/ViziVoduEdit_ItemSetters_test.cpp
    editing/control/ViziVoduEdit_Items_test.cpp
    editing/control/ViziVoduEdit_Keys_test.cpp
    editing/control/ViziVoduEdit_ListPaste_test.cpp
    editing/control/ViziVoduEdit_Overlay_test.cpp
    editing/control/ViziVoduEdit_Overrides_test.cpp
    editing/control/ViziVoduEdit_Paragraphs_test.cpp
    editing/control/ViziVoduEdit_ParaStartOptions_test.cpp
    editing/control/ViziVoduEdit_PasteLinks_test.cpp
    editing/control/ViziVoduEdit_Props_test.cpp
    editing/control/ViziVoduEdit_Repaint_test.cpp
    editing/control/ViziVoduEdit_Resizer_test.cpp
    editing/control/ViziVoduEdit_Search_test.cpp
    editing/control/ViziVoduEdit_Spelling_test.cpp
    editing/control/ViziVoduEdit_SpellingHeld_test.cpp
    editing/control/ViziVoduEdit_Styles_test.cpp
    editing/control/ViziVoduEdit_UndoLimit_test.cpp
    editing/control/ViziVoduEdit_test.cpp
    editing/data/VDEVDData_CaretQueries_test.cpp
    editing/data/VDEVDData_Caret_test.cpp
    editing/data/VDEVDData_Edit_test.cpp
    editing/data/VDEVDData_InsertDelete_test.cpp
    editing/data/VDEVDData_Lists_test.cpp
    editing/data/VDEVDData_Random_test.cpp
    editing/data/VDEVDData_StyleChanges_test.cpp
    editing/data/VDEVDData_Styles_test.cpp
    editing/data/VDItemResizer_test.cpp
    editing/undo/VDUndo_DocRecords_test.cpp
    editing/undo/VDUndo_PropRecords_test.cpp
    editing/undo/VDUndo_Primitives_test.cpp
    editing/undo/VDUndo_test.cpp)
