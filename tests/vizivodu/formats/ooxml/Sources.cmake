# Tests of the DOCX halves: the styles' WordprocessingML, the package with its parts, the packages
# read by other programs, and the tests' check of the schema's element order.
list(APPEND VIZIVODU_TEST_SOURCES
    formats/ooxml/DocXSchemaOrder_test.cpp
    formats/ooxml/VDDocXPackage_Outside_test.cpp
    formats/ooxml/VDDocXPackage_test.cpp
    formats/ooxml/VDDocXPictures_test.cpp
    formats/ooxml/VDDocXSavingData_test.cpp
    formats/ooxml/VDStyle_OOXML_test.cpp
    formats/ooxml/VDTable_ReportExport_test.cpp)
