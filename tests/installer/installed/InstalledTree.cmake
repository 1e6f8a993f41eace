# The installed tree, in a temporary prefix: `cmake --install` puts the program in bin/, the
# driver installer in libexec/pexil/, the desktop entry in share/applications and the icon in
# share/icons/hicolor; desktop-file-validate accepts the entry; and the program's lookup, run
# from the installed bin/ folder, finds the installed installer.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DPROBE=<lookup probe>
#         -DVALIDATE=<desktop-file-validate> -P InstalledTree.cmake

cmake_minimum_required(VERSION 3.25)

function(fail text)
  message(FATAL_ERROR "${text}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}):\n${out}${err}")
endif()

foreach(program bin/Pexil libexec/pexil/installer)
  execute_process(COMMAND test -f "${PREFIX}/${program}" -a -x "${PREFIX}/${program}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    fail("${program} is not an installed program")
  endif()
endforeach()
if(EXISTS "${PREFIX}/bin/installer")
  fail("the driver installer lies in bin/ too")
endif()
set(entry "${PREFIX}/share/applications/pexil.desktop")
set(icon "${PREFIX}/share/icons/hicolor/scalable/apps/pexil.svg")
foreach(file "${entry}" "${icon}")
  if(NOT EXISTS "${file}")
    fail("${file} is not installed")
  endif()
endforeach()

if(NOT VALIDATE OR NOT EXISTS "${VALIDATE}")
  fail("desktop-file-validate is missing: run scripts/setup (package desktop-file-utils)")
endif()
execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  fail("desktop-file-validate refuses the entry (${rc}):\n${out}${err}")
endif()
# The entry starts the installed program by its name and shows the installed icon.
file(STRINGS "${entry}" lines)
if(NOT "Exec=Pexil" IN_LIST lines OR NOT "Icon=pexil" IN_LIST lines)
  fail("the entry names another program or icon:\n${lines}")
endif()

file(COPY "${PROBE}" DESTINATION "${PREFIX}/bin")
get_filename_component(probe_name "${PROBE}" NAME)
execute_process(COMMAND "${PREFIX}/bin/${probe_name}" RESULT_VARIABLE rc OUTPUT_VARIABLE found
                ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REAL_PATH "${PREFIX}/libexec/pexil/installer" expected)
if(EXISTS "${found}")
  file(REAL_PATH "${found}" found_real)
endif()
if(NOT rc EQUAL 0 OR NOT "${found_real}" STREQUAL "${expected}")
  fail("from the installed bin/ the lookup finds '${found}' (${rc}) ${err}, not ${expected}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
