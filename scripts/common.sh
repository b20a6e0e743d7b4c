# Sourced by the other scripts: the checkout root, ccache settings and the parallelism.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$ROOT"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# Debug info would otherwise tie each result to the build folder; CI builds in a fresh clone.
export CCACHE_NOHASHDIR=1
# JOBS from the environment wins, so several checkouts can share one machine.
JOBS="${JOBS:-$(nproc)}"

# configure BUILD_DIR [cmake args...]: configure once, reconfigure only when asked for new options.
configure() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}
