# Subsystem 9, rich document editing: spelling marks, the undo lists and their records
# (undo/), the editable document data (data/) and the editor control (control/).
list(APPEND VIZIVODU_SOURCES
    editing/VDWordPainter.cpp
    editing/control/ViziVoduEdit.cpp
    editing/control/VDDropTarget.cpp
    editing/control/ViziVoduEdit_Clipboard.cpp
    editing/control/ViziVoduEdit_Drop.cpp
    editing/control/ViziVoduEdit_DropInsert.cpp
    editing/control/ViziVoduEdit_Keys.cpp
    editing/control/ViziVoduEdit_Ops.cpp
    editing/control/ViziVoduEdit_PasteLinks.cpp
    editing/control/ViziVoduEdit_Props.cpp
    editing/control/ViziVoduEdit_Spelling.cpp
    editing/control/ViziVoduEdit_Styles.cpp
    editing/control/VDItemResizer.cpp
    editing/control/VDWordEnumThread.cpp
    editing/data/VDEVDData.cpp
    editing/data/VDEVDData_Caret.cpp
    editing/data/VDEVDData_CaretQueries.cpp
    editing/data/VDEVDData_Delete.cpp
    editing/data/VDEVDData_Document.cpp
    editing/data/VDEVDData_Enter.cpp
    editing/data/VDEVDData_Insert.cpp
    editing/data/VDEVDData_ItemProps.cpp
    editing/data/VDEVDData_Keys.cpp
    editing/data/VDEVDData_Lists.cpp
    editing/data/VDEVDData_Resizer.cpp
    editing/data/VDEVDData_Primitives.cpp
    editing/data/VDEVDData_StyleChanges.cpp
    editing/data/VDEVDData_StyleTemplates.cpp
    editing/data/VDEVDData_Styles.cpp
    editing/data/VDEVDData_Text.cpp
    editing/data/VDEVDData_Typing.cpp
    editing/data/VDEVDData_Undo.cpp
    editing/undo/VDUndo.cpp
    editing/undo/VDUndo_DocRecords.cpp
    editing/undo/VDUndo_Records.cpp)
