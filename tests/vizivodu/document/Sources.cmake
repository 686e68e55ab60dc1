# Tests of the document model: the item tree, items, notes, document parameters.
list(APPEND VIZIVODU_TEST_SOURCES
    document/CVDData_Helpers_test.cpp
    document/CVDData_Lists_test.cpp
    document/CVDData_Text_test.cpp
    document/CVDData_Tree_test.cpp
    document/CVDData_test.cpp
    document/VDClipboardFormats_test.cpp
    document/VDDocParams_test.cpp
    document/VDItem_Bullet_test.cpp
    document/VDItem_Control_test.cpp
    document/VDItem_Print_test.cpp
    document/VDItem_Thumbnail_test.cpp
    document/VDItem_test.cpp
    document/VDLabelItem_test.cpp
    document/VDNotes_Layout_test.cpp
    document/VDNotes_test.cpp
    document/VDSeqItem_test.cpp)
