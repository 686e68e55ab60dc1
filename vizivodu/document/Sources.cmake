# The document model: documents, items, notes, markers, fields, floating boxes, parameters.
list(APPEND VIZIVODU_SOURCES
    document/CVDData.cpp
    document/CVDData_Helpers.cpp
    document/CVDData_PageLayout.cpp
    document/CVDData_Props.cpp
    document/CVDData_Styles.cpp
    document/CVDData_Text.cpp
    document/CVDData_Tree.cpp
    document/VDClipboardFormats.cpp
    document/VDDocParams.cpp
    document/VDFieldItems.cpp
    document/VDFloatingBox.cpp
    document/VDItem.cpp
    document/VDItem_BreakTab.cpp
    document/VDItem_Bullet.cpp
    document/VDItem_Control.cpp
    document/VDItem_Rect.cpp
    document/VDItem_Styles.cpp
    document/VDItemsChange.cpp
    document/VDToldPlacing.cpp
    document/VDLabelItem.cpp
    document/VDMarker.cpp
    document/VDMovedItems.cpp
    document/VDNotes.cpp
    document/VDSeqItem.cpp
    document/VDSidenotes.cpp
    document/VDWordPainter.cpp)
