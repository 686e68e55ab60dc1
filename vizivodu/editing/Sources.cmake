# The undo lists and their records.
list(APPEND VIZIVODU_SOURCES
    editing/undo/VDUndo.cpp
    editing/undo/VDUndo_DocRecords.cpp
    editing/undo/VDUndo_Records.cpp)
# The editable document: caret, typing, deleting, styles, resizing items.
list(APPEND VIZIVODU_SOURCES
    editing/data/VDEVDData.cpp
    editing/data/VDEVDData_Caret.cpp
    editing/data/VDEVDData_CaretOps.cpp
    editing/data/VDEVDData_CaretQueries.cpp
    editing/data/VDEVDData_Controls.cpp
    editing/data/VDEVDData_Delete.cpp
    editing/data/VDEVDData_Document.cpp
    editing/data/VDEVDData_Enter.cpp
    editing/data/VDEVDData_Events.cpp
    editing/data/VDEVDData_Insert.cpp
    editing/data/VDEVDData_ItemModify.cpp
    editing/data/VDEVDData_ItemProps.cpp
    editing/data/VDEVDData_Keys.cpp
    editing/data/VDEVDData_Lists.cpp
    editing/data/VDEVDData_Overrides.cpp
    editing/data/VDEVDData_Primitives.cpp
    editing/data/VDEVDData_Resizer.cpp
    editing/data/VDEVDData_StyleChanges.cpp
    editing/data/VDEVDData_StyleTemplates.cpp
    editing/data/VDEVDData_Styles.cpp
    editing/data/VDEVDData_Text.cpp
    editing/data/VDEVDData_TextFiles.cpp
    editing/data/VDEVDData_Typing.cpp
    editing/data/VDEVDData_Undo.cpp
    editing/data/VDItemResizer.cpp
    editing/data/VDNotes_Edit.cpp)
# The editor control: keys, clipboard, drag and drop, inserts, search and spelling.
list(APPEND VIZIVODU_SOURCES
    editing/control/VDAccessibleText.cpp
    editing/control/VDAccessibleText_Reader.cpp
    editing/control/VDDropTarget.cpp
    editing/control/ViziVoduEdit.cpp
    editing/control/ViziVoduEdit_Checkpoints.cpp
    editing/control/ViziVoduEdit_Clipboard.cpp
    editing/control/ViziVoduEdit_CustomCaret.cpp
    editing/control/ViziVoduEdit_Drop.cpp
    editing/control/ViziVoduEdit_DropInsert.cpp
    editing/control/ViziVoduEdit_Hooks.cpp
    editing/control/ViziVoduEdit_Inserts.cpp
    editing/control/ViziVoduEdit_ItemSetters.cpp
    editing/control/ViziVoduEdit_Items.cpp
    editing/control/ViziVoduEdit_Keys.cpp
    editing/control/ViziVoduEdit_Ops.cpp
    editing/control/ViziVoduEdit_PasteLinks.cpp
    editing/control/ViziVoduEdit_Props.cpp
    editing/control/ViziVoduEdit_Search.cpp
    editing/control/ViziVoduEdit_Spelling.cpp
    editing/control/ViziVoduEdit_Styles.cpp)
