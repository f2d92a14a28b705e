/*
 * Lends out PostgreSQL connections and brings the schema up to date. acquire hands over an idle
 * connection or opens one while fewer than max_ exist, and the Lease gives it back through release
 * when it is destroyed. open_ counts idle and lent connections together and is guarded by m_, as
 * is idle_. Migrations take a separate path: list_migrations sorts the files by version, and
 * apply_migrations runs the newer ones on its own connection.
 */
#include "server/hall/db.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "server/hall/statements.hpp"

namespace hall {

// At least one connection is allowed, as acquire would wait forever with a limit of 0.
Db::Db(std::string conninfo, std::size_t max_connections)
    : conninfo_(std::move(conninfo)), max_(std::max<std::size_t>(1, max_connections)) {}

Db::~Db() = default;

Db::Lease::~Lease() {
    if (db_) db_->release(std::move(c_));
}

std::unique_ptr<pqxx::connection> Db::open() {
    auto c = std::make_unique<pqxx::connection>(conninfo_);
    // Prepared statements belong to a session, so each new connection needs them again.
    prepare_statements(*c);
    return c;
}

Db::Lease Db::acquire() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return !idle_.empty() || open_ < max_; });
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    // The slot is taken before unlocking, so others cannot pass max_ while this thread connects. A
    // failed open gives it back and wakes a waiter.
    ++open_;
    lock.unlock();
    try {
        return Lease(*this, open());
    } catch (...) {
        lock.lock();
        --open_;
        cv_.notify_one();
        throw;
    }
}

void Db::release(std::unique_ptr<pqxx::connection> c) {
    std::lock_guard lock(m_);
    // A broken connection is dropped and its slot freed, so a later acquire can open a new one.
    if (c && c->is_open()) idle_.push_back(std::move(c));
    else --open_;
    cv_.notify_one();
}

// ------------------------------------------------------------------ migrations

std::vector<Migration> list_migrations(const std::filesystem::path& dir) {
    std::map<int, Migration> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".sql") continue;
        std::size_t digits = 0;
        while (digits < file.size() && std::isdigit(static_cast<unsigned char>(file[digits]))) ++digits;
        // Six digits at most keep std::stoi in range.
        if (digits == 0 || digits > 6 || digits >= file.size() || file[digits] != '_')
            throw std::runtime_error("migration file " + file + " is not named NNN_name.sql");
        // The 5 is the underscore plus ".sql": 007_add_index.sql has 17 characters and 3 digits,
        // so 9 are taken from position 4, giving version 7 and "add_index".
        Migration m{std::stoi(file.substr(0, digits)), file.substr(digits + 1, file.size() - digits - 5), entry.path()};
        if (m.version < 1 || !found.emplace(m.version, m).second)
            throw std::runtime_error("migration " + std::to_string(m.version) + " is given twice or is not above 0");
    }
    std::vector<Migration> out;
    for (auto& [v, m] : found) out.push_back(std::move(m));
    return out;
}

namespace {
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

constexpr const char* MIGRATIONS_TABLE = R"(
    CREATE SCHEMA IF NOT EXISTS hall;
    CREATE TABLE IF NOT EXISTS hall.migrations (
        version integer PRIMARY KEY,
        name text NOT NULL,
        applied_at timestamptz NOT NULL DEFAULT now()
    ))";
}  // namespace

int schema_version(pqxx::connection& c) {
    pqxx::read_transaction t(c);
    // to_regclass gives NULL for a missing table instead of an error, so a new database counts as
    // version 0.
    const pqxx::row exists = t.exec1("SELECT to_regclass('hall.migrations') IS NOT NULL");
    if (!exists[0].as<bool>()) return 0;
    return t.exec1("SELECT coalesce(max(version), 0) FROM hall.migrations")[0].as<int>();
}

int apply_migrations(const std::string& owner_conninfo, const std::vector<Migration>& migrations) {
    pqxx::connection c(owner_conninfo);
    {
        pqxx::nontransaction n(c);
        // This lock belongs to the session and outlasts the transactions below. A second process
        // waits here, then reads the version the first one left.
        n.exec("SELECT pg_advisory_lock(hashtext('mirkhaven hall migrations'))");
    }
    int applied = 0;
    try {
        {
            pqxx::work t(c);
            t.exec(MIGRATIONS_TABLE);
            t.commit();
        }
        const int have = schema_version(c);
        for (const Migration& m : migrations) {
            // Only the highest applied version counts: with 5 applied, a 4 added later is skipped.
            if (m.version <= have) continue;
            // The script and its row commit together, so a failure undoes both, while earlier
            // migrations stay applied.
            pqxx::work t(c);
            t.exec(read_file(m.path));
            t.exec_params("INSERT INTO hall.migrations (version, name) VALUES ($1, $2)", m.version, m.name);
            t.commit();
            ++applied;
        }
    } catch (...) {
        // Unwinding has already ended the failed transaction, which frees the connection for this
        // one.
        pqxx::nontransaction n(c);
        n.exec("SELECT pg_advisory_unlock_all()");
        throw;
    }
    pqxx::nontransaction n(c);
    n.exec("SELECT pg_advisory_unlock_all()");
    return applied;
}

}  // namespace hall
