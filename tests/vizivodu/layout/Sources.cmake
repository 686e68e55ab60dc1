# Tests of layout: the text engine and the formatting engine.
list(APPEND VIZIVODU_TEST_SOURCES
    layout/formatting/CVDFData_Finish_test.cpp
    layout/formatting/CVDFData_Hit_test.cpp
    layout/formatting/CVDFData_PaintPrint_test.cpp
    layout/formatting/CVDFData_Partial_test.cpp
    layout/formatting/CVDFData_PartialRandom_test.cpp
    layout/formatting/CVDFData_Paint_test.cpp
    layout/formatting/CVDFData_RealText_test.cpp
    layout/formatting/CVDFData_Search_test.cpp
    layout/formatting/CVDFData_Selection_test.cpp
    layout/formatting/CVDFData_Services_test.cpp
    layout/formatting/CVDFData_Tail_test.cpp
    layout/formatting/CVDFData_Wrap_test.cpp
    layout/formatting/CVDFData_test.cpp
    layout/formatting/DLines_test.cpp
    layout/formatting/VDAnimate_test.cpp
    layout/formatting/VDBack_test.cpp
    layout/formatting/VDCtrlData_test.cpp
    layout/text/VDFontCache_test.cpp
    layout/text/VDShaping_test.cpp)
