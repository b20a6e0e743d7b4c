#!/bin/sh
# Runs the credential tests against a real Secret Service: a private D-Bus session bus and a
# gnome-keyring daemon whose keyring lives in a temporary home, so the user's own keyring is never
# touched. Exits 77 (skipped) when dbus-run-session or gnome-keyring-daemon is missing.
set -eu
test_program="$1"
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/bootstrap installs dbus and gnome-keyring)"
    exit 77
  fi
done
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- sh -c '
  # The password creates and unlocks the throw-away login keyring, the default collection.
  printf "keyring-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  gnome-keyring-daemon --start --components=secrets >/dev/null
  INKWARDEN_REAL_KEYRING=1 exec "$0" --gtest_filter="KeychainSecretStoreTest.*"
' "$test_program"
