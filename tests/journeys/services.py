"""What the sync journeys run beside the programs: our record service on a loopback port of its own
(SQLite in its data folder, or a throw-away PostgreSQL cluster), a door to it that one machine's
network can lose, and a desktop keyring per machine for the session token."""

import os
import pwd
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

POSTGRES_BIN = "/usr/lib/postgresql/15/bin"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def _port_open(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.5):
            return True
    except OSError:
        return False


class RecordService:
    """inkwarden-recordservice on 127.0.0.1:port, always the same port across restarts (the programs
    keep its address), over `data_dir` or, with `postgres` (a conninfo), over PostgreSQL."""

    def __init__(self, executable, data_dir, log_path, postgres=None):
        self.executable = executable
        self.data_dir = data_dir
        self.log_path = log_path
        self.postgres = postgres
        self.port = free_port()
        self.process = None
        os.makedirs(data_dir, exist_ok=True)

    @property
    def address(self):
        return f"http://127.0.0.1:{self.port}"

    def start(self, timeout=30):
        arguments = [self.executable, "--listen", f"127.0.0.1:{self.port}", "--data", self.data_dir,
                     "--request-log", os.path.join(os.path.dirname(self.log_path), "requests.log")]
        if self.postgres:
            arguments += ["--postgres", self.postgres]
        with open(self.log_path, "a") as log:
            log.write(f"--- {' '.join(arguments)}\n")
            log.flush()
            self.process = subprocess.Popen(arguments, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"the record service ended at its start (code {self.process.returncode}); "
                                   f"see {self.log_path}")
            if _port_open(self.port):
                return
            time.sleep(0.1)
        raise TimeoutError(f"the record service did not listen on port {self.port} within {timeout} s")

    def kill(self):
        """SIGKILL: the service ends at once, as on a crash or power loss."""
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.kill()


class Door:
    """A TCP relay from a port of its own to the service: one machine's way to it. Closing the door
    cuts that machine off (its open connections too, the push socket among them) while the others go
    on; opening it again on the same port brings the machine back."""

    def __init__(self, target_port):
        self.target_port = target_port
        self.port = free_port()
        self._listener = None
        self._thread = None
        self._open = False
        self._links = []
        self._lock = threading.Lock()

    @property
    def address(self):
        return f"http://127.0.0.1:{self.port}"

    def open(self):
        listener = socket.socket()
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(("127.0.0.1", self.port))
        listener.listen(16)
        listener.settimeout(0.2)
        self._listener = listener
        self._open = True
        self._thread = threading.Thread(target=self._accept, daemon=True)
        self._thread.start()

    def close(self):
        self._open = False
        if self._thread:
            self._thread.join(5)
        if self._listener:
            self._listener.close()
            self._listener = None
        with self._lock:
            links, self._links = self._links, []
        for pair in links:
            for end in pair:
                try:
                    end.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                end.close()

    def _accept(self):
        while self._open:
            try:
                client, _ = self._listener.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            try:
                server = socket.create_connection(("127.0.0.1", self.target_port), timeout=5)
            except OSError:
                client.close()  # the service is down: the machine sees the connection refused
                continue
            with self._lock:
                self._links.append((client, server))
            threading.Thread(target=self._relay, args=(client, server), daemon=True).start()

    @staticmethod
    def _relay(a, b):
        ends = [a, b]
        try:
            while True:
                ready, _, _ = select.select(ends, [], [], 1.0)
                for end in ready:
                    data = end.recv(65536)
                    if not data:
                        return
                    (b if end is a else a).sendall(data)
        except (OSError, ValueError):
            return
        finally:
            for end in ends:
                try:
                    end.close()
                except OSError:
                    pass


class Keyring:
    """A machine's desktop session: a D-Bus session bus and a gnome-keyring holding its secrets, both
    living in that machine's data folder. The programs keep the service's session token there."""

    PASSWORD = b"journey-keyring"

    def __init__(self, folder):
        self.folder = folder
        # The bus's and the keyring's sockets live in a short folder of their own: under a machine's data
        # folder (CI may run the journeys in a deep one) their paths pass the system's limit for a socket.
        self.runtime = tempfile.mkdtemp(prefix="journey-bus-")
        self.bus_path = os.path.join(self.runtime, "bus")
        self._bus = None
        self._keyring = None

    @property
    def bus_address(self):
        return "unix:path=" + self.bus_path

    def start(self):
        env = folder_env = self.folder.environment(":0")
        folder_env.pop("DISPLAY", None)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = self.runtime
        log = open(os.path.join(self.folder.root, "keyring.log"), "a")
        self._bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                      "--address=" + self.bus_address], env=env, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.time() + 10
        while not os.path.exists(self.bus_path):
            if time.time() > deadline or self._bus.poll() is not None:
                raise RuntimeError("the session bus did not start")
            time.sleep(0.05)
        env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        # The password creates and unlocks the machine's login keyring, the default collection.
        self._keyring = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                                         env=env, stdin=subprocess.PIPE, stdout=log, stderr=subprocess.STDOUT)
        self._keyring.stdin.write(self.PASSWORD)
        self._keyring.stdin.close()
        # Ready once it owns the Secret Service's name on the bus.
        deadline = time.time() + 15
        while time.time() < deadline:
            probe = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                    "string:org.freedesktop.secrets"], env=env, capture_output=True, text=True)
            if "true" in probe.stdout:
                return
            time.sleep(0.2)
        raise RuntimeError("the keyring did not start on the session bus")

    def stop(self):
        for process in (self._keyring, self._bus):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)


class PostgresCluster:
    """A throw-away PostgreSQL 15 cluster in a temporary folder (short, for its socket's path, and one the
    postgres user can reach), run as the postgres user on a free loopback port."""

    def __init__(self, log_path):
        self.folder = None
        self.log_path = log_path
        self.port = None
        self._as_postgres = os.geteuid() == 0

    @staticmethod
    def available():
        return os.path.exists(os.path.join(POSTGRES_BIN, "initdb"))

    def _run(self, tool, *arguments):
        command = [os.path.join(POSTGRES_BIN, tool), *arguments]
        if self._as_postgres:
            command = ["runuser", "-u", "postgres", "--", *command]
        with open(self.log_path, "a") as log:
            subprocess.run(command, check=True, stdout=log, stderr=subprocess.STDOUT, timeout=120)

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="journey-pg-")
        os.chmod(self.folder, 0o755)
        if self._as_postgres:
            user = pwd.getpwnam("postgres")
            os.chown(self.folder, user.pw_uid, user.pw_gid)
        data = os.path.join(self.folder, "data")
        self._run("initdb", "-D", data, "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C", "--no-sync")
        self.port = free_port()
        self._run("pg_ctl", "-D", data, "-l", os.path.join(self.folder, "log"), "-w", "-t", "60", "-o",
                  f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1 -c shared_buffers=32MB "
                  f"-c fsync=off", "start")
        self._run("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "postgres", "records")
        return f"host=127.0.0.1 port={self.port} user=postgres dbname=records"

    def stop(self):
        if self.port:
            try:
                self._run("pg_ctl", "-D", os.path.join(self.folder, "data"), "-m", "fast", "-w", "stop")
            except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
                pass
            self.port = None
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None
