# Import and export: one folder per format, each listing its own sources in its Sources.cmake.
foreach(format common text vdf rtf html zip ooxml)
    include(${CMAKE_CURRENT_LIST_DIR}/${format}/Sources.cmake)
endforeach()
