# Tests of the viewer control: scrolling, input, its file-less API, selection handles, the
# smart popup, the page-layout component's hooks.
list(APPEND VIZIVODU_TEST_SOURCES
    viewer/VDLinear_test.cpp
    viewer/VDScroll_LeftBar_test.cpp
    viewer/VDScroll_Repaint_test.cpp
    viewer/VDScroll_test.cpp
    viewer/VDSelectionHandles_test.cpp
    viewer/VDSmartPopup_test.cpp
    viewer/VDVDData_test.cpp
    viewer/ViziVodu_ApiItems_test.cpp
    viewer/ViziVodu_Api_test.cpp
    viewer/ViziVodu_ContextMenu_test.cpp
    viewer/ViziVodu_Hooks_test.cpp
    viewer/ViziVodu_Input_test.cpp
    viewer/ViziVodu_Registries_test.cpp
    viewer/SpellingTestSupport.cpp
    viewer/ViziVodu_SpellingChanges_test.cpp
    viewer/ViziVodu_SpellingClear_test.cpp
    viewer/ViziVodu_SpellingHolds_test.cpp
    viewer/ViziVodu_SpellingRaces_test.cpp
    viewer/ViziVodu_Spelling_test.cpp
    viewer/ViziVodu_test.cpp)
