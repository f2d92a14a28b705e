#pragma once
// The database side of the hall: a pool of connections with the service's
// prepared statements, and the numbered migrations applied at start.
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <pqxx/pqxx>

namespace hall {

/// Connections to the service's database, opened as they are first needed.
class Db {
public:
    Db(std::string conninfo, std::size_t max_connections);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    /// One connection for the holder's use; back to the pool when the lease ends. A lease whose
    /// connection broke (`drop`) is closed instead.
    class Lease {
    public:
        Lease(Db& db, std::unique_ptr<pqxx::connection> c) : db_(&db), c_(std::move(c)) {}
        Lease(Lease&& o) noexcept : db_(std::exchange(o.db_, nullptr)), c_(std::move(o.c_)) {}
        Lease(const Lease&) = delete;
        ~Lease();
        pqxx::connection& operator*() { return *c_; }
        pqxx::connection* operator->() { return c_.get(); }
        void drop() { c_.reset(); }

    private:
        Db* db_;
        std::unique_ptr<pqxx::connection> c_;
    };
    /// Waits for a free connection (opening one while fewer than the maximum are open).
    /// Throws pqxx::broken_connection when the database cannot be reached.
    Lease acquire();

private:
    std::unique_ptr<pqxx::connection> open();
    void release(std::unique_ptr<pqxx::connection> c);

    std::string conninfo_;
    std::size_t max_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
    std::size_t open_ = 0;
};

/// One numbered migration file: "NNN_name.sql".
struct Migration {
    int version = 0;
    std::string name;
    std::filesystem::path path;
};
/// The migration files of a folder in version order; throws on a misnamed file or a
/// version given twice.
std::vector<Migration> list_migrations(const std::filesystem::path& dir);
/// Applies the migrations newer than the database's, each in its own transaction, holding an
/// advisory lock so that copies starting together apply each once. Returns how many it applied.
int apply_migrations(const std::string& owner_conninfo, const std::vector<Migration>& migrations);
/// The newest migration applied to the database (0 for none).
int schema_version(pqxx::connection& c);

}  // namespace hall
