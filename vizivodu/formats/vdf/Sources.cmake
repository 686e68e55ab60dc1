# The native document format: records, item lines, encoding helpers, reading and writing, and
# the viewer's native and text file API.
list(APPEND VIZIVODU_SOURCES
    formats/vdf/CVDData_VDFLoad.cpp
    formats/vdf/CVDData_VDFRead.cpp
    formats/vdf/CVDData_VDFStyles.cpp
    formats/vdf/CVDData_VDFWrite.cpp
    formats/vdf/PtVDData_Save.cpp
    formats/vdf/VDFHelpers.cpp
    formats/vdf/VDFHelpers_Blocks.cpp
    formats/vdf/VDFHelpers_Controls.cpp
    formats/vdf/VDItem_Control_VDF.cpp
    formats/vdf/VDItem_VDF.cpp
    formats/vdf/VDLabelItem_VDF.cpp
    formats/vdf/VDTable_Copy.cpp
    formats/vdf/VDTable_Stream.cpp
    formats/vdf/VDTable_VDF.cpp
    formats/vdf/ViziVodu_Files.cpp)
