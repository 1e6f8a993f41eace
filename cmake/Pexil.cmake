# Helpers shared by every library, test and benchmark of the project.

set(PEXIL_WARNINGS -Wall -Wextra -Wshadow -Werror)
# GCC 12 at -O3 reports overlapping copies inside std::string's own concatenation
# ("literal" + std::string), a known false -Wrestrict of that compiler; it stays a warning there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND PEXIL_WARNINGS -Wno-error=restrict)
endif()

# The sources of the current folder and its sub-folders, leaving out every sub-folder that is a
# target of its own (it has a CMakeLists.txt).
function(pexil_folder_sources out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file IN LISTS own_lists)
    get_filename_component(folder ${list_file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Precompiled headers for the targets of many sources, in every tree.
option(PEXIL_PRECOMPILE_HEADERS "Precompiled headers for the targets of many sources" ON)

# pexil_string_concat_sources(<sources>...)
# Sources of the current folder where GCC 12 at -O3, with a precompiled header, reports a false
# -Wstringop-overflow in libstdc++'s char_traits memcpy ("specified bound between
# 9223372036854775810 and 18446744073709551615 exceeds maximum object size") inside std::string's
# concatenation ("." + name + suffix), the same false report as the -Wrestrict above: it stays a
# warning in those sources. Such a source is compiled alone, not in a unity batch.
function(pexil_string_concat_sources)
  if(PEXIL_PRECOMPILE_HEADERS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-error=stringop-overflow)
  endif()
endfunction()

# pexil_precompile_headers(<target>)
# Precompiled headers for a target of many sources: the standard and Qt headers nearly every
# source includes, compiled once per target instead of once per source. Only headers the target
# can reach are taken (Qt Core's with a link to Qt Core, the window headers with one to Qt
# Widgets, GoogleTest's in a test), judged by what its link line gives its sources: a library's
# PRIVATE links give nothing to its users.
function(pexil_precompile_headers target)
  if(NOT PEXIL_PRECOMPILE_HEADERS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  # Compiling the headers costs about what four sources save.
  if(count LESS 6)
    return()
  endif()
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(reached)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<LINK_ONLY:" OR item IN_LIST reached)
      continue()
    endif()
    list(APPEND reached ${item})
    if(TARGET ${item})
      get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
      if(more)
        list(APPEND queue ${more})
      endif()
    endif()
  endwhile()
  set(headers <algorithm> <cstdint> <functional> <memory> <optional> <string> <vector>)
  if(Qt6::Core IN_LIST reached)
    list(APPEND headers <QObject> <QString> <QStringList>)
  endif()
  if(Qt6::Widgets IN_LIST reached)
    list(APPEND headers <QApplication> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QPainter>
         <QPushButton> <QTableWidget> <QWidget>)
  endif()
  if(GTest::gtest IN_LIST reached)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Unity builds: each target's sources compiled in batches, one compiler run per batch, so that
# the headers nearly every source includes (the standard library's, Qt's, GoogleTest's) are read
# and their inline code compiled once per batch instead of once per source.
option(PEXIL_UNITY_BUILD "Compile the sources of each library and test in batches" ON)
set(PEXIL_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

# pexil_unity_build(<target>)
function(pexil_unity_build target)
  if(PEXIL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${PEXIL_UNITY_BATCH_SIZE})
    # GCC takes each source of a batch for a header, and a test fixture of an unnamed namespace
    # in a header for a type that other files could not share; in a batch it is still one file's.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# pexil_compile_alone(<sources>...)
# Sources of the current folder that a unity build compiles alone, each by itself as without
# one: a name of their own file (in an unnamed namespace, or static) is also defined or declared
# by another source of the same target, and in one batch the two would clash (a redefinition, or
# a -Wshadow warning). A batch also hides a source that misses an #include when an earlier
# source of the batch has it: -DPEXIL_UNITY_BUILD=OFF shows it.
function(pexil_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# pexil_share_forms(<target>)
# The classes generated from the target's .ui files ("ui_<Form>.h") can be included by its users
# too: a test, or another window, reaches a form's widgets through them (the form's Widgets()).
function(pexil_share_forms target)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include>)
endfunction()

# pexil_library(<name> [PUBLIC <targets>...] [PRIVATE <targets>...])
# One static library from the sources of the current folder (and its sub-folders that are no
# library of their own). PUBLIC: what the library's own headers include, so every user gets it
# too; PRIVATE: what only its sources include. A library that is not listed cannot be included:
# its headers stay off the include path (Qt's above all).
function(pexil_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pexil_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  pexil_folder_sources(sources
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(sources MATCHES "\\.ui(;|$)")
    pexil_share_forms(${name})
  endif()
  target_compile_options(${name} PRIVATE ${PEXIL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
  pexil_precompile_headers(${name})
  pexil_unity_build(${name})
endfunction()

# pexil_test(<name> [CORE] [DEPS <targets>...] [SOURCES <files>...])
# One GoogleTest executable from the sources of the current folder (and its sub-folders that
# are no target of their own), or from SOURCES alone, with the shared test main: a QApplication
# with the scripted message responder, or with CORE a QCoreApplication and no window library at
# all.
function(pexil_test name)
  cmake_parse_arguments(ARG "CORE" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    pexil_folder_sources(sources
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${PEXIL_WARNINGS})
  # A test has no form of its own: the "ui_<Form>.h" it includes is its library's.
  set_target_properties(${name} PROPERTIES AUTOUIC OFF)
  if(ARG_CORE)
    target_link_libraries(${name} PRIVATE pexil_testmain_core ${ARG_DEPS})
  else()
    target_link_libraries(${name} PRIVATE pexil_testmain ${ARG_DEPS})
  endif()
  target_compile_definitions(${name} PRIVATE
    PEXIL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  pexil_precompile_headers(${name})
  pexil_unity_build(${name})
  # A test that hangs fails after five minutes instead of holding the whole run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# pexil_benchmark(<name> <source> [DEPS <targets>...])
# A benchmark is built on request (`ninja <name>`, or `ninja benchmarks` for all of them), not by
# a plain build; the test BenchmarkCompiles.<name> compiles its source without linking it, so a
# change that breaks a benchmark fails the tests all the same.
function(pexil_benchmark name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${source})
  # The loops of a benchmark's floors start on 64-byte boundaries, the lines of code, those
  # entered by a jump to their test too (GCC aligns those as jump targets): a short loop (the fill
  # of a curve) that the linker happens to place across two lines runs at half speed, and the
  # floor would turn on where it was placed.
  target_compile_options(${name} PRIVATE ${PEXIL_WARNINGS} -falign-loops=64 -falign-jumps=64)
  set_target_properties(${name} PROPERTIES AUTOUIC OFF)
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
  get_filename_component(path ${source} ABSOLUTE)
  add_test(NAME BenchmarkCompiles.${name}
           COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${PROJECT_BINARY_DIR}/compile_commands.json
                   -DSOURCE=${path} -P ${PROJECT_SOURCE_DIR}/cmake/CheckCompiles.cmake)
endfunction()
