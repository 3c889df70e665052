-- A practice journal as the first layout wrote it: no player column and
-- no score summary. Times are milliseconds since the epoch (UTC).
CREATE TABLE sessions (
 id INTEGER PRIMARY KEY,
 pattern TEXT NOT NULL,
 started_at_ms INTEGER NOT NULL,
 duration_ms INTEGER NOT NULL,
 tempo_start INTEGER NOT NULL,
 tempo_stop INTEGER NOT NULL,
 tempo_highest INTEGER NOT NULL,
 count_in INTEGER NOT NULL,
 muted_channels INTEGER NOT NULL,
 timer_completed INTEGER NOT NULL);
CREATE INDEX sessions_by_start ON sessions (started_at_ms);
INSERT INTO sessions VALUES (1, 'Rock-Basic Rock', 1760000000000, 600000, 90, 100, 100, 1, 16, 1);
INSERT INTO sessions VALUES (2, 'Funk-Ghost Notes', 1760090000000, 125500, 80, 80, 85, 0, 17, 0);
INSERT INTO sessions VALUES (3, 'Rock-Basic Rock', 1760180000000, 45000, 100, 105, 110, 1, 48, 0);
PRAGMA user_version = 1;
