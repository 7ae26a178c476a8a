#include "platform/photos/LibraryIndex.h"

#include <sqlite3.h>

namespace duet {

Error photoLibraryError(PhotoLibraryErrorCode code, std::string description) {
    return Error{"PhotoLibrary", code, std::move(description)};
}

namespace {

// Runs on every open. IF NOT EXISTS leaves existing tables as they are, so editing a column here
// does not change a database that was already created. The assets_by_date index has the same
// filter and order as the query in assets(), which spares SQLite a sort.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS assets (
    identifier TEXT PRIMARY KEY,
    path TEXT NOT NULL UNIQUE,
    media_type INTEGER NOT NULL,
    creation_date REAL NOT NULL,
    width INTEGER NOT NULL,
    height INTEGER NOT NULL,
    duration REAL NOT NULL,
    modification_time INTEGER NOT NULL,
    file_size INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS assets_by_date ON assets (media_type, creation_date DESC, identifier);
CREATE TABLE IF NOT EXISTS skipped_files (
    path TEXT PRIMARY KEY,
    modification_time INTEGER NOT NULL,
    file_size INTEGER NOT NULL,
    reason TEXT NOT NULL
);
)sql";

// This order is a contract: readRow picks columns by position, 0 to 8, and store binds ?1 to ?9 in
// the same sequence. A change here must be made in both.
constexpr const char* kColumns = "identifier, path, media_type, creation_date, width, height, "
                                 "duration, modification_time, file_size";

// The statements made from it are kept in statics that are never destroyed: the library's
// queue may still be scanning while the process exits.
std::string select(const std::string& tail) {
    return std::string("SELECT ") + kColumns + " FROM assets " + tail;
}

// SQLite owns the text and may free it at the next step, so it is copied out. The byte count is
// asked for after the text because it then describes that UTF-8 form. NULL becomes an empty
// string.
std::string columnText(sqlite3_stmt* statement, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column)))
                : std::string();
}

LibraryAsset readRow(sqlite3_stmt* s) {
    LibraryAsset asset;
    asset.localIdentifier = columnText(s, 0);
    asset.filePath = columnText(s, 1);
    // 2 is the value of LibraryMediaType::Video; any other number reads as an image. The enum's
    // numbers are stored on disk, so they must keep their meaning.
    asset.mediaType =
        sqlite3_column_int(s, 2) == 2 ? LibraryMediaType::Video : LibraryMediaType::Image;
    asset.creationDate = sqlite3_column_double(s, 3);
    asset.pixelWidth = sqlite3_column_int(s, 4);
    asset.pixelHeight = sqlite3_column_int(s, 5);
    asset.duration = sqlite3_column_double(s, 6);
    asset.modificationTime = sqlite3_column_int64(s, 7);
    asset.fileSize = sqlite3_column_int64(s, 8);
    return asset;
}

} // namespace

// A prepared statement that finalises itself.
class LibraryIndex::Statement {
public:
    // A constructor cannot return an error, so the outcome is kept for ok(). If preparing fails,
    // statement_ stays null, which sqlite3_finalize accepts.
    Statement(sqlite3* db, const std::string& sql) {
        ok_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalise the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return statement_; }
    // Parameters count from 1. SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary
    // such as path.string() may die before the statement runs.
    bool bind(int index, const std::string& text) {
        return sqlite3_bind_text(statement_, index, text.c_str(), int(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // Callers cast an int to int64_t first, since a plain int would be ambiguous between this
    // overload and the double one.
    bool bind(int index, int64_t number) {
        return sqlite3_bind_int64(statement_, index, number) == SQLITE_OK;
    }
    bool bind(int index, double number) {
        return sqlite3_bind_double(statement_, index, number) == SQLITE_OK;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    bool ok_ = false;
};

Result<std::unique_ptr<LibraryIndex>> LibraryIndex::open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close.
        std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return photoLibraryError(kPhotoLibraryDatabase,
                                 "cannot open the library index " + file.string() + ": " + message);
    }
    // Waits up to 5000 ms, or five seconds, for a lock held by another connection before a call
    // fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // From here the object owns the handle, so a failing schema closes it through the destructor.
    std::unique_ptr<LibraryIndex> index(new LibraryIndex(db));
    if (auto made = index->execute(kSchema); !made) return made.error();
    return index;
}

LibraryIndex::LibraryIndex(sqlite3* db) : db_(db) {}

LibraryIndex::~LibraryIndex() {
    // sqlite3_close refuses while statements are open; here each one is a local of the method
    // using it, so none is left.
    sqlite3_close(db_);
}

// Reads the message of the latest failed call on the connection, so it has to be called before
// anything else uses db_.
Error LibraryIndex::failure(const std::string& what) const {
    return photoLibraryError(kPhotoLibraryDatabase,
                             "library index: cannot " + what + ": " + sqlite3_errmsg(db_));
}

// For SQL without values. sqlite3_exec runs several statements in one string, as the schema needs;
// its message is SQLite's memory and must be released with sqlite3_free.
Status LibraryIndex::execute(const char* sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return success();
    std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    return photoLibraryError(kPhotoLibraryDatabase, "library index: " + text);
}

// Text values fill the parameters from ?1 on and the number takes the next one. For assets(Video)
// the text list is empty, so 2 goes to ?1.
Result<std::vector<LibraryAsset>> LibraryIndex::query(const char* sql,
                                                      const std::vector<std::string>& text,
                                                      std::optional<int> number) const {
    Statement statement(db_, sql);
    if (!statement.ok()) return failure("read");
    int index = 1;
    for (const auto& value : text)
        statement.bind(index++, value);
    if (number) statement.bind(index, int64_t(*number));
    std::vector<LibraryAsset> rows;
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
        rows.push_back(readRow(statement.get()));
    // The loop also ends on an error; the rows read so far are then dropped, so a caller never
    // takes a partial list for a full one.
    if (step != SQLITE_DONE) return failure("read");
    return rows;
}

Result<std::map<std::filesystem::path, LibraryAsset>> LibraryIndex::assetsByPath() const {
    static const std::string& sql = *new std::string(select(""));
    auto rows = query(sql.c_str(), {}, std::nullopt);
    if (!rows) return rows.error();
    std::map<std::filesystem::path, LibraryAsset> byPath;
    for (auto& asset : *rows)
        byPath.emplace(asset.filePath, std::move(asset));
    return byPath;
}

Result<std::vector<LibraryAsset>> LibraryIndex::assets(LibraryMediaType type) const {
    static const std::string& sql = *new std::string(
        select("WHERE media_type = ?1 ORDER BY creation_date DESC, identifier ASC"));
    return query(sql.c_str(), {}, int(type));
}

Result<std::optional<LibraryAsset>> LibraryIndex::asset(const std::string& identifier) const {
    static const std::string& sql = *new std::string(select("WHERE identifier = ?1"));
    auto rows = query(sql.c_str(), {identifier}, std::nullopt);
    if (!rows) return rows.error();
    if (rows->empty()) return std::optional<LibraryAsset>();
    return std::optional<LibraryAsset>(rows->front());
}

// Steps through its own statement because query only understands asset columns.
Result<std::map<std::filesystem::path, SkippedFile>> LibraryIndex::skippedFiles() const {
    Statement statement(db_,
                        "SELECT path, modification_time, file_size, reason FROM skipped_files");
    if (!statement.ok()) return failure("read");
    std::map<std::filesystem::path, SkippedFile> files;
    int step;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW)
        files.emplace(columnText(statement.get(), 0),
                      SkippedFile{sqlite3_column_int64(statement.get(), 1),
                                  sqlite3_column_int64(statement.get(), 2),
                                  columnText(statement.get(), 3)});
    if (step != SQLITE_DONE) return failure("read");
    return files;
}

// The path is the primary key, so storing it again replaces the old size, time and reason. The
// chain stops at the first failing call, whose message failure then reports.
Status LibraryIndex::storeSkipped(const std::filesystem::path& path, const SkippedFile& file) {
    Statement statement(db_, "INSERT OR REPLACE INTO skipped_files (path, modification_time, "
                             "file_size, reason) VALUES (?1, ?2, ?3, ?4)");
    bool done = statement.ok() && statement.bind(1, path.string()) &&
                statement.bind(2, file.modificationTime) && statement.bind(3, file.fileSize) &&
                statement.bind(4, file.reason) && sqlite3_step(statement.get()) == SQLITE_DONE;
    return done ? success() : Status(failure("remember a skipped file"));
}

// Deleting a path that has no row still succeeds.
Status LibraryIndex::forgetSkipped(const std::filesystem::path& path) {
    Statement statement(db_, "DELETE FROM skipped_files WHERE path = ?1");
    bool done = statement.ok() && statement.bind(1, path.string()) &&
                sqlite3_step(statement.get()) == SQLITE_DONE;
    return done ? success() : Status(failure("forget a skipped file"));
}

// IMMEDIATE takes the write lock now, so a competing writer shows up here and not halfway through
// the group. SQLite does not nest transactions: a second begin before commit or rollback fails.
Status LibraryIndex::begin() {
    return execute("BEGIN IMMEDIATE");
}

Status LibraryIndex::commit() {
    return execute("COMMIT");
}

// The result is dropped, so calling it with no transaction open does no harm.
void LibraryIndex::rollback() {
    execute("ROLLBACK");
}

Status LibraryIndex::store(const LibraryAsset& asset) {
    static const std::string& sql =
        *new std::string(std::string("INSERT OR REPLACE INTO assets (") + kColumns +
                         ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    Statement statement(db_, sql);
    if (!statement.ok()) return failure("store an asset");
    bool bound =
        statement.bind(1, asset.localIdentifier) && statement.bind(2, asset.filePath.string()) &&
        statement.bind(3, int64_t(asset.mediaType)) && statement.bind(4, asset.creationDate) &&
        statement.bind(5, int64_t(asset.pixelWidth)) &&
        statement.bind(6, int64_t(asset.pixelHeight)) && statement.bind(7, asset.duration) &&
        statement.bind(8, asset.modificationTime) && statement.bind(9, asset.fileSize);
    if (!bound || sqlite3_step(statement.get()) != SQLITE_DONE) return failure("store an asset");
    return success();
}

// Removes only the row, not the file; an identifier without a row also succeeds.
Status LibraryIndex::remove(const std::string& identifier) {
    Statement statement(db_, "DELETE FROM assets WHERE identifier = ?1");
    if (!statement.ok() || !statement.bind(1, identifier) ||
        sqlite3_step(statement.get()) != SQLITE_DONE)
        return failure("remove an asset");
    return success();
}

} // namespace duet
