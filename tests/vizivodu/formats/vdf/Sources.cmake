# Tests of the native document format.
list(APPEND VIZIVODU_TEST_SOURCES
    formats/vdf/CVDData_VDFExtra_test.cpp
    formats/vdf/CVDData_VDFReadBack_test.cpp
    formats/vdf/CVDData_VDFPage_test.cpp
    formats/vdf/CVDData_VDFParagraphs_test.cpp
    formats/vdf/CVDData_VDFPartProperty_test.cpp
    formats/vdf/CVDData_VDFProperty_test.cpp
    formats/vdf/CVDData_VDFReadEvents_test.cpp
    formats/vdf/CVDData_VDFStyles_test.cpp
    formats/vdf/CVDData_VDF_test.cpp
    formats/vdf/VDFHelpers_Blocks_test.cpp
    formats/vdf/VDItem_Control_VDF_test.cpp
    formats/vdf/VDItem_VDFPictures_test.cpp
    formats/vdf/VDTable_Copy_test.cpp
    formats/vdf/VDTable_VDF_test.cpp
    formats/vdf/VDTable_VDFPage_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/vdf/ViziVodu_FailedLoad_test.cpp
    formats/vdf/ViziVodu_Files_test.cpp)
