# Tests of RTF: the reader, its document builder, the styles' control words.
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/CVDData_RTFOutside_test.cpp
    formats/rtf/CVDData_RTFRoundTrip_test.cpp
    formats/rtf/CVDData_RTFWrite_test.cpp
    formats/rtf/CVDData_RTFWordEnds_test.cpp
    formats/rtf/VDRTFTemplateChains_test.cpp
    formats/rtf/VDRTFHyperlinks_test.cpp
    formats/rtf/VDRTFObjects_test.cpp
    formats/rtf/VDRTFProps_ParaBorders_test.cpp
    formats/rtf/VDRTFProps_test.cpp
    formats/rtf/VDRTFReader_Buffer_test.cpp
    formats/rtf/VDRTFReader_test.cpp
    formats/rtf/VDStyle_RTF_test.cpp
    formats/rtf/ViziVodu_RTF_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/VDRTFProps_Tables_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/VDRTFProps_Fields_test.cpp
    formats/rtf/VDRTFProps_Lists_test.cpp
    formats/rtf/VDRTFProps_EditorInsert_test.cpp
    formats/rtf/VDRTFProps_Notes_test.cpp
    formats/rtf/VDRTFPictureOutput_test.cpp
    formats/rtf/VDRTFPictures_test.cpp
    formats/rtf/VDRTFProps_Pictures_test.cpp
    formats/rtf/VDRTFReader_Lists_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/VDRTFProps_Templates_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/VDSidenotes_RTF_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/CVDData_RTFStyleSheet_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/VDRTFHostile_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/CVDData_FormatCycles_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/VDRTFProps_Settings_test.cpp)
list(APPEND VIZIVODU_TEST_SOURCES
    formats/rtf/RTFRunEncodings_test.cpp)
