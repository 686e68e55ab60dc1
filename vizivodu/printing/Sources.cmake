# Printing: printable documents and pagination, the printing component, the print preview.
list(APPEND VIZIVODU_SOURCES
    printing/PtVDData.cpp
    printing/PtVDData_CutOff.cpp
    printing/PtVDData_Draw.cpp
    printing/PtVDData_DrawItems.cpp
    printing/PtVDData_FootnoteFlow.cpp
    printing/PtVDData_Notes.cpp
    printing/PtVDData_Paginate.cpp
    printing/PtVDData_Sidenotes.cpp
    printing/PtblVD.cpp
    printing/PtblVD_Notes.cpp
    printing/VDItem_ImagePrint.cpp
    printing/VDPP.cpp)
