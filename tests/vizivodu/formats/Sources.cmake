# Tests of import and export: one folder per format, each listing its own sources in its
# Sources.cmake (list(APPEND VIZIVODU_TEST_SOURCES formats/<format>/<Unit>_test.cpp ...)), and the
# entry point by format.
list(APPEND VIZIVODU_TEST_SOURCES formats/VDFileFormats_test.cpp formats/RoundTrip_test.cpp
     formats/RoundTripKeeps_test.cpp formats/RoundTripTemplates_test.cpp
     formats/RoundTripFields_test.cpp
     formats/Headings_test.cpp formats/RTFLengthLimits_test.cpp
     formats/RTFTablesSavedTwice_test.cpp formats/RTFTypographicWords_test.cpp
     formats/RTFNulInNames_test.cpp formats/RoundTripHidden_test.cpp
     formats/RTFHiddenParagraphStart_test.cpp
     formats/PictureExport_test.cpp formats/ScannedPictures_test.cpp)
foreach(format common text vdf rtf html zip ooxml)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${format}/Sources.cmake)
        include(${CMAKE_CURRENT_LIST_DIR}/${format}/Sources.cmake)
    endif()
endforeach()
