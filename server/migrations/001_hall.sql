-- The hall: players, verified runs and the boards' bests; the companion
-- app's hoards, their link codes and the game's links; rate windows.
-- Applied by the schema's owner. The service connects as hall_app, which may
-- read and write these tables and nothing else.

CREATE TABLE hall.players (
    id bigserial PRIMARY KEY,
    install_hash bytea NOT NULL UNIQUE,          -- sha256 of the install's token; the token is never stored
    name text NOT NULL CHECK (octet_length(name) BETWEEN 1 AND 192),
    created_at timestamptz NOT NULL DEFAULT now(),
    seen_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE hall.runs (
    id bigserial PRIMARY KEY,
    player_id bigint NOT NULL REFERENCES hall.players (id),
    run_uid uuid NOT NULL,                       -- the replay's own id: a revived run keeps it
    mode text NOT NULL CHECK (mode IN ('run', 'daily', 'hunt')),
    day date NOT NULL,                           -- the player's local date at the start (a daily run's day)
    seed bigint NOT NULL,
    distance_m integer NOT NULL CHECK (distance_m >= 0),
    shards integer NOT NULL CHECK (shards >= 0),
    end_state text NOT NULL CHECK (end_state IN ('caught', 'hunt_won')),
    frames integer NOT NULL CHECK (frames > 0),
    run_code text NOT NULL,
    replay bytea NOT NULL,
    submitted_at timestamptz NOT NULL DEFAULT now(),
    UNIQUE (player_id, run_uid)
);

-- Each player's best per board: board 1 distance, 2 shards; day '-infinity' for all time,
-- else a daily challenge's date (daily runs only).
CREATE TABLE hall.bests (
    board smallint NOT NULL CHECK (board IN (1, 2)),
    day date NOT NULL,
    player_id bigint NOT NULL REFERENCES hall.players (id),
    value integer NOT NULL CHECK (value >= 0),
    run_id bigint NOT NULL REFERENCES hall.runs (id),
    achieved_at timestamptz NOT NULL,
    PRIMARY KEY (board, day, player_id)
);
CREATE INDEX bests_by_value ON hall.bests (board, day, value DESC, achieved_at, player_id);

CREATE TABLE hall.hoards (
    id text PRIMARY KEY CHECK (id ~ '^[A-Za-z0-9_-]{1,64}$'),
    total bigint NOT NULL DEFAULT 0 CHECK (total >= 0),       -- shards the hoard has earned
    reported bigint NOT NULL DEFAULT 0 CHECK (reported >= 0), -- of those, reported to the game's links
    created_at timestamptz NOT NULL DEFAULT now()
);

CREATE TABLE hall.hoard_credits (
    hoard_id text NOT NULL REFERENCES hall.hoards (id),
    credit_id text NOT NULL,
    shards bigint NOT NULL CHECK (shards > 0),
    credited_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (hoard_id, credit_id)
);

CREATE TABLE hall.link_codes (
    code_hash bytea PRIMARY KEY,                 -- sha256 of the code
    hoard_id text NOT NULL REFERENCES hall.hoards (id),
    expires_at timestamptz NOT NULL,
    used_at timestamptz
);

CREATE TABLE hall.links (
    id bigserial PRIMARY KEY,
    token_hash bytea NOT NULL UNIQUE,            -- sha256 of the user id the game keeps
    hoard_id text NOT NULL REFERENCES hall.hoards (id),
    balance bigint NOT NULL CHECK (balance >= 0),  -- the balance this link has reported
    created_at timestamptz NOT NULL DEFAULT now(),
    synced_at timestamptz NOT NULL DEFAULT now()
);

-- Fixed windows of requests per key ("what:who"); short-lived, so not written to the WAL.
CREATE UNLOGGED TABLE hall.rate_windows (
    key text PRIMARY KEY,
    window_start timestamptz NOT NULL,
    hits integer NOT NULL
);

GRANT USAGE ON SCHEMA hall TO hall_app;
GRANT SELECT ON hall.migrations TO hall_app;
GRANT SELECT, INSERT, UPDATE ON hall.players, hall.runs, hall.bests, hall.hoards, hall.links TO hall_app;
GRANT SELECT, INSERT ON hall.hoard_credits TO hall_app;
GRANT SELECT, INSERT, UPDATE ON hall.link_codes TO hall_app;
GRANT SELECT, INSERT, UPDATE, DELETE ON hall.rate_windows TO hall_app;
GRANT USAGE ON SEQUENCE hall.players_id_seq, hall.runs_id_seq, hall.links_id_seq TO hall_app;
