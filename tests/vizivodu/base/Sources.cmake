# Tests of the base floor: small types, shared routines, the graphic interface and its engines,
# Unicode, the graphic handler, class registration.
list(APPEND VIZIVODU_TEST_SOURCES
    base/VDClasses_test.cpp
    base/VDFuncs_Draw_test.cpp
    base/VDFuncs_test.cpp
    base/VDGapVector_test.cpp
    base/VDGrHandler_test.cpp
    base/VDGrIn_test.cpp
    base/VDThumbMaker_test.cpp
    base/VDUnicode_test.cpp
    base/VDUniscribeGrIn_test.cpp
    base/VDWinGrIn_test.cpp)
