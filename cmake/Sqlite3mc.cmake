# SQLite3 Multiple Ciphers, built from the amalgamation that scripts/setup fetches.
# Thread-safe, with the wxSQLite3 AES-128 cipher (aes128cbc) among the ciphers offered.

set(PEXIL_SQLITE_DIR ${PROJECT_SOURCE_DIR}/third_party/sqlite3mc)
if(NOT EXISTS ${PEXIL_SQLITE_DIR}/sqlite3.c)
  message(FATAL_ERROR "SQLite3 Multiple Ciphers is missing: run scripts/setup first")
endif()

add_library(sqlite3mc STATIC ${PEXIL_SQLITE_DIR}/sqlite3.c)
# Every target that links sqlite3mc gets its header. Every target of the project defined after
# this meets the check of cmake/sqlite3-check first when it includes <sqlite3.h>: a build against
# any other sqlite3.h (the system's, when a target does not link sqlite3mc) fails there.
target_include_directories(sqlite3mc SYSTEM PUBLIC ${PEXIL_SQLITE_DIR})
set(PEXIL_SQLITE_CHECK_DIR ${PROJECT_SOURCE_DIR}/cmake/sqlite3-check)
include_directories(BEFORE ${PEXIL_SQLITE_CHECK_DIR})
target_compile_definitions(sqlite3mc
  PUBLIC SQLITE_THREADSAFE=1
  PRIVATE SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED SQLITE_USE_URI=1
          SQLITE_ENABLE_COLUMN_METADATA HAVE_USLEEP=1 HAVE_CIPHER_AES_128_CBC=1
          # A new database holds personal data: its owner's alone. Journals take the mode of
          # their database, so a file shared on purpose keeps being shared.
          SQLITE_DEFAULT_FILE_PERMISSIONS=0600)
# Third-party code: no warnings of ours, and always optimised (it is the slowest file to build).
# In the address-sanitizer tree it is optimised less (the address sanitizer checks the same
# accesses at -O1), and the address sanitizer still checks every access SQLite makes, so that a
# buffer of ours it reads or writes past is still caught; the undefined-behaviour checks stay with
# our own code: in SQLite's they would only look for faults of SQLite itself, and with them and
# -O2 this one file took longer to build than a whole library of ours. The thread-sanitizer tree
# keeps -O2: the data tests' two-stations soak runs its stations against one lock's wait there.
if(PEXIL_SANITIZE)
  set(pexil_sqlite_options -w -O1 -fno-sanitize=undefined,float-cast-overflow)
else()
  set(pexil_sqlite_options -w -O2)
endif()
set_source_files_properties(${PEXIL_SQLITE_DIR}/sqlite3.c PROPERTIES
                            COMPILE_OPTIONS "${pexil_sqlite_options}")
set_target_properties(sqlite3mc PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(sqlite3mc PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
