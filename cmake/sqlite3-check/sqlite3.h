/* Found first by every target of the project that includes <sqlite3.h>: it takes the next
   sqlite3.h on the include path and accepts only the SQLite3 Multiple Ciphers header of
   third_party/sqlite3mc, which a target gets by linking sqlite3mc. A target that includes
   sqlite3.h without linking it would otherwise compile against whatever sqlite3.h the system
   has (or none), another version than the library it links. */
#pragma once

#include_next <sqlite3.h>

#ifndef SQLITE3MC_VERSION_STRING
#error "this sqlite3.h is not the SQLite3 Multiple Ciphers header of third_party/sqlite3mc: link the target with sqlite3mc"
#endif
