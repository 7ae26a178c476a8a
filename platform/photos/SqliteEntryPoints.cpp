// The SQLite functions the library index calls, each forwarding to libsqlite3 opened on first
// use (see EntryPoint.h): the index is opened after the home screen's first frame.

#include "platform/base/EntryPoint.h"

#include <sqlite3.h>

namespace {
DUET_SHARED_LIBRARY(sqlite, "libsqlite3.so.0")
} // namespace

extern "C" {

// Each entry gives the library, the function, its parameter list and the same parameters as call
// arguments. Both lists stand in parentheses because the preprocessor would otherwise split them
// at their commas. The parameter types have to agree with sqlite3.h, as C linkage allows one
// signature per name. The argument order has to match too: index and value swapped in
// sqlite3_bind_int64 would still convert to each other's type. A function with variable arguments
// cannot be forwarded through a fixed list like this.
DUET_ENTRY_POINT(sqlite, sqlite3_open_v2,
                 (const char* filename, sqlite3** db, int flags, const char* vfs),
                 (filename, db, flags, vfs))
DUET_ENTRY_POINT(sqlite, sqlite3_close, (sqlite3 * db), (db))
DUET_ENTRY_POINT(sqlite, sqlite3_busy_timeout, (sqlite3 * db, int milliseconds), (db, milliseconds))
DUET_ENTRY_POINT(sqlite, sqlite3_errmsg, (sqlite3 * db), (db))
DUET_ENTRY_POINT(sqlite, sqlite3_exec,
                 (sqlite3 * db, const char* sql, int (*callback)(void*, int, char**, char**),
                  void* context, char** error),
                 (db, sql, callback, context, error))
DUET_ENTRY_POINT(sqlite, sqlite3_free, (void* memory), (memory))
DUET_ENTRY_POINT(sqlite, sqlite3_prepare_v2,
                 (sqlite3 * db, const char* sql, int bytes, sqlite3_stmt** statement,
                  const char** tail),
                 (db, sql, bytes, statement, tail))
DUET_ENTRY_POINT(sqlite, sqlite3_step, (sqlite3_stmt * statement), (statement))
DUET_ENTRY_POINT(sqlite, sqlite3_finalize, (sqlite3_stmt * statement), (statement))
DUET_ENTRY_POINT(sqlite, sqlite3_bind_double, (sqlite3_stmt * statement, int index, double value),
                 (statement, index, value))
DUET_ENTRY_POINT(sqlite, sqlite3_bind_int64,
                 (sqlite3_stmt * statement, int index, sqlite3_int64 value),
                 (statement, index, value))
DUET_ENTRY_POINT(sqlite, sqlite3_bind_text,
                 (sqlite3_stmt * statement, int index, const char* text, int bytes,
                  void (*destructor)(void*)),
                 (statement, index, text, bytes, destructor))
DUET_ENTRY_POINT(sqlite, sqlite3_column_bytes, (sqlite3_stmt * statement, int column),
                 (statement, column))
DUET_ENTRY_POINT(sqlite, sqlite3_column_double, (sqlite3_stmt * statement, int column),
                 (statement, column))
DUET_ENTRY_POINT(sqlite, sqlite3_column_int, (sqlite3_stmt * statement, int column),
                 (statement, column))
DUET_ENTRY_POINT(sqlite, sqlite3_column_int64, (sqlite3_stmt * statement, int column),
                 (statement, column))
DUET_ENTRY_POINT(sqlite, sqlite3_column_text, (sqlite3_stmt * statement, int column),
                 (statement, column))

} // extern "C"
