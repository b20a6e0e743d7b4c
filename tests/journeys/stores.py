"""The stores read afterwards with SQLite, read-only, to check what was kept."""

import sqlite3


class Store:
    def __init__(self, path):
        self.path = path
        self.db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)

    def close(self):
        self.db.close()

    def tables(self):
        return [row[0] for row in self.db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]

    def columns(self, table):
        return [row[1] for row in self.db.execute(f'PRAGMA table_info("{table}")')]

    def rows(self, sql, *args):
        return self.db.execute(sql, args).fetchall()

    def integrity_ok(self):
        return self.db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
