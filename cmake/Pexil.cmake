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
  target_compile_options(${name} PRIVATE ${PEXIL_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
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
  if(ARG_CORE)
    target_link_libraries(${name} PRIVATE pexil_testmain_core ${ARG_DEPS})
  else()
    target_link_libraries(${name} PRIVATE pexil_testmain ${ARG_DEPS})
  endif()
  target_compile_definitions(${name} PRIVATE
    PEXIL_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  # A test that hangs fails after five minutes instead of holding the whole run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# pexil_benchmark(<name> <source> [DEPS <targets>...])
function(pexil_benchmark name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${PEXIL_WARNINGS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()
