# The text routines every format writer shares (RTF, HTML and CSS, Symbol and Wingdings, OOXML,
# URLs) and the saving of headers and footers with style sheets of their own.
list(APPEND VIZIVODU_SOURCES
    formats/common/VDFuncs_HTML.cpp
    formats/common/VDFuncs_HTMLFonts.cpp
    formats/common/VDFuncs_OOXML.cpp
    formats/common/VDFuncs_OOXMLOrder.cpp
    formats/common/VDFuncs_RTF.cpp
    formats/common/VDFuncs_Symbol.cpp
    formats/common/VDHFSavingData.cpp)
