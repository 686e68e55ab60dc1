# Layout's text pieces: the font cache.
list(APPEND VIZIVODU_SOURCES
    layout/text/VDFontCache.cpp)
# The items' layout halves: sizes, line placing and drawing of each item kind.
list(APPEND VIZIVODU_SOURCES
    layout/items/VDItem_BreakTab_Layout.cpp
    layout/items/VDItem_Control_Draw.cpp
    layout/items/VDItem_Layout.cpp
    layout/items/VDLabelItem_Layout.cpp
    layout/items/VDMarker_Layout.cpp
    layout/items/VDSidenotes_Layout.cpp)
# The formatting engine: formatted documents, draw lines, backgrounds, animations, controls' data.
list(APPEND VIZIVODU_SOURCES
    layout/formatting/CVDFData.cpp
    layout/formatting/CVDFData_Copy.cpp
    layout/formatting/CVDFData_Finish.cpp
    layout/formatting/CVDFData_Hit.cpp
    layout/formatting/CVDFData_Lines.cpp
    layout/formatting/CVDFData_MinWidth.cpp
    layout/formatting/CVDFData_Mouse.cpp
    layout/formatting/CVDFData_MouseClicks.cpp
    layout/formatting/CVDFData_Overlay.cpp
    layout/formatting/CVDFData_Paint.cpp
    layout/formatting/CVDFData_Partial.cpp
    layout/formatting/CVDFData_WordEnd.cpp
    layout/formatting/CVDFData_Search.cpp
    layout/formatting/CVDFData_Selection.cpp
    layout/formatting/CVDFData_SelectionWords.cpp
    layout/formatting/CVDFData_Services.cpp
    layout/formatting/CVDFData_DrawItemPara.cpp
    layout/formatting/CVDFData_Struct.cpp
    layout/formatting/CVDFData_Wrap.cpp
    layout/formatting/DLines.cpp
    layout/formatting/DLines_Tail.cpp
    layout/formatting/VDAnimate.cpp
    layout/formatting/VDAnimate_Hooks.cpp
    layout/formatting/VDBack.cpp
    layout/formatting/VDCtrlData.cpp)
