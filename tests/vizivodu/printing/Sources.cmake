# Tests of printing: pagination, page drawing, print jobs, the print preview.
list(APPEND VIZIVODU_TEST_SOURCES
    printing/PicturePrinting_test.cpp
    printing/PtVDData_Draw_test.cpp
    printing/PtVDData_Notes_test.cpp
    printing/PtVDData_Sidenotes_test.cpp
    printing/PtVDData_TallParts_test.cpp
    printing/PtVDData_test.cpp
    printing/PtblVD_Source_test.cpp
    printing/PtblVD_test.cpp
    printing/VDPP_test.cpp)
