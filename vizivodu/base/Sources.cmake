# The floor under the styles: the small shared types and routines, the viewer's options, the
# graphic interface and its text engines, Unicode text routines, picture classes and thumbnails.
list(APPEND VIZIVODU_SOURCES
    base/VDClasses.cpp
    base/VDFuncs.cpp
    base/VDFuncs_Draw.cpp
    base/VDFuncs_URL.cpp
    base/VDGrHandler.cpp
    base/VDGrHandler_Classes.cpp
    base/VDGrHandler_Convert.cpp
    base/VDGrIn.cpp
    base/VDGrIn_Ranges.cpp
    base/VDGrIn_Spacing.cpp
    base/VDHTMLText.cpp
    base/VDPictureChecks.cpp
    base/VDThumbMaker.cpp
    base/VDUnicode.cpp
    base/VDUnicode_Html.cpp
    base/VDUnicode_LineBreak.cpp
    base/VDUniscribe.cpp
    base/VDUniscribeGrIn.cpp
    base/VDWriteFailure.cpp
    base/VDWriterBudget.cpp
    base/VDWinGrIn.cpp
    base/VDWinGrIn_Text.cpp)
