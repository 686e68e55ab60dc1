# Import and export: one folder per format, each listing its own sources in its Sources.cmake,
# and the entry point that loads and saves a viewer's document by format.
list(APPEND VIZIVODU_SOURCES formats/VDFileFormats.cpp)
foreach(format common text vdf rtf html zip ooxml)
    include(${CMAKE_CURRENT_LIST_DIR}/${format}/Sources.cmake)
endforeach()
