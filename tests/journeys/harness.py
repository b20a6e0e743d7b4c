"""One journey's surroundings: its folder under build/journeys, its data folder, its programs, its steps
and the screenshots taken at each of them."""

import contextlib
import os
import re
import shutil
import traceback

import actions
import app


class JourneyFailed(Exception):
    def __init__(self, step, reason, screenshot):
        super().__init__(reason)
        self.step = step
        self.reason = reason
        self.screenshot = screenshot


class Context:
    def __init__(self, name, out_dir, build_dir, xsession, docs_dir=None):
        self.name = name
        self.out_dir = out_dir
        self.build_dir = build_dir
        self.x = xsession
        self.desktop = actions.Desktop(xsession.display)
        shutil.rmtree(out_dir, ignore_errors=True)
        os.makedirs(out_dir)
        self.folder = app.DataFolder(os.path.join(out_dir, "folder"))
        self.log_path = os.path.join(out_dir, "program.log")
        self.programs = []
        self._cleanups = []
        self.docs_dir = docs_dir
        self.current_step = "start"
        self._shots = 0

    def executable(self, flavour):
        path = os.path.join(self.build_dir, "bin", flavour)
        if not os.access(path, os.X_OK):
            raise FileNotFoundError(f"{path} is not built")
        return path

    def start(self, flavour, *arguments, folder=None):
        """Starts a program over the journey's data folder, or over `folder` (another machine's)."""
        program = app.Program(self.executable(flavour), folder or self.folder, self.x.display, self.log_path, arguments)
        self.programs.append(program)
        return program

    def machine(self, name):
        """The empty data folder of another machine of the journey, beside the journey's own."""
        return app.DataFolder(os.path.join(self.out_dir, name))

    def at_finish(self, cleanup):
        """Runs `cleanup` when the journey ends, after its programs are closed (services, clusters)."""
        self._cleanups.append(cleanup)
        return cleanup

    def shot(self, label):
        """Keeps a screenshot of the moment; returns (path, image)."""
        self._shots += 1
        safe = re.sub(r"[^a-z0-9]+", "-", label.lower()).strip("-")
        path = os.path.join(self.out_dir, f"{self._shots:02d}-{safe}.png")
        image = self.x.screenshot(path)
        return path, image

    def document(self, name):
        """Keeps the screen as the user guide's picture docs/NAME.png, so the guide shows the current program."""
        if self.docs_dir:
            os.makedirs(self.docs_dir, exist_ok=True)
            self.x.screenshot(os.path.join(self.docs_dir, f"{name}.png"))

    @contextlib.contextmanager
    def step(self, name):
        """A step of the journey: any failure inside it fails the journey there, with a screenshot."""
        self.current_step = name
        try:
            yield
        except JourneyFailed:
            raise
        except Exception as error:  # every fault of a step is the journey's result, not the harness's
            try:
                path, _ = self.shot(f"failed {name}")
            except Exception:  # the screen itself could not be read
                path = "none"
            with open(os.path.join(self.out_dir, "failure.txt"), "w") as out:
                out.write(f"{name}: {error}\n\n{traceback.format_exc()}")
            raise JourneyFailed(name, str(error), path) from error
        # A screenshot after every step, for the record and for the README's pictures.
        self.shot(name)

    def feature_step(self, name):
        """A step that needs a feature the program may lack: a failure is kept, the journey goes on with
        the steps that do not depend on it, and report() fails the journey there at the end."""
        return FeatureStep(self, name)

    def check(self, condition, message):
        if not condition:
            raise AssertionError(message)

    def finish(self):
        for program in self.programs:
            program.close()
        for cleanup in reversed(self._cleanups):
            try:
                cleanup()
            except Exception as error:  # a cleanup that fails must not hide the journey's result
                print(f"  cleanup of {self.name} failed: {error}", flush=True)


class FeatureStep:
    def __init__(self, ctx, name):
        self.ctx = ctx
        self.name = name
        self.failure = None

    @property
    def ok(self):
        return self.failure is None

    def __enter__(self):
        self._step = self.ctx.step(self.name)
        self._step.__enter__()
        return self

    def __exit__(self, *exc):
        try:
            self._step.__exit__(*exc)
        except JourneyFailed as failure:
            self.failure = failure
            return True
        return False

    def report(self):
        if self.failure:
            raise self.failure
