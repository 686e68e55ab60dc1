# The viewer control: its root document, scroller, selection handles and smart popup.
list(APPEND VIZIVODU_SOURCES
    viewer/VDDropSource.cpp
    viewer/VDLinear.cpp
    viewer/VDScroll.cpp
    viewer/VDSelectionHandles.cpp
    viewer/VDSmartPopup.cpp
    viewer/VDVDData.cpp
    viewer/VDVDData_Drag.cpp
    viewer/VDVDData_Events.cpp
    viewer/VDVDData_SelectionHandles.cpp
    viewer/VDWordEnumThread.cpp
    viewer/ViziVodu.cpp
    viewer/ViziVodu_Animation.cpp
    viewer/ViziVodu_Api.cpp
    viewer/ViziVodu_ApiHit.cpp
    viewer/ViziVodu_ApiItems.cpp
    viewer/ViziVodu_ApiProps.cpp
    viewer/ViziVodu_ApiSelection.cpp
    viewer/ViziVodu_Handlers.cpp
    viewer/ViziVodu_Input.cpp
    viewer/ViziVodu_SmartPopup.cpp
    viewer/ViziVodu_Spelling.cpp)
