-- Ranks without counting the players ahead one by one: how many players stand at each
-- value of each board, kept by a trigger on the bests. A rank is then 1 + the players
-- at higher values, a sum over the board's distinct values (a few thousand at most)
-- however many players the board holds.

CREATE TABLE hall.best_counts (
    board smallint NOT NULL,
    day date NOT NULL,
    value integer NOT NULL,
    players integer NOT NULL CHECK (players >= 0),
    PRIMARY KEY (board, day, value)
);

INSERT INTO hall.best_counts (board, day, value, players)
SELECT board, day, value, count(*) FROM hall.bests GROUP BY board, day, value;

CREATE FUNCTION hall.count_best() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'UPDATE' THEN
        IF NEW.value = OLD.value THEN
            RETURN NULL;
        END IF;
        UPDATE hall.best_counts SET players = players - 1
        WHERE board = OLD.board AND day = OLD.day AND value = OLD.value;
    END IF;
    INSERT INTO hall.best_counts AS c (board, day, value, players) VALUES (NEW.board, NEW.day, NEW.value, 1)
    ON CONFLICT (board, day, value) DO UPDATE SET players = c.players + 1;
    RETURN NULL;
END $$;

CREATE TRIGGER bests_counted AFTER INSERT OR UPDATE OF value ON hall.bests
FOR EACH ROW EXECUTE FUNCTION hall.count_best();

GRANT SELECT, INSERT, UPDATE ON hall.best_counts TO hall_app;
