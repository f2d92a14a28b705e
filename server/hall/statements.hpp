#pragma once
// Every statement the service sends, by name, prepared on each connection.
// Values only ever travel as parameters. The benchmark builds its pgbench
// script from the same texts.
#include <array>
#include <string_view>

#include <pqxx/connection>

namespace hall {

struct Statement {
    std::string_view name, sql;
};

// Fixed windows: a window older than $2 seconds starts again at this request.
inline constexpr std::string_view SQL_RATE_HIT = R"(
INSERT INTO hall.rate_windows AS w (key, window_start, hits)
SELECT k, now(), 1 FROM unnest($1::text[]) AS k
ON CONFLICT (key) DO UPDATE SET
    window_start = CASE WHEN w.window_start < now() - make_interval(secs => $2) THEN now() ELSE w.window_start END,
    hits = CASE WHEN w.window_start < now() - make_interval(secs => $2) THEN 1 ELSE w.hits + 1 END
RETURNING key, hits)";

inline constexpr std::string_view SQL_RATE_SWEEP = R"(
DELETE FROM hall.rate_windows WHERE window_start < now() - interval '1 day')";

inline constexpr std::string_view SQL_PLAYER_UPSERT = R"(
INSERT INTO hall.players AS p (install_hash, name) VALUES (sha256(convert_to($1, 'UTF8')), $2)
ON CONFLICT (install_hash) DO UPDATE SET name = excluded.name, seen_at = now()
RETURNING id)";

// A run already entered under its id is replaced only by a longer replay of the same run
// that reaches at least as far (a revived run submitted again); otherwise nothing changes.
inline constexpr std::string_view SQL_RUN_INSERT = R"(
INSERT INTO hall.runs AS r (player_id, run_uid, mode, day, seed, distance_m, shards, end_state, frames, run_code, replay)
VALUES ($1, $2::uuid, $3, $4::date, $5, $6, $7, $8, $9, $10, $11)
ON CONFLICT (player_id, run_uid) DO UPDATE SET
    distance_m = excluded.distance_m, shards = excluded.shards, end_state = excluded.end_state,
    frames = excluded.frames, run_code = excluded.run_code, replay = excluded.replay, submitted_at = now()
WHERE r.seed = excluded.seed AND r.mode = excluded.mode AND excluded.frames > r.frames
  AND excluded.distance_m >= r.distance_m AND excluded.shards >= r.shards
RETURNING id)";

// The run's values on its boards: all time, and its daily date for a daily run ($6 false: NULL rows
// are dropped). A best only ever improves.
inline constexpr std::string_view SQL_BESTS_UPSERT = R"(
INSERT INTO hall.bests AS b (board, day, player_id, value, run_id, achieved_at)
SELECT v.board, v.day, $1, v.value, $2, now()
FROM (VALUES (1::smallint, '-infinity'::date, $3::integer), (2::smallint, '-infinity'::date, $4::integer),
             (1::smallint, $5::date, $3::integer), (2::smallint, $5::date, $4::integer)) AS v (board, day, value)
WHERE v.day = '-infinity' OR $6::boolean
ON CONFLICT (board, day, player_id) DO UPDATE SET value = excluded.value, run_id = excluded.run_id,
    achieved_at = excluded.achieved_at
WHERE excluded.value > b.value)";

inline constexpr std::string_view SQL_BOARD_TOP = R"(
SELECT t.player_id, p.name, t.value, extract(epoch FROM t.achieved_at)::bigint, rank() OVER (ORDER BY t.value DESC)
FROM (SELECT player_id, value, achieved_at FROM hall.bests WHERE board = $1 AND day = $2::date
      ORDER BY value DESC, achieved_at, player_id LIMIT $3) AS t
JOIN hall.players p ON p.id = t.player_id
ORDER BY t.value DESC, t.achieved_at, t.player_id)";

// 1 + the players at higher values (hall.best_counts, kept by a trigger on the bests).
inline constexpr std::string_view SQL_BOARD_RANK = R"(
SELECT v.value, 1 + coalesce((SELECT sum(c.players) FROM hall.best_counts c
                              WHERE c.board = $1 AND c.day = $2::date AND c.value > v.value), 0)
FROM hall.bests v WHERE v.board = $1 AND v.day = $2::date AND v.player_id = $3)";

inline constexpr std::string_view SQL_GHOSTS_TOP = R"(
SELECT p.name, r.distance_m, r.shards, r.run_code, rank() OVER (ORDER BY t.value DESC)
FROM (SELECT player_id, value, achieved_at, run_id FROM hall.bests WHERE board = $1 AND day = $2::date
      ORDER BY value DESC, achieved_at, player_id LIMIT $3) AS t
JOIN hall.runs r ON r.id = t.run_id
JOIN hall.players p ON p.id = t.player_id
ORDER BY t.value DESC, t.achieved_at, t.player_id)";

// ---- companion shards

inline constexpr std::string_view SQL_HOARD_ENSURE = R"(
INSERT INTO hall.hoards (id) VALUES ($1) ON CONFLICT (id) DO NOTHING)";

// A code's hash may be taken again once its old code expired or was used.
inline constexpr std::string_view SQL_CODE_ISSUE = R"(
INSERT INTO hall.link_codes AS c (code_hash, hoard_id, expires_at)
VALUES (sha256(convert_to($1, 'UTF8')), $2, now() + make_interval(secs => $3))
ON CONFLICT (code_hash) DO UPDATE SET hoard_id = excluded.hoard_id, expires_at = excluded.expires_at, used_at = NULL
WHERE c.used_at IS NOT NULL OR c.expires_at <= now()
RETURNING extract(epoch FROM expires_at)::bigint)";

inline constexpr std::string_view SQL_CREDIT = R"(
INSERT INTO hall.hoard_credits (hoard_id, credit_id, shards) VALUES ($1, $2, $3)
ON CONFLICT (hoard_id, credit_id) DO NOTHING RETURNING shards)";

inline constexpr std::string_view SQL_HOARD_ADD = R"(
UPDATE hall.hoards SET total = total + $2 WHERE id = $1 RETURNING total)";

inline constexpr std::string_view SQL_HOARD_TOTAL = R"(
SELECT total FROM hall.hoards WHERE id = $1)";

// The code, locked: its hoard, and whether it is used or past its time.
inline constexpr std::string_view SQL_CODE_TAKE = R"(
SELECT hoard_id, used_at IS NOT NULL, expires_at <= now() FROM hall.link_codes
WHERE code_hash = sha256(convert_to($1, 'UTF8')) FOR UPDATE)";

inline constexpr std::string_view SQL_CODE_USE = R"(
UPDATE hall.link_codes SET used_at = now() WHERE code_hash = sha256(convert_to($1, 'UTF8')))";

// The hoard, locked: what it earned and what links were told of it.
inline constexpr std::string_view SQL_HOARD_LOCK = R"(
SELECT total, reported FROM hall.hoards WHERE id = $1 FOR UPDATE)";

inline constexpr std::string_view SQL_HOARD_REPORT = R"(
UPDATE hall.hoards SET reported = $2 WHERE id = $1)";

inline constexpr std::string_view SQL_LINK_INSERT = R"(
INSERT INTO hall.links (token_hash, hoard_id, balance) VALUES (sha256(convert_to($1, 'UTF8')), $2, $3))";

inline constexpr std::string_view SQL_LINK_FIND = R"(
SELECT id, hoard_id FROM hall.links WHERE token_hash = sha256(convert_to($1, 'UTF8')) FOR UPDATE)";

inline constexpr std::string_view SQL_LINK_ADD = R"(
UPDATE hall.links SET balance = balance + $2, synced_at = now() WHERE id = $1 RETURNING balance)";

inline constexpr std::array<Statement, 21> STATEMENTS{{
    {"rate_hit", SQL_RATE_HIT},
    {"rate_sweep", SQL_RATE_SWEEP},
    {"player_upsert", SQL_PLAYER_UPSERT},
    {"run_insert", SQL_RUN_INSERT},
    {"bests_upsert", SQL_BESTS_UPSERT},
    {"board_top", SQL_BOARD_TOP},
    {"board_rank", SQL_BOARD_RANK},
    {"ghosts_top", SQL_GHOSTS_TOP},
    {"hoard_ensure", SQL_HOARD_ENSURE},
    {"code_issue", SQL_CODE_ISSUE},
    {"credit", SQL_CREDIT},
    {"hoard_add", SQL_HOARD_ADD},
    {"hoard_total", SQL_HOARD_TOTAL},
    {"code_take", SQL_CODE_TAKE},
    {"code_use", SQL_CODE_USE},
    {"hoard_lock", SQL_HOARD_LOCK},
    {"hoard_report", SQL_HOARD_REPORT},
    {"link_insert", SQL_LINK_INSERT},
    {"link_find", SQL_LINK_FIND},
    {"link_add", SQL_LINK_ADD},
    {"schema_version", "SELECT coalesce(max(version), 0) FROM hall.migrations"},
}};

/// Prepares every statement above on `c`.
void prepare_statements(pqxx::connection& c);

}  // namespace hall
