# Proves the sqlite3.h check of cmake/sqlite3-check: a probe including <sqlite3.h> through it
# compiles with the project's SQLite3 Multiple Ciphers header on the include path, and fails
# without it, on the check where the system has a sqlite3.h of its own, for want of any header
# where it has none.
#   cmake -DCOMPILER=<c++ compiler> -DCHECK_DIR=<cmake/sqlite3-check> -DSQLITE_DIR=<the header's
#         folder> -DWORK=<scratch folder> -P CheckSqliteHeader.cmake

cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY "${WORK}")
set(probe "${WORK}/sqlite_header_probe.cpp")
file(WRITE "${probe}" "#include <sqlite3.h>\nint main() { return sqlite3_libversion_number() > 0 ? 0 : 1; }\n")

execute_process(COMMAND "${COMPILER}" -fsyntax-only -I "${CHECK_DIR}" -isystem "${SQLITE_DIR}"
                        "${probe}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the project's own sqlite3.h does not pass the check:\n${out}${err}")
endif()

execute_process(COMMAND "${COMPILER}" -fsyntax-only -I "${CHECK_DIR}" "${probe}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "a probe compiled against a sqlite3.h other than the project's")
endif()
if(NOT "${out}${err}" MATCHES "not the SQLite3 Multiple Ciphers header|sqlite3\\.h: No such file")
  message(FATAL_ERROR "the probe failed for another reason than the check:\n${out}${err}")
endif()
