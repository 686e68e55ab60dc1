# Shared build settings: the module table, warnings for our own code, sanitizers, assertions,
# and helpers for modules and tests.

# Sanitizers; -O1 as AddressSanitizer advises (a Debug build's tests run several times faster and
# the sanitizers find the same faults), keeping Debug's assertions and debug information.
if(WB_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=address,undefined)
endif()

# Coverage (scripts/coverage.sh). With GCC its line counts, which land beside each object; with
# clang its source-based counts, per function and region, which each run writes where
# LLVM_PROFILE_FILE says. Clang's names the sources from the build folder, so that an object
# taken from the compiler cache of another checkout still points at this one's sources.
if(WB_COVERAGE)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(--coverage)
        add_link_options(--coverage)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-fprofile-instr-generate -fcoverage-mapping
                            -fcoverage-compilation-dir=.)
        add_link_options(-fprofile-instr-generate)
    else()
        message(FATAL_ERROR "WB_COVERAGE needs GCC or clang")
    endif()
endif()

# ThreadSanitizer (scripts/tsan.sh), apart from the other sanitizers, which it cannot join.
if(WB_TSAN)
    if(WB_SANITIZE)
        message(FATAL_ERROR "WB_TSAN and WB_SANITIZE cannot be built together")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
    add_link_options(-fsanitize=thread)
endif()

# The fuzz targets' coverage reaches into every module they link, but not into the standard
# library's templates nor the inline accessors of fuzz/coverage-ignorelist.txt. The fuzzer looks
# at every counter after each input that adds coverage: linking only the functions a target
# reaches (a quarter fewer) keeps that short. Neither the build tool nor ccache reads the list,
# so its hash stands in the flags: a change to it compiles everything again. Its path is given
# from the build folder, where every compile runs, so that a second checkout hits the same cache.
# Under the thread sanitizer the counters, which every thread bumps without a lock, would be
# reported as races: there the modules are built as for the thread-sanitizer tests, and only
# the fuzz targets' own code is measured.
if(WB_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT WB_TSAN)
    set(ignorelist ${CMAKE_SOURCE_DIR}/fuzz/coverage-ignorelist.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ignorelist})
    file(SHA1 ${ignorelist} ignorelistHash)
    file(RELATIVE_PATH ignorelistFromBuild ${CMAKE_BINARY_DIR} ${ignorelist})
    add_compile_options(
        -fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${ignorelistFromBuild}
        -DWB_COVERAGE_IGNORELIST_SHA1=${ignorelistHash} -ffunction-sections -fdata-sections)
    add_link_options(-Wl,--gc-sections)
endif()

# wb_fuzz_untraced_compares(sources...): sources whose comparisons are of sizes, positions and
# indexes, never of input bytes (layout, editing, controls, text shaping), keep their edge
# coverage but have no comparison tracing. The fuzzer learns input values from the comparisons
# of the readers; traced in the editing targets' layout passes, those comparisons gave it
# nothing and took over a quarter of their time. Called after the target is made, so that the
# sources keep its precompiled header.
function(wb_fuzz_untraced_compares)
    if(WB_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT WB_TSAN)
        set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS
                                    -fno-sanitize-coverage=trace-cmp)
    endif()
endfunction()

# Contract checks (platform/rtl/Assert.h) in Debug and sanitizer builds.
add_compile_definitions($<$<OR:$<CONFIG:Debug>,$<BOOL:${WB_SANITIZE}>>:WB_ASSERTIONS=1>)

# Warnings in our own code (not in what we include from the system); errors when WB_WERROR is
# on, as in CI, so that a packager's compiler with new warnings still builds.
function(wb_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                           -Wno-missing-field-initializers)
    # In a unity batch every source is an included file, and GCC then takes a class that uses a
    # type of its source's anonymous namespace for a header's class that leaks it.
    if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    # GCC 12 at -O2 and -O3 takes std::string's own inlined concatenation for an overlapping
    # copy (a false -Wrestrict), and says so for every such line of the Release build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(WB_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
        # GCC 12 at -O2 and -O3 reports overlapping copies, out-of-bounds reads and overflows
        # inside std::string's own inlined code that cannot happen (its -Wrestrict,
        # -Warray-bounds, -Wstringop-overflow and -Wstringop-overread false positives); they stay warnings there.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
            target_compile_options(${target} PRIVATE -Wno-error=restrict -Wno-error=array-bounds
                                   -Wno-error=stringop-overflow -Wno-error=stringop-overread)
        endif()
    endif()
endfunction()

# The sanitizers' settings, built into every executable of the sanitizer build (a variant for
# the fuzz targets).
if(WB_SANITIZE)
    set(defaults ${CMAKE_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
    add_library(sanitizer_defaults OBJECT ${defaults})
    add_library(sanitizer_defaults_fuzz OBJECT ${defaults})
    target_compile_definitions(sanitizer_defaults_fuzz PRIVATE WB_FUZZ_TARGET)
    wb_warnings(sanitizer_defaults)
    wb_warnings(sanitizer_defaults_fuzz)
endif()

if(WB_TSAN)
    add_library(tsan_defaults OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TsanDefaults.cpp)
    wb_warnings(tsan_defaults)
endif()

# wb_test_code(target): target is test code (a test executable, the test-support library, a fuzz
# target), which Release compiles at -O1 instead of -O3. A test source spends most of its compile
# parsing the standard library and GoogleTest, and what the tests run is mostly the modules' code,
# still -O3: -O3 cost an eighth of the test code's compile (CPU seconds, 65 test sources cold: 575
# at -O3, 499 at -O1, 432 at -O0) and the test run took no more CPU at -O1. -O1 rather than -O0
# keeps GCC's warnings that need the optimiser.
function(wb_test_code target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
endfunction()

# Settings of every executable of ours: warnings, and the sanitizers' settings where they run.
# wb_executable(target [FUZZ]): FUZZ for the fuzz targets.
function(wb_executable target)
    cmake_parse_arguments(ARG "FUZZ" "" "" ${ARGN})
    wb_warnings(${target})
    if(ARG_FUZZ AND TARGET sanitizer_defaults_fuzz)
        target_link_libraries(${target} PRIVATE sanitizer_defaults_fuzz)
    elseif(TARGET sanitizer_defaults)
        target_link_libraries(${target} PRIVATE sanitizer_defaults)
    elseif(TARGET tsan_defaults)
        target_link_libraries(${target} PRIVATE tsan_defaults)
    endif()
endfunction()

# ---- Precompiled headers and linking -------------------------------------------------------------

# Precompiled headers (WB_PCH): each module and each test executable parses the standard headers
# most of its sources include once (the test executables GoogleTest too, some modules their own
# central headers named in their CMakeLists.txt), which saves about a third of the sanitizer
# build's compiling. They are private to the target. No Qt header goes in: Qt's keyword macros
# (emit, signals, slots) would reach the sources that do not include Qt, and few sources of
# platform/gfx and platform/ui do. GCC loads its precompiled header whole into every compile,
# which cost the Release build more than it saved: the test command makes that build without
# them (docs/ARCHITECTURE.md).
set(WB_PCH_STANDARD <algorithm> <array> <cmath> <cstdint> <cstring> <functional> <map> <memory>
    <string> <string_view> <utility> <vector>)
if(WB_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without a time stamp in the header, ccache can reuse the compiles that use it.
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# wb_precompile(target [headers...]): the standard headers and headers (<system> or a path from
# the repository root) as target's private precompiled header, when WB_PCH is on.
function(wb_precompile target)
    if(NOT WB_PCH)
        return()
    endif()
    set(headers ${WB_PCH_STANDARD})
    foreach(header IN LISTS ARGN)
        if(header MATCHES "^<")
            list(APPEND headers ${header})
        else()
            list(APPEND headers ${CMAKE_SOURCE_DIR}/${header})
        endif()
    endforeach()
    target_precompile_headers(${target} PRIVATE ${headers})
    # A source with options of its own (an instruction set) cannot use a header compiled without
    # them.
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        get_source_file_property(options ${source} COMPILE_OPTIONS)
        get_source_file_property(flags ${source} COMPILE_FLAGS)
        if(options OR flags)
            set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
    # CMake keeps the time stamp of the generated header when the list changes, so Ninja would
    # keep a precompiled header of the old list; a new list changes the commands instead.
    string(MD5 list "${headers}")
    string(SUBSTRING ${list} 0 8 list)
    target_compile_definitions(${target} PRIVATE WB_PCH_LIST=${list})
endfunction()

# lld links the sanitizer build's test executables several times faster than ld.bfd; it is used
# where Debian's lld is installed (scripts/install-deps.sh installs it).
find_program(WB_LLD ld.lld)
if(WB_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# ---- The module table (cmake/modules.txt) ------------------------------------------------------

# Reads the table into global properties WB_MODULE_DIR_<target> and WB_MODULE_DEPS_<target>, and
# sets WB_MODULES (every target, in table order) in the caller's scope.
function(wb_read_module_table)
    set(table ${CMAKE_SOURCE_DIR}/cmake/modules.txt)
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(STRINGS ${table} lines)
    set(modules)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "#.*" "" line "${line}")
        string(STRIP "${line}" line)
        if(line STREQUAL "")
            continue()
        endif()
        string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
        list(POP_FRONT fields name dir)
        if(name IN_LIST modules)
            message(FATAL_ERROR "cmake/modules.txt: ${name} has two rows")
        endif()
        foreach(dep IN LISTS fields)
            if(NOT dep STREQUAL "*" AND NOT dep IN_LIST modules)
                message(FATAL_ERROR
                        "cmake/modules.txt: ${name} needs ${dep}, which has no row above it")
            endif()
        endforeach()
        set_property(GLOBAL PROPERTY WB_MODULE_DIR_${name} ${dir})
        set_property(GLOBAL PROPERTY WB_MODULE_DEPS_${name} "${fields}")
        list(APPEND modules ${name})
    endforeach()
    set(WB_MODULES ${modules} PARENT_SCOPE)
endfunction()

# The folder of a module (relative to the source root) into out, as its row writes it (with a
# file pattern "/**/*Suffix" where the row has one).
function(wb_module_dir name out)
    get_property(dir GLOBAL PROPERTY WB_MODULE_DIR_${name})
    set(${out} ${dir} PARENT_SCOPE)
endfunction()

# The folder whose CMakeLists.txt makes a module: its row's folder without a file pattern.
function(wb_module_home name out)
    wb_module_dir(${name} dir)
    string(REGEX REPLACE "/\\*\\*/\\*[^/]*$" "" dir "${dir}")
    set(${out} ${dir} PARENT_SCOPE)
endfunction()

# The link libraries of target name: the modules of its row that are libraries (a test folder's
# header-only fixtures and modules not built yet are left out), then extras, which may name
# outside libraries (Qt, ICU ...) but only modules of the row. Fails when name has no row or is
# made outside its row's folder.
function(wb_module_link_libraries name extras out)
    get_property(known GLOBAL PROPERTY WB_MODULE_DIR_${name} SET)
    if(NOT known)
        message(FATAL_ERROR "${name} has no row in cmake/modules.txt")
    endif()
    wb_module_home(${name} dir)
    if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL "${CMAKE_SOURCE_DIR}/${dir}")
        message(FATAL_ERROR "${name} is made in ${CMAKE_CURRENT_SOURCE_DIR}, its row says ${dir}")
    endif()
    get_property(deps GLOBAL PROPERTY WB_MODULE_DEPS_${name})
    set(libs)
    foreach(dep IN LISTS deps)
        if(TARGET ${dep})
            get_target_property(type ${dep} TYPE)
            if(NOT type STREQUAL "EXECUTABLE")
                list(APPEND libs ${dep})
            endif()
        else()
            wb_module_dir(${dep} depDir)
            if(EXISTS ${CMAKE_SOURCE_DIR}/${depDir}/CMakeLists.txt
               AND NOT depDir MATCHES "^tests/")
                message(FATAL_ERROR "${name} needs ${dep}, which is not made yet: "
                                    "its row must stand above ${name}'s in cmake/modules.txt")
            endif()
        endif()
    endforeach()
    foreach(extra IN LISTS extras)
        if(extra IN_LIST WB_MODULES AND NOT extra IN_LIST deps)
            message(FATAL_ERROR "${name} links ${extra}, which its row in cmake/modules.txt "
                                "does not list")
        endif()
    endforeach()
    set(${out} ${libs} ${extras} PARENT_SCOPE)
endfunction()

# wb_add_library(name SOURCES ... [DEPS ...] [PCH ...]): one static library per module, linked to
# the modules of its row in cmake/modules.txt; DEPS adds outside libraries, PCH headers to
# precompile beside the standard ones. The repository root is the include root
# ("platform/rtl/System.h", "ecg/M12ECG.h").
function(wb_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PCH" ${ARGN})
    wb_module_link_libraries(${name} "${ARG_DEPS}" libs)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${libs})
    wb_warnings(${name})
    wb_precompile(${name} ${ARG_PCH})
endfunction()

# wb_add_test(name SOURCES ... [DEPS ...] [LABELS ...] [PCH ...]): one GoogleTest executable per
# module folder, linked like a library from its row (which lists testsupport, whose main function
# sets the tests' environment), GoogleTest and PCH precompiled. CTest sees each of its test suites
# (the tests of one fixture or one first TEST name) and runs each in a process of its own
# (cmake/SuiteTests.cmake; a process per test cost more than the tests themselves); with
# WB_SUITE_PER_PROCESS it runs the executable whole instead, one process for all its tests, or
# with SHARDS n in n processes, each running every n-th test (GoogleTest's sharding), so that a
# long suite runs on several cores while each process still starts the sanitizers only once.
function(wb_add_test name)
    cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS;LABELS;PCH" ${ARGN})
    wb_module_link_libraries(${name} "${ARG_DEPS}" libs)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock)
    wb_executable(${name})
    wb_test_code(${name})
    wb_precompile(${name} <gtest/gtest.h> ${ARG_PCH})
    if(WB_SUITE_PER_PROCESS AND ARG_SHARDS GREATER 1)
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(shard RANGE ${last})
            add_test(NAME ${name}_shard${shard} COMMAND ${name})
            set_tests_properties(${name}_shard${shard} PROPERTIES LABELS "${ARG_LABELS}"
                ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
        endforeach()
    elseif(WB_SUITE_PER_PROCESS)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
    else()
        set(suites "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
        file(GENERATE OUTPUT "${suites}" CONTENT
             "set(WB_SUITE_TARGET ${name})\nset(WB_SUITE_EXECUTABLE \"$<TARGET_FILE:${name}>\")\nset(WB_SUITE_LABELS \"${ARG_LABELS}\")\ninclude(\"${CMAKE_SOURCE_DIR}/cmake/SuiteTests.cmake\")\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${suites}")
    endif()
endfunction()

# wb_add_resources(target RESOURCES type name file [type name file ...]): executable resources
# (platform/gfx/Resources.h) compiled into target through Qt's resource system. type and name
# are a number written "#n" or a name (stored in upper case, as resources are found); file is
# relative to the calling folder. Bitmaps (type "#2") are BMP files, cursors ("#12") CUR files.
function(wb_add_resources target)
    cmake_parse_arguments(ARG "" "" "RESOURCES" ${ARGN})
    find_package(Qt6 REQUIRED COMPONENTS Core)
    list(LENGTH ARG_RESOURCES count)
    math(EXPR last "${count} - 1")
    set(entries "")
    foreach(i RANGE 0 ${last} 3)
        math(EXPR n "${i} + 1")
        math(EXPR f "${i} + 2")
        list(GET ARG_RESOURCES ${i} type)
        list(GET ARG_RESOURCES ${n} name)
        list(GET ARG_RESOURCES ${f} file)
        string(TOUPPER "${type}/${name}" alias)
        string(APPEND entries
               "    <file alias=\"${alias}\">${CMAKE_CURRENT_SOURCE_DIR}/${file}</file>\n")
    endforeach()
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.qrc)
    file(WRITE ${qrc} "<RCC>\n  <qresource prefix=\"/wbres\">\n${entries}  </qresource>\n</RCC>\n")
    qt_add_resources(sources ${qrc})
    target_sources(${target} PRIVATE ${sources})
endfunction()

# wb_stock_glyph_resources(out): in out, the arguments for wb_add_resources that compile in the
# stock glyphs of the styled glyph buttons' kinds (bitmaps "BVCOMMON_OK" to "BVCOMMON_ALL" of
# data/controls), for every program that may show such a button.
function(wb_stock_glyph_resources out)
    file(RELATIVE_PATH folder ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/data/controls)
    set(entries "")
    foreach(kind OK CANCEL HELP YES NO CLOSE ABORT RETRY IGNORE ALL)
        string(TOLOWER ${kind} file)
        list(APPEND entries "#2" BVCOMMON_${kind} ${folder}/bvcommon_${file}.bmp)
    endforeach()
    set(${out} ${entries} PARENT_SCOPE)
endfunction()
