# RTF reading: the tokenizer, keywords, property records and destinations.
list(APPEND VIZIVODU_SOURCES
    formats/rtf/read/VDRTFDest.cpp
    formats/rtf/read/VDRTFKeywords.cpp
    formats/rtf/read/VDRTFReader.cpp
    formats/rtf/read/VDRTFReader_Fields.cpp
    formats/rtf/read/VDRTFReader_Lists.cpp
    formats/rtf/read/VDRTFReader_Pictures.cpp
    formats/rtf/read/VDRTFReader_Props.cpp
    formats/rtf/read/VDRTFReader_Text.cpp
    formats/rtf/read/VDRTFRecords.cpp
    formats/rtf/read/VDRTFStyleFormatting.cpp)
# Building the document from RTF: items, styles, lists, tables, notes, pictures, fields, links.
list(APPEND VIZIVODU_SOURCES
    formats/rtf/build/VDRTFHyperlinks.cpp
    formats/rtf/build/VDRTFLists.cpp
    formats/rtf/build/VDRTFPictures.cpp
    formats/rtf/build/VDRTFProps.cpp
    formats/rtf/build/VDRTFProps_Fields.cpp
    formats/rtf/build/VDRTFProps_Lists.cpp
    formats/rtf/build/VDRTFProps_Notes.cpp
    formats/rtf/build/VDRTFProps_Place.cpp
    formats/rtf/build/VDRTFProps_ParaBorders.cpp
    formats/rtf/build/VDRTFProps_Pictures.cpp
    formats/rtf/build/VDRTFProps_Styles.cpp
    formats/rtf/build/VDRTFProps_TableBuild.cpp
    formats/rtf/build/VDRTFProps_Tables.cpp
    formats/rtf/build/VDRTFProps_Templates.cpp
    formats/rtf/build/VDRTFTableGrid.cpp)
# RTF writing: the writer and the documents', items' and styles' RTF halves.
list(APPEND VIZIVODU_SOURCES
    formats/rtf/write/CVDData_RTF.cpp
    formats/rtf/write/CVDData_RTFFrame.cpp
    formats/rtf/write/CVDData_RTFStyleSheet.cpp
    formats/rtf/write/CVDData_RTFWrite.cpp
    formats/rtf/write/VDRTFTemplateChains.cpp
    formats/rtf/write/VDControl_RTF.cpp
    formats/rtf/write/VDItem_RTF.cpp
    formats/rtf/write/VDNotes_RTF.cpp
    formats/rtf/write/VDPicture_RTF.cpp
    formats/rtf/write/VDSidenotes_RTF.cpp
    formats/rtf/write/VDStyle_RTF.cpp
    formats/rtf/write/VDTable_RTF.cpp
    formats/rtf/write/ViziVodu_RTF.cpp)
